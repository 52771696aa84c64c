/*
 * Moves a hand picture along with the pointer. The follower calls Show and Hide for the chosen
 * main screens, and Update works in one of two modes: with showHandAlways the hand stays visible
 * and changes its look on press and release, otherwise it appears only while the button is held.
 */
#include "game/screens/RecordingPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/StartPanel.h"

namespace game {

void RecordingPanel::VisitFields(eng::FieldVisitor& v) {
  v.Field("handImage", handImage);
  v.Field("tapHandImage", tapHandImage);
  v.Field("imageObject", imageObject);
  v.Field("showHandAlways", showHandAlways);
  // Flags are added together: 3 means the start and gameplay screens.
  v.Field("recordingPanelShownPanels", recordingPanelShownPanels);
}

void RecordingPanel::Initialize() {
  follower_.Follow(
      recordingPanelShownPanels, [this] { Show(); }, [this] { Hide(); });
  if (eng::GameObject* hand = imageObject.get()) {
    // A cursor must never take the presses it shows.
    if (auto* image = hand->GetComponent<eng::Image>()) image->raycastTarget = false;
    hand->SetActive(showHandAlways);
    if (showHandAlways) ShowPicture(hand->GetComponent<eng::Image>(), handImage.get());
  }
}

void RecordingPanel::OnDestroy() { follower_.Stop(); }

// An empty picture keeps the present look; place false changes the look without moving the hand.
void RecordingPanel::Follow(const eng::Ref<eng::Image>& picture, bool place) {
  eng::GameObject* hand = imageObject.get();
  if (!hand) return;
  if (picture) ShowPicture(hand->GetComponent<eng::Image>(), picture.get());
  if (!place) return;
  // A pointer at (100, 200) puts the hand at (140, 140).
  if (auto* rt = hand->GetComponent<eng::RectTransform>())
    rt->SetScreenPosition(GetEngine().GetInput().MousePosition() + glm::vec2(kHandOffsetX, kHandOffsetY));
}

void RecordingPanel::Update() {
  eng::GameObject* hand = imageObject.get();
  if (!hand) return;
  const eng::Input& in = GetEngine().GetInput();
  if (showHandAlways) {
    // The look changes only in the frame of a press or release; in other frames the empty
    // reference just moves the hand.
    Follow(in.GetMouseButtonDown() ? tapHandImage
           : in.GetMouseButtonUp() ? handImage
                                   : eng::Ref<eng::Image>(),
           true);
    return;
  }
  if (in.GetMouseButtonDown()) hand->SetActive(true);
  if (in.GetMouseButtonDown() || in.GetMouseButton()) Follow({}, true);
  // Tested last, so a press and release reported in the same frame leave the hand hidden.
  if (in.GetMouseButtonUp()) hand->SetActive(false);
}

}  // namespace game
