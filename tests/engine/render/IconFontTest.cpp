#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/IconFont.h"

namespace {

using eng::IconFont;

TEST(IconFont, SpriteNamesFindTheirIcon) {
  struct Case {
    const char* sprite;
    const char* icon;  // nullptr: none
  };
  const Case cases[] = {
      {"icon:pause", "pause"}, {"icon:sound-off", "sound-off"}, {"pause", nullptr}, {"icon:", nullptr},
      {"icon:Pause", nullptr}, {"icon:pause ", nullptr},        {"", nullptr},
  };
  for (const Case& c : cases) {
    const IconFont::Icon* icon = IconFont::Find(c.sprite);
    EXPECT_EQ(icon ? icon->name : "(none)", std::string_view(c.icon ? c.icon : "(none)")) << c.sprite;
  }
  for (const IconFont::Icon& icon : IconFont::Icons()) EXPECT_FALSE(icon.word.empty()) << icon.name;
}

// Every icon of the font's column is there, fills its square alike and sits
// centred, and no two icons are the same picture (a missing glyph often comes
// out as the font's one empty box).
void ExpectEveryIconDrawn(IconFont& font, bool material) {
  constexpr int kSize = 96;
  std::set<std::vector<uint8_t>> seen;
  for (const IconFont::Icon& icon : IconFont::Icons()) {
    SCOPED_TRACE(std::string(icon.name));
    EXPECT_EQ(font.CodeOf(icon), material ? icon.material : icon.awesome);
    const std::vector<uint8_t> px = font.Pixels(icon, kSize);
    ASSERT_EQ(px.size(), size_t(kSize) * kSize * 4);
    int x0 = kSize, y0 = kSize, x1 = 0, y1 = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
        EXPECT_EQ(px[i], 255);  // white: the image's colour tints it
        if (px[i + 3] < 8) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
      }
    ASSERT_LT(x0, x1);
    const float longer = float(std::max(x1 - x0, y1 - y0)) / kSize;
    EXPECT_NEAR(longer, IconFont::kInkShare, 0.06f);
    EXPECT_NEAR((x0 + x1) * 0.5f, kSize * 0.5f, 1.5f);
    EXPECT_NEAR((y0 + y1) * 0.5f, kSize * 0.5f, 1.5f);
    EXPECT_TRUE(seen.insert(px).second) << "the same picture as another icon";
  }
}

TEST(IconFont, MaterialIconsDrawsEveryIcon) {
  IconFont font;
  std::string error;
  ASSERT_TRUE(font.Open("", error)) << error << " (scripts/install-deps.sh installs the icon font)";
  EXPECT_NE(font.File().find("MaterialIcons"), std::string::npos) << font.File();
  ExpectEveryIconDrawn(font, true);
}

TEST(IconFont, FontAwesomeDrawsEveryIcon) {
  IconFont font;
  std::string error;
  if (!font.Open("FontAwesome", error)) GTEST_SKIP() << error;
  ExpectEveryIconDrawn(font, false);
}

// A misspelt icon only shows as a missing picture and a log line at run time:
// every one the shipped content names must be known.
TEST(IconFont, ShippedContentNamesOnlyKnownIcons) {
  int seen = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(CARRUNNER_SOURCE_DIR) / "content")) {
    if (f.path().extension() != ".json") continue;
    std::stringstream text;
    text << std::ifstream(f.path()).rdbuf();
    const std::string body = text.str();
    // Every string that starts "icon:", up to its closing (or escaped) quote.
    for (size_t at = body.find("\"icon:"); at != std::string::npos; at = body.find("\"icon:", at + 1)) {
      const std::string name = body.substr(at + 1, body.find_first_of("\"\\", at + 1) - at - 1);
      ++seen;
      EXPECT_NE(IconFont::Find(name), nullptr) << f.path() << ": " << name;
    }
  }
  EXPECT_GT(seen, 10);  // the buttons, the switches and the upgrade icons
}

TEST(IconFont, NoFontMeansWords) {
  struct Case {
    const char* family;
    const char* error;
  };
  const Case cases[] = {{"none", "switched off"}, {"No Such Icon Font", "No Such Icon Font"}};
  for (const Case& c : cases) {
    IconFont font;
    std::string error;
    EXPECT_FALSE(font.Open(c.family, error)) << c.family;
    EXPECT_FALSE(font.IsOpen());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(font.CodeOf(IconFont::Icons()[0]), 0u);
    EXPECT_TRUE(font.Pixels(IconFont::Icons()[0], 64).empty());
  }
}

}  // namespace
