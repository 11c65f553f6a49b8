// The game windows the hand-off opens, the same sequence on both platforms: the login window hides, and a new
// game window (no owner, its own taskbar entry) runs its creation handler, shows, takes the application title as
// its caption and goes to the address. Only the address passes: what the login established reaches the game page
// through the browsers' shared store.
#pragma once

#include <memory>
#include <vector>

namespace tarsel::ui {

template <typename GameWindow>
class HandOffWindows {
 public:
  // Opens a game window on `address` and keeps it until the program ends.
  template <typename Text>
  GameWindow& Open(const Text& caption, const Text& address) {
    auto made = std::make_unique<GameWindow>();
    made->RunCreateHandler();
    // A window that cannot show is not kept.
    made->Show();
    windows_.push_back(std::move(made));
    GameWindow& game = *windows_.back();
    game.SetCaption(caption);
    game.browser->Navigate(address);
    return game;
  }

  // Oldest first.
  std::vector<GameWindow*> List() const {
    std::vector<GameWindow*> list;
    for (const auto& window : windows_) list.push_back(window.get());
    return list;
  }

  // Their browsers must go before the store (Linux) or OLE (Windows) they use.
  void Clear() { windows_.clear(); }

 private:
  std::vector<std::unique_ptr<GameWindow>> windows_;
};

}  // namespace tarsel::ui
