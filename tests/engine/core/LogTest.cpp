#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

// Lines written into spare texts read exactly as logged: short and long ones,
// more than there are spares, bytes that are not UTF-8, and after a Clear and
// a second top-up; the dump's form keeps the error prefix.
TEST(Log, LinesInSpareTextsReadAsLogged) {
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round) {
    eng::Log::KeepSpare();
    for (int i = 0; i < 300; ++i) {
      std::string text = "line " + std::to_string(i);
      text.append(size_t(i % 7 == 0 ? 200 : i % 40), 'x');
      eng::Log::Info(text);
      expected.push_back(text);
    }
    eng::Log::Error("bad \xff byte");
    std::vector<std::string> lines = eng::Log::Formatted();
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(lines.back(), "ERROR: bad \\xFF byte");
    lines.pop_back();
    EXPECT_EQ(lines, expected);
    eng::Log::Clear();
    expected.clear();
  }
}

}  // namespace
