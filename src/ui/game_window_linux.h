// The game window: undecorated, filling the primary monitor's work area, with a painted title bar (settings,
// minimise, maximise and close hot spots) above the browser in which the game runs. Where the desktop maximises
// windows (a window manager, a Wayland compositor) the window asks to be maximised and takes the place and size it
// is given; on a desktop that places nothing it fills the work area itself.
#pragma once

#include <memory>
#include <string>

#include "core/layout/game_layout.h"
#include "core/layout/login_layout.h"
#include "platform_linux/gobject_ptr.h"
#include "ui/form_linux/form.h"
#include "ui/picture_control.h"
#include "ui/form_linux/skinned_area.h"
#include "ui/web_view_linux.h"
#include "ui/work_area_linux.h"

namespace tarsel::ui {

class TFormMain : public Form {
 public:
  TFormMain();
  ~TFormMain() override;

  // The screen point at which the settings menu opens: the settings hot spot's left edge and its top + 25, taken
  // inside the title bar and converted to the screen.
  layout::Point SettingsMenuPoint() const;
  GtkMenu* settings_menu() const { return GTK_MENU(popmenuSetting.get()); }

  SkinnedArea pnlTitle;
  PictureControl imgTitleLeft;
  PictureControl imgTitleMiddle;
  PictureControl imgTitleRight;
  PictureControl imgClose;
  PictureControl imgMax;
  PictureControl imgMin;
  PictureControl imgSetting;
  // Null until the window is first shown.
  std::unique_ptr<WebView> browser;
  PictureControl imgFoot;

 protected:
  void FormCreate() override;
  // A close request from the window manager (Alt+F4, the taskbar) asks as the close hot spot does.
  void CloseRequested() override;
  // Maximised, on the work area.
  void ShowWindow() override;
  // The browser comes to life when the window is first shown: the game window that the entry sequence builds and
  // never shows costs the start no browser.
  void PlaceBeforeFirstShow() override;

 private:
  void FormActivate();
  void WindowStateChanged(const GdkEventWindowState& event);
  // Where the desktop maximises windows: asks it to maximise this one unless it is maximised or minimised.
  void AskToBeMaximised();
  // Where nothing else places windows: puts the window on the primary monitor's work area.
  void AlignToWorkArea();
  void Relayout(int width, int height);
  void ConfirmCloseAndQuit();

  void imgCloseClick();
  void imgMaxClick();
  void imgMinClick();
  void imgSettingClick();
  void mitemFreshClick();
  void mitemClearCacheClick();

  GObjectPtr<GtkWidget> popmenuSetting;
  // Where the browser goes once it exists, in its place among the window's parts from the start: under the title
  // bar, which lies over the browser's first row so that its hot spots are whole.
  GObjectPtr<GtkWidget> browser_slot_;
  bool minimised_ = false;
  int laid_out_width_ = 0;
  int laid_out_height_ = 0;
  std::unique_ptr<WorkAreaWatch> work_area_watch_;
  SignalConnections signals_;
};

// The game window the entry sequence creates and never shows.
extern TFormMain* FormMain;

}  // namespace tarsel::ui
