#include "font_metrics_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace folio::gdi {

namespace {

constexpr const char* kHeader = "folio-font-metrics 1";
// Read at every start: past this many fonts the file starts again, as the
// text engine's own cache does.
constexpr size_t kMostFonts = 256;

// Keys and paths are written one to a line: control characters and '%'
// are escaped as %XX.
std::string Escape(std::string_view text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x20 || c == '%' || c == 0x7F) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// "source STATE PATH" and "metrics EM ASCENT ... KEY": the last field runs
// to the end of the line.
bool ReadMetrics(std::istringstream& in, StoredMetrics& m) {
  if (!(in >> m.emPixels >> m.ascent >> m.descent >> m.height >> m.internalLeading >> m.externalLeading >>
        m.aveCharWidth >> m.maxCharWidth))
    return false;
  // Sizes a font can have: anything else is no metric of ours.
  constexpr int kLargest = 1 << 16;
  for (int v : {m.ascent, m.descent, m.height, m.internalLeading, m.externalLeading, m.aveCharWidth, m.maxCharWidth})
    if (v < -kLargest || v > kLargest) return false;
  return m.emPixels >= 1 && m.emPixels <= kLargest;
}

std::optional<std::string> Rest(std::istringstream& in) {
  if (in.get() != ' ') return std::nullopt;
  std::string rest;
  std::getline(in, rest);
  return Unescape(rest);
}

}  // namespace

FontMetricsStore::FontMetricsStore(std::string file, std::string context, std::function<Sources()> sources)
    : m_file(std::move(file)), m_context(Escape(context)), m_sources(std::move(sources)) {}

std::string FontMetricsStore::StateOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + ':' +
         std::to_string(st.st_size) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_dev);
}

void FontMetricsStore::Load() {
  m_loaded = true;
  std::ifstream in(m_file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kHeader) return;
  if (!std::getline(in, line) || line != "context " + m_context) return;
  Sources stamps;
  std::map<std::string, StoredMetrics> metrics;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "source") {
      std::string state;
      fields >> state;
      std::optional<std::string> path = Rest(fields);
      // A source changed since: every metric may have.
      if (!path || StateOf(*path) != state) return;
      stamps.emplace_back(std::move(*path), std::move(state));
    } else if (kind == "metrics") {
      StoredMetrics m;
      std::optional<std::string> key;
      if (!ReadMetrics(fields, m) || !(key = Rest(fields))) return;
      metrics[std::move(*key)] = m;
    } else {
      return;
    }
  }
  // Metrics without their sources could never go stale.
  if (stamps.empty()) return;
  m_stamps = std::move(stamps);
  m_metrics = std::move(metrics);
}

std::optional<StoredMetrics> FontMetricsStore::Find(const std::string& key) {
  std::lock_guard lock(m_lock);
  if (!m_loaded) Load();
  auto it = m_metrics.find(key);
  if (it == m_metrics.end()) return std::nullopt;
  return it->second;
}

void FontMetricsStore::Keep(const std::string& key, const StoredMetrics& metrics) {
  std::lock_guard lock(m_lock);
  if (!m_loaded) Load();
  if (auto it = m_metrics.find(key); it != m_metrics.end() && it->second == metrics) return;
  if (m_stamps.empty()) {
    m_metrics.clear();
    m_stamps = m_sources();
    if (m_stamps.empty()) return;
  }
  if (m_metrics.size() >= kMostFonts && !m_metrics.count(key)) m_metrics.clear();
  m_metrics[key] = metrics;
  Write();
}

void FontMetricsStore::Write() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file(m_file);
  fs::create_directories(file.parent_path(), error);
  // Written aside and renamed over: a run reading it meanwhile sees the old
  // file or the new one whole.
  const fs::path temp = file.string() + ".new" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << kHeader << "\ncontext " << m_context << '\n';
    for (const auto& [path, state] : m_stamps) out << "source " << state << ' ' << Escape(path) << '\n';
    for (const auto& [key, m] : m_metrics)
      out << "metrics " << m.emPixels << ' ' << m.ascent << ' ' << m.descent << ' ' << m.height << ' '
          << m.internalLeading << ' ' << m.externalLeading << ' ' << m.aveCharWidth << ' ' << m.maxCharWidth << ' '
          << Escape(key) << '\n';
    out.close();
    if (!out) {
      fs::remove(temp, error);
      return;
    }
  }
  fs::rename(temp, file, error);
  if (error) fs::remove(temp, error);
}

}  // namespace folio::gdi
