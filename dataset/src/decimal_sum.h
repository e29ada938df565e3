// The sum of a decimal column, exact and in any order: each value counts as
// the whole number of units of the column's decimals it stands for (12.25
// in a column of two decimals is 1225 hundredths), the units add up in 128
// bits, and the total is the nearest double to units / 10^decimals. Adding
// the doubles themselves would make the last digits of a large total depend
// on the order of the rows. A value with more decimals than its column's (a
// script may set one) counts in units a billion times finer, and the total
// is rounded to the column's decimals, halves away from zero. Both stores
// sum this way, so a sum reads the same from memory and from a record file.
#pragma once

#include <cmath>

namespace folio::dataset {

class DecimalSum {
 public:
  explicit DecimalSum(int decimals)
      : m_decimals(decimals < 0 ? 0 : decimals > 18 ? 18 : decimals), m_scale(std::pow(10.0, m_decimals)) {}

  void Add(double value) {
    const double scaled = value * m_scale;
    const double units = std::nearbyint(scaled);
    if (!(std::fabs(units) < kLimit)) {  // too large for the units, or not a number
      m_exact = false;
    } else if (std::fabs(scaled - units) <= 1e-6 * std::fmax(1.0, std::fabs(units))) {
      m_units += static_cast<__int128>(units);  // a whole number of units, as loaded values are
    } else {
      m_fine += static_cast<__int128>(std::nearbyint(scaled * kFine));
    }
    m_plain += value;
  }

  // Whether the value adds (and then leaves again by Remove) exactly: the
  // sum stays what adding its values afresh would make it.
  bool Keeps(double value) const { return m_exact && std::fabs(std::nearbyint(value * m_scale)) < kLimit; }
  // Takes back a value added before (exact when Keeps said so).
  void Remove(double value) { Add(-value); }

  // At the column's decimals.
  double Total() const {
    if (!m_exact) return m_plain;
    if (m_fine == 0) return static_cast<double>(m_units) / m_scale;
    const __int128 fine = m_units * static_cast<__int128>(kFine) + m_fine;
    const __int128 half = static_cast<__int128>(kFine) / 2;
    const __int128 units = (fine < 0 ? fine - half : fine + half) / static_cast<__int128>(kFine);
    return static_cast<double>(units) / m_scale;
  }

 private:
  static constexpr double kLimit = 0x1p90;  // room for the finer units in 128 bits
  static constexpr double kFine = 1e9;
  int m_decimals;
  double m_scale;
  __int128 m_units = 0;
  __int128 m_fine = 0;  // in units / 10^9
  double m_plain = 0;
  bool m_exact = true;
};

}  // namespace folio::dataset
