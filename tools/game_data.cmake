# The game folder's data/ (AMB_GAME_DIR/data), made at build time:
# - the files written by hand under data/ (catalogue, object files, animation
#   sets, effects, scripts) are copied;
# - data/lang/*.txt, UTF-8 sources, become the game's UTF-16 language files;
# - every module under data/recipes/ draws or synthesises its outputs.
# Each module is one build step that depends on its own source, the shared
# kit and the tools it runs, so a change rebuilds only what it touches.
set(_src_data ${CMAKE_SOURCE_DIR}/data)
set(_recipes ${_src_data}/recipes)
set(_datagen ${CMAKE_CURRENT_SOURCE_DIR}/datagen/main.py)

# Debian's Python: it has cairo, numpy and Pillow (a pyenv python3 may come
# first on PATH without them).
find_program(AMB_DATA_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT AMB_DATA_PYTHON)
  find_program(AMB_DATA_PYTHON python3)
endif()
execute_process(COMMAND ${AMB_DATA_PYTHON} -c "import cairo, numpy, PIL"
                RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "The game data needs ${AMB_DATA_PYTHON} with cairo, numpy and Pillow "
                      "(python3-cairo, python3-numpy, python3-pil): run scripts/setup.sh.\n${_err}")
endif()

file(GLOB _kit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/datagen/*.py ${CMAKE_CURRENT_SOURCE_DIR}/datagen/kit/*.py)
file(GLOB _recipe_sources CONFIGURE_DEPENDS ${_recipes}/*.py)
# The outputs are listed by running the recipes' declarations, so a changed
# recipe or kit file lists them again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_recipe_sources} ${_kit})
execute_process(COMMAND ${AMB_DATA_PYTHON} ${_datagen} list --recipes ${_recipes}
                OUTPUT_VARIABLE _listing RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "Listing the data recipes failed:\n${_err}")
endif()

set(_all_outputs)
set(_generated)  # game-folder paths of what the recipes make, for the determinism check
string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
  if(_line STREQUAL "")
    continue()
  endif()
  string(REPLACE "|" ";" _fields "${_line}")
  list(GET _fields 0 _module)
  list(GET _fields 1 _source)
  list(GET _fields 2 _tools)
  list(GET _fields 3 _outputs)
  string(REPLACE "," ";" _tools "${_tools}")
  string(REPLACE "," ";" _outputs "${_outputs}")
  if(NOT _outputs)
    continue()
  endif()
  set(_abs)
  foreach(_o IN LISTS _outputs)
    list(APPEND _abs ${AMB_GAME_DIR}/${_o})
    list(APPEND _generated ${_o})
  endforeach()
  add_custom_command(OUTPUT ${_abs}
                     COMMAND ${AMB_DATA_PYTHON} ${_datagen} make --recipes ${_recipes} --out ${AMB_GAME_DIR}
                             --module ${_module} --font-gen $<TARGET_FILE:font_gen> --ogg-enc $<TARGET_FILE:ogg_enc>
                     DEPENDS ${_source} ${_kit} ${_tools}
                     COMMENT "Making data/recipes/${_module}.py"
                     VERBATIM)
  list(APPEND _all_outputs ${_abs})
endforeach()

# Files written by hand: copied as they are, apart from the recipes and the
# language sources.
file(GLOB_RECURSE _hand RELATIVE ${_src_data} CONFIGURE_DEPENDS ${_src_data}/*)
foreach(_f IN LISTS _hand)
  if(_f MATCHES "^recipes/" OR _f MATCHES "__pycache__" OR _f MATCHES "\\.pyc$")
    continue()
  endif()
  if(_f MATCHES "^lang/[^/]+\\.txt$")
    add_custom_command(OUTPUT ${AMB_GAME_DIR}/data/${_f}
                       COMMAND ${AMB_DATA_PYTHON} ${_datagen} lang ${_src_data}/${_f} ${AMB_GAME_DIR}/data/${_f}
                       DEPENDS ${_src_data}/${_f} ${_kit}
                       COMMENT "Writing the language file data/${_f}"
                       VERBATIM)
    list(APPEND _generated data/${_f})
  else()
    add_custom_command(OUTPUT ${AMB_GAME_DIR}/data/${_f}
                       COMMAND ${CMAKE_COMMAND} -E copy ${_src_data}/${_f} ${AMB_GAME_DIR}/data/${_f}
                       DEPENDS ${_src_data}/${_f})
  endif()
  list(APPEND _all_outputs ${AMB_GAME_DIR}/data/${_f})
endforeach()

# What the game folder's data/ should hold; anything else (left by a
# removed recipe or source) is deleted, so the folder never passes a check
# on a stale file.
set(_manifest ${CMAKE_CURRENT_BINARY_DIR}/game_data_manifest.txt)
string(REPLACE "${AMB_GAME_DIR}/" "" _relative "${_all_outputs}")
string(REPLACE ";" "\n" _manifest_text "${_relative}")
file(CONFIGURE OUTPUT ${_manifest} CONTENT "${_manifest_text}\n")
add_custom_target(game_data ALL
                  COMMAND ${CMAKE_COMMAND} -DROOT=${AMB_GAME_DIR} -DMANIFEST=${_manifest}
                          -P ${CMAKE_CURRENT_SOURCE_DIR}/prune_game_data.cmake
                  DEPENDS ${_all_outputs}
                  COMMENT "Game folder ${AMB_GAME_DIR}"
                  VERBATIM)

# The contact sheet of every generated picture, made on request:
#   cmake --build --preset test --target contact_sheet
add_custom_target(contact_sheet
                  COMMAND ${AMB_DATA_PYTHON} ${_datagen} sheet --recipes ${_recipes} --game ${AMB_GAME_DIR}
                          --out ${CMAKE_BINARY_DIR}/contact_sheet.png
                  DEPENDS game_data
                  VERBATIM)

if(AMB_TESTS)
  # Generating again gives the same bytes.
  add_test(NAME tools.game_data_is_deterministic
           COMMAND ${AMB_DATA_PYTHON} ${_datagen} verify --recipes ${_recipes} --game ${AMB_GAME_DIR}
                   --lang ${_src_data}/lang --font-gen $<TARGET_FILE:font_gen> --ogg-enc $<TARGET_FILE:ogg_enc>)
  set_tests_properties(tools.game_data_is_deterministic PROPERTIES LABELS tools)
endif()
