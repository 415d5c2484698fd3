#include "programs/compactor/input_spool.h"

#include <cstdint>
#include <string>
#include <vector>

#include "bitstream/bit_state.h"
#include "bitstream/read_block.h"
#include "huffman/limits.h"
#include "platform/files.h"
#include "vx/support.h"

bool CanReadTwice(ibitstream& input) {
  return input.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in) != std::streampos(-1);
}

void TakeIntoTemporaryFile(ibitstream& input, const char* failure, const char* inputName, bool limited) {
  const std::string cannotStore =
      std::string(failure) + " Cannot keep a temporary copy of the " + inputName + ".";
  int fd = platform::OpenUnnamedTemporaryFile();
  if (fd < 0) FatalError(cannotStore);

  std::vector<unsigned char> block(kCountBlockSize);
  uint64_t total = 0;
  for (;;) {
    std::streamsize got = ReadBlock(input, block.data(), kCountBlockSize);
    if (got <= 0) break;
    total += static_cast<uint64_t>(got);
    if (limited && total >= kInputLimit) FatalError(InputTooLargeMessage(failure));
    if (!platform::WriteAllToFile(fd, block.data(), static_cast<size_t>(got))) FatalError(cannotStore);
  }
  if (input.bad()) FatalError(std::string(failure) + " Cannot read the " + inputName + ".");

  input.close();
  input.clear();
  const bool opened = platform::OpenStreamOnTemporaryFile(*input.rdbuf(), fd, std::ios::in);
  // The codec's threads read the spooled copy at their offsets, as a file.
  if (opened) BitStreamAccess::adoptDescriptor(input, platform::DuplicateFile(fd));
  platform::CloseTemporaryFile(fd);
  if (!opened) FatalError(cannotStore);
  input.clear();
}
