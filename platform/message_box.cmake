# The message box: the portable part, and the system's own box (the terminal
# here, the system's message box on Windows).
target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp)
if(WIN32)
  target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows/system_message_box.cpp)
  target_link_libraries(vx_platform PUBLIC user32)
else()
  target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/terminal_message_box.cpp)
endif()
