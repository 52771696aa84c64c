#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class GameObject;
}

namespace game {

// The saved form of a runner merge holder: its contents as the pair
// (object type + 1, version + 1), (0, 0) when empty, and the base light
// number its name begins with. The store is outside data, so both are read
// defensively.
class RunnerHolderRecord {
 public:
  static constexpr int kTypes = 2;
  static constexpr int kVersions = 6;

  enum class Kind { Empty, Object, Invalid };
  struct Contents {
    Kind kind = Kind::Empty;
    int type = 0;     // 0 or 1 when kind is Object
    int version = 0;  // 0 to 5 when kind is Object
  };

  [[nodiscard]] static glm::vec2 Encode(int type, int version) {
    return {float(type + 1), float(version + 1)};
  }
  // (0, 0) is empty; a whole type 1 or 2 with a whole version 1 to 6 is an
  // object; anything else is invalid.
  [[nodiscard]] static Contents Decode(glm::vec2 pair);
  // The 1-based light number written by the name's first two characters;
  // none unless both are decimal digits and the number is at least 1.
  [[nodiscard]] static std::optional<int> LightNumber(std::string_view holderName);
  // The key of the holder's base mark.
  [[nodiscard]] static std::string BaseKey(const std::string& holderName) { return holderName + "0"; }
  // The key of a type's equipped level: "IngameWeapon" for type 0, "IngameMetal" for type 1.
  [[nodiscard]] static const std::string& EquippedKey(int type);

  // Switches the holder's light, child n - 1 of grid. A name without a
  // number or a number without a light is one error line naming the holder.
  static void SetLight(eng::GameObject* grid, const std::string& holderName, bool on);
};

}  // namespace game
