// The math functions: Abs, Sgn, Int, Fix, Round (half to even), Sqr, Exp,
// Log, the trigonometric ones, Rnd and Randomize, RGB.
#include <cmath>
#include <cstring>
#include <limits>

#include "core/clock.h"
#include "vbs_library.h"

namespace folio::script::vbs {

namespace {

using namespace lib;

// A number function that keeps its argument's subtype where the result
// fits it: Int, Fix, Abs, Round.
template <class Apply>
void KeepType(Runtime& rt, Args a, Variant& out, Apply apply, bool widenOnOverflow) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, 0, scratch);
  switch (v.vt) {
    case VT_NULL: return SetNull(out);
    case VT_EMPTY: return SetInteger(out, 0);
    case VT_BOOL:
    case VT_UI1:
    case VT_I2:
    case VT_I4: {
      const long value = LongOf(v, rt.Locale());
      const double result = apply(static_cast<double>(value));
      if (v.vt == VT_UI1 && result >= 0 && result <= 255) {
        out.Clear();
        out.vt = VT_UI1;
        out.bVal = static_cast<BYTE>(result);
        return;
      }
      if ((v.vt == VT_I2 || v.vt == VT_BOOL || v.vt == VT_UI1) && result >= -32768 && result <= 32767)
        return SetInteger(out, static_cast<long>(result));
      if (result >= -2147483648.0 && result <= 2147483647.0) return SetLong(out, static_cast<long>(result));
      if (!widenOnOverflow) Throw(kOverflow);
      return SetDouble(out, result);
    }
    case VT_R4: {
      out.Clear();
      out.vt = VT_R4;
      out.fltVal = static_cast<float>(apply(v.fltVal));
      return;
    }
    case VT_CY: {
      const double result = apply(static_cast<double>(v.cyVal.int64) / 10000.0);
      Variant value(result);
      Coerce(value, VT_CY, rt.Locale(), out);
      return;
    }
    case VT_DATE: return SetDate(out, apply(v.date));
    default: {
      const double result = apply(DoubleOf(v, rt.Locale()));
      if (!std::isfinite(result)) Throw(kOverflow);
      return SetDouble(out, result == 0 ? 0.0 : result);  // no negative zero: Round(-0.4) is 0
    }
  }
}

double Floor(double d) { return std::floor(d); }
double Trunc(double d) { return std::trunc(d); }
double Absolute(double d) { return std::fabs(d); }

void Int(Runtime& rt, Args a, Variant& out) { KeepType(rt, a, out, Floor, false); }
void Fix(Runtime& rt, Args a, Variant& out) { KeepType(rt, a, out, Trunc, false); }
void Abs(Runtime& rt, Args a, Variant& out) { KeepType(rt, a, out, Absolute, true); }

void Round(Runtime& rt, Args a, Variant& out) {
  const long places = Given(a, 1) ? Count(rt, a, 1, 0) : 0;
  if (places > 22) Throw(kInvalidCall);
  const double scale = std::pow(10.0, static_cast<double>(places));
  KeepType(
      rt, a, out,
      [scale](double d) {
        const double scaled = d * scale;
        if (!std::isfinite(scaled)) return d;
        return std::nearbyint(scaled) / scale;  // the default rounding: half to even
      },
      false);
}

void Sgn(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  const double d = Double(rt, a, 0);
  SetInteger(out, d > 0 ? 1 : d < 0 ? -1 : 0);
}

// A function of a Double; Null passes through; a result that is not a
// number is "Invalid procedure call", an infinite one "Overflow".
template <double (*F)(double), bool (*Valid)(double)>
void Real(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  const double d = Double(rt, a, 0);
  if (!Valid(d)) Throw(kInvalidCall);
  const double result = F(d);
  if (std::isnan(result)) Throw(kInvalidCall);
  if (!std::isfinite(result)) Throw(kOverflow);
  SetDouble(out, result);
}

bool Any(double) { return true; }
bool NotNegative(double d) { return d >= 0; }
bool Positive(double d) { return d > 0; }
double Sqrt(double d) { return std::sqrt(d); }
double Exp(double d) { return std::exp(d); }
double Log(double d) { return std::log(d); }
double Sin(double d) { return std::sin(d); }
double Cos(double d) { return std::cos(d); }
double Tan(double d) { return std::tan(d); }
double Atn(double d) { return std::atan(d); }

// The language's generator: x1 = (x0 * 1140671485 + 12820163) mod 2^24,
// the number x1 / 2^24; the same seed gives the same numbers.
struct Generator {
  uint32_t seed = 327680;
  float last = 0;
};
thread_local Generator t_generator;

float NextRandom() {
  Generator& g = t_generator;
  g.seed = static_cast<uint32_t>((static_cast<uint64_t>(g.seed) * 1140671485u + 12820163u) & 0xFFFFFFu);
  g.last = static_cast<float>(g.seed) / 16777216.0f;
  return g.last;
}

uint32_t Bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

void Rnd(Runtime& rt, Args a, Variant& out) {
  float value;
  if (!Given(a, 0)) {
    value = NextRandom();
  } else {
    const double given = Double(rt, a, 0);
    if (given == 0) {
      value = t_generator.last;
    } else {
      if (given < 0) {
        // A negative number starts the sequence of its own seed.
        const uint32_t bits = Bits(static_cast<float>(given));
        t_generator.seed = ((bits & 0xFFFFFFu) + (bits >> 24)) & 0xFFFFFFu;
      }
      value = NextRandom();
    }
  }
  out.Clear();
  out.vt = VT_R4;
  out.fltVal = value;
}

void Randomize(Runtime& rt, Args a, Variant& out) {
  double number;
  if (Given(a, 0)) {
    number = Double(rt, a, 0);
  } else {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    number = now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
  }
  uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  const uint32_t high = static_cast<uint32_t>(bits >> 32);
  const uint32_t mixed = ((high & 0xFFFFu) ^ (high >> 16)) << 8;
  t_generator.seed = (t_generator.seed & 0xFF0000FFu) | (mixed & 0x00FFFF00u);
  out.Clear();
}

void Rgb(Runtime& rt, Args a, Variant& out) {
  long parts[3];
  for (size_t i = 0; i < 3; ++i) {
    const long part = Long(rt, a, i);
    if (part < 0) Throw(kInvalidCall);
    parts[i] = std::min(part, 255L);
  }
  SetLong(out, parts[0] + parts[1] * 256 + parts[2] * 65536);
}

constexpr Builtin kMath[] = {
    {u"Abs", 1, 1, Abs},
    {u"Sgn", 1, 1, Sgn},
    {u"Int", 1, 1, Int},
    {u"Fix", 1, 1, Fix},
    {u"Round", 1, 2, Round},
    {u"Sqr", 1, 1, Real<Sqrt, NotNegative>},
    {u"Exp", 1, 1, Real<Exp, Any>},
    {u"Log", 1, 1, Real<Log, Positive>},
    {u"Sin", 1, 1, Real<Sin, Any>},
    {u"Cos", 1, 1, Real<Cos, Any>},
    {u"Tan", 1, 1, Real<Tan, Any>},
    {u"Atn", 1, 1, Real<Atn, Any>},
    {u"Rnd", 0, 1, Rnd},
    {u"Randomize", 0, 1, Randomize},
    {u"RGB", 3, 3, Rgb},
};

}  // namespace

std::span<const Builtin> MathFunctions() { return kMath; }

}  // namespace folio::script::vbs
