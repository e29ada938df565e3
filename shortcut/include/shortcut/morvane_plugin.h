// What the shortcut helper (MORVANE) does for a page: it keeps eight texts
// a page sets (command 0), applies the browser's cache values for the
// current user and puts an Internet shortcut with a downloaded icon on the
// desktop (command 1), makes and looks for the folder "C:\temp" (commands
// 2 and 3) and names the local application-data folder (command 4).
// Texts are narrow, in the system ANSI code page. Every failure is the text
// "ERROR"; success is the empty text (or a path).
//
// The two file names a page sets are names, not paths: a name with "/",
// "\", ":", "..", a control character, or another extension than ".ico"
// (IcoFileName) or ".url" (ShortcutFileName) is refused, so that no page
// can place files outside the user's documents and desktop folders.
#pragma once

#include <string>
#include <string_view>

namespace folio::shortcut {

inline constexpr char kError[] = "ERROR";
// The largest piece the icon download reads at a time.
inline constexpr unsigned kIconPieceSize = 100000;

class CMorvanePlugin {
 public:
  // IFplugin: the command and its two texts, the answer.
  std::string Run(int command, std::string_view arg1, std::string_view arg2);

  // Command 0: the key (one of the eight, ASCII case ignored) takes the
  // value; false for another key or a file name that is refused.
  bool SetKey(std::string_view key, std::string_view value);
  const std::string& Value(std::string_view key) const;

  // Command 1's steps. The cache values that are set and differ from the
  // registry's are written; true when one was (WM_SETTINGCHANGE has then
  // been broadcast once).
  bool ApplyCacheSettings();
  // The icon downloaded into the documents folder, then the shortcut on the
  // desktop; false when the download failed (then neither is there).
  bool CreateDesktopShortcut();

  // The address of the page the plugin serves: its download is the page's
  // fetch (net/page_reach.h). Empty: a program's own.
  void SetPage(std::u16string page) { m_page = std::move(page); }

 private:
  std::u16string m_page;
  std::string m_shortcutUrl, m_shortcutFileName, m_shortcutFileDesc, m_downloadUrl, m_icoFileName;
  std::string m_cacheLimit, m_daysToKeep, m_persistent;
};

// Whether a page's file name names a file in its folder, with the extension
// (".ico", ".url"; ASCII case ignored).
bool IsPlainFileName(std::string_view name, std::string_view extension);

// Downloads the address into the file: the status must be 200; the body is
// read in pieces of at most kIconPieceSize bytes into a file of another
// name, which becomes the file only when the whole body has come. False
// (and no file) on any failure, and for an address beyond the reach of
// `page` (the page it is fetched for; empty for none).
bool DownloadToFile(std::string_view url, const std::string& file, std::u16string_view page = {});

}  // namespace folio::shortcut
