// A top-level window of the program (the login window, the game window): undecorated, with its own taskbar
// entry, its face painted by a skinned area and further widgets placed on it at pixel positions; shown, hidden
// and closed as the application's rules say, with a creation handler run behind the error box.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "core/graphics/image.h"
#include "platform_linux/gobject_ptr.h"
#include "services/signal_connections_linux.h"
#include "ui/form_linux/skinned_area.h"

namespace tarsel::ui {

class Form {
 public:
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_.get()); }
  // Shows the window as its form asks (ShowWindow) and makes it the active one; the first show places it
  // (PlaceBeforeFirstShow).
  void Show();
  void Hide();
  // A close request: the main window's makes a quit request; any other window hides.
  void Close();
  bool visible() const;

  void SetCaption(const std::string& caption);
  std::string caption() const;
  void SetColor(gfx::Rgb color) { face_.SetColor(color); }
  // The face's pixels of exactly `key` are drawn fully transparent from now on (nullopt: all drawn opaque).
  void SetTransparentKey(std::optional<gfx::Rgb> key) { face_.SetTransparentKey(key); }
  gfx::Rgb color() const { return face_.color(); }
  // The window's face: its colour and the picture controls that lie on the window itself.
  const SkinnedArea& face() const { return face_; }

  // Runs the creation handler; an error escaping it goes to the error box and creation completes.
  void RunCreateHandler();
  // Runs `work` at the loop's first idle moment after the window's first frame has been drawn (after a second, for
  // a window that is never drawn); an error it throws goes to the error box.
  void AfterFirstFrame(std::function<void()> work);
  // True while such work waits.
  bool AwaitsFirstFrame() const { return static_cast<bool>(after_first_frame_); }

 protected:
  Form(int width, int height, bool resizable);

  // The form's OnCreate.
  virtual void FormCreate() {}
  // Every close request (the window manager's, Close()).
  virtual void CloseRequested();
  // Called once, right before the window is shown for the first time.
  virtual void PlaceBeforeFirstShow() {}
  // How Show puts the window on the screen (a form that opens maximised maximises it first).
  virtual void ShowWindow();

  void AddControl(PictureControl& control) { face_.AddControl(control); }
  // Puts `widget` at `bounds` (window pixels) over the face and what was placed before it; moves and sizes it
  // when it is there already.
  void Place(GtkWidget* widget, const gfx::Rect& bounds);

 private:
  void EnsurePlaced();
  void ActivateOnceMapped();
  void WatchForFirstFrame();
  static gboolean RunAfterFirstFrame(gpointer self);

  GObjectPtr<GtkWidget> window_;
  GObjectPtr<GtkWidget> layout_;
  SkinnedArea face_;
  bool placed_ = false;
  bool activate_when_mapped_ = false;
  std::function<void()> after_first_frame_;
  bool first_frame_watched_ = false;
  guint after_first_frame_source_ = 0;  // the idle moment, or the wait for a frame that may never come
  SignalConnections signals_;
};

}  // namespace tarsel::ui
