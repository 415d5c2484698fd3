#include "platform/message_box.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/escaped_text.h"
#include "platform/system_message_box.h"

namespace platform {
namespace {

std::atomic<MessageBoxPresenter> windowedPresenter{nullptr};
std::atomic<MessageBoxTerminal> terminalMode{MessageBoxTerminal::Automatic};
std::mutex terminalBoxLock;  // one box on the terminal at a time
thread_local int answeringDepth = 0;
thread_local int endingDepth = 0;
std::atomic<bool> boxAnswered{false};

// Shows the box in the first form that takes it; false when none did.
bool ShowInSomeForm(const std::string& text, const std::string& title, MessageBoxStyle style) {
  if (MessageBoxPresenter presenter = windowedPresenter.load()) {
    if (presenter(text, title, style)) return true;
  }
  std::lock_guard<std::mutex> hold(terminalBoxLock);
  return terminalMode == MessageBoxTerminal::Automatic && detail::ShowSystemMessageBox(text, title, style);
}

}  // namespace

bool SomeoneCanAnswerBoxes() {
  using detail::StreamEnd;
  if (detail::StandardStreamEnd(2) == StreamEnd::Terminal) return true;
  for (int stream : {0, 1, 2})
    if (detail::StandardStreamEnd(stream) != StreamEnd::Nowhere) return false;
  return !detail::HasTerminal();
}

AnsweringThePerson::AnsweringThePerson() { ++answeringDepth; }
AnsweringThePerson::~AnsweringThePerson() { --answeringDepth; }
EndingTheProgram::EndingTheProgram() { ++endingDepth; }
EndingTheProgram::~EndingTheProgram() { --endingDepth; }

bool ABoxWasAnswered() { return boxAnswered; }

void SetWindowedMessageBoxPresenter(MessageBoxPresenter presenter) { windowedPresenter = presenter; }

void SetMessageBoxTerminal(MessageBoxTerminal where) { terminalMode = where; }

void ShowMessageBox(const std::string& rawText, const std::string& rawTitle, MessageBoxStyle style) {
  // Every form shows the same text: a caller's string quoted in it cannot
  // steer the terminal, whichever form takes the box.
  const std::string text = EscapeControlBytes(rawText);
  const std::string title = EscapeControlBytes(rawTitle);
  const bool someoneThere = endingDepth == 0 && (answeringDepth > 0 || SomeoneCanAnswerBoxes());
  if (someoneThere && ShowInSomeForm(text, title, style)) {
    boxAnswered = true;
    return;
  }
  if (style.textAlreadyOnConsole) return;
  std::fflush(stdout);
  const std::string line = title + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
