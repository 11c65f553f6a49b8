// The game window: borderless, filling the primary monitor's work area, with a painted title bar (settings,
// minimise, maximise and close hot spots) above the browser in which the game runs.
#pragma once

#include <memory>
#include <string>

#include "core/layout/game_layout.h"
#include "platform_win/unique_handle.h"
#include "ui/browser_win/embedded_browser.h"
#include "ui/form_win/form.h"
#include "ui/form_win/panel.h"

namespace tarsel::ui {

class TFormMain : public Form {
 public:
  TFormMain();
  ~TFormMain() override;

  // The screen point at which the settings menu opens: the settings hot spot's left edge and its top + 25,
  // taken inside the title bar and converted to the screen.
  POINT SettingsMenuPoint() const;
  // The density the window is laid out at (its monitor's, or the session's before Windows 10).
  int dpi() const { return dpi_; }

  Panel pnlTitle;
  PictureControl imgTitleLeft;
  PictureControl imgTitleMiddle;
  PictureControl imgTitleRight;
  PictureControl imgClose;
  PictureControl imgMax;
  PictureControl imgMin;
  PictureControl imgSetting;
  // Null until the window is first shown.
  std::unique_ptr<EmbeddedBrowser> browser;
  PictureControl imgFoot;

 protected:
  void FormCreate() override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  // A close request from the keyboard or the taskbar asks as the close hot spot does.
  void CloseRequested() override;
  int ShowCommand() const override { return SW_SHOWMAXIMIZED; }
  // The browser comes to life when the window is first shown: the game window that the entry sequence builds
  // and never shows costs the start no browser.
  void BeforeFirstShow() override;
  EmbeddedBrowser* KeyboardBrowser() const override { return browser.get(); }

 private:
  void FormActivate();
  void AlignToWorkArea();
  void Relayout();
  // The window has moved to a monitor of another density (or the density changed): it takes the suggested
  // rectangle, covers the work area again and redraws everything at the new scale.
  void OnDpiChanged(int dpi, const RECT& suggested);
  void TakePicturesForDpi();
  void ConfirmCloseAndQuit();

  void browserNewWindow3(const std::wstring& url, bool by_player);
  void imgCloseClick();
  void imgMaxClick();
  void imgMinClick();
  void imgSettingClick();
  void mitemFreshClick();
  void mitemClearCacheClick();

  UniqueMenu popmenuSetting;
  int dpi_ = 96;  // the density the window is laid out at, in dots per inch
};

// The game window the entry sequence creates and never shows.
extern TFormMain* FormMain;

}  // namespace tarsel::ui
