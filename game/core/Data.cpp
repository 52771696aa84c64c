#include "game/core/Data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "game/core/FloatVariable.h"
#include "game/core/UpgradeVariable.h"

namespace game {

eng::Store& Data::Prefs() { return eng::Engine::Current()->GetStore(); }

std::string Data::MorvikURL() { return eng::Engine::Current()->GetSettings().Get("morvik.url"); }

bool Data::GetBool(const std::string& key, bool def) { return Prefs().GetInt(key, def ? 1 : 0) == 1; }
void Data::SetBool(const std::string& key, bool v) { Prefs().SetInt(key, v ? 1 : 0); }

void Data::InitializeSavedProgress(const std::vector<eng::Ref<UpgradeVariable>>& upgrades,
                                   FloatVariable* totalCurrencyVaraible) {
  eng::Store& s = Prefs();
  if (s.GetFloat(Version, 0) >= 1) return;
  // A value written before the first level ever started (a QA script's set-saved, a sound switch
  // flipped in a menu) is the player's or the tester's choice: seeding fills in only what is absent.
  std::set<std::string> before;
  for (const auto& e : s.All()) before.insert(e.key);
  const auto seedInt = [&](const std::string& k, int v) {
    if (!before.count(k)) s.SetInt(k, v);
  };
  const auto seedFloat = [&](const std::string& k, float v) {
    if (!before.count(k)) s.SetFloat(k, v);
  };
  const auto seedText = [&](const std::string& k, const std::string& v) {
    if (!before.count(k)) s.SetString(k, v);
  };
  seedFloat(TotalCurrency, totalCurrencyVaraible ? totalCurrencyVaraible->Value : 0.0f);
  seedFloat(SessionCurrency, 0);
  seedFloat(HighscoreZPos, 0);
  seedInt(Level, 1);
  seedInt(Rank, 500);
  seedInt(PistonLevel, 1);
  seedFloat(ProgressPercentage, 0);
  seedText(Vibration, Enabled);
  seedText(Sound, Enabled);
  seedInt(HighestScore, 0);
  for (auto& u : upgrades) {
    if (!u) continue;
    seedInt(u->UpgradeName + Level, 1);
    seedFloat(u->UpgradeName + Amount, u->InitialValue);
  }
  seedInt(AppTrackingTransparencyShown, 0);
  // Written last: an interrupted seeding is redone in full next time.
  s.SetFloat(Version, 1);
  s.Save();
}

void Data::CheckSavedProgress(const std::vector<eng::Ref<UpgradeVariable>>& upgrades) {
  eng::Store& s = Prefs();
  bool changed = false;
  auto refuse = [&](const std::string& key, const std::string& was, const std::string& why,
                    const std::string& now) {
    eng::Log::Error(fmt::format("Saved \"{}\" = {} {}; it reads as {} from now on", key, was, why, now));
    changed = true;
  };
  // Counters the game only ever raises from their seed, or lowers to a floor.
  auto atLeast = [&](const std::string& key, int lowest, int readAs) {
    if (!s.HasKey(key)) return;  // absent: the readers' own defaults apply
    const int v = s.GetInt(key, lowest);
    if (v >= lowest) return;
    refuse(key, std::to_string(v), "is below " + std::to_string(lowest), std::to_string(readAs));
    s.SetInt(key, readAs);
  };
  atLeast(Level, 1, 1);
  atLeast(Rank, 1, 1);
  atLeast(PistonLevel, 1, 1);
  // 0 stays: the car and the shooter read an unseeded upgrade as level 0.
  std::vector<std::string> names = {"Power", "FireRate", "Range", "Income"};
  for (const auto& u : upgrades)
    if (u && std::find(names.begin(), names.end(), u->UpgradeName) == names.end())
      names.push_back(u->UpgradeName);
  for (const auto& n : names) atLeast(n + Level, 0, 1);

  // Floats outside [lo, hi] read as the nearest bound; NaN (and, unless
  // boundInfinities, an infinity) as readAs.
  auto within = [&](const std::string& key, float lo, float hi, float readAs, bool boundInfinities) {
    if (!s.HasKey(key)) return;
    const float v = s.GetFloat(key, readAs);
    if (v >= lo && v <= hi) return;
    const bool bounded = std::isfinite(v) || (boundInfinities && !std::isnan(v));
    const float now = bounded ? std::clamp(v, lo, hi) : readAs;
    refuse(key, eng::NumberFormat::General(v),
           std::isfinite(v) ? "is out of range" : "is not a finite number", eng::NumberFormat::General(now));
    s.SetFloat(key, now);
  };
  // A race reward can be negative, so a negative total is kept.
  // An infinite total keeps its side (the player was rich, or deep in debt); a
  // post infinitely far away goes back to the start.
  within(TotalCurrency, -FLT_MAX, FLT_MAX, 0, true);
  within(ProgressPercentage, 0, 1, 0, true);
  within(HighscoreZPos, -FLT_MAX, FLT_MAX, 0, false);
  if (changed) s.Save();
}

int Data::Plus(int value, long long delta) {
  delta = std::clamp(delta, -(1LL << 40), 1LL << 40);
  return int(std::clamp<long long>(value + delta, INT_MIN, INT_MAX));
}

float Data::AddToTotal(float total, double amount) {
  if (!std::isfinite(amount)) {
    eng::Log::Error("Money amount " + eng::NumberFormat::General(amount) + " refused; the total stays " +
                    eng::NumberFormat::General(total));
    return total;
  }
  const double base = std::isnan(total) ? 0.0 : double(total);
  return float(std::clamp(base + amount, double(-FLT_MAX), double(FLT_MAX)));
}

}  // namespace game
