// What the update manager decides before it starts the installer, kept apart
// from its windows: the installer's command line, the installer's signer,
// the trusted-site patterns a page may offer, the address the browser is
// reopened on, the page hosts allowed to run an update, and the three
// browser settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/windef.h"

namespace folio::updatemanager {

// The publisher whose signature the installer must carry: the subject
// common name of the certificate the build signs DL4.exe with.
inline constexpr char kInstallerPublisher[] = "Folio Software";

// HKEY_LOCAL_MACHINE key of the manager's own settings.
inline constexpr char16_t kManagerSettingsKey[] = u"SOFTWARE\\Folio\\UpdateManager";
// REG_SZ: the page hosts allowed to run an update, separated by ";"
// (ASCII case ignored); absent or empty: any host.
inline constexpr char16_t kAllowedHostsValue[] = u"AllowedHosts";

// What the installer is told when it starts.
struct InstallerStart {
  std::string documentAddress;  // may be empty (an inline document)
  std::string savedPath;        // the kept document, when kept
  HWND waitWindow = nullptr;
  std::string imagePath;  // the title picture, when there is one
  std::string title;
  int allSiteNote = -1;  // 1: all-site mode was switched on
};

// The installer's parameters: the address, the kept document, the wait
// window in decimal, then " -Image\"PATH\"", " -Caption" 0x7F TITLE 0x7F and
// " #AllSite=YES" when they apply. The installer looks for its markers
// anywhere in the text, so nothing the page or the document chose may form
// one: blanks, '"' and 0x7F of the address are percent-encoded, and 0x7F,
// '"' and "#AllSite=" are dropped from the title.
std::string InstallerParameters(const InstallerStart& start);
std::string AddressForCommandLine(std::string_view address);
std::string TitleForCommandLine(std::string_view title);

struct SignerCheck {
  bool trusted = false;
  std::string reason;  // for the log, when not trusted
};
// The installer at `path` is trusted when the detached signature beside it
// verifies (its content, a chain to a trusted publisher certificate, code
// signing) and its signer is `publisher`.
SignerCheck CheckInstallerSigner(const std::string& path, std::string_view publisher = kInstallerPublisher);

// The items of a trusted-site list: split at ";", every "\" dropped, an
// empty item between two adjacent separators, none after a final one; an
// item holds at most 65535 characters.
std::vector<std::string> SplitTrustZone(std::string_view text);
// Whether a trusted-site pattern names the page's own host (its scheme
// http or https, its host the page's, ASCII case ignored); a page may offer
// nothing else.
bool IsPageOwnPattern(std::string_view pattern, std::string_view pageHost);

// The browser is reopened only on an http or https address, quoted as one
// parameter; empty when the address may not be used.
std::string ElevationParameters(std::string_view address);

// Where the installer is taken from: the first of the candidates (the path
// beside the manager's library, the downloaded-programs folder, the system
// folder, each ending in the installer's file name) whose version text is
// exactly the manager's own; empty when none is.
std::vector<std::string> InstallerCandidates(const std::string& besideManager);
std::string LocateInstaller(const std::vector<std::string>& candidates, const std::string& managerVersion);

// 1 on a system without elevation, 2 when the process's token cannot be
// read, 3 not elevated, 4 elevated.
int GetElevationState();

// Whether the setting allows pages of this host to run an update.
bool PageHostAllowed(std::string_view host);

// The browser settings an update asks for (HKEY_CURRENT_USER): the script
// limit and the hang recovery only where the user has no value yet; the
// all-sites compatibility view every time, with a browser of version 8 or
// later.
void ApplyBrowserSettings(bool maxScriptStatements, bool hangRecovery, bool allSitesCompatibility, int browserVersion);

}  // namespace folio::updatemanager
