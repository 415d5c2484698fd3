#include "huffman/file_descriptor.h"

namespace {

#if defined(__GLIBCXX__)
// The GNU library keeps the open file in a protected member of the file
// buffer; a class derived from it may name that member.
struct FileBufferAccess : std::filebuf {
  static int descriptor(std::filebuf& buffer) { return (buffer.*&FileBufferAccess::_M_file).fd(); }
};
#endif

}  // namespace

int DescriptorOf(std::filebuf* buffer) {
#if defined(__GLIBCXX__)
  if (buffer != nullptr && buffer->is_open()) return FileBufferAccess::descriptor(*buffer);
#else
  (void)buffer;
#endif
  return -1;
}
