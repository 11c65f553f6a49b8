// Every text the player reads, once, in UTF-8. The Windows front end widens them where they meet Win32.
#pragma once

namespace tarsel {

// Caption of both windows and of every box the program shows; name of the desktop shortcut or entry.
inline constexpr char kApplicationTitle[] = "Tarsel登录器";

// The update check.
// In the launcher's small window while the download host has not answered yet.
inline constexpr char kCheckingForUpdate[] = "正在检查更新…";
// Before the figures of the new program's download, in its progress window.
inline constexpr char kDownloadReceived[] = "已下载 ";
inline constexpr char kNetworkFailure[] = "网络出错!";
inline constexpr char kUpdateNotGenuine[] = "更新文件校验失败!";
// The notice is these two around the offered version exactly as the manifest states it.
inline constexpr char kUpdateNoticeBefore[] = "检测到最新版本";
inline constexpr char kUpdateNoticeAfter[] = "，正在为您更新，请稍候！";

// A file beside the launcher (or its desktop entry) that cannot be written; the path and the system's reason
// follow.
inline constexpr char kCannotCreateFile[] = "无法创建文件";
// The Linux launcher could not start the new version it has put in place; the path and the reason follow.
inline constexpr char kCannotStartNewVersion[] = "无法启动新版本";

// The game window.
inline constexpr char kRefreshItem[] = "刷新";
inline constexpr char kClearCacheItem[] = "清理缓存";
inline constexpr char kCacheCleared[] = "缓存清除完毕！";
inline constexpr char kCloseQuestion[] = "确实要关闭客户端吗？";
inline constexpr char kCloseQuestionCaption[] = "关闭窗口";

// The Linux browsers.
// A browser whose page process has ended twice within a minute shows this where the page was.
inline constexpr char kPageStoppedText[] = "页面已停止运行，请关闭后重新启动登录器。";
// The save dialog of a download the player asked for.
inline constexpr char kSaveDownloadCaption[] = "保存文件";
// The launcher's data or cache folder cannot be used; the folder and the reason follow, then this run's fallback.
inline constexpr char kCannotUseFolder[] = "无法使用文件夹";
inline constexpr char kLoginNotKept[] = "本次登录不会被保存。";

}  // namespace tarsel
