# The on-screen window and the windowed message boxes, under a private Xvfb
# (each test skips when Xvfb or the X tools are missing). The window thread
# runs in most tests, so the suite is labelled "threads".
add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
target_link_libraries(window_probe PRIVATE vx_program)

add_executable(window_tests
  ${CMAKE_CURRENT_LIST_DIR}/xvfb_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/probe_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/on_screen_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guide_mouse_window_test.cpp)
target_link_libraries(window_tests PRIVATE vx_test_main)
target_include_directories(window_tests PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(window_tests window_probe guide_mouse)
target_compile_definitions(window_tests PRIVATE
  VX_GUIDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VX_GUIDE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
gtest_discover_tests(window_tests DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS threads
             ENVIRONMENT "VX_BIN_DIR=${CMAKE_BINARY_DIR}/bin;VX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
