/*
 * Checks in what order, and how many times, a window message queue hands out what was posted to
 * it. The tests post to a queue, and Drain then takes everything out as one line of text, so a
 * single string comparison covers order, merging and count together. Draining leaves the queue
 * empty, so a test can post to it again and see only what came later.
 */
#include "platform/common/window_message_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

WindowMessage Mouse(int x, int buttons) {
  WindowMessage m;
  m.kind = WindowMessageKind::Mouse;
  m.mouseX = x;
  m.buttons = buttons;
  return m;
}

WindowMessage Character(int c) {
  WindowMessage m;
  m.kind = WindowMessageKind::Character;
  m.character = c;
  return m;
}

// What the loop would take, one word per message: "c65", "m3/1", "t7", "q2".
std::string Drain(WindowMessageQueue& queue) {
  std::string taken;
  // An empty optional from Take means nothing is waiting and ends the loop.
  while (std::optional<WindowMessage> m = queue.Take()) {
    if (!taken.empty()) taken += ' ';
    switch (m->kind) {
      // Appended piece by piece: "c" + std::to_string(...) draws a false
      // -Wrestrict from gcc 12's std::string in optimised builds.
      case WindowMessageKind::Character: taken.append("c").append(std::to_string(m->character)); break;
      case WindowMessageKind::Mouse:
        taken.append("m").append(std::to_string(m->mouseX)).append("/").append(std::to_string(m->buttons));
        break;
      case WindowMessageKind::Timer: taken.append("t").append(std::to_string(m->timerId)); break;
      case WindowMessageKind::Quit: taken.append("q").append(std::to_string(m->exitCode)); break;
      // A kind without a word of its own shows as "?", so an unexpected message fails the
      // comparison instead of vanishing from it.
      default: taken += "?"; break;
    }
  }
  return taken;
}

TEST(WindowMessageQueue, QuitComesAfterEverythingPostedBeforeIt) {
  WindowMessageQueue queue;
  queue.Post(Character(65));
  queue.PostQuit(2);
  queue.Post(Character(66));
  EXPECT_EQ(Drain(queue), "c65 c66 q2");
  EXPECT_EQ(Drain(queue), "");  // quit comes once
}

TEST(WindowMessageQueue, OneTickWaitsPerTimerUntilTaken) {
  WindowMessageQueue queue;
  queue.PostTimer(7);
  queue.PostTimer(7);
  queue.PostTimer(8);
  // The first tick of 7 still waits, though 8 was posted after it, so this one adds nothing: the
  // check is not limited to the newest message.
  queue.PostTimer(7);
  EXPECT_EQ(Drain(queue), "t7 t8");
  queue.PostTimer(7);
  EXPECT_EQ(Drain(queue), "t7");
}

TEST(WindowMessageQueue, PointerMovesWithTheSameButtonsReplaceTheLastWaiting) {
  struct Case {
    const char* name;
    std::vector<WindowMessage> posted;
    const char* taken;
  };
  // In the second case Mouse(2, 1) differs from Mouse(1, 0) in its buttons, so both wait; Mouse(3,
  // 1) then replaces Mouse(2, 1), which leaves "m1/0 m3/1".
  const Case cases[] = {
      {"moves merge", {Mouse(1, 0), Mouse(2, 0), Mouse(3, 0)}, "m3/0"},
      {"a button change stays", {Mouse(1, 0), Mouse(2, 1), Mouse(3, 1)}, "m1/0 m3/1"},
      {"only the last waiting one", {Mouse(1, 0), Character(65), Mouse(2, 0)}, "m1/0 c65 m2/0"},
  };
  for (const Case& c : cases) {
    WindowMessageQueue queue;
    for (const WindowMessage& m : c.posted) {
      if (m.kind == WindowMessageKind::Mouse) {
        queue.PostMouse(m);
      } else {
        queue.Post(m);
      }
    }
    EXPECT_EQ(Drain(queue), c.taken) << c.name;
  }
  WindowMessageQueue plain;
  plain.Post(Mouse(1, 0));
  plain.Post(Mouse(2, 0));
  EXPECT_EQ(Drain(plain), "m1/0 m2/0") << "Post keeps every message";
}

}  // namespace
}  // namespace platform
