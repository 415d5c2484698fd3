target_sources(vx PRIVATE ${CMAKE_CURRENT_LIST_DIR}/debug_output.cpp)
