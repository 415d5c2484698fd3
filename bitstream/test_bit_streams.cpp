/*
 * Writes labels, each followed by bits, then reads them back in the same order; the last run is
 * read to the end of the file, not by count.
 */
#include "bitstream/test_bit_streams.h"

#include <iostream>
#include <string>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"

namespace {

// Reads a word and the blank after it, and starts its output line.
void ReadWordAndBlank(ibitstream& in, std::string& word) {
  in >> word;
  // Left unread, the blank would be the byte the next readbit takes its bits from.
  in.get();
  std::cout << std::endl << word << " ";
}

}  // namespace

void TestBitStreams() {
  obitstream out;
  out.open("binarytestfile");
  out << "TenAlternate: ";
  for (int i = 0; i < 10; i++) out.writebit(i % 2);
  out << "Zero ";
  out.writebit(0);
  out << "One ";
  out.writebit(1);
  out << "ToEOF ";
  for (int i = 0; i < 5; i++) out.writebit(i % 2);
  out.close();

  ibitstream in;
  in.open("binarytestfile");
  std::string word;
  ReadWordAndBlank(in, word);
  for (int i = 0; i < 10; i++) std::cout << in.readbit();
  ReadWordAndBlank(in, word);
  std::cout << in.readbit();
  ReadWordAndBlank(in, word);
  std::cout << in.readbit();
  ReadWordAndBlank(in, word);
  // Five bits were written, but the byte's other three are 0, so this prints 01010000 and then -1.
  int bit;
  while ((bit = in.readbit()) != -1) std::cout << bit;
  std::cout << bit << std::endl;
  in.close();
}
