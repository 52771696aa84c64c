/*
 * Runs a fixed ring of text labels through a two-part flight. Awake builds them inactive, ShowGate
 * takes the next one, fills it in and sets its age to 0, and Update moves it along until it rests
 * again at age -1. Age is the shared state that ShowGate, Update and Flying all go by. The static
 * Gate reaches the scene's instance and does nothing without one.
 */
#include "game/juice/FloatingLabels.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Camera.h"
#include "game/core/Morvik.h"

namespace game {

namespace {
float EaseOut(float t) { return 1 - (1 - t) * (1 - t); }
float EaseIn(float t) { return t * t; }
}  // namespace

void FloatingLabels::Awake() {
  Singleton::Awake();
  if (IsDuplicate()) return;
  labels_.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    eng::GameObject* go = GetEngine().CreateObject("Label" + std::to_string(i), gameObject());
    auto* text = go->AddComponent<eng::Text>();
    text->fontSize = fontSize;
    text->outline = outline;
    text->text.reserve(32);  // the longest label fits without growing
    go->SetActive(false);
    labels_.push_back({text});
  }
}

void FloatingLabels::ShowGate(GateBuffType type, float amount, glm::vec3 at) {
  if (labels_.empty()) return;
  Label& l = labels_[next_];
  // The turn moves on before the label is checked, so one whose text is gone costs a single call
  // and does not block the ring.
  next_ = (next_ + 1) % labels_.size();
  eng::Text* text = l.text.get();
  if (!text) return;
  const auto& names = eng::EnumTraits<GateBuffType>::names;
  const size_t i = size_t(type);
  // Zero counts as a gain: it gets the plus sign here and the positive color below.
  text->text.assign(amount >= 0 ? "+" : "");
  text->text += Morvik::ConvertNumberToString(amount, false);
  text->text += ' ';
  // A type beyond the names table leaves the number standing without a word.
  if (i < std::size(names))
    for (char c : names[i]) {
      // "FireRate" -> "FIRE RATE"
      if (std::isupper(static_cast<unsigned char>(c)) && c != names[i].front()) text->text += ' ';
      text->text += char(std::toupper(static_cast<unsigned char>(c)));
    }
  l.color = amount >= 0 ? positiveColor : negativeColor;
  text->color = l.color;
  l.start = at + glm::vec3(0, 3.6f, 0);
  l.age = 0;
  eng::GameObject* go = text->gameObject();
  go->GetTransform().SetPosition(l.start);
  go->GetTransform().SetLocalScale(glm::vec3(0.6f));
  go->SetActive(true);
}

void FloatingLabels::Gate(GateBuffType type, float amount, glm::vec3 at) {
  if (FloatingLabels* labels = instance.get()) labels->ShowGate(type, amount, at);
}

int FloatingLabels::Flying() const {
  return int(std::count_if(labels_.begin(), labels_.end(), [](const Label& l) { return l.age >= 0; }));
}

void FloatingLabels::Update() {
  const float dt = GetEngine().GetTime().deltaTime;
  eng::GameObject* camObject = GetEngine().FindWithTag("MainCamera");
  const eng::Camera* cam = camObject ? camObject->GetComponent<eng::Camera>() : nullptr;
  for (Label& l : labels_) {
    if (l.age < 0) continue;
    eng::Text* text = l.text.get();
    if (!text) continue;
    eng::Transform& t = text->gameObject()->GetTransform();
    l.age += dt;
    const glm::vec3 top = l.start + glm::vec3(0, rise, 0);
    if (l.age < riseTime) {
      // With the default times, age 0.225 is half the rise; easing turns that into 0.75, so the
      // label is already 1.125 of its 1.5 units up.
      const float k = EaseOut(l.age / std::max(riseTime, 1e-3f));
      t.SetPosition(glm::mix(l.start, top, k));
      // A pop past full size and back.
      t.SetLocalScale(glm::vec3(0.6f + 0.6f * k - 0.2f * k * k));
      continue;
    }
    // Capped at 1 so that a long frame cannot carry the label past its end point; the floor on
    // flyTime avoids dividing by zero.
    const float k = std::min(1.0f, (l.age - riseTime) / std::max(flyTime, 1e-3f));
    glm::vec3 end = top;
    // The end point is worked out anew each frame, because the camera may have moved. Without a
    // camera it stays at the top of the rise, and the label shrinks and fades there.
    if (cam) {
      const eng::Ray ray = cam->ScreenPointToRay(hudPoint * cam->ScreenSize());
      end = ray.origin + ray.direction * hudDistance;
    }
    t.SetPosition(glm::mix(top, end, EaseIn(k)));
    t.SetLocalScale(glm::vec3(1.0f - 0.75f * k));
    // Fades from the stored color, not from the text's current one; otherwise each frame would
    // multiply an already reduced alpha.
    text->color = glm::vec4(glm::vec3(l.color), l.color.a * (1 - EaseIn(k)));
    if (k >= 1) {
      l.age = -1;
      text->gameObject()->SetActive(false);
    }
  }
}

}  // namespace game
