#include "game/core/Data.h"

#include "engine/core/Engine.h"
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
  s.SetFloat(TotalCurrency, totalCurrencyVaraible ? totalCurrencyVaraible->Value : 0.0f);
  s.SetFloat(SessionCurrency, 0);
  s.SetFloat(HighscoreZPos, 0);
  s.SetInt(Level, 1);
  s.SetInt(Rank, 500);
  s.SetInt(PistonLevel, 1);
  s.SetFloat(ProgressPercentage, 0);
  s.SetString(Vibration, Enabled);
  s.SetString(Sound, Enabled);
  s.SetInt(HighestScore, 0);
  for (auto& u : upgrades) {
    if (!u) continue;
    s.SetInt(u->UpgradeName + Level, 1);
    s.SetFloat(u->UpgradeName + Amount, u->InitialValue);
  }
  SetBool(AppTrackingTransparencyShown, false);
  // Written last: an interrupted seeding is redone in full next time.
  s.SetFloat(Version, 1);
  s.Save();
}

}  // namespace game
