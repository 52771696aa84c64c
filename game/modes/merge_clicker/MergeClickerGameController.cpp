/*
 * Runs the level around two records: ballsInGame lists the balls by level, and availablePositions
 * stacks the free slots. Creating a ball takes the top slot, and merging takes two balls off their
 * list, flies them to the merge point, gives both slots back and creates the next level there.
 * While they fly, merging_ stands in for the result so that a save made then already holds it.
 * Bounce income gathers in income_ and is paid out by Update, with the rest paid in OnDestroy.
 * Awake must fill the slots before Start restores the saved balls into them.
 */
#include "game/modes/merge_clicker/MergeClickerGameController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "game/core/Data.h"

namespace game {

using Levels = BallController::BallLevels;

void MergeClickerGameController::VisitFields(eng::FieldVisitor& v) {
  GameController::VisitFields(v);
  v.Field("ballPrefab", ballPrefab);
  v.Field("gameSpeed", gameSpeed);
  v.Field("screenPressedSound", screenPressedSound);
}

void MergeClickerGameController::Awake() {
  GameController::Awake();
  // A duplicate must leave the shared instance alone, so it stops before that and sets up no
  // slots.
  if (IsDuplicate()) return;
  instance = this;
  for (auto& list : ballsInGame) list.clear();
  availablePositions.clear();
  // Pushed from the right, so the leftmost slot is on top and taken first.
  for (int i = kSlotCount - 1; i >= 0; --i) availablePositions.push_back(SlotPosition(i));
}

void MergeClickerGameController::Start() {
  if (IsDuplicate()) return;
  RestoreBalls();
}

void MergeClickerGameController::Update() {
  incomeClock_ += GetEngine().GetTime().deltaTime;
  if (incomeClock_ < kIncomeSeconds) return;
  // Keeps the part beyond whole seconds: a clock at 2.3 goes on from 0.3. A long frame still pays
  // once, since income_ already holds the whole sum.
  incomeClock_ = std::fmod(incomeClock_, kIncomeSeconds);
  if (income_ <= 0) return;
  const float amount = income_;
  // Cleared before the call, so income added during it would wait for the next payment and not be
  // wiped.
  income_ = 0;
  SetCollectable(amount);
}

void MergeClickerGameController::OnDestroy() {
  // Earned before the scene went: paid, not lost.
  if (!IsDuplicate() && income_ > 0) {
    const float amount = income_;
    income_ = 0;
    SetCollectable(amount);
  }
  GameController::OnDestroy();
}

int MergeClickerGameController::SlotIndex(glm::vec3 slot) {
  // Slots are 0.5 apart, so x = -0.5 gives (-0.5 + 2) / 0.5 = 3. Rounding absorbs small float
  // errors, which lets positions be matched by index and not by exact equality.
  return int(std::lround((slot.x - SlotPosition(0).x) / 0.5f));
}

BallController* MergeClickerGameController::CreateBall(Levels ballLevel, float xPos, float yPos, float zPos) {
  if (availablePositions.empty()) {
    eng::Log::Error("MergeClickerGameController: every slot holds a ball; no " +
                    std::string(BallController::LevelName(ballLevel)) + " ball made");
    return nullptr;
  }
  // The slot is only read here and popped once the ball exists, so a failed MakeBall leaves it
  // free.
  const glm::vec3 slot = availablePositions.back();
  BallController* ball =
      MakeBall(ballLevel, ballLevel == Levels::one ? slot : glm::vec3(xPos, yPos, zPos), slot);
  if (!ball) return nullptr;
  availablePositions.pop_back();
  if (ballLevel == Levels::one) {
    ball->StartBallMovement(gameSpeed);
  } else if (auto* tweens = eng::TweenService::Current()) {
    // The tween dies with the ball, so neither pointer outlives it.
    tweens->Move(ball->transform(), slot, kMergeSeconds)
        .SetEase(eng::Ease::Linear)
        .OnComplete([this, ball] { ball->StartBallMovement(gameSpeed); })
        .SetOwner(this);
  } else {
    ball->transform().SetPosition(slot);
    ball->StartBallMovement(gameSpeed);
  }
  SaveBalls();
  OnUpgradeButtonPressedCompleted.Raise();
  return ball;
}

BallController* MergeClickerGameController::MakeBall(Levels level, glm::vec3 at, glm::vec3 slot) {
  if (!ballPrefab.IsSet()) {
    eng::Log::Error("MergeClickerGameController " + gameObject()->Path() + ": no ballPrefab; no ball made");
    return nullptr;
  }
  eng::GameObject* go = GetEngine().Instantiate(ballPrefab.name, at, glm::quat(1, 0, 0, 0));
  if (!go) return nullptr;
  auto* ball = go->GetComponent<BallController>();
  if (!ball) {
    eng::Log::Error("MergeClickerGameController: ballPrefab \"" + ballPrefab.name +
                    "\" has no BallController; no ball made");
    GetEngine().Destroy(go);
    return nullptr;
  }
  ballsInGame[size_t(level)].emplace_back(ball);
  ball->BallCreated(slot, level);
  return ball;
}

bool MergeClickerGameController::CanMerge() const {
  // Stops before level five, which has no next level to merge into.
  for (int i = int(Levels::one); i < int(Levels::five); ++i)
    if (ballsInGame[size_t(i)].size() > 1) return true;
  return false;
}

bool MergeClickerGameController::MergeBalls() {
  for (int i = int(Levels::one); i < int(Levels::five); ++i) {
    auto& list = ballsInGame[size_t(i)];
    if (list.size() < 2) continue;
    eng::Ref<BallController> first = list[0], second = list[1];
    // Off the list at once, so a second press cannot pick the same balls and the speed-up does not
    // reach them. Their slots stay taken until FinishMerge.
    list.erase(list.begin(), list.begin() + 2);
    if (!first || !second) return false;  // gone with the scene
    first->StopBallMovement();
    second->StopBallMovement();
    // With level-one balls on the first two slots, the older one leftmost, the text goes from
    // "1100000000" to "0200000000". Quitting during the flight therefore keeps the merged ball.
    merging_.push_back({second->GetBallMovementPos(), Levels(i + 1)});
    SaveBalls();
    auto* tweens = eng::TweenService::Current();
    if (!tweens) {
      FinishMerge(first.get(), second.get());
      return true;
    }
    tweens->Move(first->transform(), kMergePoint, kMergeSeconds).SetEase(eng::Ease::Linear);
    // Both flights last equally long, so only the second carries the callback and the merge
    // finishes once.
    tweens->Move(second->transform(), kMergePoint, kMergeSeconds)
        .SetEase(eng::Ease::Linear)
        .OnComplete([this, first, s = second.get()] {
          if (first) FinishMerge(first.get(), s);
        })
        .SetOwner(this);
    return true;
  }
  return false;
}

void MergeClickerGameController::FinishMerge(BallController* first, BallController* second) {
  const glm::vec3 firstSlot = first->GetBallMovementPos(), secondSlot = second->GetBallMovementPos();
  const Levels merged = Levels(int(first->GetBallLevel()) + 1);
  // A slot belongs to one ball at a time, so the second ball's slot identifies this merge even
  // when several are in flight.
  auto it = std::find_if(merging_.begin(), merging_.end(),
                         [&](const Merge& m) { return SlotIndex(m.slot) == SlotIndex(secondSlot); });
  if (it != merging_.end()) merging_.erase(it);
  // The second's slot on top: the merged ball takes it, the first's is next.
  availablePositions.push_back(firstSlot);
  availablePositions.push_back(secondSlot);
  first->DestroyBall();
  second->DestroyBall();
  // Above level one, CreateBall uses the given point, so the new ball starts where the two met and
  // flies to the slot on top.
  CreateBall(merged, kMergePoint.x, kMergePoint.y, kMergePoint.z);
  // CreateBall raises this itself when it succeeds. Raising it here as well has the buttons check
  // again even if no ball was made, since slots were freed.
  OnUpgradeButtonPressedCompleted.Raise();
}

void MergeClickerGameController::OnScreenPressed() {
  eng::Log::Info("Screen Pressed");
  // A press during the speed-up restarts the two seconds; without the stop, the older routine
  // would end the new speed-up early.
  if (screenPressedCoroutine) StopRoutine(screenPressedCoroutine);
  screenPressedCoroutine = StartRoutine(ScreenPressedRoutine());
  if (screenPressedSound) screenPressedSound->Play(audioSource.get(), this);
}

eng::Routine MergeClickerGameController::ScreenPressedRoutine() {
  SetBounceTimeScale(2);
  co_await eng::WaitSeconds(kSpeedUpSeconds);
  SetBounceTimeScale(1);
  // Zero means no routine is waiting, so the next press has nothing to stop.
  screenPressedCoroutine = 0;
}

void MergeClickerGameController::SetBounceTimeScale(float scale) {
  // Only bounces: balls on their way to the merge point are in no list.
  for (auto& list : ballsInGame)
    for (auto& ball : list)
      if (ball) ball->ballMovement.SetTimeScale(scale);
}

void MergeClickerGameController::AddIncome(float amount) {
  // Drops zero, negative and non-finite amounts, as a single NaN would spoil the whole sum that
  // gets paid.
  if (std::isfinite(amount) && amount > 0) income_ += amount;
}

std::string MergeClickerGameController::SlotText() const {
  std::string text(kSlotCount, '0');
  auto put = [&](glm::vec3 slot, Levels level) {
    const int i = SlotIndex(slot);
    // Level four has the value 3 and is written as '4', which leaves '0' for a free slot.
    if (i >= 0 && i < kSlotCount) text[size_t(i)] = char('1' + int(level));
  };
  for (const auto& list : ballsInGame)
    for (const auto& ball : list)
      if (ball) put(ball->GetBallMovementPos(), ball->GetBallLevel());
  for (const Merge& m : merging_) put(m.slot, m.level);
  return text;
}

void MergeClickerGameController::SaveBalls() {
  eng::Store& s = Data::Prefs();
  s.SetString(kBallsKey, SlotText());
  s.Save();
}

void MergeClickerGameController::RestoreBalls() {
  const std::string text = Data::Prefs().GetString(kBallsKey);
  if (text.empty()) return;
  // The whole text is checked before any ball is made, so a bad one never restores half a level.
  const bool valid = text.size() == size_t(kSlotCount) &&
                     std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '5'; });
  if (!valid) {
    const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    eng::Log::Error(std::string("Saved \"") + kBallsKey + "\" is \"" + eng::ValidUtf8(shown) +
                    "\", not ten digits 0 to 5 (one per slot); the level starts with no balls");
    return;
  }
  for (int i = 0; i < kSlotCount; ++i) {
    if (text[size_t(i)] == '0') continue;
    const glm::vec3 slot = SlotPosition(i);
    // The reverse of SlotText: '3' minus '1' is 2, which is level three. The ball is made on its
    // slot, so it needs no flight.
    BallController* ball = MakeBall(Levels(text[size_t(i)] - '1'), slot, slot);
    if (!ball) return;  // the template is broken: one line is enough
    // Saved balls may leave gaps, so the slot is removed by index wherever it lies in the stack.
    // The remaining free slots keep their order, leftmost on top.
    std::erase_if(availablePositions, [&](glm::vec3 p) { return SlotIndex(p) == i; });
    ball->StartBallMovement(gameSpeed);
  }
  OnUpgradeButtonPressedCompleted.Raise();
}

}  // namespace game
