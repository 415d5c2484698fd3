target_sources(vx PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows1252.cpp)
