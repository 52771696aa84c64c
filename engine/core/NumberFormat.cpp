/*
 * Writes floats and doubles as text, either with a fixed number of decimals or in the shortest
 * form that reads back, and parses text into int or float. Format picks Fixed or General from the
 * pattern. Both work on a string of decimal digits plus a power of ten: Fixed cuts and rounds the
 * digits itself, while General only places the point or writes an exponent.
 */
#include "engine/core/NumberFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;
// Digits before the point up to which the general format stays plain.
constexpr int kFloatPlainDigits = 9;
constexpr int kDoublePlainDigits = 15;

// Must run before any digit is extracted; out is written only when the result is true.
bool NonFinite(double v, std::string& out) {
  if (std::isnan(v)) {
    out = "NaN";
    return true;
  }
  if (std::isinf(v)) {
    out = v > 0 ? "Infinity" : "-Infinity";
    return true;
  }
  return false;
}

// Significant digits of |v| and the power of ten of the first one.
struct Digits {
  char text[32];
  int count = 0;
  int exponent = 0;
};

// Correctly rounded to `significant` digits (printf rounds the exact binary
// value); the half-away rounding the labels need happens on these digits.
Digits SignificantDigits(double v, int significant) {
  char buf[64];
  // The sign is dropped here; FixedDigits puts it back once it knows the rounded result.
  const int n = std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
  Digits d;
  int i = 0;
  for (; i < n && buf[i] != 'e'; ++i)
    if (buf[i] != '.') d.text[d.count++] = buf[i];
  d.exponent = std::atoi(buf + i + 1);
  return d;
}

// Rounds in decimal, not binary. For 999.999f with one decimal the digits are 9999990 and the
// exponent is 2, so keep is 2 + 1 + 1 = 4. scaled starts as 9999, the next digit 9 carries through
// to 10000, and the point goes in before the last digit: 1000.0.
std::string FixedDigits(double v, int decimals, int significant) {
  std::string out;
  if (NonFinite(v, out)) return out;
  decimals = std::clamp(decimals, 0, 9);
  const Digits d = SignificantDigits(v, significant);
  // keep: how many of the significant digits land before the cut.
  const int keep = d.exponent + 1 + decimals;
  std::string scaled;  // the value times 10^decimals, as whole digits
  if (keep > 0) {
    scaled.assign(d.text, size_t(std::min(keep, d.count)));
    if (keep > d.count) scaled.append(size_t(keep - d.count), '0');
  }
  // keep can be 0: 0.06 with one decimal has exponent -2, so scaled is empty and the first digit 6
  // rounds it up to 1, shown as 0.1. A negative keep is too small to round up and stays zero.
  if (keep >= 0 && keep < d.count && d.text[keep] >= '5') {
    int i = int(scaled.size()) - 1;
    for (; i >= 0 && scaled[size_t(i)] == '9'; --i) scaled[size_t(i)] = '0';
    if (i >= 0)
      ++scaled[size_t(i)];
    else
      scaled.insert(scaled.begin(), '1');
  }
  // Leaves at least one digit before the point: 5 with two decimals becomes 005, then 0.05.
  if (scaled.size() < size_t(decimals) + 1) scaled.insert(0, size_t(decimals) + 1 - scaled.size(), '0');
  const bool zero = scaled.find_first_not_of('0') == std::string::npos;
  if (v < 0 && !zero) out = "-";
  out.append(scaled, 0, scaled.size() - size_t(decimals));
  if (decimals > 0) {
    out += '.';
    out.append(scaled, scaled.size() - size_t(decimals), std::string::npos);
  }
  return out;
}

