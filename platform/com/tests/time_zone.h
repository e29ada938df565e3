// A time zone for the life of a test.
#pragma once

#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

namespace folio::com::testing {

// Sets the time zone (TZ) for the life of the object, as local time for file
// times and calendars.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) m_previous = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (m_previous) ::setenv("TZ", m_previous->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> m_previous;
};

}  // namespace folio::com::testing
