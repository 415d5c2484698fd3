# The console host: process entry, switches, console set-up, the debug heap
# of "/advanced", information boxes.
target_sources(vx_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/console_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug_heap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shutdown.cpp)

# A program's own `int main()` becomes __real_main; the host's __wrap_main
# (host/entry.cpp) is what the C runtime calls. vx/program.h, ahead of each
# of the program's C++ sources, makes any other form of main a compile error.
target_link_options(vx_program INTERFACE -Wl,--wrap=main)
target_compile_options(vx_program INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include vx/program.h>")
