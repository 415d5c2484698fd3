# File identity, held files, temporary files and the file a signal removes: a form for each system.
if(WIN32)
  target_sources(vx_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/windows/files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows/held_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows/interrupted_file.cpp)
else()
  target_sources(vx_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/held_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/interrupted_file.cpp)
endif()
target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/replaced_file.cpp)
