# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, whose std::thread works). Everything is linked statically, so the
# programs need no runtime libraries beside them. Programs run here through
# Wine, which is also how ctest runs the test suites.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
# The picture libraries built for this target by scripts/build-windows-deps.sh
# (Debian ships none) are found beside mingw-w64's own.
# The copy of this file in the Windows kit (lib/cmake/vx, beside the CMake
# package) finds the kit itself: find_package(vx) needs no more.
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/vxConfig.cmake")
  get_filename_component(vx_kit "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  list(APPEND CMAKE_PREFIX_PATH "${vx_kit}")
  if(NOT DEFINED VX_WINDOWS_DEPS)
    set(VX_WINDOWS_DEPS "${vx_kit}")
  endif()
endif()
if(NOT DEFINED VX_WINDOWS_DEPS)
  get_filename_component(VX_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build-windows-deps/${triple}" ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH ${VX_WINDOWS_DEPS} /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# CMake packages (such as this library unpacked from its zip) are found
# wherever CMAKE_PREFIX_PATH points as well.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Wine runs the programs with the prefix the configuring shell names, else
# with one of the build folder's own: never the user's default prefix.
find_program(VX_WINE NAMES wine64 wine)
if(VX_WINE)
  if(DEFINED ENV{WINEPREFIX} AND NOT "$ENV{WINEPREFIX}" STREQUAL "")
    set(VX_WINE_PREFIX "$ENV{WINEPREFIX}")
  else()
    set(VX_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPREFIX=${VX_WINE_PREFIX}" ${VX_WINE})
endif()
