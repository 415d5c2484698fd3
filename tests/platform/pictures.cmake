# Not in the Windows build yet (no text or pictures there).
if(WIN32)
  return()
endif()
vx_add_test(platform_pictures_tests ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp)
