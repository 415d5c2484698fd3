# Pictures: libpng, libjpeg-turbo and giflib decode their formats; BMP has a
# reader of its own. libpng also writes the PNGs of the clipboard and vxdraw.
# The Windows build has BMP only so far (see README.md, "On Windows"); a
# PNG it cannot write comes out empty.
if(WIN32)
  target_sources(vx_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows/picture_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows/missing_decoders.cpp)
  return()
endif()
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
target_sources(vx_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_encoder.cpp)
target_link_libraries(vx_platform PRIVATE PNG::PNG JPEG::JPEG GIF::GIF)
