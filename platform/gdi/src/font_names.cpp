#include "font_names.h"

#include "graphics_calls.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/codepage.h"
#include "font_metrics_store.h"
#include "core/wtext.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FOLIO_LEAK_CHECKER 1
#endif
#endif
#if !defined(FOLIO_LEAK_CHECKER) && defined(__SANITIZE_ADDRESS__)
#define FOLIO_LEAK_CHECKER 1
#endif
#ifdef FOLIO_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace folio::gdi {
namespace {

constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kMono = "DejaVu Sans Mono";
constexpr const char* kCjk = "WenQuanYi Micro Hei";
constexpr const char* kCjkMono = "WenQuanYi Micro Hei Mono";

// Windows faces the components name, and what draws them here. The Korean
// and Japanese faces go to the installed CJK face, their fixed-width
// variants to its fixed-width form.
struct Substitute {
  const char16_t* face;
  const char* family;
};
const Substitute kSubstitutes[] = {
    {u"System", kSans},
    {u"MS Sans Serif", kSans},
    {u"MS Shell Dlg", kSans},
    {u"MS Shell Dlg 2", kSans},
    {u"Microsoft Sans Serif", kSans},
    {u"Tahoma", kSans},
    {u"Verdana", kSans},
    {u"Segoe UI", kSans},
    {u"Arial", "Liberation Sans"},
    {u"Helvetica", "Liberation Sans"},
    {u"Times New Roman", "Liberation Serif"},
    {u"Times", "Liberation Serif"},
    {u"Courier New", "Liberation Mono"},
    {u"Courier", kMono},
    {u"Terminal", kMono},
    {u"Fixedsys", kMono},
    {u"\uAD74\uB9BC", kCjk},                 // 굴림
    {u"\uAD74\uB9BC\uCCB4", kCjkMono},       // 굴림체
    {u"\uB3CB\uC6C0", kCjk},                 // 돋움
    {u"\uB3CB\uC6C0\uCCB4", kCjkMono},       // 돋움체
    {u"\uBC14\uD0D5", kCjk},                 // 바탕
    {u"\uBC14\uD0D5\uCCB4", kCjkMono},       // 바탕체
    {u"\uAD81\uC11C", kCjk},                 // 궁서
    {u"\uAD81\uC11C\uCCB4", kCjkMono},       // 궁서체
    {u"\uB9D1\uC740 \uACE0\uB515", kCjk},    // 맑은 고딕
    {u"Gulim", kCjk},
    {u"GulimChe", kCjkMono},
    {u"Dotum", kCjk},
    {u"DotumChe", kCjkMono},
    {u"Batang", kCjk},
    {u"BatangChe", kCjkMono},
    {u"Gungsuh", kCjk},
    {u"Malgun Gothic", kCjk},
    {u"MS Gothic", kCjkMono},
    {u"MS PGothic", kCjk},
    {u"MS UI Gothic", kCjk},
    {u"MS Mincho", kCjkMono},
    {u"MS PMincho", kCjk},
    {u"Meiryo", kCjk},
    {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", kCjkMono},          // ＭＳ ゴシック
    {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", kCjk},        // ＭＳ Ｐゴシック
    {u"\uFF2D\uFF33 \u660E\u671D", kCjkMono},                      // ＭＳ 明朝
    {u"\uFF2D\uFF33 \uFF30\u660E\u671D", kCjk},                    // ＭＳ Ｐ明朝
    {u"\u30E1\u30A4\u30EA\u30AA", kCjk},                           // メイリオ
};

const char* SubstituteFor(std::u16string_view face) {
  for (const auto& s : kSubstitutes)
    if (folio::core::WcsIEqualAscii(face, s.face)) return s.family;
  return nullptr;
}

struct CharsetLanguage {
  BYTE charset;
  const char* language;
};
const CharsetLanguage kCharsetLanguages[] = {
    {ANSI_CHARSET, "en"}, {HANGUL_CHARSET, "ko"}, {SHIFTJIS_CHARSET, "ja"},
    {GB2312_CHARSET, "zh-cn"}, {CHINESEBIG5_CHARSET, "zh-tw"},
};

BYTE CharsetOfCodePage(UINT cp) {
  switch (cp) {
    case 949: return HANGUL_CHARSET;
    case 932: return SHIFTJIS_CHARSET;
    case 936: return GB2312_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    default: return ANSI_CHARSET;
  }
}

// The character sets a fontconfig pattern covers, by its languages.
std::vector<BYTE> CharsetsOf(FcPattern* pattern) {
  std::vector<BYTE> out;
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) != FcResultMatch) return out;
  for (const auto& cl : kCharsetLanguages)
    if (FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(cl.language)) == FcLangEqual) out.push_back(cl.charset);
  return out;
}

struct FamilyInfo {
  std::vector<BYTE> charsets;
  bool fixedPitch = false;
};

void AddSources(FcStrList* list, bool withFolders, std::vector<std::string>& paths) {
  if (!list) return;
  while (FcChar8* item = FcStrListNext(list)) {
    std::string path = reinterpret_cast<const char*>(item);
    if (withFolders) {
      // A file added to a configuration folder shows in the folder.
      if (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0) paths.push_back(path.substr(0, slash));
    }
    paths.push_back(std::move(path));
  }
  FcStrListDone(list);
}

