/*
 * Turns bounces into money. Awake subscribes to the ball on the same object, and each bounce end
 * looks up the amount for the ball's current level and adds it to the controller's running sum.
 */
#include "game/modes/merge_clicker/BallIncome.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/modes/merge_clicker/BallController.h"
#include "game/modes/merge_clicker/MergeClickerGameController.h"

namespace game {

void BallIncome::Awake() {
  auto* ball = gameObject()->GetComponent<BallController>();
  if (!ball) {
    eng::Log::Error("BallIncome on " + gameObject()->Path() +
                    " has no BallController beside it; it earns nothing");
    return;
  }
  bounceSub_ = ball->OnBounceEnded.Subscribe([this](BallController& b) { Bounced(b); });
}

void BallIncome::Bounced(const BallController& ball) {
  // Level three has the value 2, so it reads the third amount.
  const size_t level = size_t(ball.GetBallLevel());
  if (level >= amountPerLevel.size()) {
    // Bounces repeat endlessly, so the flag keeps a short list to one error line per ball.
    if (!reportedShortList_)
      eng::Log::Error("BallIncome on " + gameObject()->Path() + ": amountPerLevel has no amount for level " +
                      std::string(BallController::LevelName(ball.GetBallLevel())) + "; it earns nothing");
    reportedShortList_ = true;
    return;
  }
  // Without a controller the bounce earns nothing, and no error is logged.
  if (auto* mode = MergeClickerGameController::instance.get()) mode->AddIncome(amountPerLevel[level]);
}

}  // namespace game