// A template so that to_chars sees the real type: 0.1f widened to double would come out as
// 0.10000000149011612.
template <class T>
std::string GeneralDigits(T v, int plainDigits) {
  std::string out;
  if (NonFinite(double(v), out)) return out;
  if (v == 0) return "0";  // -0 too: a label never shows "-0"
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific);
  *r.ptr = '\0';  // atoi below reads the exponent up to here
  const std::string_view sci(buf, size_t(r.ptr - buf));
  const size_t e = sci.find('e');
  const int exponent = std::atoi(sci.data() + e + 1);
  std::string digits;
  size_t i = 0;
  if (sci[0] == '-') {
    out = "-";
    i = 1;
  }
  for (; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  if (exponent < -4 || exponent >= plainDigits) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(size_t(-exponent - 1), '0');
    out += digits;
    return out;
  }
  // 1500 arrives as 1.5e+03: digits 15, exponent 3, whole 4, so two zeros are appended. 123.45 has
  // more digits than whole and is split after the third.
  const size_t whole = size_t(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
  } else {
    out += digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return out;
}

// Decimals of a fixed pattern, or -1 for the general one; -2 if neither.
int PatternDecimals(std::string_view p) {
  if (p == "{0}" || p == "{0:G}" || p == "{0:g}") return -1;
  if (p.size() < 5 || p.substr(0, 4) != "{0:0" || p.back() != '}') return -2;
  // For {0:0.00} the tail is .00, which gives 2; a point with no zeros after it is refused.
  const std::string_view tail = p.substr(4, p.size() - 5);
  if (tail.empty()) return 0;
  if (tail[0] != '.' || tail.size() < 2 || tail.find_first_not_of('0', 1) != std::string_view::npos)
    return -2;
  return int(tail.size()) - 1;
}

template <class T>
std::string FormatWith(std::string_view pattern, T value) {
  const int decimals = PatternDecimals(pattern);
  if (decimals >= 0) return NumberFormat::Fixed(value, decimals);
  if (decimals == -2)
    Log::Error(fmt::format("Number format \"{}\" is not supported; the value is shown in the general format",
                           pattern));
  return NumberFormat::General(value);
}

std::string_view TrimNumber(std::string_view t) {
  const size_t b = t.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return t.substr(b, t.find_last_not_of(" \t") - b + 1);
}

// from_chars takes '-' but not '+'; a lone sign is not a number.
std::string_view StripPlus(std::string_view t, bool& ok) {
  ok = !t.empty();
  if (ok && t[0] == '+') {
    t.remove_prefix(1);
    // Without this check +-5 would reach from_chars as -5 and be accepted.
    ok = !t.empty() && t[0] != '-' && t[0] != '+';
  }
  return t;
}

}  // namespace

std::string NumberFormat::Format(std::string_view pattern, float value) { return FormatWith(pattern, value); }
std::string NumberFormat::Format(std::string_view pattern, double value) {
  return FormatWith(pattern, value);
}

// The 7-digit limit hides the widening: 1.005f is 1.00499999523... as a double, and with 15 digits
// two decimals would show 1.00.
std::string NumberFormat::Fixed(float value, int decimals) {
  return FixedDigits(double(value), decimals, kFloatDigits);
}
std::string NumberFormat::Fixed(double value, int decimals) {
  return FixedDigits(value, decimals, kDoubleDigits);
}

std::string NumberFormat::General(float value) { return GeneralDigits(value, kFloatPlainDigits); }
std::string NumberFormat::General(double value) { return GeneralDigits(value, kDoublePlainDigits); }

bool NumberFormat::ParseInt(std::string_view text, int& out) {
  bool ok = false;
  const std::string_view t = StripPlus(TrimNumber(text), ok);
  if (!ok) return false;
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars stops without an error at the first character it cannot use, so 12x or 1.5 is
  // caught by the end pointer. Parsing into v keeps out untouched until both checks pass.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  out = v;
  return true;
}

bool NumberFormat::ParseFloat(std::string_view text, float& out) {
  bool ok = false;
  const std::string_view t = StripPlus(TrimNumber(text), ok);
  if (!ok) return false;
  float v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which no input field should produce.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace eng
