/*
 * Builds JSON scenes for the piston tests and gives short access to the live objects in them.
 * Piston and Machine only return object text; a test joins their results with commas and hands
 * them to Start, which writes the game, boots it, saves the level and character and then loads the
 * level. The lookups below Start search by path on each call, so they need a loaded scene that
 * still holds the object. Pistons leave the scene once their trip ends, so a test must read what
 * it needs from them before that.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenService.h"
#include "game/pistons/MiniGameGateController.h"
#include "game/pistons/MiniGameLevelController.h"
#include "game/pistons/PistonEvolveController.h"
#include "game/pistons/PistonMovementManager.h"
#include "tests/game/GameFixture.h"

namespace game::test {

// Levels made of pistons and a gear machine only, written as JSON, so a test
// reads the same layout the shipped templates use.
struct PistonFixture : GameFixture {
  // Written in the constructor so that RaceCar0 to RaceCar7 exist before a test's Start loads a
  // gate that lists them.
  PistonFixture() {
    // Stand-ins for the race cars the gate names; the swap itself is not tested here.
    for (int c = 0; c < 8; ++c)
      Write("content/common/templates/RaceCar" + std::to_string(c) + ".json",
            R"({"name": "RaceCar)" + std::to_string(c) + "\"}");
  }

  // A piston at (x, 0, z) with `variants` variants, each with gear rows of the given lengths.
  static std::string Piston(const std::string& name, const std::vector<int>& rows, int variants = 2,
                            float x = 2, float z = 30) {
    // The text grows from the inside out: gears into rows, rows into a variant's Stack, variants
    // under Evolve. With rows {3, 2}, each variant gets R0 with G0 to G2 and R1 with G0 and G1.
    std::string vs;
    for (int k = 0; k < variants; ++k) {
      std::string rs;
      for (size_t r = 0; r < rows.size(); ++r) {
        std::string gears;
        // The comma goes before each item but the first, so the list stays valid JSON with no
        // gears or with one. All gears start inactive, and the tests see a filled gear by its
        // becoming active.
        for (int g = 0; g < rows[r]; ++g)
          gears +=
              std::string(g ? "," : "") + R"({"name": "G)" + std::to_string(g) + R"(", "active": false})";
        // R0 alone starts active; a later row appears when the one before it is full.
        rs += std::string(r ? "," : "") + R"({"name": "R)" + std::to_string(r) + R"(", "active": )" +
              (r == 0 ? "true" : "false") + R"(, "children": [)" + gears + "]}";
      }
      // V0 alone starts active, so a test can tell when the saved character has picked another
      // variant.
      vs += std::string(k ? "," : "") + R"({"name": "V)" + std::to_string(k) +
            R"(", "tag": "Piston", "active": )" + (k == 0 ? "true" : "false") +
            R"(, "components": [{"type": "Animator"}, {"type": "BoxCollider", "isTrigger": true}],
              "children": [{"name": "Stack", "children": [)" +
            rs + "]}]}";
    }
    // The name goes in unescaped, so it must hold no quotes or backslashes. The result has to
    // begin with the opening brace of the object, because a test inserts an extra key right behind
    // it.
    return R"({"name": ")" + name + R"(", "tag": "PistonCollect", "position": [)" + std::to_string(x) +
           ", 0, " + std::to_string(z) + R"(],
      "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "PistonMovementManager"}],
      "children": [
        {"name": "Evolve", "components": [{"type": "PistonEvolveController"}], "children": [)" +
           vs + R"(]},
        {"name": "Label", "children": [{"name": "Text", "components": [{"type": "Text", "text": "1HP"}]}]}]})";
  }

  // A gear machine at (-6, 0, z) with its bar and a car-choice gate of three
  // tiers, seven car models per look and eight cars.
  static std::string Machine(float z = 60) {
    // Sets S0 to S3 stay empty and S4 to S7 get five gears each, so both kinds of set are present.
    std::string sets;
    for (int s = 0; s < 8; ++s) {
      std::string gears;
      if (s >= 4)
        for (int g = 0; g < 5; ++g)
          gears += std::string(g ? "," : "") + R"({"name": "g)" + std::to_string(g) + "\"}";
      sets += std::string(s ? "," : "") + R"({"name": "S)" + std::to_string(s) + R"(", "children": [)" +
              gears + "]}";
    }
    // Builds one side of a gate tier: its own trigger, seven models with just the first active, a
    // frame and a picture. Locked and Unlocked differ in name, tag and active state alone.
    auto look = [](const char* name, const char* tag, bool active) {
      std::string models;
      for (int m = 0; m < 7; ++m)
        models += std::string(m ? "," : "") + R"({"name": "M)" + std::to_string(m) + R"(", "active": )" +
                  (m == 0 ? "true" : "false") + "}";
      return std::string(R"({"name": ")") + name + R"(", "tag": ")" + tag + R"(", "active": )" +
             (active ? "true" : "false") +
             R"(, "components": [{"type": "BoxCollider", "isTrigger": true}],
               "children": [{"name": "Models", "children": [)" +
             models +
             R"(]}, {"name": "Frame"}, {"name": "Picture", "components": [{"type": "SpriteRenderer"}]}]})";
    };
    std::string tiers;
    // Each tier brings its own leading comma because it is appended behind the Gears child. Locked
    // starts shown and Unlocked hidden.
    for (int t = 1; t <= 3; ++t)
      tiers += R"(, {"name": "T)" + std::to_string(t) + R"(", "children": [)" +
               look("Locked", "PassiveGate", true) + ", " + look("Unlocked", "ActiveGate", false) + "]}";
    std::string cars, renders;
    for (int c = 0; c < 8; ++c) {
      // Both lists are filled in the same loop, so a car and its picture share an index. The car
      // names must match the templates written by the constructor.
      cars += std::string(c ? "," : "") + "\"RaceCar" + std::to_string(c) + "\"";
      renders += std::string(c ? "," : "") + "\"Pic" + std::to_string(c) + "\"";
    }
    // The gate's local x of 6 cancels the machine's -6, which puts the gate at world x 0. The bar
    // starts empty, with Fill at x scale 0.
    return R"({"name": "Machine", "position": [-6, 0, )" + std::to_string(z) + R"(],
      "components": [{"type": "MiniGameLevelController"}, {"type": "PistonTargetManager"}],
      "children": [
        {"name": "Body"},
        {"name": "Bar", "children": [{"name": "Frame", "children": [
          {"name": "Fill", "scale": [0, 1, 1]}, {"name": "A"}, {"name": "B"}, {"name": "Rest", "scale": [2.55, 1, 1]}]}]},
        {"name": "Gate", "position": [6, 0, 0],
         "components": [{"type": "MiniGameGateController", "cars": [)" +
           cars + R"(], "carRenders": [)" + renders + R"(]}],
         "children": [{"name": "Gears", "children": [)" +
           sets + "]}" + tiers + "]}]}";
  }

  // One level scene of these objects, started at the saved "Level" and "CurrentCharacter".
  void Start(const std::string& objects, int level = 1, int character = 0) {
    // The order matters: booting into another scene makes the store available before the level
    // runs, so the objects of Level 1 already find the saved values when they load. A failed
    // assertion here ends Start but not the test that called it.
    MakeGame(1, "[" + objects + "]");
    Boot("Other");
    Store().SetInt("Level", level);
    Store().SetInt("CurrentCharacter", character);
    engine->LoadScene("Level 1");
    Frames(1);
    ASSERT_FALSE(engine->LastLoadFailed()) << Errors();
  }
  // Counts 60 frames to the second. Adding a half rounds to the nearest frame, so a product just
  // below a whole number loses none: 0.25 s gives 15.5, cut to 15.
  void Seconds(float s) { Frames(int(s * 60 + 0.5f)); }

  // Gives null once the object is gone, which is how the tests see that a piston has left.
  eng::GameObject* Go(const std::string& path) { return engine->Find(path); }
  // The result is dereferenced unchecked, so the piston must still be in the scene.
  PistonEvolveController& Evolve(const std::string& piston) {
    return *Go(piston + "/Evolve")->GetComponent<PistonEvolveController>();
  }
  PistonMovementManager& Movement(const std::string& piston) {
    return *Go(piston)->GetComponent<PistonMovementManager>();
  }
  std::string Label(const std::string& piston) {
    return Go(piston + "/Label/Text")->GetComponent<eng::Text>()->text;
  }
  MiniGameLevelController& Bar() { return *Go("Machine")->GetComponent<MiniGameLevelController>(); }
  MiniGameGateController& Gate() { return *Go("Machine/Gate")->GetComponent<MiniGameGateController>(); }
  // Reads the local scale, so the scales of Bar and Frame do not enter into it.
  float BarScale(const char* piece) {
    return Go(std::string("Machine/Bar/Frame/") + piece)->GetTransform().LocalScale().x;
  }
  // Counts error lines, not occurrences: a line that holds the word twice adds one, and lines that
  // are not errors add none.
  int ErrorsMentioning(const std::string& word) const {
    int n = 0;
    for (auto& l : eng::Log::Lines())
      if (l.error && l.text.find(word) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace game::test
