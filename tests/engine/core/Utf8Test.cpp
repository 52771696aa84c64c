/*
 * Runs byte sequences, both well-formed and broken, through the UTF-8 repair and the validity
 * check, and holds the two functions to each other. A table pairs each input with its repaired
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

namespace eng {
namespace {

TEST(Utf8, EachInvalidByteBecomesItsHexEscapeAndValidTextIsKept) {
  struct Case {
    const char* name;
    std::string text;
    std::string valid;
  };
  // Escaping goes byte by byte, not per broken character: the three bytes left of a cut-off
  // four-byte sequence become three escapes. The NUL case passes its length, as a plain literal
  // would end at the NUL.
  const Case cases[] = {
      {"ascii with a NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"every length at its edges",
       "\x7F \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
       "\x7F \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
      {"last code points before and after the surrogates", "\xED\x9F\xBF\xEE\x80\x80",
       "\xED\x9F\xBF\xEE\x80\x80"},
      {"stray continuation bytes", "a\x80\xBF", "a\\x80\\xBF"},
      {"bytes that never appear", "\xC0\xC1\xF5\xFF", "\\xC0\\xC1\\xF5\\xFF"},
      {"overlong two-byte '/'", "\xC0\xAF", "\\xC0\\xAF"},
      {"overlong three-byte", "\xE0\x9F\xBF", "\\xE0\\x9F\\xBF"},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF"},
      {"high surrogate U+D800", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"low surrogate U+DFFF", "\xED\xBF\xBF", "\\xED\\xBF\\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"truncated before other text", "\xE2\x82x", "\\xE2\\x82x"},
      {"truncated at the end", "ok\xF0\x9F\x98", "ok\\xF0\\x9F\\x98"},
      {"Latin-1 text", "K\xF6ln", "K\\xF6ln"},
      {"valid after invalid", "\xFF\xC3\xA5", "\\xFF\xC3\xA5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValidUtf8(c.text), c.valid);
    // A text counts as valid exactly when the repair has nothing to change.
    EXPECT_EQ(IsValidUtf8(c.text), c.text == c.valid);
    // The escapes are plain ASCII, so repaired text must itself pass the check.
    EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.text)));
  }
}

}  // namespace
}  // namespace eng
