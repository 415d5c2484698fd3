# pkg-config files, manual pages, and the Debian packages made with CPack:
#   libvx-dev       the library: static library, headers, CMake and pkg-config
#                   files, vx(3), the guide with its example programs and (with
#                   VX_BUILD_DOCS) the HTML reference
#   vx240           compactor, compactor(1) and its bash completion; no X
#   vx240-graphics  vxdraw and vxdemo, their pages, vxdraw's bash completion
# `cpack -G DEB` in the build folder writes all three.

# pkg-config: vx (the library) and vx-program (with the console host's
# process entry). Paths are relative to the .pc file, so that a scratch
# install under any prefix works as well as the package under /usr.
set(VX_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(VX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(VX_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH up /root/${VX_PC_DIR} /root)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(VX_PC_PREFIX "\${pcfiledir}/${up}")
  set(VX_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(VX_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(VX_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
# The libraries the platform layer links: text (FreeType and fontconfig on
# Linux, GDI on Windows), pictures, and the on-screen window's, when the
# build has it. FLTK has no pkg-config file: its library is named as the
# platform layer links it.
if(WIN32)
  set(VX_PC_REQUIRES " libpng libjpeg libgif")
  # A program is linked statically: the kit has no runtime libraries to load.
  set(VX_PC_SYSTEM_LIBS " -lcomdlg32 -lgdi32 -luser32 -static")
else()
  set(VX_PC_REQUIRES " freetype2 fontconfig libpng libjpeg libgif")
  set(VX_PC_SYSTEM_LIBS "")
endif()
set(VX_PC_WINDOW_REQUIRES "")
set(VX_PC_WINDOW_LIBS "")
if(VX_WINDOW_BACKEND STREQUAL "fltk")
  set(VX_PC_WINDOW_REQUIRES " x11")
  set(VX_PC_WINDOW_LIBS " -lfltk")
  get_target_property(vx_links vx_graphics_platform INTERFACE_LINK_LIBRARIES)
  foreach(link ${vx_links})
    if(link MATCHES "/lib(fltk[^/]*)\\.(so|a)$")
      set(VX_PC_WINDOW_LIBS " -l${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
configure_file(cmake/vx.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/vx.pc @ONLY)
configure_file(cmake/vx-program.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/vx-program.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/vx.pc ${CMAKE_BINARY_DIR}/pkgconfig/vx-program.pc
  DESTINATION ${VX_PC_DIR} COMPONENT library)

# Manual pages, compressed as Debian installs them.
set(VX_MAN_PAGES compactor.1:compactor vxdraw.1:graphics_programs vxdemo.1:graphics_programs vx.3:library)
set(VX_MAN_OUTPUTS "")
foreach(entry ${VX_MAN_PAGES})
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 page)
  list(GET entry 1 component)
  string(REGEX REPLACE ".*\\." "" section "${page}")
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page})
  set(output ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND VX_MAN_OUTPUTS ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${VX_MAN_OUTPUTS})

# Bash completion, where bash-completion looks for a command's own file; the
# guide and its example programs, and the HTML reference when it is built,
# for the library's users (in the Debian packages).
if(NOT WIN32)
  set(VX_COMPLETIONS_DIR ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
  install(FILES ${CMAKE_SOURCE_DIR}/programs/compactor/compactor.bash DESTINATION ${VX_COMPLETIONS_DIR}
    RENAME compactor COMPONENT compactor)
  install(FILES ${CMAKE_SOURCE_DIR}/programs/vxdraw/vxdraw.bash DESTINATION ${VX_COMPLETIONS_DIR}
    RENAME vxdraw COMPONENT graphics_programs)
  set(VX_LIBRARY_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libvx-dev)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/guide.md DESTINATION ${VX_LIBRARY_DOC_DIR} COMPONENT library)
  set(VX_GUIDE_FILES animation.cpp animation.png hello.cpp house.cpp house.png mouse.cpp mouse.png
    pictures.cpp pictures.png saving.cpp saving.png text.cpp text.png)
  list(TRANSFORM VX_GUIDE_FILES PREPEND ${CMAKE_SOURCE_DIR}/docs/guide/)
  install(FILES ${VX_GUIDE_FILES} DESTINATION ${VX_LIBRARY_DOC_DIR}/guide COMPONENT library)
  if(VX_BUILD_DOCS)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/docs/html/ DESTINATION ${VX_LIBRARY_DOC_DIR}/html COMPONENT library)
  endif()
endif()

# On Windows one zip of everything: the programs, the static libraries, the
# headers and the CMake package (`cpack` in build-windows/).
if(WIN32)
  # The picture libraries beside vx's (the programs and the static library
  # link them statically), with their pkg-config files and the copyright
  # file of each.
  get_filename_component(vx_picture_libdir "${PNG_LIBRARY_RELEASE}" DIRECTORY)
  get_filename_component(vx_picture_prefix "${vx_picture_libdir}" DIRECTORY)
  install(FILES ${ZLIB_LIBRARY_RELEASE} ${PNG_LIBRARY_RELEASE} ${JPEG_LIBRARY_RELEASE} ${GIF_LIBRARY}
    DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
  foreach(pc zlib libpng16 libpng libjpeg libgif)
    install(FILES ${vx_picture_libdir}/pkgconfig/${pc}.pc DESTINATION ${VX_PC_DIR} COMPONENT library OPTIONAL)
  endforeach()
  install(DIRECTORY ${vx_picture_prefix}/share/doc/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc
    COMPONENT library OPTIONAL FILES_MATCHING PATTERN copyright PATTERN picture-libraries.txt)
  # The project's README, its Windows page and its copyright notice at the
  # top of the zip; the toolchain file beside the CMake package, where it
  # finds the package by itself.
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION . COMPONENT library)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/windows.md DESTINATION . COMPONENT library OPTIONAL)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION . RENAME COPYRIGHT.txt
    COMPONENT library)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/toolchains/mingw-w64-x86_64.cmake DESTINATION ${VX_PACKAGE_DIR}
    COMPONENT library)

  # Each program carries the kit's resources: the icon, its version
  # information and the manifest (UTF-8 code page, DPI awareness, long
  # paths). It ships stripped; its debug information goes to the debug zip
  # as bin/NAME.exe.debug, which the program's debug link names.
  set(VX_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/platform/windows/program_resources)
  set(VX_COPYRIGHT "Copyright 2026-2027 the VX240 developers")
  foreach(entry "compactor|compactor|VX240 Compactor"
                "vxdraw|graphics_programs|VX240 drawing scripts"
                "vxdemo|graphics_programs|VX240 graphics library tour")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 VX_PROGRAM_NAME)
    list(GET entry 1 component)
    list(GET entry 2 VX_PROGRAM_DESCRIPTION)
    set(rc ${CMAKE_BINARY_DIR}/resources/${VX_PROGRAM_NAME}.rc)
    configure_file(${VX_RESOURCE_DIR}/program.rc.in ${rc} @ONLY)
    target_sources(${VX_PROGRAM_NAME} PRIVATE ${rc})
    set_property(SOURCE ${rc} TARGET_DIRECTORY ${VX_PROGRAM_NAME} APPEND PROPERTY OBJECT_DEPENDS
      ${VX_RESOURCE_DIR}/program.manifest ${VX_RESOURCE_DIR}/vx240.ico)
    # Made at install time by both components from the built program, the
    # same bytes each time: the stripped program's debug link checks them.
    set(debug_file ${CMAKE_BINARY_DIR}/debug/${VX_PROGRAM_NAME}.exe.debug)
    set(make_debug_file "file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/debug)
      execute_process(COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${VX_PROGRAM_NAME}> ${debug_file}
        COMMAND_ERROR_IS_FATAL ANY)")
    install(CODE "${make_debug_file}
      execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file}
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${VX_PROGRAM_NAME}.exe\"
        COMMAND_ERROR_IS_FATAL ANY)" COMPONENT ${component})
    install(CODE "${make_debug_file}" COMPONENT debug)
    install(FILES ${debug_file} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT debug)
  endforeach()

  # Two zips: the kit (vx240-VERSION-windows-x86_64.zip) and the programs'
  # debug information (...-debug.zip), each unpacking to a folder of its name.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME vx240)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "VX240")
  set(CPACK_SYSTEM_NAME windows-x86_64)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL library compactor graphics_programs debug)
  set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENT_LIBRARY_GROUP kit)
  set(CPACK_COMPONENT_COMPACTOR_GROUP kit)
  set(CPACK_COMPONENT_GRAPHICS_PROGRAMS_GROUP kit)
  set(CPACK_COMPONENT_DEBUG_GROUP debug)
  set(CPACK_ARCHIVE_KIT_FILE_NAME vx240-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_ARCHIVE_DEBUG_FILE_NAME vx240-${PROJECT_VERSION}-windows-x86_64-debug)
  include(CPack)
  return()
