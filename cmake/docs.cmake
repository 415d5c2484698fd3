# The reference as HTML, made by Doxygen from the public headers, the guide,
# the picture reference and the gallery: `cmake -DVX_BUILD_DOCS=ON` builds it
# with everything (build/docs/html; the target `docs` alone), and the package
# libvx-dev carries it. It first draws the pictures of the reference and the
# gallery with vxdraw (build/docs/pictures/reference and gallery: the
# documents name them by these folders). Whenever doxygen is installed the
# tests also run it, on the pictures kept in the tree, to catch warnings.
# scripts/docs.sh does all of it from a clean checkout.
option(VX_BUILD_DOCS "Add the docs target (the reference as HTML, with Doxygen)" OFF)
find_package(Doxygen QUIET)
if(VX_BUILD_DOCS AND NOT DOXYGEN_EXECUTABLE)
  message(FATAL_ERROR "VX_BUILD_DOCS needs doxygen (apt-get install doxygen)")
endif()

# The scripts whose pictures the documents show, by folder of docs/: one
# for each drawing operation in reference/, the gallery's in gallery/.
set(VX_REFERENCE_PICTURES
  StrokeLine StrokeArc StrokeEllipseArc StartFilledRegion EnableEraseMode EnableXORMode UseColor
  SelectTypeface SelectTextSize SelectTextStyle PutText ShowPicture SaveGraphicsState)
set(VX_GALLERY_PICTURES clock chart arc_pattern animation_strip)
# Photographs of the window on a display (cmake/menu_picture.sh), not
# drawings: the window's menus.
set(VX_REFERENCE_SCREENSHOTS GraphicsMenu)
set(VX_DOCS_PICTURES ${CMAKE_BINARY_DIR}/docs/pictures)

if(DOXYGEN_EXECUTABLE)
  set(VX_DOCS_OUTPUT ${CMAKE_BINARY_DIR}/docs)
  set(VX_DOCS_IMAGE_PATH "${VX_DOCS_PICTURES}/reference ${VX_DOCS_PICTURES}/gallery ${CMAKE_SOURCE_DIR}/docs/guide")
  configure_file(docs/Doxyfile.in ${CMAKE_BINARY_DIR}/Doxyfile @ONLY)
  set(VX_DOCS_OUTPUT ${CMAKE_BINARY_DIR}/docs-check)
  set(VX_DOCS_IMAGE_PATH
    "${CMAKE_SOURCE_DIR}/docs/reference ${CMAKE_SOURCE_DIR}/docs/gallery ${CMAKE_SOURCE_DIR}/docs/guide")
  set(VX_DOXYFILE_TEST ${CMAKE_BINARY_DIR}/Doxyfile-check)
  configure_file(docs/Doxyfile.in ${VX_DOXYFILE_TEST} @ONLY)
endif()

if(VX_BUILD_DOCS)
  # The scripts run where they find the folder "pictures" of examples/: a
  # link to it, made once here. A copy made by each drawing would be
  # rewritten by the next one while a script still reads its pictures.
  set(work ${CMAKE_BINARY_DIR}/docs/picture-work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work} ${VX_DOCS_PICTURES}/reference ${VX_DOCS_PICTURES}/gallery)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/examples/pictures ${work}/pictures SYMBOLIC)
  set(drawn "")
  foreach(folder reference gallery)
    string(TOUPPER ${folder} upper)
    foreach(name ${VX_${upper}_PICTURES})
      set(script ${CMAKE_SOURCE_DIR}/docs/${folder}/${name}.vxdraw)
      set(picture ${VX_DOCS_PICTURES}/${folder}/${name}.png)
      add_custom_command(OUTPUT ${picture}
        COMMAND ${CMAKE_COMMAND} -DVXDRAW=$<TARGET_FILE:vxdraw> -DSCRIPT=${script}
          -DOUTPUT=${picture} -DFOLDER=${work} -P ${CMAKE_SOURCE_DIR}/cmake/render_picture.cmake
        DEPENDS vxdraw ${script} ${CMAKE_SOURCE_DIR}/cmake/render_picture.cmake
        COMMENT "Drawing docs/${folder}/${name}.vxdraw"
        VERBATIM)
      list(APPEND drawn ${picture})
    endforeach()
  endforeach()
  # The menus need a display: a private Xvfb, where the tools for it are.
  find_program(VX_XVFB Xvfb)
  find_program(VX_XDOTOOL xdotool)
  find_program(VX_IMPORT import)
  find_program(VX_CONVERT convert)
  find_program(VX_XWININFO xwininfo)
  foreach(name ${VX_REFERENCE_SCREENSHOTS})
    set(script ${CMAKE_SOURCE_DIR}/docs/reference/${name}.vxdraw)
    set(picture ${VX_DOCS_PICTURES}/reference/${name}.png)
    if(VX_XVFB AND VX_XDOTOOL AND VX_IMPORT AND VX_CONVERT AND VX_XWININFO)
      add_custom_command(OUTPUT ${picture}
        COMMAND ${CMAKE_SOURCE_DIR}/cmake/menu_picture.sh $<TARGET_FILE:vxdraw> ${script} ${picture}
        DEPENDS vxdraw ${script} ${CMAKE_SOURCE_DIR}/cmake/menu_picture.sh
        COMMENT "Photographing docs/reference/${name}.vxdraw on a private X server"
        VERBATIM)
    else()
      message(STATUS "docs: no Xvfb, xdotool or ImageMagick; ${name}.png is the one kept in docs/reference")
      add_custom_command(OUTPUT ${picture}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/reference/${name}.png ${picture}
        DEPENDS ${CMAKE_SOURCE_DIR}/docs/reference/${name}.png
        VERBATIM)
    endif()
    list(APPEND drawn ${picture})
  endforeach()
  add_custom_target(docs_pictures DEPENDS ${drawn})

  add_custom_target(docs ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
    COMMAND ${DOXYGEN_EXECUTABLE} ${CMAKE_BINARY_DIR}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E cat ${CMAKE_BINARY_DIR}/docs/warnings.txt
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "The reference in ${CMAKE_BINARY_DIR}/docs/html/index.html"
    VERBATIM)
  add_dependencies(docs docs_pictures)
endif()

# The picture reference and the gallery, with their scripts and pictures,
# go beside the guide for the library's users (in the Debian packages).
if(NOT WIN32)
  install(FILES docs/reference.md docs/gallery.md DESTINATION ${VX_LIBRARY_DOC_DIR} COMPONENT library)
  foreach(name ${VX_REFERENCE_PICTURES} ${VX_REFERENCE_SCREENSHOTS})
    install(FILES docs/reference/${name}.png docs/reference/${name}.vxdraw
      DESTINATION ${VX_LIBRARY_DOC_DIR}/reference COMPONENT library)
  endforeach()
  foreach(name ${VX_GALLERY_PICTURES})
    install(FILES docs/gallery/${name}.png docs/gallery/${name}.vxdraw
      DESTINATION ${VX_LIBRARY_DOC_DIR}/gallery COMPONENT library)
  endforeach()
endif()
