// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/LeadingNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace common {
namespace {

// Reads the number at the start of a text as a double and, if asked, as a 16-bit integer. Each
// public reader ends in the string_view form of leadingNumber, which drops the skipped characters
// first and then chooses the '&' reader or the decimal reader by the first character left. The
// decimal reader finds the extent of the number itself and leaves only the conversion to
// std::from_chars. No state is kept between calls, and a text without a number gives 0, not an
// error.
bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The text without the characters that Val() skips.
std::string withoutSkipped(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (!isSkipped(c)) kept.push_back(c);
  return kept;
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 both for a character that is no digit and for a digit too large for the radix, so '8'
// ends an octal number just as a letter does.
int digitValue(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

// Sums in a double, so a long row of digits loses precision instead of wrapping round. No digits
// at all give 0.
double radixNumber(std::string_view digits, int radix) {
  double value = 0;
  for (char c : digits) {
    const int digit = digitValue(c, radix);
    if (digit < 0) break;
    value = value * radix + digit;
  }
  return value;
}

double prefixedNumber(std::string_view text) {  // text starts with '&'
  if (text.size() < 2) return 0;
  const char marker = text[1];
  if (marker == 'H' || marker == 'h') return radixNumber(text.substr(2), 16);
  if (marker == 'O' || marker == 'o') return radixNumber(text.substr(2), 8);
  // The marker is itself the first digit here, so only the '&' is cut off: "&17" reads "17" in
  // octal, which is 15.
  if (digitValue(marker, 8) >= 0) return radixNumber(text.substr(1), 8);
  return 0;
}

double decimalNumber(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

  const std::size_t integerStart = pos;
  while (pos < text.size() && isDecimalDigit(text[pos])) ++pos;
  const std::string_view integerDigits = text.substr(integerStart, pos - integerStart);
  std::string_view fractionDigits;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fractionStart = ++pos;
    while (pos < text.size() && isDecimalDigit(text[pos])) ++pos;
    fractionDigits = text.substr(fractionStart, pos - fractionStart);
  }
  if (integerDigits.empty() && fractionDigits.empty()) return 0;

  // The exponent counts only with at least one digit after its letter and sign.
  std::string_view exponentDigits;
  bool negativeExponent = false;
  if (pos < text.size() && std::string_view("EeDd").find(text[pos]) != std::string_view::npos) {
    // Looks ahead with its own position, so that "1e+" leaves the exponent empty and the number
    // stays 1.
    std::size_t p = pos + 1;
    bool minus = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) minus = text[p++] == '-';
    const std::size_t exponentStart = p;
    while (p < text.size() && isDecimalDigit(text[p])) ++p;
    if (p > exponentStart) {
      exponentDigits = text.substr(exponentStart, p - exponentStart);
      negativeExponent = minus;
    }
  }

  // from_chars: locale-independent, correctly rounded, no leading '+'.
  std::string canonical;
  if (negative) canonical += '-';
  // from_chars wants a stricter form than the one accepted here: ".5" becomes "0.5", "5." becomes
  // "5" and "1D3" becomes "1e3".
  canonical += integerDigits.empty() ? std::string_view("0") : integerDigits;
  if (!fractionDigits.empty()) (canonical += '.') += fractionDigits;
  if (!exponentDigits.empty()) {
    canonical += negativeExponent ? "e-" : "e";
    canonical += exponentDigits;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Overflow or underflow: tell them apart by the decimal magnitude.
    long long exponent = 0;
    for (char c : exponentDigits) {
      exponent = exponent * 10 + (c - '0');
      // Stops long before the sum could overflow a long long; an exponent this size settles the
      // question for texts of ordinary length.
      if (exponent > 1'000'000'000) break;
    }
    if (negativeExponent) exponent = -exponent;
    long long magnitude;
    const std::size_t firstNonZero = integerDigits.find_first_not_of('0');
    if (firstNonZero != std::string_view::npos) {
      // Counts the integer digits from the first that is not zero: "1e400" gives 1 + 400, above 0,
      // hence infinity.
      magnitude = static_cast<long long>(integerDigits.size() - firstNonZero);
    } else {
      // Counts the zeros after the point, negated: ".001e-400" gives -2 - 400, hence 0.
      magnitude = -static_cast<long long>(fractionDigits.find_first_not_of('0'));
    }
    const bool overflow = magnitude + exponent > 0;
    value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) value = -value;
  }
  return value;
}

}  // namespace

double leadingNumber(std::string_view text) {
  const std::string kept = withoutSkipped(text);
  if (!kept.empty() && kept.front() == '&') return prefixedNumber(kept);
  return decimalNumber(kept);
}

double leadingNumber(const QString& text) {
  std::string ascii;
  ascii.reserve(static_cast<std::size_t>(text.size()));
  // A plain narrowing would turn U+0131 into '1'; 0x7f is a character that neither reader accepts.
  for (QChar c : text) ascii.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x7f');
  return leadingNumber(std::string_view(ascii));
}

std::optional<std::int16_t> roundToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // default rounding mode: ties to even
  // Tested after rounding, and before the cast, which is undefined outside the range: 32767.4
  // passes as 32767, while 32767.5 rounds to 32768 and is refused.
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::optional<std::int16_t> leadingInt16(std::string_view text) { return roundToInt16(leadingNumber(text)); }

std::optional<std::int16_t> leadingInt16(const QString& text) { return roundToInt16(leadingNumber(text)); }

}  // namespace common
