# Word that a file may have changed: a form for each system.
if(WIN32)
  target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows/file_watch.cpp)
else()
  target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/file_watch.cpp)
endif()
