/*
 * Replaces the panel's finished money text with a rising number for a short while, then puts that
 * text back. The panel event only sets pending_; the next Update reads the saved total, keeps the
 * label's text and starts the count. Start must have read the opening total before that, since the
 * count runs from it.
 */
#include "game/juice/RewardCountUp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/Data.h"
#include "game/core/Morvik.h"
#include "game/juice/EffectPool.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"

namespace game {

void RewardCountUp::OnEnable() {
  shown_ = LevelCompletedPanel::OnLevelCompletedPanelShown.Subscribe([this] { Shown(); });
}

void RewardCountUp::OnDisable() { shown_.Disconnect(); }

void RewardCountUp::Start() {
  from_ = Data::Prefs().GetFloat(Data::TotalCurrency, 0);
  final_.reserve(32);
}

void RewardCountUp::Shown() {
  // The screen writes its label after raising the event: count from the next frame.
  pending_ = true;
  if (confetti.IsSet()) {
    eng::GameObject* cam = GetEngine().FindWithTag("MainCamera");
    if (cam) {
      const eng::Transform& t = cam->GetTransform();
      EffectPool::Play(confetti.name, t.Position() + t.Forward() * confettiDistance - t.Up() * 2.0f);
    }
  }
}

void RewardCountUp::Update() {
  if (!pending_ && age_ < 0) return;
  LevelCompletedPanel* panel = PanelManager::GetPanel<LevelCompletedPanel>();
  eng::Text* label = panel ? panel->collectableText.get() : nullptr;
  if (pending_) {
    pending_ = false;
    to_ = Data::Prefs().GetFloat(Data::TotalCurrency, 0);
    // Nothing to count when the total has not grown or duration is not positive; the label keeps
    // its text, and the later division by duration is never reached.
    if (!label || !(to_ > from_) || !(duration > 0)) return;
    final_ = label->text;
    age_ = 0;
  }
  if (age_ < 0) return;
  if (!label || !label->gameObject()->ActiveInHierarchy()) {
    age_ = -1;
    return;
  }
  age_ += GetEngine().GetTime().deltaTime;
  const float k = std::min(1.0f, age_ / duration);
  if (k >= 1) {
    label->text = final_;
    age_ = -1;
    // The next count begins from the total just shown.
    from_ = to_;
    return;
  }
  // Fast at first, settling on the total.
  const float shown = from_ + (to_ - from_) * (1 - (1 - k) * (1 - k) * (1 - k));
  // Rounded down so no fraction shows: from 100 to 200, halfway through the time, the curve gives
  // 187.5 and the label reads from 187.
  label->text = Morvik::ConvertNumberToString(std::floor(shown), false);
}

}  // namespace game
