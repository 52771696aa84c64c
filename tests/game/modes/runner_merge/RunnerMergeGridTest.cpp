/*
 * Builds a small runner merge level from generated JSON and drives its grid by pointer: lifting,
 * dropping, merging, equipping, buying and rebuilding from the save. The fixture writes the
 * templates once, Make assembles the scene and boots it, and Down, Hover and Up carry out one
 * drag. Holder names tie the parts together, as each is a scene path, a key in the store and, for
 * merge-area holders, the source of a light number. Versions count from 0 in the components and
 * from 1 in the store, labels and equipped level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Haptics.h"
#include "engine/world/Camera.h"
#include "engine/world/Outline.h"
#include "game/core/GameController.h"
#include "game/modes/runner_merge/AddObjectButtonController.h"
#include "game/modes/runner_merge/RunnerHolderController.h"
#include "game/modes/runner_merge/RunnerMergeAreaController.h"
#include "game/modes/runner_merge/RunnerMergeGameManager.h"
#include "game/modes/runner_merge/RunnerMergeGateController.h"
#include "tests/game/GameFixture.h"

namespace {

using game::HolderType;
using game::PieceState;
using game::RunnerHolderController;
using MergeGate = game::RunnerMergeGateController;

// A camera straight down over merge-area holders 01, 02, 03 (x = 0, 2, 4) and
// in-game holder 04 (x = 8), eight base lights under Grid, templates T1 and T2
// (six version children and a label holder), a buy button for T1 (price 10,
// then 20, ...) and the gameplay screen up. Frames at 1/60 s.
struct RunnerMergeGrid : game::test::GameFixture {
  RunnerMergeGrid() {
    // Pulses are recorded in static state that outlives a fixture, so those of an earlier test are
    // dropped here.
    eng::Haptics::Reset();
    settings = {{"device.typed_haptics", "true"}, {"device.mobile", "true"}};
    Write("content/common/assets/merge.json", R"({"assets": [
      {"type": "UpgradeVariable", "name": "BuyT1", "UpgradeName": "AddT1", "UpgradeMaxLevel": -1,
       "InitialPrice": 10, "increasePerLevel": 10}]})");
    // The template name without its first character gives the type number, so T1 becomes
    // ObjectType1 in both the tag and the component.
    for (const char* t : {"T1", "T2"}) {
      std::string versions;
      // Each entry ends with a comma, which is valid JSON only because the Level child always
      // follows the six versions.
      for (int i = 0; i < 6; ++i) versions += R"({"name": "V)" + std::to_string(i + 1) + R"("}, )";
      Write(std::string("content/g/templates/") + t + ".json",
            R"({"name": ")" + std::string(t) + R"(", "tag": "ObjectType)" + std::string(t + 1) +
                R"(", "components": [{"type": "Outline", "width": 0},
                   {"type": "RunnerMergeGateController", "objectType": "ObjectType)" +
                std::string(t + 1) + R"(", "outline": "."}],
                 "children": [)" +
                versions +
                R"({"name": "Level", "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]})");
    }
  }
  // Colliders are 1.9 wide and merge-area holders stand 2 apart, so neighbours never overlap and a
  // pointer ray from above meets one holder at most.
  static std::string HolderJson(const std::string& name, float x, const char* type) {
    return R"({"name": ")" + name + R"(", "tag": "Holder", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": "BoxCollider", "size": [1.9, 0.2, 1.9]},
        {"type": "MeshRenderer", "mesh": "Plane"},
        {"type": "RunnerHolderController", "holderType": ")" +
           type + R"(", "localPosition": [0, 0.5, 0], "gateScale": 1}]})";
  }
  // names: the merge-area holders' names; the in-game one is inGame; the area
  // controller after them, or before with areaFirst.
  void Make(std::vector<std::string> names = {"01", "02", "03"}, bool areaFirst = false,
            const std::string& inGame = "04") {
    std::string lights;
    for (int i = 1; i <= 8; ++i)
      lights +=
          std::string(i > 1 ? ", " : "") + R"({"name": "L)" + std::to_string(i) + R"(", "active": false})";
    std::string objects = LevelObjects(true, "UI/GamePlayPanel", "GameController");
    // Takes off the closing bracket of the object array so that more objects can be appended; the
    // Buy object's text closes it again.
    objects.pop_back();
    objects += R"(,
      {"name": "Cam", "tag": "MainCamera", "position": [4, 20, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Manager", "components": [{"type": "RunnerMergeGameManager", "ObjectType1": "T1", "ObjectType2": "T2", "Grid": "Grid"}]},
      {"name": "Grid", "children": [)" +
               lights + "]}";
    const std::string area = R"(, {"name": "Area", "components": [{"type": "RunnerMergeAreaController"}]})";
    // Position in the array is the point here: the area controller's start check expects the
    // holders ahead of it, and areaFirst breaks that on purpose.
    if (areaFirst) objects += area;
    for (size_t i = 0; i < names.size(); ++i)
      objects += ", " + HolderJson(names[i], 2.0f * float(i), "mergeArea");
    objects += ", " + HolderJson(inGame, 8, "inGame");
    if (!areaFirst) objects += area;
    objects +=
        R"(, {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button", "targetGraphic": "Buy"},
        {"type": "AddObjectButtonController", "upgradeVar": "BuyT1", "prefabObject": "T1"}]}])";
    MakeGame(1, objects);
    Boot("Level 1");
    Frames(2);
  }
  // Looks the holder up anew each time, since a pointer kept across Boot would belong to the old
  // engine.
  RunnerHolderController* H(const std::string& name) {
    eng::GameObject* go = engine->Find(name);
    return go ? go->GetComponent<RunnerHolderController>() : nullptr;
  }
  static MergeGate* On(RunnerHolderController* h) {
    return h->GetCurrentObject() ? h->GetCurrentObject()->GetComponent<MergeGate>() : nullptr;
  }
  // An object seated on a holder, as a restart rebuilds it.
  MergeGate* Put(const std::string& holder, int type, int version) {
    // Both numbers are stored one higher than the components count them, because a pair of zeros
    // means an empty holder. Type 0 with version 1 is saved as 1 and 2.
    Store().SetPair(holder, {float(type + 1), float(version + 1)});
    eng::GameObject* go = game::RunnerMergeGameManager::instance->CreatedObject(
        type == 0 ? "ObjectType1" : "ObjectType2", version + 1, H(holder)->transform().Position());
    // The object starts at scale zero and is then placed, and the ten frames let it settle so that
    // it can be picked up.
    go->GetTransform().SetLocalScale(glm::vec3(0));
    go->GetComponent<MergeGate>()->GatePlaced(H(holder)->gameObject());
    Frames(10);
    return go->GetComponent<MergeGate>();
  }
  // A press, drag and release by the pointer, as a player makes them.
  glm::vec2 Screen(const std::string& holder) {
    // Turns the holder's world position into the screen point that the pointer events need.
    return glm::vec2(eng::Camera::Main()->WorldToScreenPoint(H(holder)->transform().Position()));
  }
  void Down(const std::string& holder) {
    engine->GetInput().QueuePointerDown(Screen(holder));
    Frames(1);
  }
  void Hover(const std::string& holder) {
    // Repeats the move over three frames so the drag has time to follow and classify what lies
    // under it.
    for (int i = 0; i < 3; ++i) {
      engine->GetInput().QueuePointerMove(Screen(holder));
      Frames(1);
    }
  }
  void Up(const std::string& holder) {
    engine->GetInput().QueuePointerUp(Screen(holder));
    Frames(1);
    // Gives a merge or a flight home time to finish, so checks after Up see the final state.
    Frames(40);
  }
  // Null when nothing is lifted, which is how tests tell a press that unequips from one that picks
  // up.
  MergeGate* Dragged() {
    auto* area = game::RunnerMergeAreaController::instance.get();
    return area->selectedObject ? area->selectedObject->GetComponent<MergeGate>() : nullptr;
  }
  // A click on the buy button: it does nothing unless the button is interactable.
  void Buy() {
    // Upgrade is called directly and would go past the button's own check, so the check is made
    // here.
    if (engine->Find("Buy")->GetComponent<eng::Button>()->IsInteractable())
      engine->Find("Buy")->GetComponent<game::AddObjectButtonController>()->Upgrade();
    Frames(10);
  }
  bool Light(int n) { return engine->Find("Grid/L" + std::to_string(n))->ActiveSelf(); }
  static eng::HapticType LastPulse() {
    const auto& p = eng::Haptics::Pulses();
    // No case expects MediumImpact, so a pulse that never came shows up as a mismatch instead of a
    // crash on an empty list.
    return p.empty() ? eng::HapticType::MediumImpact : p.back().type;
  }
};

// Each case lifts one object from 01, holds it over a target and checks the state, colours and
// pulse, then where everything ended up. Versions in the table count from 0, so version 5 is the
// sixth and last and cannot merge further. The weapon column counts from 1: version 2 is level 3,
// which is refused when level 3 is equipped and accepted when level 2 is. Equipping sends the
// object back to 01 and leaves the in-game holder empty.
TEST_F(RunnerMergeGrid, ClassificationAndDropByTypeVersionAndEquippedLevel) {
  struct Case {
    const char* name;
    int type, version;            // the dragged object on 01
    int otherType, otherVersion;  // on 02; type -1: 02 empty
    int weapon;                   // saved "IngameWeapon"
    const char* over;             // held and released over
    PieceState state;
    bool red;
    const char* endsOn;  // where the dragged object is afterwards (none: merged)
    int on02Version;     // version on 02 afterwards, -1 none
    eng::HapticType pulse;
  };
  const Case cases[] = {
      {"back on its own holder", 0, 0, -1, 0, 1, "01", PieceState::onAvailableSpot, false, "01", -1,
       eng::HapticType::SoftImpact},
      {"to a free holder", 0, 2, -1, 0, 1, "02", PieceState::onAvailableSpot, false, "02", 2,
       eng::HapticType::SoftImpact},
      {"type 1 on type 2", 0, 1, 1, 1, 1, "02", PieceState::onNotAvailableSpot, true, "01", 1,
       eng::HapticType::Failure},
      {"six on six", 0, 5, 0, 5, 1, "02", PieceState::onNotAvailableSpot, true, "01", 5,
       eng::HapticType::Failure},
      {"other versions", 0, 1, 0, 2, 1, "02", PieceState::onNotAvailableSpot, true, "01", 2,
       eng::HapticType::Failure},
      {"equal objects merge", 0, 1, 0, 1, 1, "02", PieceState::onMergeSpot, false, nullptr, 2,
       eng::HapticType::HeavyImpact},
      {"version one over in-game: never equippable", 0, 0, -1, 0, 1, "04", PieceState::onNotAvailableSpot,
       true, "01", -1, eng::HapticType::Failure},
      {"v3 over in-game with level 3 equipped", 0, 2, -1, 0, 3, "04", PieceState::onNotAvailableSpot, true,
       "01", -1, eng::HapticType::Failure},
      {"v3 over in-game with level 2 equipped: equip", 0, 2, -1, 0, 2, "04", PieceState::onAvailableSpot,
       false, "01", -1, eng::HapticType::HeavyImpact},
  };
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is emptied and the level booted again, so no object, mark or equipped level is
    // carried over between cases.
    Store().DeleteAll();
    Boot("Level 1");
    Frames(2);
    Store().SetString("Vibration", "Enabled");
    Store().SetInt("IngameWeapon", c.weapon);
    MergeGate* dragged = Put("01", c.type, c.version);
    if (c.otherType >= 0) Put("02", c.otherType, c.otherVersion);
    Down("01");
    ASSERT_EQ(Dragged(), dragged);
    Hover(c.over);
    EXPECT_EQ(dragged->GetState(), c.state);
    EXPECT_EQ(dragged->ShowsRed(), c.red);
    EXPECT_EQ(dragged->ShowsGreen(), !c.red);
    auto* outline = dragged->gameObject()->GetComponent<eng::Outline>();
    EXPECT_EQ(outline->width, 7);
    EXPECT_EQ(outline->color, c.red ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1));
    // A merge destroys the dragged object. The Ref then turns empty and can be tested, while the
    // plain pointer must not be touched any more.
    eng::Ref<MergeGate> kept(dragged);
    Up(c.over);
    if (c.endsOn) {
      // An ASSERT is needed because the lines after it use the object. The outline is read in this
      // branch alone for the same reason: it dies with its object.
      ASSERT_TRUE(kept);
      EXPECT_EQ(On(H(c.endsOn)), kept.get());
      EXPECT_EQ(kept->gameObject()->Parent(), H(c.endsOn)->gameObject());
      EXPECT_TRUE(kept->CanBePickedUp());
      EXPECT_EQ(outline->width, 0);
    } else {
      EXPECT_FALSE(kept);
    }
    MergeGate* on02 = On(H("02"));
    EXPECT_EQ(on02 ? on02->GetAvailableVersion() : -1, c.on02Version);
    // Every holder holds at most its one object, and saved what it holds.
    for (const char* h : {"01", "02", "03", "04"}) {
      EXPECT_LE(H(h)->gameObject()->ChildCount(), 1u) << h;
      MergeGate* g = On(H(h));
      // The expected pair is built from what the holder really carries. After the equal merge, 02
      // holds type 0 at version 2 and must have saved 1 and 3, while 01 must have gone back to
      // zeros.
      const eng::Store::Pair want =
          g ? eng::Store::Pair{float(g->TypeIndex() + 1), float(g->GetAvailableVersion() + 1)}
            : eng::Store::Pair{0, 0};
      EXPECT_EQ(Store().GetPair(h), want) << h;
    }
    EXPECT_EQ(LastPulse(), c.pulse);
    EXPECT_EQ(Errors(), "");
  }
}

// The base is the holder whose object is equipped. Its mark is saved under the holder's name with
// a 0 added, so 01 uses the key 010. One base per type is followed here through two equips, a
// merge and an unequip, and each of the four must raise ResetSkin once for the first type.
TEST_F(RunnerMergeGrid, EquipMovesTheBaseAndPressingTheBaseUnequips) {
  Make();
  int skins = 0;
  auto sub = MergeGate::ResetSkin.Subscribe(
      [&](MergeGate::ObjectTypes t) { skins += t == MergeGate::ObjectTypes::ObjectType1; });
  auto* manager = game::RunnerMergeGameManager::instance.get();
  // Version 1 is level 2, and the two at version 2 are level 3. The equal pair on 02 and 03 is
  // there for the merge further down.
  Put("01", 0, 1);
  Put("02", 0, 2);
  Put("03", 0, 2);

  // Equip v2: base 01, light 1, level 2.
  Down("01");
  Hover("04");
  Up("04");
  EXPECT_EQ(Store().GetInt("IngameWeapon"), 2);
  EXPECT_EQ(Store().GetInt("010"), 1);
  EXPECT_TRUE(Light(1));
  EXPECT_EQ(manager->currentObjectType1.get(), H("01")->gameObject());
  EXPECT_EQ(skins, 1);

  // Equip v3 of the same type elsewhere: the old base goes dark and unmarked.
  Down("02");
  Hover("04");
  Up("04");
  EXPECT_EQ(Store().GetInt("IngameWeapon"), 3);
  EXPECT_EQ(Store().GetInt("010"), 0);
  EXPECT_EQ(Store().GetInt("020"), 1);
  EXPECT_FALSE(Light(1));
  EXPECT_TRUE(Light(2));
  EXPECT_EQ(manager->currentObjectType1.get(), H("02")->gameObject());
  EXPECT_EQ(skins, 2);

  // Merge an equal object into the base: the equipped level follows.
  Down("03");
  Hover("02");
  Up("02");
  // Two objects at version 2 become one at version 3, which is level 4, and the saved weapon level
  // moves up with it because 02 is the base.
  EXPECT_EQ(On(H("02"))->GetAvailableVersion(), 3);
  EXPECT_EQ(Store().GetInt("IngameWeapon"), 4);
  EXPECT_EQ(skins, 3);

  // A press on the base unequips and lifts nothing; the next one lifts.
  Down("02");
  EXPECT_EQ(Dragged(), nullptr);
  // Level 1 is what remains when nothing is equipped.
  EXPECT_EQ(Store().GetInt("IngameWeapon"), 1);
  EXPECT_EQ(Store().GetInt("020"), 0);
  EXPECT_FALSE(Light(2));
  EXPECT_EQ(skins, 4);
  {
    // The unequip is on disk at once, as every drop, merge and equip before it.
    eng::Store disk;
    disk.Open((dir / "save" / "progress.db").string());
    EXPECT_EQ(disk.GetInt("IngameWeapon"), 1);
    EXPECT_EQ(disk.GetInt("020"), 0);
    // Type 0 and version 3, each saved one higher. Unequipping removes the mark but leaves the
    // object's own pair as it was.
    EXPECT_EQ(disk.GetPair("02"), (eng::Store::Pair{1, 4}));
    EXPECT_EQ(disk.GetPair("03"), (eng::Store::Pair{0, 0}));
  }
  // The press that unequipped has to be released before the next one can lift.
  Up("02");
  Down("02");
  EXPECT_NE(Dragged(), nullptr);
  Up("02");

  EXPECT_EQ(Errors(), "");
}

// Two purchases cost 10 and 20 out of 100 and land on 01 and 02. Merging them on 02 and equipping
// the result leaves one object at version 1, a mark on 02 and weapon level 2, all of which must
// come back from the store.
TEST_F(RunnerMergeGrid, ARestartRebuildsObjectsMarksAndLights) {
  Make();
  Store().SetFloat("TotalCurrency", 100);
  game::GameController::OnTotalMoneyChanged.Raise();
  Buy();
  Buy();
  Down("01");
  Hover("02");
  Up("02");
  Down("02");
  Hover("04");
  Up("04");
  Boot("Level 1");  // a new engine on the same store
  Frames(10);
  EXPECT_EQ(On(H("01")), nullptr);
  ASSERT_NE(On(H("02")), nullptr);
  EXPECT_EQ(On(H("02"))->GetAvailableVersion(), 1);
  EXPECT_TRUE(On(H("02"))->CanBePickedUp());
  // Of the version children, the one matching the object's version is shown: version 1 is the
  // second child, V2, and the label reads 2.
  EXPECT_TRUE(engine->Find("02/T1/V2")->ActiveSelf());
  EXPECT_FALSE(engine->Find("02/T1/V1")->ActiveSelf());
  EXPECT_EQ(engine->Find("02/T1/Level/Label")->GetComponent<eng::Text>()->text, "2");
  EXPECT_TRUE(Light(2));
  EXPECT_EQ(game::RunnerMergeGameManager::instance->currentObjectType1.get(), H("02")->gameObject());
  EXPECT_EQ(Store().GetInt("IngameWeapon"), 2);
  EXPECT_EQ(Errors(), "");
}

// A pair is type and version, each counted from 1, and both zero means empty. So 2 and 6 come back
// as type 1 at version 5. The refused pairs have a zero on one side only, a type above the two
// that exist, or a version above six.
TEST_F(RunnerMergeGrid, StoredValuesAreRebuiltOrRefusedWithOneLine) {
  const struct {
    eng::Store::Pair stored;
    int type, version;  // -1: stays empty
    bool error;
  } cases[] = {
      {{2, 6}, 1, 5, false},  {{0, 0}, -1, -1, false}, {{0, 3}, -1, -1, true},
      {{3, 1}, -1, -1, true}, {{1, 9}, -1, -1, true},  {{1, 0}, -1, -1, true},
  };
  Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored.first) + ", " + std::to_string(c.stored.second));
    // Written through the running engine's store; the Boot after it reads the value as a restart
    // would.
    Store().SetPair("01", c.stored);
    eng::Log::Clear();
    Boot("Level 1");
    Frames(10);
    MergeGate* g = On(H("01"));
    EXPECT_EQ(g ? g->TypeIndex() : -1, c.type);
    EXPECT_EQ(g ? g->GetAvailableVersion() : -1, c.version);
    const std::string errors = Errors();
    EXPECT_EQ(errors.empty(), !c.error) << errors;
    if (c.error) {
      EXPECT_NE(errors.find("\"01\""), std::string::npos) << errors;
      EXPECT_EQ(Store().GetPair("01"), c.stored);  // left for inspection
    }
  }
}

// The light number comes from the digits of the holder's name, so 07 switches light 7. The others
// fail in different ways: 7a has a letter, and 00 and 99 are numbers for which Grid has no light.
TEST_F(RunnerMergeGrid, HolderNamesSwitchTheirLightOrSayWhyNot) {
  const struct {
    const char* name;
    int light;  // 0: none, an error line
  } cases[] = {{"07", 7}, {"7a", 0}, {"00", 0}, {"99", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make({c.name});
    // Loading a holder with such a name already reports it, so those lines are cleared and what
    // remains comes from SetBaseHolder.
    eng::Log::Clear();
    H(c.name)->SetBaseHolder(true);
    // Checks all eight lights, so a wrong one coming on is caught as well as the right one staying
    // dark.
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(Light(n), n == c.light) << n;
    EXPECT_EQ(Errors().empty(), c.light != 0) << Errors();
    if (!c.light) {
      EXPECT_NE(Errors().find(c.name), std::string::npos);
    }
    EXPECT_EQ(Store().GetInt(std::string(c.name) + "0"), 1);  // the mark is saved all the same
  }
}

// The level checks its own layout at start and reports each holder at fault. A holder's name is
// its save key, and the name with a 0 added is the key of its base mark. That is why 010 next to
// 01 is refused, as is 040 next to the in-game 04: one key would hold two different values. Equal
// names clash in the same way, also between a merge-area holder and the in-game one.
TEST_F(RunnerMergeGrid, HolderNamesAndPlacesThatBreakSaveKeysLightsOrTheFirstCheckAreReported) {
  // Grid has lights 1 to 8; in-game holders never light up, so need no number.
  const struct {
    // The name 3 is refused although light 3 exists, so a single digit is not enough; numbers are
    // written as in 03.
    std::vector<std::string> names;  // the merge-area holders
    const char* inGame;
    std::vector<std::string> errors;  // each names the holder at fault, one line each
    bool areaFirst;
  } cases[] = {
      {{"01", "02", "03"}, "04", {}, false},
      {{"01", "02", "03"}, "Equip", {}, false},
      {{"01", "02", "03"},
       "04",
       {"\"01\": comes after the area controller \"Area\"", "\"02\": comes after", "\"03\": comes after",
        "\"04\": comes after"},
       true},
      {{"01", "010", "03"}, "04", {"\"010\": the name is the base mark key of \"01\""}, false},
      {{"01", "02", "040"}, "04", {"\"040\": the name is the base mark key of \"04\""}, false},
      {{"01", "02", "01"}, "04", {"\"01\": \"01\" has the same name"}, false},
      {{"01", "04", "03"}, "04", {"\"04\": \"04\" has the same name"}, false},
      {{"01", "x2", "3"},
       "04",
       {"\"x2\": the name does not begin with a light number",
        "\"3\": the name does not begin with a light number"},
       false},
      {{"01", "02", "09"}, "04", {"\"09\": no light 9 under \"Grid\""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names[0] + " " + c.names[1] + " " + c.names[2] + " " + c.inGame);
    // Cleared before Make, because the reports are written while the level loads.
    eng::Log::Clear();
    Make(c.names, c.areaFirst, c.inGame);
    std::vector<std::string> errors;
    for (auto& l : eng::Log::Lines())
      if (l.error) errors.push_back(l.text);
    // Stops here on a different count, since the loop below reads both lists by the same index and
    // so also fixes the order of the reports.
    ASSERT_EQ(errors.size(), c.errors.size()) << Errors();
    for (size_t i = 0; i < errors.size(); ++i) {
      EXPECT_NE(errors[i].find(c.errors[i]), std::string::npos) << errors[i];
      // Finding the text at position 0, with the search limited to that position, means the line
      // starts with it.
      EXPECT_EQ(errors[i].rfind("Runner merge holder ", 0), 0u) << errors[i];
      EXPECT_NE(errors[i].find("(scene \"Level 1\")"), std::string::npos) << errors[i];
    }
  }
}

// The mark says 01 is the base, yet no object sits there. The press removes the mark and logs why,
// but leaves the equipped level at 3, unlike a real unequip, which puts it back to 1.
TEST_F(RunnerMergeGrid, AMarkOverAnEmptyHolderIsClearedOnPress) {
  Make();
  Store().SetInt("010", 1);
  Store().SetInt("IngameWeapon", 3);
  Down("01");
  EXPECT_EQ(Store().GetInt("010"), 0);
  EXPECT_EQ(Store().GetInt("IngameWeapon"), 3);
  EXPECT_NE(Errors().find("holds no object"), std::string::npos) << Errors();
  EXPECT_EQ(Dragged(), nullptr);
}

// The first object costs 10, so 9 is too little. With 01 and 02 filled, 03 is the last free
// merge-area holder, and the empty in-game holder does not count as room.
TEST_F(RunnerMergeGrid, BuyButtonNeedsMoneyAndAFreeMergeAreaHolder) {
  Make();
  auto* button = engine->Find("Buy")->GetComponent<eng::Button>();
  // Raising the event makes the button check the new total without a frame in between.
  auto money = [&](float m) {
    Store().SetFloat("TotalCurrency", m);
    game::GameController::OnTotalMoneyChanged.Raise();
  };
  money(9);
  EXPECT_FALSE(button->IsInteractable());
  money(1000);
  EXPECT_TRUE(button->IsInteractable());
  // Both objects are equal, so the drag that is begun below can end in a merge on 02.
  Put("01", 0, 0);
  Put("02", 0, 0);
  // Lifting 01 does not free it: a purchase now takes 03.
  Down("01");
  ASSERT_NE(Dragged(), nullptr);
  EXPECT_TRUE(button->IsInteractable());
  // Shown again, as the screens do: it checks at once, or it would sell at price 0.
  engine->Find("Buy")->SetActive(false);
  engine->Find("Buy")->SetActive(true);
  // The pointer is still down here, so the purchase happens in the middle of the drag.
  Buy();
  EXPECT_NE(On(H("03")), nullptr);
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), 1000 - 10);  // the real price, not 0
  EXPECT_FALSE(button->IsInteractable());                   // full
  Hover("02");
  Up("02");  // the merge frees 01 and the button comes on when it lands
  EXPECT_EQ(On(H("01")), nullptr);
  // The 990 left still pays the next price of 20, so a free holder was all the button was waiting
  // for.
  EXPECT_TRUE(button->IsInteractable());
}

}  // namespace
