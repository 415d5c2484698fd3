// The threaded coders against the single-threaded ones: the same bytes for
// every thread count and segment size, on the inputs that matter to
// decoding from many points at once (codes that never resynchronise, codes
// longer than 30 bits across segment ends, errors in the first and the last
// segment) and around the sizes where the parallel paths start.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fatal_exit.h"
#include "huffman/codec_threads.h"
#include "huffman/encoding.h"
#include "huffman/parallel/parallel_decoder.h"
#include "huffman/parallel/parallel_encoder.h"
#include "huffman/parallel/parallel_limits.h"
#include "huffman/parallel/worker_pool.h"
#include "huffman_test_support.h"
#include "reference_coder.h"
#include "sample_data.h"

namespace {

using huffman_test::ErrorLine;
using huffman_test::HuffmanFiles;
using huffman_test::PackedInMemory;
using sample_data::EnglishLikeText;
using sample_data::EveryByteValue;
using sample_data::FibonacciBytes;
using sample_data::RandomBytes;
using sample_data::SkewedBytes;

const char* const kLeftoverMessage =
    "Decompression failed. Leftover bits at end of file have no match in encoding table.";

// Thread counts and output bytes per segment: one decoder (which decodes
// several segments at once), a few, more than the machine may have; segments
// from the smallest to the default.
struct Layout {
  int threads;
  size_t segmentOutput;
};
const Layout kLayouts[] = {{1, 0}, {1, 20000}, {2, 0}, {2, 20000}, {3, 50000}, {8, 20000}, {15, 100000}};

// The encoding of a compressed file's table, and where its bit data starts.
struct Parsed {
  Encoding encoding;
  size_t dataStart = 0;
};
void Parse(const std::string& file, Parsed& parsed) {
  std::istringstream in(file);
  parsed.encoding.readEncodingTable(in);
  parsed.dataStart = static_cast<size_t>(in.tellg());
}

struct Decoded {
  bool finished;
  std::string bytes;
  ParallelDecodeResult details;
};
Decoded Decode(const std::string& file, size_t dataLength, const Layout& layout) {
  Parsed parsed;
  Parse(file, parsed);
  Decoded decoded;
  const auto* data = reinterpret_cast<const unsigned char*>(file.data()) + parsed.dataStart;
  decoded.finished =
      parsed.encoding.decodeBitData(data, std::min(dataLength, file.size() - parsed.dataStart),
                                    layout.threads, decoded.bytes, layout.segmentOutput, &decoded.details);
  return decoded;
}

// 256 byte values of equal count: every code is 8 bits but those of the end
// symbol and one or two bytes. One long code first puts every later code
// boundary one bit off the byte boundaries where segments start, and the
// bytes whose codes could bring a decoder that stands one bit off back onto
// the true boundaries come last: segment decoders never meet in between.
std::string NeverResynchronising(size_t copies) {
  std::string counts = EveryByteValue(copies);
  std::istringstream in(counts);
  Encoding encoding;
  encoding.buildFromStream(in);
  std::string end = encoding.bitpatternForChar(END_SYMBOL);
  std::string longPrefix = end.substr(0, 8);  // shared by every code longer than 8 bits
  std::string front, middle, back;
  std::vector<int> values;
  for (int v = 0; v < 256; v++) {
    std::string code = encoding.bitpatternForChar(v);
    bool longCode = code.size() != 8;
    // A decoder one bit early sees the last bit of a code and the first 7
    // of the next: this code could complete the long prefix.
    bool leadsBack = !longCode && code.substr(0, 7) == longPrefix.substr(1, 7);
    if (longCode && front.empty()) {
      front += static_cast<char>(v);
      back.append(copies - 1, static_cast<char>(v));
    } else if (longCode || leadsBack) {
      back.append(copies, static_cast<char>(v));
    } else {
      values.push_back(v);
    }
  }
  std::mt19937 random(21);
  middle.reserve(values.size() * copies);
  for (size_t i = 0; i < values.size() * copies; i++) middle += static_cast<char>(values[i % values.size()]);
  std::shuffle(middle.begin(), middle.end(), random);
  return front + middle + back;
}

// Most byte values equally common, so that every code is 7 bits or longer
// (the decoders' byte-code steps), and a few rare ones whose codes are
// longer than the lookup window.
std::string EvenWithRareBytes(size_t length, unsigned seed) {
  std::string bytes = RandomBytes(length, seed);
  std::mt19937 random(seed);
  for (char& byte : bytes) {
    byte = static_cast<char>(static_cast<unsigned char>(byte) % 200);
    if (random() % 4000 == 0) byte = static_cast<char>(200 + random() % 56);
  }
  return bytes;
}

struct Sample {
  const char* name;
  std::string bytes;
};

const std::vector<Sample>& ParallelInputs() {
  static const std::vector<Sample> samples = {
      {"text", EnglishLikeText(2500000, 31)},
      {"random", RandomBytes(1500000, 32)},
      {"skewed", SkewedBytes(2000000, 33, 0.2)},
      {"text, random, text",
       EnglishLikeText(900000, 34) + RandomBytes(500000, 35) + EnglishLikeText(400000, 36)},
      {"one byte value in long runs, then random", std::string(1500000, 'a') + RandomBytes(300000, 37)},
      {"never resynchronising", NeverResynchronising(6000)},
      {"codes up to 28 bits", FibonacciBytes(28, 38)},
      {"even codes and rare long ones", EvenWithRareBytes(1500000, 39)},
  };
  return samples;
}

TEST(ParallelCodec, EveryThreadCountWritesAndReadsTheSameBytes) {
  for (const Sample& sample : ParallelInputs()) {
    std::string reference = PackedInMemory(sample.bytes);
    for (int threads : {1, 2, 5, 15}) {
      ASSERT_EQ(Encoding::compressBytes(sample.bytes, threads), reference) << sample.name << ", " << threads;
    }
    for (const Layout& layout : kLayouts) {
      Decoded decoded = Decode(reference, reference.size(), layout);
      EXPECT_TRUE(decoded.finished) << sample.name;
      ASSERT_EQ(decoded.bytes, sample.bytes)
          << sample.name << ", " << layout.threads << " threads, " << layout.segmentOutput;
    }
  }
}

TEST(ParallelCodec, SegmentsThatNeverMeetAreDecodedAgainFromTheTruePosition) {
  std::string plain = NeverResynchronising(6000);
  std::string file = Encoding::compressBytes(plain, 1);
  Decoded decoded = Decode(file, file.size(), {8, 20000});
  ASSERT_TRUE(decoded.finished);
  ASSERT_EQ(decoded.bytes, plain);
  // A segment is met, decoded again, or (when no thread had taken it yet)
  // continued by the walk before it; which threads come first decides how
  // many are continued, so the counts below hold whatever the scheduling.
  const uint64_t notMet = decoded.details.segmentsTakenOver + decoded.details.segmentsContinued;
  EXPECT_GT(notMet, 20u);
  EXPECT_LT(decoded.details.segmentsMet, notMet / 4);

  // Segments of a few bytes of random codes on many threads: walks miss each
  // other all the time, and a segment missed by a walk that was itself
  // missed is decoded again only once, from the true boundary.
  std::string small = RandomBytes(20000, 47);
  std::string smallFile = Encoding::compressBytes(small, 1);
  for (int run = 0; run < 20; run++) {
    decoded = Decode(smallFile, smallFile.size(), {9, 32});
    ASSERT_TRUE(decoded.finished);
    ASSERT_EQ(decoded.bytes, small) << run;
  }

  // Text and random bytes meet nearly always. A decoder that does not yet
  // stand on the true boundaries of random bytes meets a spurious end code
  // every 512 codes or so: it goes on past it.
  // One thread meets as often: it decodes several segments at once.
  for (const std::string& bytes : {EnglishLikeText(2000000, 39), RandomBytes(3000000, 44)}) {
    for (int threads : {1, 8}) {
      SCOPED_TRACE(threads);
      decoded = Decode(Encoding::compressBytes(bytes, 1), SIZE_MAX, {threads, 20000});
      ASSERT_EQ(decoded.bytes, bytes);
      const uint64_t notRedone = decoded.details.segmentsMet + decoded.details.segmentsContinued;
      EXPECT_GT(notRedone, 20u);
      EXPECT_LT(decoded.details.segmentsTakenOver, notRedone / 10 + 1);
      if (threads == 1) {
        EXPECT_GT(decoded.details.segmentsMet, notRedone / 2);
      }
    }
  }
}

TEST(ParallelCodec, ALongRunOfOneByteValueKeepsTheInputHeldWithinAFewRounds) {
  // A run of 1-bit codes gives eight bytes for each byte of bit data: the
  // segments there must not stop for want of output room and leave the rest
  // of the round, and the rounds after it, to pile up.
  for (const std::string& after : {RandomBytes(16 << 20, 45), EnglishLikeText(16 << 20, 46)}) {
    std::string plain = std::string(16 << 20, '\0') + after;
    Decoded decoded = Decode(Encoding::compressBytes(plain, 1), SIZE_MAX, {3, 0});
    EXPECT_TRUE(decoded.finished);
    ASSERT_TRUE(decoded.bytes == plain);
    EXPECT_LE(decoded.details.largestInput, 3 * decoded.details.roundBytes);
  }
}

TEST(ParallelCodec, CodesOfMoreThan30BitsAcrossSegmentEnds) {
  // Counts 1, 2, 3, 5, ... give codes of up to 40 bits; the bit data (which
  // need not match the counts) holds only codes of 30 bits or more, so
  // nearly every segment ends inside one.
  std::string table = "SE";
  uint64_t a = 1, b = 2;
  for (int s = 0; s < 40; s++) {
    table += std::to_string(s) + "=" + std::to_string(a) + "|";
    uint64_t next = a + b;
    a = b;
    b = next;
  }
  table += "-1=";
  Parsed parsed;
  Parse(table, parsed);
  std::vector<int> longCoded;
  for (int s = 0; s < 40; s++) {
    if (parsed.encoding.bitpatternForChar(s).size() >= 30) longCoded.push_back(s);
  }
  ASSERT_GE(longCoded.size(), 8u);
  std::mt19937 random(40);
  std::string message;
  std::string bits;
  for (int i = 0; i < 120000; i++) {
    int s = longCoded[random() % longCoded.size()];
    message += static_cast<char>(s);
    bits += parsed.encoding.bitpatternForChar(s);
  }
  bits += parsed.encoding.bitpatternForChar(END_SYMBOL);
  std::string file = table;
  for (size_t i = 0; i < bits.size(); i += 8) {
    unsigned char byte = 0;
    for (size_t k = 0; k < 8 && i + k < bits.size(); k++)
      byte = static_cast<unsigned char>(byte | (bits[i + k] == '1') << k);
    file += static_cast<char>(byte);
  }
  for (const Layout& layout : kLayouts) {
    Decoded decoded = Decode(file, file.size(), layout);
    EXPECT_TRUE(decoded.finished);
    ASSERT_EQ(decoded.bytes, message) << layout.threads << " threads, " << layout.segmentOutput;
  }
}

TEST(ParallelCodec, DataThatEndsEarlyKeepsWhatTheSingleThreadedWayDecodes) {
  for (const Sample& sample : {ParallelInputs()[0], ParallelInputs()[5]}) {
    std::string file = PackedInMemory(sample.bytes);
    Parsed parsed;
    Parse(file, parsed);
    size_t data = file.size() - parsed.dataStart;
    // In the first segment, in the middle, in the last one, the last byte.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{5000}, data / 2, data - 30000, data - 1}) {
      Decoded single = Decode(file, cut, {1, 0});
      EXPECT_FALSE(single.finished) << sample.name << ", " << cut;
      EXPECT_EQ(single.bytes, sample.bytes.substr(0, single.bytes.size())) << sample.name << ", " << cut;
      for (const Layout& layout : kLayouts) {
        Decoded decoded = Decode(file, cut, layout);
        EXPECT_FALSE(decoded.finished) << sample.name << ", " << cut;
        ASSERT_EQ(decoded.bytes, single.bytes) << sample.name << ", " << cut << ", " << layout.threads;
      }
    }
  }
}

