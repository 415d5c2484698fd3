# Fonts: fontconfig finds faces, FreeType renders them. The Windows build
# has no faces yet (see README.md, "On Windows").
if(WIN32)
  target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows/fonts.cpp)
  return()
endif()
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VX_FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp ${CMAKE_CURRENT_LIST_DIR}/glyph_ink_store.cpp)
target_link_libraries(vx_platform PRIVATE Freetype::Freetype PkgConfig::VX_FONTCONFIG)
