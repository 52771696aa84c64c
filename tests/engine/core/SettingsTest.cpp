#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/core/Settings.h"

// GetBool reads the same sources in the same order as Get: the command line,
// then the environment, then defaults; the spellings of "on" are the same.
TEST(SettingsTest, GetBoolFollowsGetsOrderAndSpellings) {
  struct Case {
    const char* set;  // --set value, or none
    const char* env;  // CARRUNNER_TEST_FLAG_X value, or none
    const char* def;  // default, or none
    bool fallback;
    bool expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true, true}, {nullptr, nullptr, nullptr, false, false},
      {nullptr, nullptr, "yes", false, true},  {nullptr, nullptr, "no", true, false},
      {nullptr, "on", "false", false, true},   {nullptr, "0", "true", true, false},
      {"1", "false", "false", false, true},    {"off", "true", "true", true, false},
  };
  for (const Case& c : cases) {
    eng::Settings s;
    if (c.set) s.Set("test.flag-x", c.set);
    if (c.def) s.SetDefault("test.flag-x", c.def);
    if (c.env)
      ::setenv("CARRUNNER_TEST_FLAG_X", c.env, 1);
    else
      ::unsetenv("CARRUNNER_TEST_FLAG_X");
    const bool viaGet = [&] {
      const std::string v = s.Get("test.flag-x", c.fallback ? "true" : "false");
      return v == "1" || v == "true" || v == "on" || v == "yes";
    }();
    EXPECT_EQ(s.GetBool("test.flag-x", c.fallback), c.expected)
        << (c.set ? c.set : "-") << " " << (c.env ? c.env : "-") << " " << (c.def ? c.def : "-");
    EXPECT_EQ(viaGet, c.expected);
  }
  ::unsetenv("CARRUNNER_TEST_FLAG_X");
  // A key too long for the short path still reads.
  eng::Settings s;
  const std::string longKey(200, 'k');
  s.Set(longKey, "true");
  EXPECT_TRUE(s.GetBool(longKey, false));
}
