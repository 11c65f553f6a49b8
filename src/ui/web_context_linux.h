// The browser engine's state that both browsers share, as the two browsers of the Windows program share the
// user's Internet cache and cookie store: one web context with one persistent per-user store of cookies and
// cached files, so a player's login survives a restart.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace tarsel::ui {

// Created on first use and kept for the rest of the run.
WebKitWebContext* SharedWebContext();
WebKitWebsiteDataManager* SharedWebsiteData();

// Where the store lives: the launcher's folders under the user's XDG data folder (cookies, local storage) and
// XDG cache folder (the HTTP cache).
std::string WebsiteDataFolder();
std::string WebsiteCacheFolder();

}  // namespace tarsel::ui
