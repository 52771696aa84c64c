/*
 * Pins the exact text that numbers turn into and the text that is accepted back as a number.
 * Tables of value and expected string drive the fixed, general and pattern forms, and the general
 * form is also parsed again to show that no precision is lost. The pattern test goes through the
 * shared Log, which it silences and clears before counting errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"

namespace eng {
namespace {

TEST(NumberFormat, FixedRoundsHalfAwayFromZeroOnSignificantDigits) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.125f, 2, "0.13"},  // an exact tie: away from zero, where printf would give 0.12
      {-0.125f, 2, "-0.13"}, {2.5f, 0, "3"},
      {-2.5f, 0, "-3"},      {0.5f, 0, "1"},
      {1.005f, 2, "1.01"},  // 1.00499999f reads 1.005000 at 7 digits
      {9.995f, 2, "10.00"},  {999.999f, 1, "1000.0"},
      {12.5f, 2, "12.50"},   {123456789.0f, 0, "123456800"},  // a float has 7 digits to give
      {1e-7f, 2, "0.00"},    {-0.04f, 1, "0.0"},              // rounds to zero: no minus sign
      {0.0f, 0, "0"},        {-1500.0f, 0, "-1500"},
      {0.96f, 1, "1.0"},
  };
  // Rounding works on the decimal digits a float can hold, not on its exact binary value: 9.995f
  // reads as 9.995000 at 7 digits, so it carries up to 10.00.
  for (const auto& c : cases) EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals), c.text) << c.value;
  // A double keeps 15 digits: 1.005 is 1.00499999999999989 exactly.
  EXPECT_EQ(NumberFormat::Fixed(1.005, 2), "1.01");
  // The same number as a float gives 123456800 above; as a double it keeps all nine digits.
  EXPECT_EQ(NumberFormat::Fixed(123456789.0, 0), "123456789");
  EXPECT_EQ(NumberFormat::Fixed(std::numeric_limits<float>::quiet_NaN(), 2), "NaN");
  EXPECT_EQ(NumberFormat::Fixed(-std::numeric_limits<float>::infinity(), 0), "-Infinity");
}

TEST(NumberFormat, GeneralIsTheShortestRoundTrip) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {1500.0f, "1500"},
      {1.5f, "1.5"},
      {0.1f, "0.1"},
      {1.0f / 3, "0.33333334"},
      {-2.25f, "-2.25"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {1.5e-7f, "1.5E-07"},
      {123456789.0f, "123456790"},
      {1e9f, "1E+09"},
      {1e20f, "1E+20"},
      {-0.0f, "0"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
  };
  // The text must parse back to an equal float, so 1.0f / 3 needs all eight digits of 0.33333334.
  // Negative zero passes although its sign is dropped, because 0 and -0 compare equal. Infinity is
  // checked as text only.
  for (const auto& c : cases) {
    const std::string text = NumberFormat::General(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    float back = 0;
    if (std::isfinite(c.value)) {
      EXPECT_TRUE(NumberFormat::ParseFloat(text, back)) << text;
      EXPECT_EQ(back, c.value) << text;
    }
  }
  EXPECT_EQ(NumberFormat::General(0.1), "0.1");
  EXPECT_EQ(NumberFormat::General(123456789012345.0), "123456789012345");
  // Fifteen digits before the point still print in full for a double, as on the line above; 1e15
  // has sixteen and switches to an exponent.
  EXPECT_EQ(NumberFormat::General(1e15), "1E+15");
}

TEST(NumberFormat, PatternsPickTheFormatAndAnUnknownOneIsReported) {
  // The log is static state shared between tests, so lines left by an earlier one would spoil the
  // counts below.
  Log::SetEcho(false);
  Log::Clear();
  EXPECT_EQ(NumberFormat::Format("{0:0}", 12.5f), "13");
  EXPECT_EQ(NumberFormat::Format("{0:0.0}", 1.25f), "1.3");
  EXPECT_EQ(NumberFormat::Format("{0:0.00}", 12.5f), "12.50");
  EXPECT_EQ(NumberFormat::Format("{0:0.000}", 2.0), "2.000");
  EXPECT_EQ(NumberFormat::Format("{0}", 1.5f), "1.5");
  EXPECT_EQ(NumberFormat::Format("{0:G}", 1500.0f), "1500");
  EXPECT_EQ(Log::ErrorCount(), 0);
  // The value still shows; the mistake is said once per use.
  EXPECT_EQ(NumberFormat::Format("{0:#.#}", 1.5f), "1.5");
  // This has to stop the test on failure, since back() on an empty list of lines is undefined.
  ASSERT_EQ(Log::ErrorCount(), 1);
  EXPECT_NE(Log::Lines().back().text.find("{0:#.#}"), std::string::npos);
}

TEST(NumberFormat, ParsingTakesWholeNumbersOnlyAndLeavesTheTargetOnGarbage) {
  struct IntCase {
    const char* text;
    bool ok;
    int value;
  };
  const IntCase ints[] = {{"42", true, 42},  {" -7 ", true, -7},  {"+3", true, 3},
                          {"3.5", false, 0}, {"", false, 0},      {"  ", false, 0},
                          {"abc", false, 0}, {"12abc", false, 0}, {"99999999999", false, 0},
                          {"+-1", false, 0}, {"-", false, 0},     {"1 2", false, 0}};
  for (const auto& c : ints) {
    // 99 is not an expected value in the table, so finding it afterwards proves that a refused
    // parse wrote nothing, not even a zero.
    int v = 99;
    EXPECT_EQ(NumberFormat::ParseInt(c.text, v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : 99) << '"' << c.text << '"';
  }
  struct FloatCase {
    const char* text;
    bool ok;
    float value;
  };
  const FloatCase floats[] = {{"3.5", true, 3.5f}, {"-0.25", true, -0.25f}, {" 1e3 ", true, 1000.0f},
                              {".5", true, 0.5f},  {"+2", true, 2.0f},      {"nan", false, 0},
                              {"inf", false, 0},   {"1,5", false, 0},       {"1e40", false, 0},
                              {"", false, 0},      {"1.2.3", false, 0}};
  for (const auto& c : floats) {
    // As with integers, 99 must survive a refusal. That covers 1e40, which is a well-formed number
    // but too large for a float.
    float v = 99;
    EXPECT_EQ(NumberFormat::ParseFloat(c.text, v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : 99.0f) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace eng
