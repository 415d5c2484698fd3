target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows1252.cpp)
