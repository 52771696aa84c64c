/*
 * Keeps two saved switches and their pictures in step. OnEnable reads the store and draws both; a
 * toggle flips the stored value, redraws and saves, so there is no separate on/off field to fall
 * out of date. Closing pops the screen manager's history, so whoever opens this screen must push
 * the one to return to, as the start and pause screens do.
 */
#include "game/screens/SettingsPanel.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/Data.h"
#include "game/screens/PanelManager.h"

namespace game {

void SettingsPanel::VisitFields(eng::FieldVisitor& v) {
  v.Field("soundButton", soundButton);
  v.Field("vibrationButton", vibrationButton);
  v.Field("closeButton", closeButton);
  v.Field("soundOnImage", soundOnImage);
  v.Field("soundOffImage", soundOffImage);
  v.Field("vibrationOnImage", vibrationOnImage);
  v.Field("vibrationOffImage", vibrationOffImage);
  v.Field("soundIcon", soundIcon);
  v.Field("vibrationIcon", vibrationIcon);
  v.Field("soundOnIcon", soundOnIcon);
  v.Field("soundOffIcon", soundOffIcon);
  v.Field("vibrationOnIcon", vibrationOnIcon);
  v.Field("vibrationOffIcon", vibrationOffIcon);
}

void SettingsPanel::Initialize() {
  if (soundButton)
    soundSub_ = soundButton->onClick.Subscribe([this] {
      // Toggled before the event is raised, so listeners already find the new value in the store.
      SoundToggle();
      OnSoundButtonPressed.Raise();
    });
  if (vibrationButton)
    vibrationSub_ = vibrationButton->onClick.Subscribe([this] {
      VibrationToggle();
      OnVibrationButtonPressed.Raise();
    });
  if (closeButton)
    closeSub_ = closeButton->onClick.Subscribe([] {
      PanelManager::ShowLastPanelOnHistory();
      OnCloseButtonPressed.Raise();
    });
  else
    eng::Log::Error("SettingsPanel: no close button; the settings screen cannot be left");
}

void SettingsPanel::OnDestroy() {
  // The sound and vibration handlers capture this, so they must not outlive the screen.
  soundSub_.Disconnect();
  vibrationSub_.Disconnect();
  closeSub_.Disconnect();
}

// Gives null without a button, which ShowPicture accepts by changing nothing.
eng::Image* SettingsPanel::FaceOf(const eng::Ref<eng::Button>& button) {
  eng::Button* b = button.get();
  if (!b) return nullptr;
  if (eng::Image* g = b->targetGraphic.get()) return g;
  return b->gameObject()->GetComponent<eng::Image>();
}

void SettingsPanel::OnEnable() {
  GetEngine().GetTime().timeScale = 0;
  eng::Store& s = Data::Prefs();
  // Only an explicit "Disabled" reads as off: a missing key is on.
  ShowSound(s.GetString(Data::Sound) != Data::Disabled);
  ShowVibration(s.GetString(Data::Vibration) != Data::Disabled);
}

void SettingsPanel::ShowSound(bool on) {
  // Button face and icon are copied separately, so a scene without icons still gets the right
  // face.
  ShowPicture(FaceOf(soundButton), (on ? soundOnImage : soundOffImage).get());
  ShowPicture(soundIcon.get(), (on ? soundOnIcon : soundOffIcon).get());
}

void SettingsPanel::ShowVibration(bool on) {
  ShowPicture(FaceOf(vibrationButton), (on ? vibrationOnImage : vibrationOffImage).get());
  ShowPicture(vibrationIcon.get(), (on ? vibrationOnIcon : vibrationOffIcon).get());
}

// Sets time to normal speed, not to its earlier value. On the way back to the pause screen, that
// screen's OnEnable freezes it again.
void SettingsPanel::OnDisable() { GetEngine().GetTime().timeScale = 1; }

void SettingsPanel::SoundToggle() {
  eng::Store& s = Data::Prefs();
  // Only "Disabled" turns on; any other value, a missing key included, counts as on and becomes
  // "Disabled". This matches OnEnable, so the first press with nothing saved switches the sound
  // off.
  const bool turnOn = s.GetString(Data::Sound) == Data::Disabled;
  s.SetString(Data::Sound, turnOn ? Data::Enabled : Data::Disabled);
  ShowSound(turnOn);
  // Heard at once, even if opened from the pause screen; returning there mutes the sound again.
  if (auto* audio = eng::AudioSystem::Current()) audio->SetMasterVolume(turnOn ? 1.0f : 0.0f);
  s.Save();
}

// Flips by the same rule as SoundToggle, but besides the picture only the saved value changes
// here.
void SettingsPanel::VibrationToggle() {
  eng::Store& s = Data::Prefs();
  const bool turnOn = s.GetString(Data::Vibration) == Data::Disabled;
  s.SetString(Data::Vibration, turnOn ? Data::Enabled : Data::Disabled);
  ShowVibration(turnOn);
  s.Save();
}

}  // namespace game
