// The parts of a DataID URL as the property pages of the data set and the
// image set build and read it:
//
//   server "/" agent "?" marker "=" service { "&" id "=" value }
//
// where the marker is "paxel_dataid4" or "paxel_dataid". The pages build
// the text from its parts in their own ways; reading it back is the same
// for both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::common {

inline constexpr std::u16string_view kDataIdMarker4 = u"paxel_dataid4";
inline constexpr std::u16string_view kDataIdMarker = u"paxel_dataid";

struct CDataIDParts {
  std::u16string server;
  std::u16string agent;
  std::u16string marker;
  std::u16string service;
  // Input variables: ids and their values, of equal length.
  std::vector<std::u16string> ids;
  std::vector<std::u16string> values;
};

// Whether the text holds "?paxel_dataid" (ASCII case ignored).
bool HasDataIdMarker(std::u16string_view text);

// Splits the text before the marker's "?": with "http://" at its start the
// server runs to the first "/" after the scheme (the scheme kept) and the
// agent is the rest after that "/"; otherwise the server is the text before
// the first "/" and the agent the text after it. Without such a "/" both
// stay empty. Only "http://" is taken as a scheme.
void SplitServerAndAgent(std::u16string_view base, std::u16string& server, std::u16string& agent);

// Reads a DataID, every search ignoring ASCII case: the first
// "?paxel_dataid4" (else "?paxel_dataid") ends the base; after it, the key
// part up to the first "&" is cut at its first "=" into marker and service;
// the rest is cut at every "&" into variables that must hold exactly one
// "=". True when the whole text was read; otherwise `parts` keeps what was
// read before the piece that ended the reading (nothing without a marker).
bool ParseDataID(std::u16string_view text, CDataIDParts& parts);

}  // namespace folio::common
