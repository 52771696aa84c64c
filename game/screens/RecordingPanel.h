#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "game/screens/MainScreenFollower.h"
#include "game/screens/Panel.h"

namespace game {

// Draws a hand cursor at the pointer while the chosen main screens are up,
// so screen recordings show where the player touches. Shown and hidden only
// through those screens' events, never as the current screen; it must still
// be listed among the screen manager's screens so Initialize runs.
class RecordingPanel : public Panel {
 public:
  ENG_TYPE(RecordingPanel)
  void VisitFields(eng::FieldVisitor& v) override;
  void Initialize() override;
  void Update() override;
  void OnDestroy() override;

  // The hand sits this far from the pointer (pixels: right, and down).
  static constexpr float kHandOffsetX = 40, kHandOffsetY = -60;

  eng::Ref<eng::Image> handImage;
  eng::Ref<eng::Image> tapHandImage;
  eng::Ref<eng::GameObject> imageObject;
  bool showHandAlways = false;
  // SidePanels flags: startPanel 1, gamePlayPanel 2, levelCompletedPanel 4, gameOverPanel 8.
  int recordingPanelShownPanels = 0;

 private:
  void Follow(const eng::Ref<eng::Image>& picture, bool place);
  MainScreenFollower follower_;
};

}  // namespace game