endif()

# The Debian packages. Their dependencies are what the programs load (found
# by dpkg-shlibdeps), what a program built on the library links with, and
# the fonts behind the default faces.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vx240)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VX240")
set(CPACK_PACKAGE_CONTACT "VX240 developers <maintainers@users.noreply.c-seed-2ab1aa80.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library compactor graphics_programs)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Each package's copyright file and changelog (the packages are native: the
# changelog is changelog.gz).
set(VX_DEBIAN_PACKAGES library:libvx-dev compactor:vx240 graphics_programs:vx240-graphics)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/cmake/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
foreach(entry ${VX_DEBIAN_PACKAGES})
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 component)
  list(GET entry 1 package)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libvx-dev)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "VX Libraries for C++ programs
Fatal errors, console input with retry prompts, text and number conversion,
a console host that owns the process entry, and a graphics library that
draws in inches into a window of its own. Static library, headers, CMake
package (vx::vx, vx::program) and pkg-config files (vx, vx-program).")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS
  "libfltk1.3-dev, libx11-dev, libfreetype-dev, libfontconfig-dev, libpng-dev, libjpeg62-turbo-dev, libgif-dev, pkg-config, fonts-liberation")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_RECOMMENDS "cmake, g++")

set(CPACK_DEBIAN_COMPACTOR_PACKAGE_NAME vx240)
set(CPACK_DEBIAN_COMPACTOR_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_COMPACTOR_DESCRIPTION "Huffman file compressor (VX240 Compactor)
compactor compresses and decompresses files with Huffman coding, as a
command (compactor FILE, compactor -d FILE.huf, -c for pipes) or through
a menu on the console that also compares two files. It needs no X.")
set(CPACK_DEBIAN_COMPACTOR_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_GRAPHICS_PROGRAMS_PACKAGE_NAME vx240-graphics)
set(CPACK_DEBIAN_GRAPHICS_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_GRAPHICS_PROGRAMS_DESCRIPTION "drawing scripts and demo of the VX graphics library
vxdraw runs drawing scripts (one graphics call per line) and saves the
drawing as a BMP or PNG picture, with or without a display. vxdemo shows
the graphics library on screen.")
set(CPACK_DEBIAN_GRAPHICS_PROGRAMS_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GRAPHICS_PROGRAMS_PACKAGE_DEPENDS "fonts-liberation")

include(CPack)
