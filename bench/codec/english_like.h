// Deterministic English-like text for the codec benchmarks: words built from
// English letter frequencies, drawn with a Zipf-like law, with punctuation
// and line breaks; its byte statistics resemble those of English prose.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Builds a vocabulary of 4000 random words, then strings together words picked by rank until the
// length is reached. All draws share one seeded generator, so adding or reordering a draw changes
// all the text after it.
inline std::string EnglishLikeText(size_t length, uint32_t seed = 2024) {
  static const char letters[] = "etaoinshrdlcumwfgypbvkjxqz";
  static const double weights[] = {12.7, 9.1, 8.2, 7.5, 7.0, 6.7, 6.3, 6.1, 6.0, 4.3, 4.0, 2.8, 2.8,
                                   2.4,  2.4, 2.2, 2.0, 2.0, 1.9, 1.5, 1.0, 0.8, 0.2, 0.2, 0.1, 0.1};
  std::mt19937 random(seed);
  std::discrete_distribution<int> letter(std::begin(weights), std::end(weights));
  // The weights sum to 100, so they read as percentages: 3% of words get one letter, 1% get
  // twelve.
  std::discrete_distribution<int> wordLength({3, 15, 20, 17, 13, 10, 8, 6, 4, 2, 1, 1});
  std::vector<std::string> words(4000);
  for (std::string& word : words) {
    int n = wordLength(random) + 1;
    for (int i = 0; i < n; i++) word += letters[letter(random)];
  }
  std::vector<double> zipf(words.size());
  // The second word weighs 1 / 2^1.05, about 0.48 of the first.
  for (size_t i = 0; i < zipf.size(); i++) zipf[i] = 1.0 / std::pow(static_cast<double>(i + 1), 1.05);
  std::discrete_distribution<size_t> pick(zipf.begin(), zipf.end());

  std::string text;
  text.reserve(length + 64);
  size_t lineStart = 0;
  bool sentenceStart = true;
  while (text.size() < length) {
    std::string word = words[pick(random)];
    if (sentenceStart) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    text += word;
    sentenceStart = false;
    // Of 100 values, 6 give a full stop, 6 a comma and 1 a semicolon.
    unsigned r = random() % 100;
    if (r < 6) {
      text += '.';
      sentenceStart = true;
    } else if (r < 12) {
      text += ',';
    } else if (r == 12) {
      text += ';';
    }
    if (text.size() - lineStart > 70) {
      text += '\n';
      lineStart = text.size();
    } else {
      text += ' ';
    }
  }
  // The last word, mark and separator can overshoot by up to 13 bytes.
  text.resize(length);
  return text;
}
