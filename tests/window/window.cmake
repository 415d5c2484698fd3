# The on-screen window and the windowed message boxes, under a private Xvfb
# (each test skips when Xvfb or the X tools are missing). The window thread
# runs in most tests, so the suite is labelled "threads".
add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
target_link_libraries(window_probe PRIVATE vx_program)

vx_add_test(window_tests
  ${CMAKE_CURRENT_LIST_DIR}/xvfb_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/probe_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/box_rule_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/on_screen_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guide_mouse_window_test.cpp
  NEEDS window_probe guide_mouse
  LABELS threads)
target_compile_definitions(window_tests PRIVATE
  VX_OPENBOX_CONFIG="${CMAKE_CURRENT_LIST_DIR}/openbox-rc.xml")
