/*
 * Tints the gate's paint stamp and spray emitters with the colour of one material, chosen by level
 * when the gate starts, and gives each car that enters the buff for that level. Entry captures the
 * car and starts the sound; exit stops the sound and releases the car. A level without a usable
 * material is reported and leaves the tint alone, while the sign and the buff still use that
 * level.
 */
#include "game/makeover/PaintGateController.h"

#include "engine/scene/GameObject.h"
#include "engine/world/ParticleEffect.h"
#if __has_include("engine/world/PaintStamp.h")
#include "engine/world/PaintStamp.h"
#define CARRUNNER_HAS_PAINT_STAMP 1
#endif

namespace game {

void PaintGateController::VisitFields(eng::FieldVisitor& v) {
  v.Field("currentGateBuffType", currentGateBuffType);
  v.Field("speedImage", speedImage);
  v.Field("durationImage", durationImage);
  v.Field("paintLevel", paintLevel);
  v.Field("colors", colors);
  v.Field("isDoubleGate", isDoubleGate);
  v.Field("doubleGateManager", doubleGateManager);
}

void PaintGateController::Start() {
  FindDoubleGate();
  SetSignIcon("#6/#0/#0");
  // Testing for a level below 1 first keeps a negative number out of the size_t cast. With three
  // colors, level 3 reads colors[2] and level 4 is reported.
  if (paintLevel < 1 || size_t(paintLevel) > colors.size())
    ContentError("paintLevel " + std::to_string(paintLevel),
                 "is outside 1.." + std::to_string(colors.size()) + " (colors); the gate paints nothing.");
  else if (eng::Material* m = colors[size_t(paintLevel - 1)].get())
    SetColor(m->color);
  else
    ContentError("colors[" + std::to_string(paintLevel - 1) + "]",
                 "names no material; the gate paints nothing.");
  SetSignText("#6/#0/#0/#0", PlusLevel(paintLevel));
}

void PaintGateController::SetColor(glm::vec4 c) {
  if (eng::GameObject* stamp = Child("#5/#0", "paint stamp")) {
#ifdef CARRUNNER_HAS_PAINT_STAMP
    if (auto* s = stamp->GetComponent<eng::PaintStamp>())
      s->color = c;
    else
      ContentError("paint stamp " + stamp->Path(), "has no PaintStamp; the car keeps its colour.");
#else
    (void)stamp;
#endif
  }
  const char* sprays[] = {"#0/#0/#4/#0", "#0/#0/#4/#1", "#0/#0/#4/#2",
                          "#0/#0/#4/#3", "#0/#0/#4/#4", "#0/#0/#5/#0"};
  // A missing emitter is skipped, so the others still take the colour. The paths are child
  // indices: reordering the gate's children makes them point at other objects.
  for (const char* path : sprays) {
    eng::GameObject* go = Child(path, "spray emitter");
    if (!go) continue;
    if (auto* effect = go->GetComponent<eng::ParticleEffect>())
      effect->startColor = c;
    else
      ContentError("spray emitter " + go->Path(), "has no ParticleEffect.");
  }
}

void PaintGateController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* car = CarOf(other);
  if (!car) return;
  CaptureCar(car, Pulse::Medium, &RunnerGameController::paintGateSound, false);
  ApplyBuff(car, paintLevel);
}

void PaintGateController::OnTriggerExit(eng::Collider* other) {
  eng::GameObject* car = CarOf(other);
  if (!car) return;
  StopSound(&RunnerGameController::paintGateSound);
  ReleaseCar(car, false);
}

}  // namespace game
