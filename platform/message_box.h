// The modal message box: a text, a title, an icon, one OK button.
//
// A box is shown only where someone can close it (SomeoneCanAnswerBoxes).
// Two forms sit behind this one call. The terminal form shows the box on the
// controlling terminal and waits for Enter; without a terminal it writes the
// title and text to standard error and goes on. A windowed form (an on-screen
// dialog) can be installed by the graphics window and then takes precedence.
#pragma once

#include <string>

namespace platform {

enum class MessageBoxIcon { None, Error, Warning, Information };

struct MessageBoxStyle {
  MessageBoxIcon icon = MessageBoxIcon::None;
  // The caller has already written the text to the console (as a fatal
  // error does), so the standard-error fallback adds nothing.
  bool textAlreadyOnConsole = false;
};

// Shows the box and returns when the user has closed it, when someone can
// close it (SomeoneCanAnswerBoxes, or a box that answers the person's own
// command); otherwise the text goes to standard error alone, and the call
// returns at once. Control bytes in the text and title show escaped
// (EscapeControlBytes) in every form.
void ShowMessageBox(const std::string& text, const std::string& title, MessageBoxStyle style);

// Whether a person can answer a box, from the standard streams: standard
// error is a terminal (the console on Windows), or the program has no
// terminal and no standard stream leads anywhere (each is closed or the null
// device, as when a desktop menu starts it). A pipe, a socket or a file on
// any stream means a script, a job or a log: nobody is there to close a box.
bool SomeoneCanAnswerBoxes();

// True once a box has been shown this run and closed by the person: its
// message has been read (a fatal error's, say).
bool ABoxWasAnswered();

// While one lives, the boxes that the calling thread shows answer a command
// the person just gave in the window (a menu item): they show whatever the
// standard streams are. Scopes nest.
class AnsweringThePerson {
 public:
  AnsweringThePerson();
  ~AnsweringThePerson();
  AnsweringThePerson(const AnsweringThePerson&) = delete;
  AnsweringThePerson& operator=(const AnsweringThePerson&) = delete;
};

// While one lives, the calling thread is ending the program on a console
// control event (Ctrl+C, SIGTERM): its boxes go to standard error alone, so
// that nothing keeps the program from ending.
class EndingTheProgram {
 public:
  EndingTheProgram();
  ~EndingTheProgram();
  EndingTheProgram(const EndingTheProgram&) = delete;
  EndingTheProgram& operator=(const EndingTheProgram&) = delete;
};

// A windowed presenter; returns false when it could not show the box, and the
// terminal form is used instead. Pass nullptr to remove it.
using MessageBoxPresenter = bool (*)(const std::string& text, const std::string& title,
                                     MessageBoxStyle style);
void SetWindowedMessageBoxPresenter(MessageBoxPresenter presenter);

// Where the terminal form goes. Automatic: the controlling terminal when
// there is one, else standard error. Tests pin it to standard error so that a
// developer's terminal never waits on a box.
enum class MessageBoxTerminal { Automatic, StandardErrorOnly };
void SetMessageBoxTerminal(MessageBoxTerminal where);

}  // namespace platform
