#include "huffman/pqueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "fatal_exit.h"

namespace {

struct Item {
  int weight;
  char name;
};

// As the code tree's comparison: smaller weight first, equal weights equal.
int LighterFirst(Item* a, Item* b) { return b->weight - a->weight; }

std::string ExtractNames(pqueue<Item*>& queue) {
  std::string names;
  while (!queue.isEmpty()) names += queue.extract()->name;
  return names;
}

TEST(Pqueue, ExtractsTheLightestFirst) {
  std::vector<Item> items{{5, 'a'}, {3, 'b'}, {8, 'c'}, {1, 'd'}};
  pqueue<Item*> queue(LighterFirst);
  for (Item& item : items) queue.insert(&item);
  EXPECT_EQ(ExtractNames(queue), "dbac");
}

TEST(Pqueue, TieBreaksAreThoseOfTheHeapNotFirstInFirstOut) {
  // Each row: weights inserted in order (names a, b, c, ...), and the order
  // in which they come out.
  struct Case {
    std::vector<int> weights;
    std::string order;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, "adcb"},         {{1, 1}, "ab"}, {{1, 1, 1}, "acb"}, {{2, 1, 1, 1}, "bdca"},
      {{1, 1, 1, 1, 1, 1}, "afedcb"},
  };
  for (const Case& c : cases) {
    std::vector<Item> items;
    for (size_t i = 0; i < c.weights.size(); i++) items.push_back({c.weights[i], static_cast<char>('a' + i)});
    pqueue<Item*> queue(LighterFirst);
    for (Item& item : items) queue.insert(&item);
    EXPECT_EQ(ExtractNames(queue), c.order) << "weights of case " << c.order;
  }
}

TEST(Pqueue, GrowsPastAHundredAndCountsWhatItHolds) {
  std::vector<Item> items;
  for (int i = 0; i < 250; i++) items.push_back({(i * 37) % 250, 'x'});
  pqueue<Item*> queue(LighterFirst);
  EXPECT_TRUE(queue.isEmpty());
  for (int i = 0; i < 250; i++) {
    queue.insert(&items[static_cast<std::size_t>(i)]);
    EXPECT_EQ(queue.size(), i + 1);
  }
  for (int i = 0; i < 250; i++) {
    EXPECT_FALSE(queue.isEmpty());
    EXPECT_EQ(queue.extract()->weight, i);
    EXPECT_EQ(queue.size(), 249 - i);
  }
  EXPECT_TRUE(queue.isEmpty());
}

TEST(Pqueue, GrowthKeepsTheOrderOfEqualElements) {
  // 99 equal elements fill the first array; the 100th insertion grows it.
  // The order of the equal elements is that of a queue that never grew.
  std::vector<Item> items(100, Item{7, 0});
  for (std::size_t i = 0; i < items.size(); i++) items[i].name = static_cast<char>(i);
  pqueue<Item*> grown(LighterFirst);
  for (Item& item : items) grown.insert(&item);
  // With all elements equal nothing moves on insertion; extraction moves the
  // last element to the top, where it stays.
  std::vector<int> order;
  while (!grown.isEmpty()) order.push_back(grown.extract()->name);
  ASSERT_EQ(order.size(), 100u);
  EXPECT_EQ(order[0], 0);
  for (int i = 1; i < 100; i++) EXPECT_EQ(order[static_cast<std::size_t>(i)], 100 - i);
}

TEST(PqueueDeath, ExtractFromAnEmptyQueueEndsTheProgram) {
  pqueue<Item*> queue(LighterFirst);
  Item item{1, 'a'};
  queue.insert(&item);
  queue.extract();
  EXPECT_EXIT(queue.extract(), ::testing::ExitedWithCode(kFatalExitStatus),
              "^Error: tried to extract from empty pqueue!\n$");
}

}  // namespace
