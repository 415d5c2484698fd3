# vxdraw run as a program: parse errors, results lines, fatal errors, and
# scripts against golden bitmaps (the window thread runs: label "threads").
add_executable(vxdraw_run_test ${CMAKE_CURRENT_LIST_DIR}/vxdraw_run_test.cpp)
target_link_libraries(vxdraw_run_test PRIVATE vx_test_main)
target_compile_definitions(vxdraw_run_test PRIVATE
  VX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VX_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(vxdraw_run_test vxdraw)
gtest_discover_tests(vxdraw_run_test DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS threads ENVIRONMENT "VX_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
