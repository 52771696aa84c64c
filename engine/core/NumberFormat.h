#pragma once
#include <string>
#include <string_view>

namespace eng {

// Number text the way the game's labels and the developer editor write and
// read it, independent of the machine's locale (always '.' as the decimal
// point, no digit grouping).
//
// Fixed formats round half away from zero on the number's significant digits:
// a float keeps 7 of them, a double 15, so 1.005f ("1.005000") shows as "1.01"
// with two decimals and 999.999f as "1000.0" with one. A result that rounds to
// zero has no minus sign ("0.0", never "-0.0"). NaN and infinities come out as
// "NaN", "Infinity" and "-Infinity" in every format.
class NumberFormat {
 public:
  // A composite pattern with one argument: "{0}" or "{0:G}" (general), or a
  // fixed pattern "{0:0}", "{0:0.0}", "{0:0.00}", ... (as many decimals as
  // zeros after the point). Any other pattern is a programming error: it is
  // logged and the general format is used, so the label still shows the value.
  [[nodiscard]] static std::string Format(std::string_view pattern, float value);
  [[nodiscard]] static std::string Format(std::string_view pattern, double value);

  // Exactly `decimals` digits after the point (0..9; out of range is clamped).
  [[nodiscard]] static std::string Fixed(float value, int decimals);
  [[nodiscard]] static std::string Fixed(double value, int decimals);

  // The shortest text that reads back as the same value: 1500 -> "1500",
  // 1.5 -> "1.5", 0.1f -> "0.1". Plain decimals from 0.0001 up to 9 digits
  // before the point for a float (15 for a double), so money totals never
  // turn scientific; beyond that a signed exponent of at least two digits
  // ("1E+20", "1.5E-07").
  [[nodiscard]] static std::string General(float value);
  [[nodiscard]] static std::string General(double value);

  // Whole text as a number: optional spaces around, an optional sign, digits
  // (and for floats a '.' fraction and an 'e' exponent). False, with out left
  // alone, on empty text, anything else in it, or a value out of range.
  [[nodiscard]] static bool ParseInt(std::string_view text, int& out);
  [[nodiscard]] static bool ParseFloat(std::string_view text, float& out);
};

}  // namespace eng
