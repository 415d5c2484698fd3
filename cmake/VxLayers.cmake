# vx_layer_headers(<target> [FOLDERS <path>...] [PUBLIC_HEADERS <header>...]
#                  [INTERNAL <path>...])
#
# Gives <target> an include root of its own in the build tree that holds only
# the named folders or headers of the source tree (as "<folder>/<name>.h")
# and the named public headers of include/ (as "vx/<name>.h"). The root is a
# PUBLIC include directory, so the targets that link <target> see its headers
# and nothing else: a file that includes a header of a layer its target does
# not link fails to build. The links are symbolic, so the files stay where
# they are.
#
# INTERNAL paths go to a second root that only the target's own sources see,
# and the white-box tests and benchmarks that link <target>_internals.
function(vx_layer_headers target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;PUBLIC_HEADERS;INTERNAL" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  # Made afresh on every configure, so that a root of an earlier layout (a
  # folder linked whole where single headers are linked now) cannot route a
  # new link into the source tree. Removing does not follow the links.
  file(REMOVE_RECURSE ${root} ${root}.internal)
  foreach(folder IN LISTS ARG_FOLDERS)
    vx_link_into_root(${root} ${CMAKE_SOURCE_DIR}/${folder} ${folder})
  endforeach()
  foreach(header IN LISTS ARG_PUBLIC_HEADERS)
    vx_link_into_root(${root} ${CMAKE_SOURCE_DIR}/include/${header} ${header})
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  if(ARG_INTERNAL)
    set(internal ${CMAKE_BINARY_DIR}/layers/${target}.internal)
    foreach(path IN LISTS ARG_INTERNAL)
      vx_link_into_root(${internal} ${CMAKE_SOURCE_DIR}/${path} ${path})
    endforeach()
    target_include_directories(${target} PRIVATE ${internal})
    add_library(${target}_internals INTERFACE)
    target_include_directories(${target}_internals INTERFACE ${internal})
    target_link_libraries(${target}_internals INTERFACE ${target})
  endif()
endfunction()

function(vx_link_into_root root source relative)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "vx_layer_headers: ${source} does not exist")
  endif()
  cmake_path(GET relative PARENT_PATH parent)
  file(MAKE_DIRECTORY ${root}/${parent})
  file(CREATE_LINK ${source} ${root}/${relative} SYMBOLIC)
endfunction()