// -------------------------------------------------------- through the files

// The parameter is the thread count set against the single-threaded way.
class ParallelFiles : public HuffmanFiles {};
INSTANTIATE_FOR_THREAD_COUNTS(ParallelFiles);

TEST_P(ParallelFiles, InputsAroundWhereTheParallelPathsStartGiveTheSameFiles) {
  const size_t from = kParallelCompressFrom;
  for (size_t length : {from - 1, from, from + 1, 3 * from + 7}) {
    std::string plain = EnglishLikeText(length, static_cast<uint32_t>(length));
    std::string reference = PackedInMemory(plain);
    OverrideCodecThreads(GetParam());
    ASSERT_EQ(compressed(plain), reference) << length;
  }
  // Bit data just below, at and above the size where decoding goes parallel;
  // bytes after the end symbol's code fill it up and are never looked at.
  std::string plain = RandomBytes(kParallelDecompressFrom - 5000, 41);
  std::string packed = PackedInMemory(plain);
  Parsed parsed;
  Parse(packed, parsed);
  for (int64_t delta : {-1, 0, 1}) {
    std::string file = packed;
    file.resize(static_cast<size_t>(static_cast<int64_t>(parsed.dataStart + kParallelDecompressFrom) + delta),
                'x');
    ASSERT_EQ(decompressed(file), plain) << delta;
  }
}

