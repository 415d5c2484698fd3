# vx_layer_headers(<target> [FOLDERS <folder>...] [PUBLIC_HEADERS <header>...])
#
# Gives <target> an include root of its own in the build tree that holds only
# the named folders of the source tree (as "<folder>/<name>.h") and the named
# public headers of include/ (as "vx/<name>.h"). The root is a PUBLIC include
# directory, so the targets that link <target> see its headers and nothing
# else: a file that includes a header of a layer its target does not link
# fails to build. The links are symbolic, so the files stay where they are.
function(vx_layer_headers target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;PUBLIC_HEADERS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(folder IN LISTS ARG_FOLDERS)
    vx_link_into_root(${root} ${CMAKE_SOURCE_DIR}/${folder} ${folder})
  endforeach()
  foreach(header IN LISTS ARG_PUBLIC_HEADERS)
    vx_link_into_root(${root} ${CMAKE_SOURCE_DIR}/include/${header} ${header})
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()

function(vx_link_into_root root source relative)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "vx_layer_headers: ${source} does not exist")
  endif()
  cmake_path(GET relative PARENT_PATH parent)
  file(MAKE_DIRECTORY ${root}/${parent})
  if(NOT IS_SYMLINK ${root}/${relative})
    file(CREATE_LINK ${source} ${root}/${relative} SYMBOLIC)
  endif()
endfunction()
