# The graphics window seam and its off-screen backend.
target_sources(vx_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_message_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/offscreen_window.cpp)
# The Win32 window (windows/win32_window_backend.h).
if(WIN32)
  target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows/win32_window_backend.cpp)
  target_link_libraries(vx_platform PUBLIC comdlg32 gdi32)
  if(VX_WINDOW_BACKEND STREQUAL "win32")
    target_compile_definitions(vx_platform PRIVATE VX_WINDOW_BACKEND_WIN32=1)
  endif()
endif()
