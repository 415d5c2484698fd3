# The console host: process entry, switches, console set-up, the debug heap
# of "/advanced", information boxes.
target_sources(vx_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug_heap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shutdown.cpp)

# A program's own `int main()` becomes __real_main; the host's __wrap_main
# (host/entry.cpp) is what the C runtime calls. vx/program.h, ahead of each
# of the program's C++ sources, makes any other form of main a compile error.
set(vx_main_declared "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include vx/program.h>")
target_link_options(vx_program INTERFACE -Wl,--wrap=main)
target_compile_options(vx_program INTERFACE ${vx_main_declared})

# A program that is also a command links vx_command (host/command_host.h):
# its entry is an object of its own, so it stands in for host/entry.cpp.
add_library(vx_command_entry OBJECT ${CMAKE_CURRENT_LIST_DIR}/command_entry.cpp)
target_link_libraries(vx_command_entry PRIVATE vx_host_internals)
add_library(vx_command INTERFACE)
target_link_libraries(vx_command INTERFACE $<TARGET_OBJECTS:vx_command_entry> vx_host)
target_link_options(vx_command INTERFACE -Wl,--wrap=main)
target_compile_options(vx_command INTERFACE ${vx_main_declared})