std::vector<std::pair<std::string, std::string>>& LoadedSources() {
  static std::vector<std::pair<std::string, std::string>> sources;
  return sources;
}

// Taken as the configuration loads, so that a change made while this
// process runs shows as a change to the next.
void NoteSources(FcConfig* config) {
  std::vector<std::string> paths;
  AddSources(FcConfigGetConfigFiles(config), true, paths);
  AddSources(FcConfigGetFontDirs(config), false, paths);
  // The per-user configuration, read when present: its appearing shows in
  // these.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string user = xdg && *xdg ? xdg : home && *home ? std::string(home) + "/.config" : "";
  if (!user.empty()) {
    paths.push_back(user + "/fontconfig");
    paths.push_back(user + "/fontconfig/conf.d");
  }
  if (home && *home) {
    paths.push_back(std::string(home) + "/.fonts.conf");
    paths.push_back(std::string(home) + "/.fonts.conf.d");
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  auto& sources = LoadedSources();
  for (std::string& path : paths) {
    std::string state = FontMetricsStore::StateOf(path);
    sources.emplace_back(std::move(path), std::move(state));
  }
}

std::map<std::string, FamilyInfo> ListFamilies() {
  LoadFontConfiguration();
  std::map<std::string, FamilyInfo> families;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_LANG, FC_SPACING, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    FamilyInfo& info = families[reinterpret_cast<const char*>(family)];
    for (BYTE c : CharsetsOf(set->fonts[i]))
      if (std::find(info.charsets.begin(), info.charsets.end(), c) == info.charsets.end()) info.charsets.push_back(c);
    int spacing = 0;
    if (FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO)
      info.fixedPitch = true;
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return families;
}

}  // namespace

std::string FamilyForFace(std::u16string_view face, BYTE pitchAndFamily) {
  if (face.empty()) {
    BYTE family = pitchAndFamily & 0xF0;
    if ((pitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN) return kMono;
    if (family == FF_ROMAN) return "Liberation Serif";
    return kSans;
  }
  if (const char* s = SubstituteFor(face)) return s;
  return folio::core::Utf16ToUtf8(face);
}

std::string LanguageOfCharset(BYTE charset) {
  if (charset == DEFAULT_CHARSET) charset = CharsetOfCodePage(folio::core::ResolveCodePage(CP_ACP));
  for (const auto& cl : kCharsetLanguages)
    if (cl.charset == charset) return cl.language;
  return {};
}

void LoadFontConfiguration() {
  static const bool loaded = [] {
#ifdef FOLIO_LEAK_CHECKER
    // Fontconfig loses a few bytes while it parses its configuration. The
    // leak checker would report them at exit, and matching a report to a
    // suppression starts a symbolizer in every process that drew text (a
    // third of the CPU time of a short run of `folio`): what the load
    // allocates is left out of the check instead.
    __lsan::ScopedDisabler unchecked;
#endif
    // FcInit would also parse every configuration file fontconfig ships as
    // a template (some 300 KB of XML not in use, a third of its start),
    // only to list their descriptions. The configuration in use is loaded
    // as FcInit loads it, without that list; should it not load as it must
    // (or name no cache folder), FcInit does all, its fallbacks included;
    // so it does when fontconfig's own debugging is asked for, which only
    // FcInit turns on.
    FcConfig* config = std::getenv("FC_DEBUG") ? nullptr : FcConfigCreate();
    if (config) {
      bool made = FcConfigParseAndLoad(config, nullptr, FcTrue) == FcTrue;
      if (made) {
        FcStrList* caches = FcConfigGetCacheDirs(config);
        made = caches && FcStrListNext(caches) != nullptr;
        if (caches) FcStrListDone(caches);
      }
      made = made && FcConfigBuildFonts(config) == FcTrue && FcConfigSetCurrent(config) == FcTrue;
      // The process's current configuration holds its own reference.
      FcConfigDestroy(config);
      if (made) return true;
    }
    return FcInit() == FcTrue;
  }();
  static const bool noted = [] {
    if (loaded) NoteSources(nullptr);
    return true;
  }();
  (void)noted;
}

std::vector<std::pair<std::string, std::string>> FontConfigurationSources() { return LoadedSources(); }

std::string FontConfigurationContext() {
  std::string context;
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
                           "XDG_DATA_HOME", "XDG_DATA_DIRS", "LD_LIBRARY_PATH"}) {
    const char* value = std::getenv(name);
    context += std::string(name) + '=' + (value ? value : "") + ';';
  }
  return context;
}

std::vector<InstalledFace> InstalledFaces(std::u16string_view face) {
  std::vector<InstalledFace> out;
  auto families = ListFamilies();
  auto add = [&](std::u16string name, const std::string& family) {
    auto it = families.find(family);
    if (it == families.end()) return;
    out.push_back({std::move(name), family, it->second.fixedPitch, it->second.charsets});
  };
  if (!face.empty()) {
    if (const char* s = SubstituteFor(face)) {
      add(std::u16string(face), s);
      return out;
    }
    std::string wanted = folio::core::Utf16ToUtf8(face);
    for (const auto& [family, info] : families)
      if (folio::core::StrIEqualAscii(family, wanted)) add(folio::core::Utf8ToUtf16(family), family);
    return out;
  }
  for (const auto& [family, info] : families) add(folio::core::Utf8ToUtf16(family), family);
  return out;
}

}  // namespace folio::gdi
