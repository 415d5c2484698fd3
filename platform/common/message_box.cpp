#include "platform/message_box.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/system_message_box.h"

namespace platform {
namespace {

std::atomic<MessageBoxPresenter> windowedPresenter{nullptr};
std::atomic<MessageBoxTerminal> terminalMode{MessageBoxTerminal::Automatic};
std::mutex terminalBoxLock;  // one box on the terminal at a time

}  // namespace

void SetWindowedMessageBoxPresenter(MessageBoxPresenter presenter) { windowedPresenter = presenter; }

void SetMessageBoxTerminal(MessageBoxTerminal where) { terminalMode = where; }

void ShowMessageBox(const std::string& text, const std::string& title, MessageBoxStyle style) {
  if (MessageBoxPresenter presenter = windowedPresenter.load()) {
    if (presenter(text, title, style)) return;
  }
  std::lock_guard<std::mutex> hold(terminalBoxLock);
  if (terminalMode == MessageBoxTerminal::Automatic && detail::ShowSystemMessageBox(text, title, style))
    return;
  if (style.textAlreadyOnConsole) return;
  std::fflush(stdout);
  const std::string line = title + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
