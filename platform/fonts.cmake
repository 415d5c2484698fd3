# Fonts: fontconfig finds faces, FreeType renders them; on Windows GDI does
# both (windows/gdi_fonts.cpp).
if(WIN32)
  target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows/gdi_fonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyph_ink_store.cpp ${CMAKE_CURRENT_LIST_DIR}/font_glyphs.cpp)
  target_link_libraries(vx_platform PUBLIC gdi32)
  return()
endif()
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VX_FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
target_sources(vx_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glyph_ink_store.cpp ${CMAKE_CURRENT_LIST_DIR}/font_glyphs.cpp)
target_link_libraries(vx_platform PRIVATE Freetype::Freetype PkgConfig::VX_FONTCONFIG)
