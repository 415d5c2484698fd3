# The host's tests: a probe program built on the host as any program is, and
# the suites that run it (and the compressor) on pipes, under a tracer and on
# a pseudo-terminal, plus the console services and the debug heap in process.
add_executable(host_probe_program ${CMAKE_CURRENT_LIST_DIR}/probe_program.cpp)
target_link_libraries(host_probe_program PRIVATE vx::program vx_host_internals)

# On Windows the runs on pipes (the cases under a tracer skip there); the
# pseudo-terminal runs are POSIX.
if(WIN32)
  set(program_runs child_process_windows.cpp program_run_test.cpp)
else()
  set(program_runs child_process.cpp program_run_test.cpp terminal_run_test.cpp)
endif()
list(TRANSFORM program_runs PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

# Both suites run threads (the control event thread of every program run,
# the reader thread of the read-pending probe), so they run under
# ThreadSanitizer too.
vx_add_test(host_run_tests ${program_runs} NEEDS host_probe_program compactor LABELS threads)

vx_add_test(host_services_tests
  ${CMAKE_CURRENT_LIST_DIR}/console_services_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug_heap_test.cpp
  LABELS threads)

# A main with parameters in a program on the host is a compile error (the
# host calls main with none): the program is outside the default build, and
# the test builds it and expects the compiler to name the conflict. It runs
# the build tool in the build tree, which must not run twice at once.
add_executable(host_main_with_arguments EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/main_with_arguments.cpp)
target_link_libraries(host_main_with_arguments PRIVATE vx::program)
add_test(NAME Host.MainWithParametersDoesNotCompile
  COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target host_main_with_arguments)
set_tests_properties(Host.MainWithParametersDoesNotCompile PROPERTIES
  PASS_REGULAR_EXPRESSION "conflicting declaration of C function [^a-z]*int main\\(int, char\\*\\*\\)|conflicting types for [^a-z]*main"
  RUN_SERIAL TRUE TIMEOUT 300)