TEST_P(ParallelFiles, StreamsAfterwardsStandWhereTheSingleThreadedWayLeavesThem) {
  std::string plain = EnglishLikeText(2300000, 42);
  write("plain", plain);
  std::string files[2];
  std::vector<int> after[2];
  std::streampos position[2];
  for (int way = 0; way < 2; way++) {
    OverrideCodecThreads(way == 0 ? 1 : GetParam());
    std::string name = way == 0 ? "single" : "parallel";
    {
      ibitstream in;
      obitstream out;
      in.open(path("plain").c_str());
      out.open(path(name).c_str());
      Encoding().compress(in, out);
      EXPECT_TRUE(in.eof() && in.fail());
      for (int bit : {1, 0, 1, 1, 0, 0, 0, 0, 1, 1}) out.writebit(bit);
      out << "|";
      out.writebit(1);
    }
    files[way] = contents(name);
    ibitstream in;
    obitstream out;
    in.open(path(name).c_str());
    out.open(path("restored").c_str());
    Encoding().decompress(in, out);
    for (int i = 0; i < 12; i++) after[way].push_back(in.readbit());
    position[way] = in.tellg();
    out.close();
    EXPECT_EQ(contents("restored"), plain);
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(after[0], after[1]);
  EXPECT_EQ(position[0], position[1]);
}

TEST_P(ParallelFiles, DataThatEndsInTheFirstOrLastSegmentFailsAsTheSingleThreadedWayFails) {
  std::string plain = EnglishLikeText(4000000, 43);
  std::string packed = PackedInMemory(plain);
  size_t tableLength = packed.find("-1=") + 3;
  for (size_t cut : {tableLength + kParallelDecompressFrom + 100, packed.size() - 2}) {
    write("cut", packed.substr(0, cut));
    std::string restored[2];
    for (int way = 0; way < 2; way++) {
      OverrideCodecThreads(way == 0 ? 1 : GetParam());
      EXPECT_EXIT(
          {
            ibitstream in;
            obitstream out;
            in.open(path("cut").c_str());
            out.open(path("restored").c_str());
            Encoding().decompress(in, out);
          },
          ::testing::ExitedWithCode(kFatalExitStatus), ErrorLine(kLeftoverMessage))
          << cut;
      restored[way] = contents("restored");
    }
    EXPECT_EQ(restored[1], restored[0]) << cut;
    EXPECT_EQ(restored[1], plain.substr(0, restored[1].size())) << cut;
    EXPECT_GT(restored[1].size(), cut) << cut;
  }
}

// Lets only `starts` codec threads start while it lives.
class ThreadStartLimit {
 public:
  explicit ThreadStartLimit(int starts) { LimitCodecThreadStarts(starts); }
  ~ThreadStartLimit() { LimitCodecThreadStarts(-1); }
  ThreadStartLimit(const ThreadStartLimit&) = delete;
  ThreadStartLimit& operator=(const ThreadStartLimit&) = delete;
};

// The system refuses threads past a few (no memory for their stacks, a
// thread limit): the work goes on, on the threads that started or on the
// caller's alone, and gives the bytes of one thread.
TEST_P(ParallelFiles, ThreadsThatCannotStartLeaveTheWorkToThoseThatDid) {
  std::string plain = EnglishLikeText(3 * kParallelCompressFrom + 7, 45);
  std::string reference = PackedInMemory(plain);
  for (int starts : {0, 1, 2, 3}) {
    ThreadStartLimit limit(starts);
    ASSERT_EQ(compressed(plain), reference) << starts << " threads started";
    ASSERT_EQ(decompressed(reference), plain) << starts << " threads started";
    ASSERT_EQ(Encoding::compressBytes(plain, GetParam()), reference) << starts << " threads started";
    Decoded decoded = Decode(reference, reference.size(), {GetParam(), 20000});
    EXPECT_TRUE(decoded.finished) << starts << " threads started";
    ASSERT_EQ(decoded.bytes, plain) << starts << " threads started";
  }
}

// A task that throws (memory refused, say) leaves its job with the caller:
// the other tasks still run, wait() throws it on the caller's thread, and
// the pool takes the next job. With threads started and with none.
TEST(ParallelCodec, ATaskThatThrowsIsReportedToTheCaller) {
  for (int starts : {0, 1, 4}) {
    ThreadStartLimit limit(starts);
    WorkerPool pool(4);
    EXPECT_EQ(pool.size(), starts);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.run(16,
                          [&ran](int task) {
                            if (task == 5) throw std::bad_alloc();
                            ran++;
                          }),
                 std::bad_alloc)
        << starts << " threads";
    if (starts > 0) {
      EXPECT_EQ(ran.load(), 15) << starts << " threads";
    }
    ran = 0;
    pool.run(8, [&ran](int) { ran++; });
    EXPECT_EQ(ran.load(), 8) << starts << " threads";
  }
}

