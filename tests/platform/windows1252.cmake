vx_add_test(platform_windows1252_test ${CMAKE_CURRENT_LIST_DIR}/windows1252_test.cpp)
