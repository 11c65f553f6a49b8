// The login window: borderless, cut out of the desktop by a colour key along the shape of its background
// picture, dragged by that picture and closed through a hot spot over the close button painted into it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/browser/web_address.h"
#include "ui/browser_win/embedded_browser.h"
#include "ui/form_win/form.h"
#include "ui/game_window_win.h"
#include "ui/hand_off_windows.h"
#include "ui/picture_control.h"
#include "update/startup_work.h"

namespace tarsel::ui {

class TFormLogin : public Form, private StartupSteps {
 public:
  TFormLogin();
  ~TFormLogin() override;

  // The colour key: pixels of exactly this colour are see-through and let the mouse through.
  gfx::Rgb TransparentColorValue() const;

  // Writes the shortcut to the launcher on the user's desktop, named after the application.
  void CreateShortCuts() override;
  void AfterFirstFrame(std::function<void()> work) override { Form::AfterFirstFrame(std::move(work)); }

  // The game windows the hand-off has opened so far, oldest first.
  std::vector<TFormMain*> GameWindows() const;

 protected:
  void FormCreate() override;
  void SetUpLoginWindow() override;
  void CloseLoginWindow() override;
  void RunReplacementStep() override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void BeforeFirstShow() override;
  void DpiChanged() override;
  EmbeddedBrowser* KeyboardBrowser() const override { return browser.get(); }

 private:
  LRESULT FormDragMsg(WPARAM wparam, LPARAM lparam);
  void imgBackgroudMouseDown(MouseButton button);
  void imgCloseClick();
  void imgCloseMouseEnter();
  void imgCloseMouseLeave();
  void browserBeforeNavigate2(const std::wstring& url, bool& cancel);
  void browserNewWindow3(const std::wstring& url, bool by_player);
  void HandOff(const std::wstring& url);

  // Asks for the manifest while the rest of the window, its browser above all, is made.
  UpdateCheck update_check_;

 public:
  PictureControl imgBackgroud;
  PictureControl imgClose;
  PictureControl imgClose2;
  PictureControl imgClose1;
  std::unique_ptr<EmbeddedBrowser> browser;

 private:
  // Game windows opened by the hand-off. They have no owner window and stay until the program ends; they
  // are kept here only so that their browsers are torn down before OLE is.
  HandOffWindows<TFormMain> game_windows_;
  // The game site's hosts, read with the login page's address; until then nothing hands off.
  std::vector<HostPort> hand_off_hosts_;
  // Where the launcher lives for good after a replacement run that moved its file; the shortcut names it
  // rather than the "_update.exe" file that no longer exists.
  std::optional<std::wstring> lasting_path_;
};

// The login window, filled by the entry sequence before the window's creation handler runs.
extern TFormLogin* FormLogin;

}  // namespace tarsel::ui
