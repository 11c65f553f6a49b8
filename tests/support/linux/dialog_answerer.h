// Finding and answering the program's message dialogs from a test in the same process: by caption, reading what
// they show, then giving the response a player's button would.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "core/graphics/image.h"

namespace tarsel::test {

struct AnsweredDialog {
  std::string caption;
  std::string text;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  std::string icon;            // the icon name of the image it shows; empty for none
  std::vector<int> responses;  // the responses of its buttons, in the order they show
  GtkWindow* owner = nullptr;  // the window it is transient for
  bool modal = false;
  gfx::Rect on_screen;  // where it showed, once it was on the screen
};

// What a message dialog shows.
AnsweredDialog InspectDialog(GtkMessageDialog* dialog);

// The visible message dialogs whose caption is `caption`.
std::vector<GtkMessageDialog*> FindDialogs(const std::string& caption);

// While it lives, answers every message dialog with `caption` that shows up (once each) with `response`, from the
// main loop: the dialogs' own modal loops run it, so it answers while the program waits in one.
class DialogAnswerer {
 public:
  DialogAnswerer(std::string caption, int response);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  const std::vector<AnsweredDialog>& Answered() const { return answered_; }

 private:
  static gboolean Look(gpointer self);

  std::string caption_;
  int response_;
  guint source_ = 0;
  std::vector<AnsweredDialog> answered_;
};

}  // namespace tarsel::test
