// Other programs reading what the report writes: a command's output, and an
// image as ImageMagick decodes it (Debian's imagemagick, by its full path:
// a `convert` earlier on PATH may be something else).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace folio::report::testing {

// Runs a shell command and answers its standard output.
inline std::string RunTool(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

// A path in single quotes for the shell.
inline std::string Quoted(const std::string& path) {
  std::string out = "'";
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Pixels as red, green, blue bytes, rows from the top.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

inline constexpr const char* kImageMagick = "/usr/bin/convert";

// The image in a file as ImageMagick reads it (through a binary PPM); empty
// when it could not.
inline RgbImage ReadWithImageMagick(const std::string& path) {
  const std::string ppm = RunTool(std::string(kImageMagick) + " " + Quoted(path) + " -depth 8 ppm:- 2>/dev/null");
  RgbImage image;
  int maxValue = 0, consumed = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxValue, &consumed) != 3 ||
      maxValue != 255 || image.width <= 0 || image.height <= 0)
    return {};
  const size_t bytes = static_cast<size_t>(image.width) * image.height * 3, at = static_cast<size_t>(consumed) + 1;
  if (ppm.size() < at + bytes) return {};
  image.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(at), ppm.begin() + static_cast<std::ptrdiff_t>(at + bytes));
  return image;
}

}  // namespace folio::report::testing
