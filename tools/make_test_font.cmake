# Makes the test font into OUT and compares it with the committed one in
# FIXTURES. To remake the committed font: cmake -DGEN=<font_gen> -DOUT=<tests/fixtures/fonts> -P make_test_font.cmake
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GEN} /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 12 33-126,1040-1071
                        ${OUT}/sans12.xml sans12.tga 2 256
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "font_gen failed: ${rc}")
endif()
if(DEFINED FIXTURES)
  foreach(f sans12.xml sans12.tga)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${f} ${FIXTURES}/${f} RESULT_VARIABLE diff)
    if(NOT diff EQUAL 0)
      message(FATAL_ERROR "${f} differs from the committed test font")
    endif()
  endforeach()
endif()
