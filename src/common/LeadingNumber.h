// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "leading number of a text" reading of classic BASIC's Val(): the number
// a text begins with, as typed into a box or stored in a song record.
//
// - Blanks, tabs and line feeds are skipped wherever they stand ("1 2" is 12).
// - A decimal number: optional sign, digits, optional decimal point and
//   digits, optional exponent introduced by E, e, D or d (BASIC's double
//   exponent) with an optional sign. An exponent letter not followed by a
//   digit ends the number before the letter ("1e" is 1).
// - "&H" reads hexadecimal, "&O" octal (letters in either case), and "&"
//   followed directly by an octal digit is octal too. These never carry a
//   sign, fraction or exponent, and their digits give the plain magnitude
//   ("&HFFFF" is 65535, not -1 as some BASICs have it).
// - Reading stops at the first character that cannot continue the number;
//   a text that does not begin with a number gives 0 ("True " and "-" are 0).
// - A number too large for a double gives an infinity, which no rounding
//   below accepts.
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace common {

double leadingNumber(std::string_view text);
// Characters outside ASCII end the number like any other non-number character.
double leadingNumber(const QString& text);
inline double leadingNumber(const char* text) { return leadingNumber(std::string_view(text)); }

// Nearest integer, ties to the even one; nothing when the result lies
// outside -32768..32767 (or the value is not finite).
std::optional<std::int16_t> roundToInt16(double value);

// The two together: the text's leading number as a signed 16-bit integer.
std::optional<std::int16_t> leadingInt16(std::string_view text);
std::optional<std::int16_t> leadingInt16(const QString& text);
inline std::optional<std::int16_t> leadingInt16(const char* text) { return leadingInt16(std::string_view(text)); }

}  // namespace common
