// pqueue: a binary-heap priority queue ordered by a caller-supplied
// comparison. Its tie-breaks decide the code tree, and so the bytes of every
// compressed file: an element moves up only past a parent it ranks strictly
// before, a parent stays put when a child ranks equal to it, and of two equal
// children the left one wins. Equal elements inserted as A, B, C, D come out
// as A, D, C, B.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vx/support.h"

template <typename ElemType>
class pqueue {
 public:
  // compare(a, b) > 0: a comes out before b; 0: equal rank; < 0: b first.
  using CompareFunction = int (*)(ElemType, ElemType);

  explicit pqueue(CompareFunction cmp) : items(new ElemType[100]), count(0), capacity(100), compare(cmp) {}
  ~pqueue() { delete[] items; }

  pqueue(const pqueue&) = delete;
  pqueue& operator=(const pqueue&) = delete;

  void insert(ElemType elem) {
    if (static_cast<int64_t>(count) + 1 == capacity) grow();
    count++;
    items[count] = elem;
    uint32_t i = count;
    while (i > 1) {
      uint32_t parent = i / 2;
      if (compare(items[i], items[parent]) <= 0) break;
      swapSlots(i, parent);
      i = parent;
    }
  }

  ElemType extract() {
    if (count == 0) FatalError("tried to extract from empty pqueue!");
    ElemType first = items[1];
    items[1] = items[count];
    count--;
    siftDown(1);
    return first;
  }

  int size() { return static_cast<int>(count); }
  bool isEmpty() { return count == 0; }

 private:
  // The array grows by 100 slots at a time; slot 0 is never used.
  void grow() {
    capacity += 100;
    ElemType* larger = new ElemType[static_cast<std::size_t>(capacity)];
    for (uint32_t i = 1; i <= count; i++) larger[i] = items[i];
    delete[] items;
    items = larger;
  }

  void siftDown(uint32_t i) {
    for (;;) {
      uint32_t best = chooseChild(i);
      if (best == i) return;
      swapSlots(best, i);
      i = best;
    }
  }

  // The slot among i and its children that comes first; i on a tie with it,
  // the left child on a tie between the children.
  uint32_t chooseChild(uint32_t i) {
    uint32_t best = i;
    uint32_t left = 2 * i, right = 2 * i + 1;
    if (left <= count && compare(items[left], items[i]) > 0) best = left;
    if (right <= count && compare(items[right], items[best]) > 0) best = right;
    return best;
  }

  void swapSlots(uint32_t a, uint32_t b) {
    ElemType held = items[a];
    items[a] = items[b];
    items[b] = held;
  }

  ElemType* items;          // slots 1..count hold the heap
  uint32_t count;           // elements held
  int capacity;             // slots of items, slot 0 included
  CompareFunction compare;  // the ordering
};
