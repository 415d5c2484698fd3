# The host's tests: a probe program built on the host as any program is, and
# the suites that run it (and the compressor) on pipes, under a tracer and on
# a pseudo-terminal, plus the console services and the debug heap in process.
add_executable(host_probe_program ${CMAKE_CURRENT_LIST_DIR}/probe_program.cpp)
target_link_libraries(host_probe_program PRIVATE vx::program)
target_include_directories(host_probe_program PRIVATE ${CMAKE_SOURCE_DIR})

vx_add_test(host_run_tests
  ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_run_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_run_test.cpp)
add_dependencies(host_run_tests host_probe_program)

vx_add_test(host_services_tests
  ${CMAKE_CURRENT_LIST_DIR}/console_services_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug_heap_test.cpp)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_LIST_DIR}/threads_label.ctest)
