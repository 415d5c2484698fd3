# Pictures: libpng, libjpeg-turbo and giflib decode their formats; BMP has a
# reader of its own. libpng also writes the PNGs of the clipboard and of the
# saved pictures (picture_encoder.cpp: a PNG or a bitmap file, as the name
# asks).
# The Windows build links the same libraries, built for it from Debian's
# sources by scripts/build-windows-deps.sh; only the reading of a picture
# file differs there, by its system calls.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
if(WIN32)
  set(picture_file ${CMAKE_CURRENT_LIST_DIR}/windows/picture_file.cpp)
else()
  set(picture_file ${CMAKE_CURRENT_LIST_DIR}/picture_file.cpp)
endif()
target_sources(vx_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp
  ${picture_file}
  ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_encoder.cpp)
target_link_libraries(vx_platform PRIVATE PNG::PNG JPEG::JPEG GIF::GIF)