// The code table that `encoding` (built from `plain`, or from a part of it)
// gives.
CodeTable TableOf(Encoding& encoding, const std::string& plain) {
  std::string patterns[NUM_SYMBOLS];
  int counts[NUM_SYMBOLS] = {};
  for (char c : plain) counts[static_cast<unsigned char>(c)]++;
  for (int symbol = 0; symbol < NUM_SYMBOLS; symbol++) patterns[symbol] = encoding.bitpatternForChar(symbol);
  return CodeTable(patterns, counts);
}

// What one packer gives for plain[0..length): its whole bytes, the byte in
// progress, and the bytes it encoded.
struct Packed {
  std::string bytes;
  uint64_t bits = 0;
  unsigned count = 0;
  size_t encoded = 0;
};
Packed PackedByOnePacker(const std::string& plain, size_t length, const CodeTable& table) {
  std::vector<unsigned char> out(8 * length + 16);
  CodePacker packer(out.data(), 0, 0);
  Packed packed;
  packed.encoded = packer.encode(reinterpret_cast<const unsigned char*>(plain.data()), length, table);
  packed.bytes.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(packer.to - out.data()));
  packed.bits = packer.bits;
  packed.count = packer.count;
  return packed;
}

// A source or a sink that throws in the middle of the encode pass (no
// memory, a write that failed) ends it with that exception, whatever the
// threads are doing then, and the pool takes the next pass: the bytes up to
// there and the bytes of a whole pass are those of one thread.
TEST(ParallelCodec, AnEncodePassThatThrowsMidwayEndsAndLeavesThePoolUsable) {
  const std::string plain = EnglishLikeText(3 * kParallelCompressFrom + 11, 48);
  const std::string reference = PackedInMemory(plain);
  Parsed parsed;
  Parse(reference, parsed);
  const CodeTable table = TableOf(parsed.encoding, plain);
  static constexpr uint64_t kFailAt = 9 * kSliceBytes + 5;
  auto source = [&plain](bool failing) -> OffsetSource {
    return [&plain, failing](uint64_t offset, unsigned char* to, size_t length) -> long {
      if (failing && offset <= kFailAt && kFailAt < offset + length) throw std::bad_alloc();
      if (offset >= plain.size()) return 0;
      length = std::min<size_t>(length, plain.size() - static_cast<size_t>(offset));
      std::memcpy(to, plain.data() + offset, length);
      return static_cast<long>(length);
    };
  };
  for (int starts : {0, 1, 4}) {
    ThreadStartLimit limit(starts);
    WorkerPool pool(4);
    ParallelEncoder encoder(table, pool);
    std::string written;
    auto append = [&written](std::vector<Piece> pieces) {
      for (const Piece& piece : pieces)
        written.append(reinterpret_cast<const char*>(piece.data), piece.length);
    };
    EXPECT_THROW(encoder.encode(source(true), plain.size(), append), std::bad_alloc) << starts;
    EXPECT_EQ(written, reference.substr(parsed.dataStart, written.size())) << starts;
    EXPECT_LT(written.size(), kFailAt) << starts;

    int calls = 0;
    EXPECT_THROW(encoder.encode(source(false), plain.size(),
                                [&calls](std::vector<Piece>) {
                                  if (++calls == 3) throw std::runtime_error("no room on the device");
                                }),
                 std::runtime_error)
        << starts;

    written.clear();
    EncodeResult whole = encoder.encode(source(false), plain.size(), append);
    EXPECT_TRUE(whole.complete) << starts;
    EXPECT_EQ(whole.bytesRead, plain.size()) << starts;
    ASSERT_EQ(written, reference.substr(parsed.dataStart, written.size())) << starts;
    EXPECT_EQ(written.size(), whole.bytesOut) << starts;
    EXPECT_GT(written.size(), reference.size() - parsed.dataStart - 8) << starts;
  }
}

