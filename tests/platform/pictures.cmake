vx_add_test(platform_pictures_test ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp)
target_compile_definitions(platform_pictures_test PRIVATE VX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
