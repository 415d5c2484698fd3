/*
 * Builds byte strings with chosen statistics for tests. Each function that uses chance makes its
 * own generator from the seed it is given, so nothing carries over from one call to the next and
 * the order of calls does not matter.
 */
#include "sample_data.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

namespace sample_data {

std::string RandomBytes(std::size_t length, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string SkewedBytes(std::size_t length, std::uint64_t seed, double p) {
  std::mt19937_64 random(seed);
  std::geometric_distribution<int> skew(p);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(skew(random) % 256);
  return bytes;
}

std::string EnglishLikeText(std::size_t length, std::uint32_t seed) {
  static const char letters[] = "etaoinshrdlcumwfgypbvkjxqz";
  static const double weights[] = {12.7, 9.1, 8.2, 7.5, 7.0, 6.7, 6.3, 6.1, 6.0, 4.3, 4.0, 2.8, 2.8,
                                   2.4,  2.4, 2.2, 2.0, 2.0, 1.9, 1.5, 1.0, 0.8, 0.2, 0.2, 0.1, 0.1};
  std::mt19937 random(seed);
  std::discrete_distribution<int> letter(std::begin(weights), std::end(weights));
  // Weights for word lengths 1 to 12: the draw gives 0 to 11 and the code below adds 1, so no word
  // is empty and word[0] exists when a sentence starts.
  std::discrete_distribution<int> wordLength({3, 15, 20, 17, 13, 10, 8, 6, 4, 2, 1, 1});
  std::vector<std::string> words(4000);
  for (std::string& word : words) {
    int n = wordLength(random) + 1;
    for (int i = 0; i < n; i++) word += letters[letter(random)];
  }
  std::vector<double> zipf(words.size());
  // The word at index i weighs 1 / (i + 1)^1.05: the first 1, the second about 0.48.
  for (std::size_t i = 0; i < zipf.size(); i++) zipf[i] = 1.0 / std::pow(static_cast<double>(i + 1), 1.05);
  std::discrete_distribution<std::size_t> pick(zipf.begin(), zipf.end());

  std::string text;
  text.reserve(length + 64);
  std::size_t lineStart = 0;
  bool sentenceStart = true;
  while (text.size() < length) {
    std::string word = words[pick(random)];
    if (sentenceStart) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    text += word;
    sentenceStart = false;
    // Of 100 values, 0 to 5 give a full stop, 6 to 11 a comma and 12 a semicolon.
    unsigned r = static_cast<unsigned>(random() % 100);
    if (r < 6) {
      text += '.';
      sentenceStart = true;
    } else if (r < 12) {
      text += ',';
    } else if (r == 12) {
      text += ';';
    }
    // The break comes after the word that passes 70 characters, so lines run slightly longer than
    // that.
    if (text.size() - lineStart > 70) {
      text += '\n';
      lineStart = text.size();
    } else {
      text += ' ';
    }
  }
  // The last word may overshoot; the cut makes the length exact.
  text.resize(length);
  return text;
}

std::string FibonacciBytes(int symbols, std::uint64_t seed) {
  std::string bytes;
  std::uint64_t a = 1, b = 2;
  for (int s = 0; s < symbols; s++) {
    // Value s is added a times: four symbols give 1 + 2 + 3 + 5 = 11 bytes.
    bytes.append(a, static_cast<char>(s));
    std::uint64_t next = a + b;
    a = b;
    b = next;
  }
  std::shuffle(bytes.begin(), bytes.end(), std::mt19937_64(seed));
  return bytes;
}

std::string EveryByteValue(std::size_t copies) {
  std::string bytes;
  bytes.reserve(copies * 256);
  for (std::size_t i = 0; i < copies; i++) {
    for (int v = 0; v < 256; v++) bytes += static_cast<char>(v);
  }
  return bytes;
}

}  // namespace sample_data
