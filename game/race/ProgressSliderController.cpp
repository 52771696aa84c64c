/*
 * Shows the saved progress on the Image of child 0 and animates it one step further at each
 * enable. Awake puts the saved fill and the pictures in place, and Fill moves the bar on to the
 * saved value plus one step. The new value reaches the prefs only in the completion callback, once
 * the fill has arrived.
 */
#include "game/race/ProgressSliderController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "game/core/Data.h"

namespace game {

void ProgressSliderController::VisitFields(eng::FieldVisitor& v) { v.Field("sprites", sprites); }

void ProgressSliderController::Awake() { SetSprites(); }

void ProgressSliderController::OnEnable() { Fill(); }

void ProgressSliderController::OnDisable() {
  // Hidden before the fill arrived: nothing is saved, and the next showing
  // fills from the saved value again, so no quarter is counted twice.
  if (eng::TweenService* tweens = eng::TweenService::Current())
    if (eng::Image* bar = Bar()) tweens->KillAll(bar);
}

eng::Image* ProgressSliderController::Bar() const {
  eng::GameObject* child = gameObject()->GetChild(0);
  return child ? child->GetComponent<eng::Image>() : nullptr;
}

void ProgressSliderController::SetSprites() {
  eng::Store& prefs = Data::Prefs();
  eng::Image* bar = Bar();
  if (!bar)
    eng::Log::Error("ProgressSliderController " + gameObject()->Path() + ": child 0 has no Image to fill");
  if (sprites.empty()) {
    eng::Log::Error("ProgressSliderController " + gameObject()->Path() + ": no sprites; the pictures stay");
  } else {
    // Past the last picture the last one stays on show.
    const int level = prefs.GetInt(Data::PistonLevel, 1);
    // Level 1 maps to index 0; with 4 sprites, level 6 gives 5, clamped to 3. The empty check
    // above keeps the upper bound from being -1.
    const size_t index = size_t(std::clamp(Data::Plus(level, -1), 0, int(sprites.size()) - 1));
    if (auto* own = gameObject()->GetComponent<eng::Image>()) own->SetSprite(sprites[index]);
    if (bar) bar->SetSprite(sprites[index]);
  }
  if (bar) bar->SetFillAmount(prefs.GetFloat(Data::ProgressPercentage, 0));
}

void ProgressSliderController::Fill() {
  eng::Image* bar = Bar();
  if (!bar) return;
  // A saved 0.5 aims at 0.75, and a saved 0.75 aims at 1.
  const float target = std::clamp(Data::Prefs().GetFloat(Data::ProgressPercentage, 0) + kStep, 0.0f, 1.0f);
  auto done = [this] {
    eng::Image* b = Bar();
    if (!b) return;
    eng::Store& prefs = Data::Prefs();
    const float fill = b->GetFillAmount();
    // Quarters have no rounding error in a float, so four steps from 0 add up to exactly 1; then
    // the progress restarts at 0 and the piston level rises by one.
    if (fill != 1) {
      prefs.SetFloat(Data::ProgressPercentage, fill);
    } else {
      prefs.SetFloat(Data::ProgressPercentage, 0);
      prefs.SetInt(Data::PistonLevel, Data::Plus(prefs.GetInt(Data::PistonLevel, 1), 1));
    }
    prefs.Save();
  };
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) {
    bar->SetFillAmount(target);
    done();
    return;
  }
  // Ends a fill still running, so that two tweens do not drive the same bar.
  tweens->KillAll(bar);
  tweens->Float<&eng::Image::GetFillAmount, &eng::Image::SetFillAmount>(bar, target, kFillTime)
      .OnComplete(done);
}

}  // namespace game