// Slices of a few bytes: many end inside a byte or hold no whole byte at all
// (1-bit codes), codes of up to 20 bits span several slices, and the ring of
// slots goes round many times. A byte without a code and a read that fails
// stop the pass where one packer stops (a failed slice is not encoded).
TEST(ParallelCodec, SlicesOfAFewBytesGiveTheBytesOfOnePacker) {
  struct Case {
    const char* name;
    std::string plain;
    size_t codedFrom;  // the code is built from plain[0..codedFrom)
    size_t failAt;     // a read that covers this offset fails
  };
  const std::string text = EnglishLikeText(20000, 49);
  const std::string runs = std::string(3000, 'a') + text.substr(0, 700) + std::string(2000, 'a');
  const Case cases[] = {
      {"text", text, text.size(), SIZE_MAX},
      {"random", RandomBytes(4000, 50), 4000, SIZE_MAX},
      {"long runs of a 1-bit code", runs, runs.size(), SIZE_MAX},
      {"codes up to 20 bits", FibonacciBytes(20, 51), SIZE_MAX, SIZE_MAX},
      {"a byte without a code", text.substr(0, 5000) + '\x01' + text.substr(5000), 5000, SIZE_MAX},
      {"a read that fails", text, text.size(), 7777},
  };
  for (const Case& c : cases) {
    const size_t codedFrom = std::min(c.codedFrom, c.plain.size());
    std::istringstream counted(c.plain.substr(0, codedFrom));
    Encoding encoding;
    encoding.buildFromStream(counted);
    const CodeTable table = TableOf(encoding, c.plain.substr(0, codedFrom));
    const std::string& plain = c.plain;
    const size_t failAt = c.failAt;
    OffsetSource source = [&plain, failAt](uint64_t offset, unsigned char* to, size_t length) -> long {
      if (offset <= failAt && failAt < offset + length) return -1;
      if (offset >= plain.size()) return 0;
      length = std::min<size_t>(length, plain.size() - static_cast<size_t>(offset));
      std::memcpy(to, plain.data() + offset, length);
      return static_cast<long>(length);
    };
    for (size_t sliceBytes : {size_t{1}, size_t{3}, size_t{8}, size_t{61}}) {
      const size_t readable = failAt == SIZE_MAX ? plain.size() : failAt / sliceBytes * sliceBytes;
      const Packed expected = PackedByOnePacker(plain, readable, table);
      for (int threads : {0, 1, 3, 9}) {
        ThreadStartLimit limit(threads == 0 ? 0 : -1);
        WorkerPool pool(std::max(threads, 1));
        std::string written;
        EncodeResult result = ParallelEncoder(table, pool, sliceBytes)
                                  .encode(source, plain.size(), [&written](std::vector<Piece> pieces) {
                                    for (const Piece& piece : pieces)
                                      written.append(reinterpret_cast<const char*>(piece.data), piece.length);
                                  });
        const std::string where = std::string(c.name) + ", slices of " + std::to_string(sliceBytes) + ", " +
                                  std::to_string(threads) + " threads";
        ASSERT_EQ(written, expected.bytes) << where;
        EXPECT_EQ(result.bits, expected.bits) << where;
        EXPECT_EQ(result.count, expected.count) << where;
        EXPECT_EQ(result.bytesRead, expected.encoded) << where;
        EXPECT_EQ(result.complete, expected.encoded == readable) << where;
        EXPECT_EQ(result.readFailed, failAt != SIZE_MAX) << where;
        if (!result.complete) {
          EXPECT_EQ(result.badByte, static_cast<unsigned char>(plain[expected.encoded])) << where;
        }
      }
    }
  }
}

}  // namespace
