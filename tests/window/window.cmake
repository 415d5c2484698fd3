# The on-screen window and the windowed message boxes, under a private Xvfb.
vx_add_test(window_tests
  ${CMAKE_CURRENT_LIST_DIR}/xvfb_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/on_screen_window_test.cpp)
target_include_directories(window_tests PRIVATE ${CMAKE_SOURCE_DIR})
