#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class GameObject;
}

namespace game {

// The saved keys of a runner merge holder and its base light: the light
// number its name begins with is outside data (content and the store name
// holders), so it is read defensively.
class RunnerHolderRecord {
 public:
  // The 1-based light number written by the name's first two characters;
  // none unless both are decimal digits and the number is at least 1.
  [[nodiscard]] static std::optional<int> LightNumber(std::string_view holderName);
  // The key of the holder's base mark.
  [[nodiscard]] static std::string BaseKey(const std::string& holderName) { return holderName + "0"; }
  // The key of a type's equipped level: "IngameWeapon" for type 0, "IngameMetal" for type 1.
  [[nodiscard]] static const std::string& EquippedKey(int type);

  // Why the holder has no light under grid (its name without a number, or a
  // number past grid's children); empty when it has one.
  [[nodiscard]] static std::string LightFault(const eng::GameObject* grid, const std::string& holderName);
  // Switches the holder's light, child n - 1 of grid. A name without a
  // number or a number without a light is one error line naming the holder.
  static void SetLight(eng::GameObject* grid, const std::string& holderName, bool on);
};

}  // namespace game
