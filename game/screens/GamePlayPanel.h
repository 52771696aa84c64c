#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameEvent.h"
#include "engine/core/Routine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/core/FloatVariable.h"
#include "game/screens/Panel.h"

namespace game {

// The HUD while a level runs: level text and slider, money, retry and pause,
// the race car's stat panel and race bar, and the two money effects the game
// controller asks for. Being the current screen means the level is running.
//
// Fixed layout: child 0 is the HUD; its child 7 is the stat panel (7/0/0 the
// speed text, 7/1/0 the duration text), child 8 the race bar (8/0 its arrow)
// and child 9 a further race widget.
class GamePlayPanel : public Panel {
 public:
  ENG_TYPE(GamePlayPanel)
  // Room for a template name, so the first pickup of a level does not grow it.
  GamePlayPanel() { imageName_.reserve(48); }
  void VisitFields(eng::FieldVisitor& v) override;
  void Initialize() override;
  void Show() override;
  void Hide() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Builds, in the loading frame, the money images the flights take and give
  // back, so a pickup in play builds none.
  static void KeepImages(eng::Engine& engine, const eng::TemplateRef& image);

  void AdjustLevelSlider();
  void AdjustLevelText();
  // A money image flies from the collected object's screen point to
  // slidePoint over `seconds` of game time. Crediting is the caller's.
  void SlideCollectableImageOnScreen(eng::Transform* collectableTransform, const eng::TemplateRef& image,
                                     float seconds);
  // Stacks amount on the "+N" counter; once no pickup has come for `seconds`
  // (after the counter's punch) the stack bursts into coins and is credited
  // once, 0.75 s of unscaled time later. Every amount is credited exactly
  // once: a burst takes the whole stack and empties it, so a later pickup
  // starts a new one. Hidden, the screen credits at once (nothing to show);
  // hiding it credits what is stacked.
  void StackCollectableOnUI(const eng::TemplateRef& image, float amount, float seconds, bool SaveCollectable);
  // The retry button.
  void RetryButtonPressed();

  // What is stacked and not yet handed to a burst.
  [[nodiscard]] float StackedAmount() const { return stackSaved_ + stackSession_; }

  static inline eng::GameEvent<> OnGamePlayPanelShown;
  static inline eng::GameEvent<> OnGamePlayPanelHide;
  static inline eng::GameEvent<> OnLevelRestart;
  static inline eng::GameEvent<> OnPauseButtonPressed;

  eng::Ref<eng::Button> retryButton;
  eng::Ref<eng::Button> pauseButton;
  eng::Ref<eng::GameObject> levelSlider;
  eng::Ref<eng::GameObject> levelTextObject;
  eng::Ref<eng::Text> levelText;
  eng::Ref<eng::GameObject> collectable;
  eng::Ref<eng::GameObject> slidePoint;
  eng::Ref<eng::GameObject> economyButton;
  eng::Ref<eng::Text> collectableText;
  eng::Ref<eng::Joystick> idleJoystick;
  eng::Ref<FloatVariable> sessionCurrency;
  eng::Ref<eng::GameObject> collectableCounter;
  eng::Ref<eng::Text> collectableCounterText;
  eng::Ref<eng::Image> collectableCounterImage;
  eng::RoutineId collectedCounterCoroutine = 0;
  bool openLevelSlider = false;
  bool openLevelText = false;
  bool showRetryButton = false;
  bool showPauseButton = false;
  bool activateCollectable = false;

 private:
  void PauseButtonClicked();
  void ActivateIdleJoystick();
  void SetCollectableText();
  void ActivateStatUI();
  void ChangeSpeedStatUI(const std::string& text);
  void ChangeDurationStatUI(const std::string& text);
  void RaceStart();
  void SetArrowPos(float percent);

  // Stacking counter.
  void SetCounterText(float total);
  void RestartStackRoutine();
  eng::Routine StackRoutine(float seconds);
  void Burst();
  void BurstCoin(glm::vec2 from);
  void DeliverCredit(float saved, float session);
  // Ends the open stack without coins and credits it now.
  void CreditStackNow();
  void KillPunch();
  void Credit(float amount, bool saveCollectable);

  // Null (with one error line per screen) when no tween service runs.
  eng::TweenService* Tweens();
  eng::Tween FlyTo(eng::TweenService& tweens, eng::GameObject* go, glm::vec2 from, glm::vec2 to,
                   float seconds);

  // The points of the coins in the air, one slot per coin.
  struct Flight {
    eng::Ref<eng::GameObject> coin;
    eng::RectTransform* rt = nullptr;
    glm::vec2 from{0}, to{0};
  };
  std::array<Flight, 32> flights_;
  std::string imageName_;  // the template of the images sliding in

  eng::Ref<eng::GameObject> statPanel_, speedText_, durationText_, raceBar_, raceArrow_, raceWidget_;
  eng::Connection moneySub_, idleSub_, retrySub_, pauseSub_;
  eng::Connection speedSub_, durationSub_, statSub_, raceSub_, arrowSub_;

  // Open stack, split by crediting rule; both callers save at once.
  float stackSaved_ = 0, stackSession_ = 0;
  int stackPickups_ = 0;
  eng::TemplateRef stackImage_;
  float stackSeconds_ = 1;
  eng::Tween punch_;
  glm::vec3 counterRestScale_{1.0f};
  // Burst and waiting for its delayed credit.
  float inFlightSaved_ = 0, inFlightSession_ = 0;
  int inFlightBursts_ = 0;
  bool creditsFlushed_ = false;
  bool reportedNoTweens_ = false;
  bool reportedNoCamera_ = false;
};

}  // namespace game
