// The metrics of fonts realised by earlier runs, kept in a file, so that a
// run that only needs a font's metrics (a page laid out without text drawn
// or measured) neither parses fontconfig's configuration nor starts pango.
//
// The file holds what the metrics were computed from: the files and folders
// of fontconfig's configuration, its font folders, the libraries' versions
// and the environment that chooses the configuration. A change to any of
// them (a font installed or removed, a configuration file edited, a library
// upgraded) makes every stored metric stale; they are computed again and the
// file rewritten.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace folio::gdi {

// A font's metrics in device pixels, as the text engine computes them.
struct StoredMetrics {
  int emPixels = 0;
  int ascent = 0, descent = 0, height = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  bool operator==(const StoredMetrics&) const = default;
};

class FontMetricsStore {
 public:
  // Each file or folder the metrics come from, with its state (StateOf) when
  // they were read.
  using Sources = std::vector<std::pair<std::string, std::string>>;

  // `file` holds the metrics. `context` names what, besides files, they
  // depend on (versions, environment); `sources` gives the files and folders
  // they come from, asked only when the file is written (the caller has
  // computed metrics, so fontconfig is loaded by then).
  FontMetricsStore(std::string file, std::string context, std::function<Sources()> sources);

  // The metrics kept under `key`, while the file's sources are unchanged.
  std::optional<StoredMetrics> Find(const std::string& key);
  // Keeps metrics just computed and writes the file (a failure to write
  // loses only the saving for the next run).
  void Keep(const std::string& key, const StoredMetrics& metrics);

  // What a source's change shows in: its modification time, size and
  // identity, or that it is missing.
  static std::string StateOf(const std::string& path);

 private:
  void Load();
  void Write();

  std::mutex m_lock;
  std::string m_file;
  std::string m_context;
  std::function<Sources()> m_sources;
  bool m_loaded = false;
  // The sources of the metrics held; empty until some are held.
  Sources m_stamps;
  std::map<std::string, StoredMetrics> m_metrics;
};

}  // namespace folio::gdi
