# The library of the tests' shared support (tests/common: fakes, harnesses,
# golden images), included by tests/ and by the benchmarks that drive the
# real game through the end-to-end harness.
find_package(GTest REQUIRED)
find_package(ZLIB REQUIRED)

file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(test_support STATIC ${_support})
target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(test_support PUBLIC amb_all amb_vorbis_writer GTest::gtest GTest::gmock ZLIB::ZLIB)
target_compile_definitions(test_support PUBLIC AMB_SOURCE_DIR="${CMAKE_SOURCE_DIR}" AMB_GAME_DIR="${AMB_GAME_DIR}")
# Real-window tests read the presented picture back from the X server.
find_package(X11)
if(X11_FOUND)
  target_link_libraries(test_support PUBLIC X11::X11)
  target_compile_definitions(test_support PRIVATE AMB_HAVE_X11=1)
endif()
