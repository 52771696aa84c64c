#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/store/Store.h"

namespace game {

class UpgradeVariable;
class FloatVariable;

// Names of the saved progress keys and the two switch values.
struct Data {
  static inline const std::string Level = "Level";
  static inline const std::string TotalCurrency = "TotalCurrency";
  static inline const std::string SessionCurrency = "SessionCurrency";
  static inline const std::string Sound = "Sound";
  static inline const std::string Vibration = "Vibration";
  static inline const std::string Enabled = "Enabled";
  static inline const std::string Disabled = "Disabled";
  static inline const std::string HighestScore = "HighestScore";
  static inline const std::string CurrentCharacter = "CurrentCharacter";
  static inline const std::string Version = "Version";
  static inline const std::string Amount = "Amount";
  static inline const std::string AppTrackingTransparencyShown = "AppTrackingTransparencyShown";
  static inline const std::string HighscoreZPos = "HighscoreZPos";
  static inline const std::string ObjectType1 = "ObjectType1";
  static inline const std::string ObjectType2 = "ObjectType2";
  static inline const std::string IngameWeapon = "IngameWeapon";
  static inline const std::string IngameMetal = "IngameMetal";
  static inline const std::string IngameObjectSaved = "IngameObjectSaved";
  static inline const std::string Rank = "Rank";
  static inline const std::string PistonLevel = "PistonLevel";
  static inline const std::string ProgressPercentage = "ProgressPercentage";
  // The studio's profile link; comes from the "morvik.url" setting.
  [[nodiscard]] static std::string MorvikURL();

  // First-run seeding of every saved key; does nothing once "Version" >= 1.
  static void InitializeSavedProgress(const std::vector<eng::Ref<UpgradeVariable>>& upgrades,
                                      FloatVariable* totalCurrencyVaraible);
  // Refuses saved values that no play can write (a level or rank below 1, an
  // upgrade level below 0, a money total that is not a finite number, ...): one
  // logged line per key, and the nearest value the game writes takes its place.
  // Valid progress is left alone.
  static void CheckSavedProgress(const std::vector<eng::Ref<UpgradeVariable>>& upgrades);

  // value + delta for the saved counters: stops at the ends of the int range
  // instead of wrapping round.
  [[nodiscard]] static int Plus(int value, long long delta);
  // The money total after adding amount. A sum beyond float range stops at the
  // largest float; an amount that is not a finite number is refused (logged)
  // and the total stays.
  [[nodiscard]] static float AddToTotal(float total, double amount);

  // The store of the running engine.
  [[nodiscard]] static eng::Store& Prefs();
  // Booleans are stored as 1 / 0.
  [[nodiscard]] static bool GetBool(const std::string& key, bool def);
  static void SetBool(const std::string& key, bool v);
};

}  // namespace game
