# The graphics window seam and its off-screen backend.
target_sources(vx_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_message_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/offscreen_window.cpp)
