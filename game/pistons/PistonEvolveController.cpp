/*
 * Tracks the hits on one piston and sends it off when its gears are complete. This object's
 * children are the variants, and child 0 of a variant is the stack of gear rows. GearFiller walks
 * that stack with two 0-based cursors: index is the row and gearIndex the next gear to light in
 * it. When the last row is done it sets isGearFull and calls Movement on the parent's
 * PistonMovementManager.
 */
#include "game/pistons/PistonEvolveController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/world/Animator.h"
#include "game/core/Data.h"
#include "game/pistons/PistonMovementManager.h"

namespace game {

namespace {

// The variant the saved progress asks for; a save beyond the variants the
// piston has shows its last one rather than nothing.
eng::GameObject* VariantFor(const eng::GameObject& evolve, int wanted) {
  // Null comes back only when there are no children. With three variants, a wanted 5 gives child 2
  // and a wanted -1 gives child 0.
  if (evolve.ChildCount() == 0) return nullptr;
  if (wanted < 0) wanted = 0;
  if (size_t(wanted) >= evolve.ChildCount()) wanted = int(evolve.ChildCount()) - 1;
  return evolve.GetChild(size_t(wanted));
}

}  // namespace

void PistonEvolveController::VisitFields(eng::FieldVisitor& v) {
  v.Field("currentLevel", currentLevel);
  v.Field("index", index);
  v.Field("isGearFull", isGearFull);
  v.Field("gearIndex", gearIndex);
}

void PistonEvolveController::Start() { PistonActivater(Data::Prefs().GetInt(Data::CurrentCharacter, 0)); }

void PistonEvolveController::PistonActivater(int variant) {
  eng::GameObject* go = gameObject();
  if (go->ChildCount() == 0) {
    eng::Log::Error("Piston " + go->Path() + " has no variants to show.");
    return;
  }
  eng::GameObject* shown = VariantFor(*go, variant);
  // The requested number is checked again because VariantFor has already clamped it silently. The
  // child count test above guarantees that shown is not null here.
  if (variant < 0 || size_t(variant) >= go->ChildCount())
    eng::Log::Error("Piston " + go->Path() + " has no variant " + std::to_string(variant) + "; showing " +
                    shown->Name() + ".");
  // Child 0 is switched off first since it may also be the variant to show.
  go->GetChild(0)->SetActive(false);
  shown->SetActive(true);
}

void PistonEvolveController::ChangeText(int level) {
  // The label hangs under the parent, beside this object's branch, so a piston without one keeps
  // counting and simply shows no number.
  eng::GameObject* piston = gameObject()->Parent();
  eng::GameObject* label = piston ? piston->Find("#1/#0") : nullptr;
  eng::Text* text = label ? label->GetComponent<eng::Text>() : nullptr;
  if (!text) return;
  text->text = std::to_string(level) + "HP";
}

void PistonEvolveController::AddLevel(float power) {
  currentLevel += power;
  ChangeText(int(currentLevel));
}

void PistonEvolveController::GearFiller(float damage) {
  if (isGearFull) return;
  // Uses the same preference and clamping as Start, so the gears light up on the variant that is
  // on show.
  eng::GameObject* variant = VariantFor(*gameObject(), Data::Prefs().GetInt(Data::CurrentCharacter, 0));
  eng::GameObject* stack = variant ? variant->GetChild(0) : nullptr;
  eng::GameObject* row = stack ? stack->GetChild(size_t(index)) : nullptr;
  if (!row) {
    eng::Log::Error("Piston " + gameObject()->Path() + " has no gear row " + std::to_string(index) + ".");
    return;
  }
  const int n = int(row->ChildCount());
  const int rows = int(stack->ChildCount());
  // In a row of five gears, four hits pass through here with gearIndex 0 to 3. The fifth takes the
  // next branch, which lights gear 4 and moves on to the following row.
  if (gearIndex < n - 1) {
    row->GetChild(size_t(gearIndex))->SetActive(true);
    if (auto* anim = variant->GetComponent<eng::Animator>())
      anim->SetFloat("Speed", anim->GetFloat("Speed") + 0.5f);
    ++gearIndex;
    currentLevel += damage;
    ChangeText(int(currentLevel));
  } else if (gearIndex == n - 1) {
    row->GetChild(size_t(gearIndex))->SetActive(true);
    gearIndex = 0;
    ++index;
    const std::string message = std::to_string(index) + " " + std::to_string(rows);
    eng::Log::Info(message);
    // index has already moved on, so with three rows the value 3 means the stack is full.
    if (index > rows - 1) {
      eng::Log::Info(message);
      isGearFull = true;
      eng::GameObject* piston = gameObject()->Parent();
      auto* movement = piston ? piston->GetComponent<PistonMovementManager>() : nullptr;
      if (movement)
        movement->Movement();
      else
        eng::Log::Error("Piston " + gameObject()->Path() +
                        " is full but has no PistonMovementManager above it.");
    } else {
      // Switches the next row on ahead of time; its gears are lit by the hits that follow.
      stack->GetChild(size_t(index))->SetActive(true);
    }
  } else if (n == 0) {
    eng::Log::Error("Piston " + gameObject()->Path() + " has no gears in row " + std::to_string(index) + ".");
  }
}

}  // namespace game
