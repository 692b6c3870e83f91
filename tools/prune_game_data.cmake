# Deletes the files under ROOT/data that MANIFEST (one path relative to ROOT
# per line) does not list.
file(STRINGS ${MANIFEST} _expected)
file(GLOB_RECURSE _present RELATIVE ${ROOT} ${ROOT}/data/*)
foreach(_f IN LISTS _present)
  list(FIND _expected ${_f} _i)
  if(_i EQUAL -1)
    message(STATUS "Removing ${_f}: nothing makes it any more")
    file(REMOVE ${ROOT}/${_f})
  endif()
endforeach()
