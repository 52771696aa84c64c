#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

namespace {

TEST(Utf8, WellFormedTextIsKeptAndEveryBadByteIsWrittenOut) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;  // empty: in is valid and comes back as is
  };
  const Case cases[] = {
      {"ascii", "Level 1", ""},
      {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97", ""},
      {"edges of the ranges", "\x7F \xC2\x80 \xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF", ""},
      {"stray byte",
       "a\xFF"
       "b",
       "a\\xFFb"},
      {"stray continuation", "\x80x", "\\x80x"},
      {"overlong two bytes", "\xC0\xAF", "\\xC0\\xAF"},
      {"overlong three bytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
      {"overlong four bytes", "\xF0\x80\x80\xAF", "\\xF0\\x80\\x80\\xAF"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"lead F5", "\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
      {"truncated at the end", "ok\xE2\x82", "ok\\xE2\\x82"},
      {"truncated before a valid one",
       "\xE2\x82"
       "\xC3\xA9",
       "\\xE2\\x82\xC3\xA9"},
      {"NUL is text", std::string("a\0b", 3), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string want = c.out.empty() ? c.in : c.out;
    EXPECT_EQ(eng::IsValidUtf8(c.in), c.out.empty());
    EXPECT_EQ(eng::ValidUtf8(c.in), want);
    EXPECT_TRUE(eng::IsValidUtf8(eng::ValidUtf8(c.in)));
  }
}

}  // namespace
