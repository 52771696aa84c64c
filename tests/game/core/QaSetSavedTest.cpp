/*
 * Checks the QA command that writes one saved value, in two stages. The first test passes typed
 * values to the command check alone and compares both its verdict and its error text. The second
 * runs a whole command with an engine alive and reads the result back from that engine's store.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/core/QaCommands.h"

namespace {

struct SavedValue {
  const char* type;
  const char* value;    // as written in a script
  const char* refusal;  // what the error says, or none when the value fits
};

TEST(QaSetSaved, ValuesTheStoreCannotHoldAreRefused) {
  const SavedValue cases[] = {
      {"int", "2147483647", nullptr},
      {"int", "-2147483648", nullptr},
      {"int", "1099511627776", "1099511627776 does not fit an int"},  // 2^40 would store 0
      {"int", "2147483648", "2147483648 does not fit an int"},
      {"int", "-2147483649", "-2147483649 does not fit an int"},
      {"int", "18446744073709551615", "does not fit an int"},
      {"float", "3.4e38", nullptr},
      {"float", "-3.4e38", nullptr},
      {"float", "1e-300", nullptr},
      {"float", "18446744073709551615", nullptr},
      {"float", "1e300", "1e+300 does not fit a float"},
      {"float", "-1e39", "does not fit a float"},
      {"pair", "[1, 3]", nullptr},
      {"pair", "[0, -2.5]", nullptr},
      {"pair", "[1]", "a list of two numbers"},
      {"pair", "[1, 2, 3]", "a list of two numbers"},
      {"pair", "[1, \"3\"]", "a list of two numbers"},
      {"pair", "3", "a list of two numbers"},
      {"pair", "[1e300, 1]", "does not fit a pair of floats"},
      {"int", "[1, 3]", "\"type\" int, float or text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    // The value is parsed as JSON, not passed as a string, so 2147483648 reaches the check as a
    // number and [1, 3] as an array.
    const nlohmann::json cmd = {{"command", "set-saved"},
                                {"key", "Level"},
                                {"type", c.type},
                                {"value", nlohmann::json::parse(c.value)}};
    std::string error;
    EXPECT_EQ(game::CheckQaCommand(cmd, error), c.refusal == nullptr);
    // Refusals are matched as substrings, so a row can give just the part of the message that
    // matters. For an accepted value the error text is not looked at.
    if (c.refusal) {
      EXPECT_THAT(error, ::testing::HasSubstr(c.refusal));
    }
  }
}

// A QA run starts from a given merge grid: the pair lands as the game reads it back.
TEST(QaSetSaved, APairIsStoredAsAPair) {
  eng::Engine engine;
  std::string error;
  ASSERT_TRUE(game::RunQaCommand(
      {{"command", "set-saved"}, {"key", "03"}, {"type", "pair"}, {"value", {2, 5}}}, error))
      << error;
  EXPECT_EQ(engine.GetStore().GetPair("03"), (eng::Store::Pair{2, 5}));
}

}  // namespace
