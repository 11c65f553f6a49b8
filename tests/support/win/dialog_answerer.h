// Finding and answering the system's dialog boxes (message boxes, task dialogs) from a test: by caption,
// in any process on the desktop, reading what they say and pressing one of their buttons.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace tarsel::test {

// Visible top-level dialog windows (class #32770) of any process whose caption is exactly `caption`.
std::vector<HWND> FindDialogs(const std::wstring& caption);

// The non-empty texts of a dialog's static controls in child order: a message box's message, a task
// dialog's content.
std::vector<std::wstring> DialogTexts(HWND dialog);

// Presses the button with `id` (IDOK, IDCANCEL, ...): BM_CLICK on a button child with that id when the
// dialog has one (message boxes), TDM_CLICK_BUTTON otherwise (task dialogs). Posted, so a dialog whose
// thread is busy is answered when it gets to it.
void PressDialogButton(HWND dialog, int id);

struct AnsweredDialog {
  std::wstring caption;
  std::vector<std::wstring> texts;  // the message
  std::vector<int> buttons;         // ids of the visible push buttons, in child order (message boxes)
  HICON icon = nullptr;             // the icon a message box shows, if any (a handle of the box's process)
  // Which of the system's standard icons the screen shows there: 0 when the box has no icon, else the
  // number of IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION or IDI_ASTERISK, -1 for any other picture.
  int standard_icon = 0;
  HWND owner = nullptr;
  std::wstring owner_class;  // read while the box was up: the owner may be gone by the time the test looks
};

// What a dialog shows, read before it is answered.
AnsweredDialog InspectDialog(HWND dialog, const std::wstring& caption);

// Answers, from a thread of its own, every dialog with `caption` that shows up while it lives: reads its
// texts, then presses `button`. Each dialog window is answered once. Under Wine a box returns about 2 s
// after its button is pressed; callers wait for that themselves.
class DialogAnswerer {
 public:
  DialogAnswerer(std::wstring caption, int button);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  // The dialogs answered so far, oldest first.
  std::vector<AnsweredDialog> Answered() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  HANDLE thread_ = nullptr;
};

}  // namespace tarsel::test
