// SPDX-License-Identifier: GPL-3.0-or-later
// The leading-number reading of a text (BASIC Val()) and its 16-bit rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/LeadingNumber.h"

namespace {

using common::leadingInt16;
using common::leadingNumber;
using common::roundToInt16;

// Spaces, tabs and line feeds are skipped wherever they stand, so "1 e 2" is 1e2. Reading stops at
// the first character that cannot go on with the number, and an exponent without digits is
// ignored. E and D both start an exponent. &H begins a hexadecimal number, &O or a bare & an octal
// one: &17 is 1 * 8 + 7 = 15. A sign in front of & gives 0.
TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
  struct Case {
    const char* text;
    double number;
  } const cases[] = {
      {"", 0},
      {"True ", 0},
      {"False", 0},
      {"-", 0},
      {".", 0},
      {"+", 0},
      {"x12", 0},
      {"12.5", 12.5},
      {"80 ms", 80},
      {"1 2", 12},
      {" \t\n1\n2\t3 ", 123},
      {"1\r2", 1},  // a carriage return is not skipped
      {"  -3", -3},
      {"- 3", -3},
      {"+7", 7},
      {"--3", 0},
      {".5", 0.5},
      {"-.25", -0.25},
      {"1.", 1},
      {"1.2.3", 1.2},
      {"007", 7},
      {"1e2", 100},
      {"1E+2", 100},
      {"2.5e-1", 0.25},
      {"1D3", 1000},
      {"1d-1", 0.1},
      {"1e", 1},
      {"1e+", 1},
      {"1ex", 1},
      {"1 e 2", 100},
      {"1,5", 1},
      {"$5", 0},
      {"&H1F", 31},
      {"&h1f", 31},
      {"& H 1 F", 31},
      {"&HFFFF", 65535},
      {"&H1G", 1},
      {"&H", 0},
      {"&O17", 15},
      {"&o17", 15},
      {"&O18", 1},
      {"&O8", 0},
      {"&17", 15},
      {"&8", 0},
      {"&", 0},
      {"&H1F.5", 31},
      {"-&H1F", 0},
      {"1e-400", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(LeadingNumber, HugeNumbersBecomeInfinite) {
  EXPECT_EQ(leadingNumber("1e400"), std::numeric_limits<double>::infinity());
  // The exponent itself is too large for a 32-bit integer, so it must not wrap round while being
  // read; the sign still carries over to the infinity.
  EXPECT_EQ(leadingNumber("-1e999999999999999999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(leadingNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(leadingNumber("0.0001e-400"), 0.0);
  // A zero stays zero however large its exponent, so the exponent alone must not decide on
  // infinity.
  EXPECT_EQ(leadingNumber("0e999999"), 0.0);
}

TEST(LeadingNumber, QStringTextStopsAtTheFirstNonAsciiCharacter) {
  EXPECT_EQ(leadingNumber(QStringLiteral("12毫秒")), 12);
  EXPECT_EQ(leadingNumber(QStringLiteral("音长 5")), 0);
  // Blanks between digits are skipped in a QString too, so 1 and 2.5 join to 12.5.
  EXPECT_EQ(leadingNumber(QStringLiteral(" 1 2.5")), 12.5);
  EXPECT_EQ(leadingNumber(QString()), 0);
}

// Rounding comes before the range check, and a half goes to the even neighbour. So 32767.4 fits,
// 32767.5 becomes 32768 and is refused, while -32768.5 becomes -32768 and is kept. &H8000 is 32768
// and does not wrap to a negative number. A text without a number gives 0, not an empty result.
TEST(LeadingNumber, RoundsToSigned16BitTiesToEven) {
  struct Case {
    const char* text;
    std::optional<std::int16_t> result;
  } const cases[] = {
      {"12.5", 12},         {"13.5", 14},     {"2.5", 2},        {"-2.5", -2},
      {"-3.5", -4},         {"0.5", 0},       {"0.51", 1},       {"80 ms", 80},
      {"", 0},              {"True ", 0},     {"&H1F", 31},      {"-32768", -32768},
      {"32767", 32767},     {"-32768.5", -32768},                {"32767.4", 32767},
      {"32767.5", std::nullopt},            {"-32768.51", std::nullopt},
      {"32768", std::nullopt},              {"40000", std::nullopt},
      {"&H8000", std::nullopt},             {"&HFFFF", std::nullopt},
      {"1e400", std::nullopt},              {"-1e400", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(leadingInt16(c.text), c.result) << '"' << c.text << '"';
  EXPECT_EQ(leadingInt16(QStringLiteral("13.5")), 14);
}

TEST(LeadingNumber, RoundingRejectsNonFiniteValues) {
  // NaN compares false with both ends of the range, so a check that only asks whether a value lies
  // outside would let it through.
  EXPECT_EQ(roundToInt16(std::nan("")), std::nullopt);
  EXPECT_EQ(roundToInt16(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(roundToInt16(-0.5), 0);
}

}  // namespace
