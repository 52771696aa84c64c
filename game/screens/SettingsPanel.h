#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/screens/Panel.h"

namespace game {

// The sound and vibration switches, saved as "Sound" and "Vibration"
// ("Enabled" / "Disabled"). Game time is frozen while it is up.
class SettingsPanel : public Panel {
 public:
  ENG_TYPE(SettingsPanel)
  void VisitFields(eng::FieldVisitor& v) override;
  void Initialize() override;
  // Freezes time and shows each switch's saved state.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Flips the saved switch, shows it, and flushes the store; sound also sets
  // the master volume at once.
  void SoundToggle();
  void VibrationToggle();

  static inline eng::GameEvent<> OnSoundButtonPressed;
  static inline eng::GameEvent<> OnVibrationButtonPressed;
  static inline eng::GameEvent<> OnCloseButtonPressed;

  eng::Ref<eng::Button> soundButton;
  eng::Ref<eng::Button> vibrationButton;
  eng::Ref<eng::Button> closeButton;
  eng::Ref<eng::Image> soundOnImage;
  eng::Ref<eng::Image> soundOffImage;
  eng::Ref<eng::Image> vibrationOnImage;
  eng::Ref<eng::Image> vibrationOffImage;
  // Optional: an icon on each switch that shows its state as well (a speaker
  // struck out), its look copied from the on or off icon picture.
  eng::Ref<eng::Image> soundIcon;
  eng::Ref<eng::Image> vibrationIcon;
  eng::Ref<eng::Image> soundOnIcon;
  eng::Ref<eng::Image> soundOffIcon;
  eng::Ref<eng::Image> vibrationOnIcon;
  eng::Ref<eng::Image> vibrationOffIcon;

 private:
  // The picture a switch button shows: its target graphic, else its own image.
  [[nodiscard]] static eng::Image* FaceOf(const eng::Ref<eng::Button>& button);
  void ShowSound(bool on);
  void ShowVibration(bool on);
  eng::Connection soundSub_, vibrationSub_, closeSub_;
};

}  // namespace game
