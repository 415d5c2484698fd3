# The graphics core on the off-screen window: drawing, colours, saved states,
# the window thread and its flush protocol, tear-down. The window thread runs
# in every test, so the suite is labelled "threads".
add_executable(graphics_core_test
  ${CMAKE_CURRENT_LIST_DIR}/lines_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colors_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saved_state_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fresh_library.cpp)
target_link_libraries(graphics_core_test PRIVATE vx_test_main)
gtest_discover_tests(graphics_core_test DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS threads ENVIRONMENT "VX_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
