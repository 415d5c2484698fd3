# Pictures on the library's own surface (the window thread runs, so the
# suite is labelled "threads").
add_executable(graphics_pictures_test ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fresh_library.cpp)
target_link_libraries(graphics_pictures_test PRIVATE vx_test_main)
target_compile_definitions(graphics_pictures_test PRIVATE VX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(graphics_pictures_test DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS threads ENVIRONMENT "VX_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
