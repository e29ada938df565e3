// File times: 100-nanosecond steps since 1601-01-01 UTC, and their local-time
// and calendar forms.
#include "core/hresult.h"
#include "shell/files.h"

#include <ctime>

namespace folio::shell {

namespace {
constexpr long long kEpochDifference = 116444736000000000LL;  // 1601 to 1970, in 100 ns
constexpr long long kTicksPerSecond = 10000000LL;

long long Ticks(const FILETIME& t) {
  return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}
FILETIME FromTicks(long long ticks) {
  auto u = static_cast<unsigned long long>(ticks);
  return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

FILETIME FileTimeFromUnix(long long seconds, long nanoseconds) {
  return FromTicks(kEpochDifference + seconds * kTicksPerSecond + nanoseconds / 100);
}

void UnixFromFileTime(const FILETIME& time, long long& seconds, long& nanoseconds) {
  long long ticks = Ticks(time) - kEpochDifference;
  seconds = FloorDiv(ticks, kTicksPerSecond);
  nanoseconds = static_cast<long>((ticks - seconds * kTicksPerSecond) * 100);
}

}  // namespace folio::shell

using folio::shell::FromTicks;
using folio::shell::Ticks;

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, FILETIME* lpLocalFileTime) {
  if (!lpFileTime || !lpLocalFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long seconds = 0;
  long nanoseconds = 0;
  folio::shell::UnixFromFileTime(*lpFileTime, seconds, nanoseconds);
  time_t t = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&t, &local)) return FALSE;
  *lpLocalFileTime = FromTicks(Ticks(*lpFileTime) + static_cast<long long>(local.tm_gmtoff) * 10000000LL);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, FILETIME* lpFileTime) {
  if (!lpLocalFileTime || !lpFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long seconds = 0;
  long nanoseconds = 0;
  folio::shell::UnixFromFileTime(*lpLocalFileTime, seconds, nanoseconds);
  // The fields of the local time, read as if they were UTC, then placed in
  // the local zone.
  time_t asUtc = static_cast<time_t>(seconds);
  tm fields{};
  if (!gmtime_r(&asUtc, &fields)) return FALSE;
  fields.tm_isdst = -1;
  time_t utc = mktime(&fields);
  *lpFileTime = folio::shell::FileTimeFromUnix(static_cast<long long>(utc), nanoseconds);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, SYSTEMTIME* lpSystemTime) {
  if (!lpFileTime || !lpSystemTime || (lpFileTime->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long seconds = 0;
  long nanoseconds = 0;
  folio::shell::UnixFromFileTime(*lpFileTime, seconds, nanoseconds);
  time_t t = static_cast<time_t>(seconds);
  tm f{};
  if (!gmtime_r(&t, &f)) return FALSE;
  lpSystemTime->wYear = static_cast<WORD>(f.tm_year + 1900);
  lpSystemTime->wMonth = static_cast<WORD>(f.tm_mon + 1);
  lpSystemTime->wDayOfWeek = static_cast<WORD>(f.tm_wday);
  lpSystemTime->wDay = static_cast<WORD>(f.tm_mday);
  lpSystemTime->wHour = static_cast<WORD>(f.tm_hour);
  lpSystemTime->wMinute = static_cast<WORD>(f.tm_min);
  lpSystemTime->wSecond = static_cast<WORD>(f.tm_sec);
  lpSystemTime->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* lpFileTime) {
  if (!st || !lpFileTime || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
      st->wDay < 1 || st->wDay > 31 || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
      st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
  if (st->wDay > kDays[st->wMonth - 1] + (st->wMonth == 2 && leap ? 1 : 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  tm f{};
  f.tm_year = st->wYear - 1900;
  f.tm_mon = st->wMonth - 1;
  f.tm_mday = st->wDay;
  f.tm_hour = st->wHour;
  f.tm_min = st->wMinute;
  f.tm_sec = st->wSecond;
  time_t t = timegm(&f);
  *lpFileTime = folio::shell::FileTimeFromUnix(static_cast<long long>(t), st->wMilliseconds * 1000000L);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  long long x = Ticks(*a), y = Ticks(*b);
  return x < y ? -1 : x > y ? 1 : 0;
}
