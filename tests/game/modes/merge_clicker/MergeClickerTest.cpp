/*
 * Plays the merge clicker level and checks its rules for slots, merging, speed-up, income and
 * saving. Most tests start with Play, place balls with MakeBalls or the add button, step an exact
 * number of frames and then read the mode's lists, the store and the log. The ten slots, the money
 * and the saved row are shared by buying, merging and restarting, so a test often checks one
 * through another. Many expectations depend on frame counts at 60 per second, including the two
 * frames used by each Press.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/modes/merge_clicker/BallController.h"
#include "tests/game/modes/merge_clicker/ClickerFixture.h"

using game::BallController;
using game::MergeClickerGameController;
using Levels = BallController::BallLevels;

namespace {

// Table tests call Fresh for each case, so upgrade levels, money and saved balls from one case
// cannot reach the next.
struct Clicker : game::test::ClickerFixture {
  // A fresh store: each case of a table starts as a first install.
  void Fresh(float money = 10000) {
    // The run ends before its save folder is deleted, because the engine has the store file open
    // in there. The log is cleared as well, so that ErrorCount covers the current case alone.
    Teardown();
    std::filesystem::remove_all(dir / "save");
    eng::Log::Clear();
    Play(money);
  }
  // Index 0 is the ball that has been longest in that level's list. A merge takes balls out of the
  // list, so a test that follows a merging pair fetches its references first.
  BallController& Ball(Levels level, size_t i) { return *Mode().ballsInGame[size_t(level)][i]; }
  static void ExpectNear(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
  }
};

constexpr glm::vec3 kMergePoint = MergeClickerGameController::kMergePoint;

}  // namespace

// Slots lie 0.5 apart starting at x = -2.0, so the tenth is at -2.0 + 9 * 0.5 = 2.5. The saved
// upgrade level starts at 1 and goes up by one with each purchase, which makes it 11 after ten.
TEST_F(Clicker, SlotsFillFromTheLeftAndAFullRowNeitherBuysNorPays) {
  Play();
  for (int i = 0; i < 10; ++i) Press(kAdd);
  ASSERT_EQ(Counts()[0], 10u);
  ExpectNear(Ball(Levels::one, 0).GetBallMovementPos(), {-2.0f, 0.5f, 0});
  ExpectNear(Ball(Levels::one, 9).GetBallMovementPos(), {2.5f, 0.5f, 0});
  EXPECT_NEAR(Ball(Levels::one, 0).transform().Position().x, -2.0f, 1e-4f);
  EXPECT_EQ(engine->GetStore().GetInt("AddBallLevel", 1), 11);
  EXPECT_FALSE(Enabled(kAdd));
  EXPECT_EQ(ErrorCount(), 0) << Errors();

  // A purchase forced past the disabled look makes nothing and charges nothing.
  const float money = Money();
  // Calling Upgrade directly goes round the button's interactable check. The refusal is expected
  // to leave one error line and to keep money, level and ball count as they were.
  Button(kAdd).Upgrade();
  Frames(2);
  EXPECT_EQ(Counts()[0], 10u);
  EXPECT_EQ(Money(), money);
  EXPECT_EQ(engine->GetStore().GetInt("AddBallLevel", 1), 11);
  EXPECT_EQ(ErrorCount(), 1) << Errors();
  // A merge frees a slot and the add button comes back.
  Press(kMerge);
  // Half a second of flight is 30 frames, so 40 are enough for the pair to become one ball and
  // leave nine in the row.
  Frames(40);
  EXPECT_TRUE(Enabled(kAdd));
}

// Levels are searched from the lowest up, and the order in which the balls were made does not
// matter across levels. Level five has nothing above it, so two fives never count as a pair. In
// the first case the two ones become a two, which joins the two already there and gives three
// twos.
TEST_F(Clicker, MergeTakesTheOldestPairOfTheLowestLevelThatHasTwo) {
  struct Case {
    const char* name;
    std::vector<Levels> balls;
    bool mergeEnabled;
    std::array<size_t, 5> after;
  };
  const Case cases[] = {
      {"two twos and two ones: the ones",
       {Levels::two, Levels::two, Levels::one, Levels::one},
       true,
       {0, 3, 0, 0, 0}},
      {"two fives only: nothing", {Levels::five, Levels::five}, false, {0, 0, 0, 0, 2}},
      {"two fives and two threes: the threes",
       {Levels::five, Levels::three, Levels::five, Levels::three},
       true,
       {0, 0, 0, 1, 2}},
      {"one of each: nothing",
       {Levels::one, Levels::two, Levels::three, Levels::four, Levels::five},
       false,
       {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    MakeBalls(c.balls);
    EXPECT_EQ(Enabled(kMerge), c.mergeEnabled);
    EXPECT_EQ(Mode().CanMerge(), c.mergeEnabled);
    const float money = Money();
    // Upgrade is called even where the button is off, to show that the charge and the saved merge
    // level depend on a merge having started.
    Button(kMerge).Upgrade();  // forced: pays only when a merge started
    Frames(40);
    EXPECT_EQ(Counts(), c.after);
    EXPECT_EQ(Money() < money, c.mergeEnabled);
    EXPECT_EQ(engine->GetStore().GetInt("MergeLevel", 1), c.mergeEnabled ? 2 : 1);
    EXPECT_EQ(ErrorCount(), 0) << Errors();
  }
}

// Three ones take the slots at -2.0, -1.5 and -1.0. The merged ball goes to the second one's slot
// at -1.5, and -2.0 becomes the next slot to be filled.
TEST_F(Clicker, MergedBallFliesToTheSecondSlotAndTheFirstSlotIsTakenNext) {
  Play();
  MakeBalls({Levels::one, Levels::one, Levels::one});
  BallController& first = Ball(Levels::one, 0);
  BallController& second = Ball(Levels::one, 1);
  // Start points are taken before the merge moves the balls; the halfway check below is measured
  // from them.
  const glm::vec3 from1 = first.transform().Position(), from2 = second.transform().Position();
  int raised = 0;
  auto sub = MergeClickerGameController::OnUpgradeButtonPressedCompleted.Subscribe([&] { ++raised; });
  ASSERT_TRUE(Mode().MergeBalls());
  // The pair leaves the list as soon as the merge starts, long before it lands, so the same balls
  // cannot be picked again.
  EXPECT_EQ(Counts()[0], 1u);
  // A press while the pair flies changes nothing of the flight: linear, 0.5 s.
  Press(kPress);
  // Two frames of the press plus 13 make 15, which is 0.25 s or half of the flight, so each ball
  // is at the midpoint between its start and the merge point.
  Frames(13);
  ExpectNear(first.transform().Position(), (from1 + kMergePoint) * 0.5f);
  ExpectNear(second.transform().Position(), (from2 + kMergePoint) * 0.5f);
  EXPECT_EQ(raised, 0);
  // This brings the total to 31 frames, one past the 30 of the flight, so the merged ball exists
  // and has only just set out for its slot.
  Frames(16);
  ASSERT_EQ(Counts()[1], 1u);
  EXPECT_EQ(raised, 2);  // once for the new ball, once for the merge
  BallController& merged = Ball(Levels::two, 0);
  ExpectNear(merged.GetBallMovementPos(), {-1.5f, 0.5f, 0});
  EXPECT_FALSE(merged.ballMovement.IsActive());  // flying, not bouncing yet
  Frames(31);
  EXPECT_TRUE(merged.ballMovement.IsActive());
  EXPECT_NEAR(merged.transform().Position().x, -1.5f, 1e-3f);
  BallController* next = Mode().CreateBall(Levels::one, 0, 0, 0);
  ASSERT_NE(next, nullptr);
  ExpectNear(next->GetBallMovementPos(), {-2.0f, 0.5f, 0});
}

// Presses come 60 frames apart, two in Press and 58 after it. The third falls two seconds after
// the first, so the speed-up lasts beyond it only because each press starts the two seconds again.
TEST_F(Clicker, PressesKeepBouncesDoubledUntilTwoSecondsAfterTheLast) {
  Play();
  MakeBalls({Levels::one, Levels::two});
  // Reads the first ball of each level, so the ball made later, second among the ones, is not
  // included and is checked by itself.
  auto scales = [&] {
    return std::vector<float>{Ball(Levels::one, 0).ballMovement.TimeScale(),
                              Ball(Levels::two, 0).ballMovement.TimeScale()};
  };
  for (int press = 0; press < 3; ++press) {
    Press(kPress);  // two frames
    EXPECT_THAT(scales(), testing::Each(2.0f));
    if (press < 2) Frames(58);
  }
  // A ball made during the speed-up bounces at normal speed.
  BallController* late = Mode().CreateBall(Levels::one, 0, 0, 0);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->ballMovement.TimeScale(), 1.0f);
  Frames(110);  // 1.87 s after the last press
  EXPECT_THAT(scales(), testing::Each(2.0f));
  Frames(10);  // 2.03 s
  EXPECT_THAT(scales(), testing::Each(1.0f));

  std::vector<std::string> lines;
  for (auto& l : eng::Log::Lines())
    if (l.text == "Screen Pressed") lines.push_back(l.text);
  EXPECT_EQ(lines.size(), 3u);
  size_t sounds = 0;
  // The comparison counts as 1 or 0, so this adds up the plays of that one clip.
  for (auto& p : audioBackend.Plays()) sounds += p.Clip() == "ScreenPressedClip";
  EXPECT_EQ(sounds, 3u);
}

// On a fresh store the first ball costs 10 and the first merge 20. Adding also needs a free slot,
// and merging needs two balls of one level below five.
TEST_F(Clicker, ButtonsFollowMoneyFreeSlotsAndPairs) {
  struct Case {
    const char* name;
    float money;
    std::vector<Levels> balls;
    bool add, merge;
  };
  // Two of each level fill all ten slots, so adding is off, while the pairs from one to four can
  // still merge.
  const std::vector<Levels> nineAndAPair = {Levels::one,  Levels::one,  Levels::two,   Levels::three,
                                            Levels::four, Levels::five, Levels::three, Levels::five,
                                            Levels::four, Levels::two};
  // One of each level takes five of the ten slots, which leaves room to add but no pair to merge.
  const std::vector<Levels> tenSingles = {Levels::one, Levels::two, Levels::three, Levels::four,
                                          Levels::five};
  const Case cases[] = {
      {"no money", 0, {Levels::one, Levels::one}, false, false},
      {"exactly the add price", 10, {}, true, false},
      {"add price but a pair short of the merge price", 19, {Levels::one, Levels::one}, true, false},
      {"a pair and the money", 20, {Levels::one, Levels::one}, true, true},
      {"two different levels", 1000, {Levels::one, Levels::two}, true, false},
      {"two fives", 1000, {Levels::five, Levels::five}, true, false},
      {"a full row with pairs", 1000, nineAndAPair, false, true},
      {"five singles", 1000, tenSingles, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    MakeBalls(c.balls);
    // Money is set last and no frame runs before the checks, so bounce income cannot shift an
    // amount that sits right at a price.
    SetMoney(c.money);
    EXPECT_EQ(Enabled(kAdd), c.add);
    EXPECT_EQ(Enabled(kMerge), c.merge);
  }
}

// The saved row has one digit per slot from the left, 0 for empty and otherwise the ball's level.
// Four ones give 1111; merging the first two empties slot one and puts a two in slot two, hence
// 0211 and six zeros.
TEST_F(Clicker, BallsOnTheSlotsComeBackBouncingAfterARestartAndANewRun) {
  Play();
  for (int i = 0; i < 4; ++i) Press(kAdd);
  Press(kMerge);
  Frames(60);
  EXPECT_EQ(engine->GetStore().GetString(MergeClickerGameController::kBallsKey), "0211000000");
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(Counts(), (std::array<size_t, 5>{2, 1, 0, 0, 0}));
    EXPECT_NEAR(Ball(Levels::one, 0).transform().Position().x, -1.0f, 1e-4f);
    EXPECT_NEAR(Ball(Levels::one, 1).transform().Position().x, -0.5f, 1e-4f);
    EXPECT_NEAR(Ball(Levels::two, 0).transform().Position().x, -1.5f, 1e-4f);
    EXPECT_TRUE(Ball(Levels::two, 0).ballMovement.IsActive());
    EXPECT_EQ(Ball(Levels::two, 0).ballLevelText->text, "two");
    // Three of ten slots are taken, leaving seven. The free list is used from its back, so the
    // leftmost free slot has to be the last entry.
    ASSERT_EQ(Mode().availablePositions.size(), 7u);
    ExpectNear(Mode().availablePositions.back(), {-2.0f, 0.5f, 0});
    EXPECT_EQ(ErrorCount(), 0) << Errors();
  };
  Press("UI/ClickerGamePlayPanel/HUD/RetryButton");
  Frames(2);
  check("after the retry button");
  Boot();
  check("in a new run");
  EXPECT_EQ(engine->GetStore().GetString(MergeClickerGameController::kBallsKey), "0211000000");

  // A merge cut short by the end of the run is saved as done.
  SetMoney(1000);
  PressStart();
  Press(kMerge);
  // The new run starts while the pair is still in the air. The ones from slots three and four are
  // already saved as a two in slot four, which turns 0211 into 0202.
  Boot();
  EXPECT_EQ(Counts(), (std::array<size_t, 5>{0, 2, 0, 0, 0}));
  EXPECT_EQ(engine->GetStore().GetString(MergeClickerGameController::kBallsKey), "0202000000");
}

// A row is accepted only with exactly ten characters that are all valid digits. Anything else is
// dropped whole and reported once under its key, and the empty row must still take new balls.
TEST_F(Clicker, DamagedSavedSlotsStartAnEmptyRowWithOneLine) {
  for (const char* text : {"12", "00000000006", "000000000a", "00000000000", "\xff\xfe"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    Teardown();
    std::filesystem::remove_all(dir / "save");
    eng::Log::Clear();
    Boot({{MergeClickerGameController::kBallsKey, text}});
    EXPECT_EQ(Counts(), (std::array<size_t, 5>{}));
    EXPECT_EQ(ErrorCount(), 1) << Errors();
    EXPECT_NE(Errors().find("ClickerBalls"), std::string::npos) << Errors();
    EXPECT_NE(Mode().CreateBall(Levels::one, 0, 0, 0), nullptr);
  }
}

// A one earns 1 per bounce and a two earns 3. The listeners keep their own tally, which has to
// match the change in the saved total at the end.
TEST_F(Clicker, BouncesEarnTheirLevelsAmountPaidAsOneSumASecond) {
  Play(0);
  MakeBalls({Levels::one, Levels::one, Levels::two});
  float earned = 0;
  int bounces = 0, moneyChanges = 0;
  std::vector<eng::Connection> subs;
  for (auto& list : Mode().ballsInGame)
    for (auto& ball : list)
      subs.push_back(ball->OnBounceEnded.Subscribe([&](BallController& b) {
        ++bounces;
        earned += b.GetBallLevel() == Levels::one ? 1.0f : 3.0f;
      }));
  subs.push_back(game::GameController::OnTotalMoneyChanged.Subscribe([&] { ++moneyChanges; }));
  const float before = Money();
  Frames(600);
  const int quietBounces = bounces;
  EXPECT_GE(bounces, 27);
  // Ten seconds pass, so one payment a second allows at most ten money changes however many
  // bounces there are.
  EXPECT_LE(moneyChanges, 10);
  // Twice as fast, twice the income: 2 s pressed against 2 s not.
  bounces = 0;
  Frames(120);
  const int normal = bounces;
  bounces = 0;
  Press(kPress);
  // Together with the two frames of the press this is 120, the same span as the unpressed count
  // before it, and it ends as the speed-up does.
  Frames(118);
  EXPECT_EQ(bounces, 2 * normal);
  // What is earned but not yet paid goes with the scene into the saved total.
  Press("UI/ClickerGamePlayPanel/HUD/RetryButton");
  Frames(1);
  subs.clear();
  // Exact comparison works because both sides are sums of small whole numbers, which a float holds
  // without rounding.
  EXPECT_EQ(Money() - before, earned);
  EXPECT_GT(quietBounces, 0);
}

// Materials are looked up by level, so level three needs a third entry. With two entries the ball
// keeps its old material, still shows its new level as text, and logs one line naming itself and
// the level.
TEST_F(Clicker, BallWithTooFewMaterialsKeepsItsLookAndSaysSo) {
  Play();
  BallController* ball = Mode().CreateBall(Levels::one, 0, 0, 0);
  ASSERT_NE(ball, nullptr);
  auto* renderer = ball->gameObject()->GetComponentInChildren<eng::MeshRenderer>();
  eng::Material* look = renderer->GetMaterial(0);
  ball->ballMaterials.resize(2);
  // Passing the ball's own position keeps it on its slot while only the level changes.
  ball->BallCreated(ball->GetBallMovementPos(), Levels::three);
  EXPECT_EQ(renderer->GetMaterial(0), look);
  EXPECT_EQ(ball->ballLevelText->text, "three");
  ASSERT_EQ(ErrorCount(), 1);
  EXPECT_THAT(Errors(), testing::HasSubstr("Ball"));
  EXPECT_THAT(Errors(), testing::HasSubstr("level three"));
  // With the list whole, each level shows its own material.
  ball->ballMaterials.clear();
  for (const char* m : {"BallOne", "BallTwo", "BallThree", "BallFour", "BallFive"})
    ball->ballMaterials.emplace_back(dynamic_cast<eng::Material*>(content->FindAsset(m)));
  ball->BallCreated(ball->GetBallMovementPos(), Levels::four);
  EXPECT_EQ(renderer->GetMaterial(0)->Name(), "BallFour");
}
