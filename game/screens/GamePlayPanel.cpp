/*
 * Runs the in-game HUD and the money images that fly across it. Pickups passed to
 * StackCollectableOnUI add up in a counter; after a punch and a wait, Burst sends coins towards
 * the money display and books the sums through a delayed Credit. Disabling the panel pays out the
 * waiting stack at once, and destroying it also pays the sums still in flight. Images come from a
 * pool that outlives scene loads. Race events reach the widgets only while the panel is enabled.
 */
#include "game/screens/GamePlayPanel.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"
#include "game/core/Morvik.h"
#include "game/core/RemoteVariables.h"
#include "game/screens/IdleHudEvents.h"
#include "game/screens/PanelManager.h"
#include "game/screens/PausePanel.h"
#include "game/screens/RaceHudEvents.h"

namespace game {
namespace {

constexpr int kBurstCoins = 6;
constexpr float kBurstSpread = 75;  // pixels either way
constexpr float kBurstOutSeconds = 0.75f;
constexpr float kBurstInSeconds = 0.25f;
// Equal to the outward leg, so the credit falls due as the coins turn for the money display, a
// quarter of a second before they land.
constexpr float kCreditDelay = 0.75f;

// Takes the pivot of a UI object, or the centre of the screen rect for anything else. A null
// object gives (0, 0).
glm::vec2 ScreenPointOf(eng::GameObject* go) {
  if (!go) return glm::vec2(0.0f);
  if (auto* rt = go->GetComponent<eng::RectTransform>()) return rt->ScreenPosition();
  return eng::RectTransform::ScreenRectOf(go).value_or(eng::Rect{}).Center();
}

// Money images wait, inactive, on a shelf per template under one inactive
// root that outlives levels: nothing draws them, the state dump leaves
// surviving roots out, and a flight takes one instead of building a copy.
constexpr const char* kImagePool = "MoneyImagePool";
constexpr int kKeptImages = 12;  // a burst of six and the pickups around it

// Finds the shelf for one template. With make false it only looks and may return null; with make
// true it builds the missing pool root and shelf. Roots and shelves already marked for destruction
// are passed over, so no image is parked under a dying parent.
eng::GameObject* Shelf(eng::Engine& engine, const std::string& name, bool make) {
  eng::GameObject* pool = nullptr;
  for (eng::GameObject* r : engine.Roots())
    if (r->SurvivesSceneLoad() && !r->DestroyPending() && r->Name() == kImagePool) pool = r;
  if (!pool) {
    if (!make) return nullptr;
    pool = engine.CreateObject(kImagePool);
    pool->SetActive(false);
    engine.DontDestroyOnLoad(pool);
  }
  for (eng::GameObject* shelf : pool->Children())
    if (shelf->Name() == name && !shelf->DestroyPending()) return shelf;
  return make ? engine.CreateObject(name, pool) : nullptr;
}

// A copy of the money image under parent (a kept one when there is one), its
// pivot on a screen point, placed as a fresh copy would be.
eng::GameObject* SpawnImage(eng::Engine& engine, const eng::TemplateRef& image, eng::GameObject* parent,
                            glm::vec2 at, float scale) {
  if (!image.IsSet()) {
    eng::Log::Error("GamePlayPanel: the game controller has no collectableImagePrefab; no money image");
    return nullptr;
  }
  eng::GameObject* go = nullptr;
  // Only a lookup: taking an image never creates a shelf, and a missing or empty one falls through
  // to Instantiate.
  eng::GameObject* shelf = Shelf(engine, image.name, false);
  if (shelf && shelf->ChildCount() > 0) {
    go = shelf->GetChild(shelf->ChildCount() - 1);
    go->SetParent(parent, false);
    // SetParent with false keeps the local placement left from the last flight, so position and
    // rotation are reset to what Instantiate is given below.
    go->GetTransform().SetPosition(glm::vec3(0.0f));
    go->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    go->SetActive(true);
  } else {
    go = engine.Instantiate(image.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), parent);
  }
  if (!go) return nullptr;
  auto* rt = go->GetComponent<eng::RectTransform>();
  if (!rt) {
    eng::Log::Error("GamePlayPanel: money image \"" + image.name + "\" has no RectTransform");
    engine.Destroy(go);
    return nullptr;
  }
  // Set for kept and new images alike, since a kept one still has its last scale: a burst coin
  // parked at 0.9 may return as a pickup image at 1.
  go->GetTransform().SetLocalScale(glm::vec3(scale));
  rt->SetScreenPosition(at);
  return go;
}

// A landed image goes back on its shelf; the panel's flights are over with it.
void ParkImage(eng::Engine& engine, const std::string& templateName, eng::GameObject* go) {
  // Creates the shelf if needed, so images built outside KeepImages join the pool too. Parking has
  // no upper limit; kKeptImages only sets how many are built ahead.
  eng::GameObject* shelf = Shelf(engine, templateName, true);
  go->SetActive(false);
  go->SetParent(shelf, false);
}

}  // namespace

// Moves a UI object's pivot from one screen point to another; the tween dies
// with the object. The flight's points sit in a slot of the panel, so the
// callback holds one pointer and std::function keeps it off the heap.
eng::Tween GamePlayPanel::FlyTo(eng::TweenService& tweens, eng::GameObject* go, glm::vec2 from, glm::vec2 to,
                                float seconds) {
  // The slot already tied to this coin is looked for first, so a new leg overwrites the coin's own
  // points instead of taking a second slot.
  auto* rt = go->GetComponent<eng::RectTransform>();
  Flight* slot = nullptr;
  for (Flight& f : flights_)
    if (f.coin.get() == go) slot = &f;  // the same coin's next leg
  for (Flight& f : flights_)
    if (!slot && !f.coin) slot = &f;  // a landed coin is destroyed, so its slot reads none
  // With no slot to be had, the points travel in the callback's own captures and the motion is the
  // same.
  if (!slot)
    return tweens
        .To(0, 1, seconds, [rt, from, to](float t) { rt->SetScreenPosition(from + (to - from) * t); })
        .SetOwner(go);
  *slot = {go, rt, from, to};
  // The value t runs from 0 to 1 and blends the two points: from x 100 to x 300, t = 0.25 gives
  // 150. The callback keeps a pointer into flights_, so the slots must not move in memory while a
  // tween runs.
  return tweens
      .To(0, 1, seconds,
          [slot](float t) { slot->rt->SetScreenPosition(slot->from + (slot->to - slot->from) * t); })
      .SetOwner(go);
}

// Tops the shelf up to kKeptImages. Images already parked count, so with 5 on the shelf a call
// builds 7 and a repeat call builds none.
void GamePlayPanel::KeepImages(eng::Engine& engine, const eng::TemplateRef& image) {
  if (!image.IsSet()) return;
  eng::GameObject* shelf = Shelf(engine, image.name, true);
  while (shelf->ChildCount() < size_t(kKeptImages)) {
    eng::GameObject* go = engine.Instantiate(image.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), shelf);
    // A failed build must leave the loop, as the child count would never reach the target.
    if (!go) return;
    go->SetActive(false);
  }
}

void GamePlayPanel::VisitFields(eng::FieldVisitor& v) {
  v.Field("retryButton", retryButton);
  v.Field("pauseButton", pauseButton);
  v.Field("levelSlider", levelSlider);
  v.Field("levelTextObject", levelTextObject);
  v.Field("levelText", levelText);
  v.Field("collectable", collectable);
  v.Field("slidePoint", slidePoint);
  v.Field("economyButton", economyButton);
  v.Field("collectableText", collectableText);
  v.Field("idleJoystick", idleJoystick);
  v.Field("sessionCurrency", sessionCurrency);
  v.Field("collectableCounter", collectableCounter);
  v.Field("collectableCounterText", collectableCounterText);
  v.Field("collectableCounterImage", collectableCounterImage);
  v.Field("openLevelSlider", openLevelSlider);
  v.Field("openLevelText", openLevelText);
  v.Field("showRetryButton", showRetryButton);
  v.Field("showPauseButton", showPauseButton);
  v.Field("activateCollectable", activateCollectable);
}

// These subscriptions last until OnDestroy, unlike the race ones made in OnEnable, so the money
// text follows changes even while the panel is disabled.
void GamePlayPanel::Initialize() {
  idleSub_ = IdleHudEvents::OnIdlePlayerActive.Subscribe([this] { ActivateIdleJoystick(); });
  moneySub_ = GameController::OnTotalMoneyChanged.Subscribe([this] { SetCollectableText(); });
  if (retryButton) retrySub_ = retryButton->onClick.Subscribe([this] { RetryButtonPressed(); });
  if (pauseButton) pauseSub_ = pauseButton->onClick.Subscribe([this] { PauseButtonClicked(); });
  // Read before any punch can distort it; KillPunch puts the text back to this scale.
  if (collectableCounterText) counterRestScale_ = collectableCounterText->transform().LocalScale();

  // The race widgets sit at fixed places under the HUD; look them up once.
  eng::GameObject* hud = gameObject()->GetChild(0);
  // Passes a null parent through, so a missing stat panel leaves the lookups below it null too.
  auto at = [](eng::GameObject* g, size_t i) { return g ? g->GetChild(i) : nullptr; };
  statPanel_ = at(hud, 7);
  speedText_ = at(at(statPanel_.get(), 0), 0);
  durationText_ = at(at(statPanel_.get(), 1), 0);
  raceBar_ = at(hud, 8);
  raceArrow_ = at(raceBar_.get(), 0);
  raceWidget_ = at(hud, 9);
  // Modes without a race may leave these out, so this is a plain line, not an error.
  if (!statPanel_ || !speedText_ || !durationText_ || !raceBar_ || !raceArrow_ || !raceWidget_)
    eng::Log::Info("GamePlayPanel " + gameObject()->Path() +
                   ": the HUD (child 0) lacks the stat panel (7, with 7/0/0 and 7/1/0), the race bar (8, "
                   "with 8/0) or the race widget (9); the race HUD stays as it is");
}

void GamePlayPanel::OnEnable() {
  // Puts game time back to normal speed on every enable, whatever scale was set before.
  GetEngine().GetTime().timeScale = 1;
  speedSub_ =
      RaceHudEvents::OnSetSpeedStatUI.Subscribe([this](const std::string& t) { ChangeSpeedStatUI(t); });
  durationSub_ =
      RaceHudEvents::OnSetDurationStatUI.Subscribe([this](const std::string& t) { ChangeDurationStatUI(t); });
  statSub_ = RaceHudEvents::OnActivateStatUI.Subscribe([this] { ActivateStatUI(); });
  raceSub_ = RaceHudEvents::OnRaceStart.Subscribe([this] { RaceStart(); });
  arrowSub_ = RaceHudEvents::OnSetArrowPos.Subscribe([this](float p) { SetArrowPos(p); });
  // Only ever switched on here: with the flag off the scene's own state stands.
  if (RemoteVariables::show_economy_button) SetActive(economyButton, true);
}

void GamePlayPanel::OnDisable() {
  speedSub_.Disconnect();
  durationSub_.Disconnect();
  statSub_.Disconnect();
  raceSub_.Disconnect();
  arrowSub_.Disconnect();
  // Deactivation ends the stacking routine: credit what it would have.
  CreditStackNow();
}

void GamePlayPanel::OnDestroy() {
  moneySub_.Disconnect();
  idleSub_.Disconnect();
  retrySub_.Disconnect();
  pauseSub_.Disconnect();
  // If OnDisable has already paid the stack, its pickup count is zero and this books nothing
  // twice.
  CreditStackNow();
  // A scene load can come before a burst's delayed credit: hand it over now.
  if (!creditsFlushed_ && inFlightBursts_ > 0) {
    // Tells a DeliverCredit that still arrives to do nothing, since its share is paid here.
    creditsFlushed_ = true;
    if (inFlightSaved_ != 0) Credit(inFlightSaved_, true);
    if (inFlightSession_ != 0) Credit(inFlightSession_, false);
  }
}

void GamePlayPanel::Show() {
  Panel::Show();
  OnGamePlayPanelShown.Raise();
  SetActive(collectable, activateCollectable);
  if (activateCollectable) SetCollectableText();
  SetActive(retryButton, showRetryButton);
  SetActive(pauseButton, showPauseButton);
  AdjustLevelSlider();
  AdjustLevelText();
}

void GamePlayPanel::Hide() {
  Panel::Hide();
  OnGamePlayPanelHide.Raise();
}

void GamePlayPanel::AdjustLevelSlider() { SetActive(levelSlider, openLevelSlider); }

void GamePlayPanel::AdjustLevelText() {
  SetActive(levelTextObject, openLevelText);
  if (openLevelText && levelText) levelText->text = SavedLevelText();
}

// Shows saved and session money as one sum: 120 saved and 30 from this session read as 150.
void GamePlayPanel::SetCollectableText() {
  if (!collectableText) return;
  const float session = sessionCurrency ? sessionCurrency->Value : 0;
  collectableText->text =
      Morvik::ConvertNumberToString(Data::Prefs().GetFloat(Data::TotalCurrency, 0) + session, false);
}

void GamePlayPanel::RetryButtonPressed() { OnLevelRestart.Raise(); }

void GamePlayPanel::PauseButtonClicked() {
  PanelManager::ShowPanel<PausePanel>(true, true);
  OnPauseButtonPressed.Raise();
}

void GamePlayPanel::ActivateIdleJoystick() { SetActive(idleJoystick, true); }

void GamePlayPanel::ActivateStatUI() { SetActive(statPanel_.get(), true); }

void GamePlayPanel::ChangeSpeedStatUI(const std::string& text) {
  if (auto* t = speedText_ ? speedText_->GetComponent<eng::Text>() : nullptr) t->text = text;
}

void GamePlayPanel::ChangeDurationStatUI(const std::string& text) {
  if (auto* t = durationText_ ? durationText_->GetComponent<eng::Text>() : nullptr) t->text = text;
}

void GamePlayPanel::RaceStart() {
  SetActive(raceBar_.get(), true);
  SetActive(raceWidget_.get(), true);
}

void GamePlayPanel::SetArrowPos(float percent) {
  // Maps a fraction of the race to a track 900 wide centred on 0: 0 gives -450, 0.5 gives 0 and 1
  // gives 450. The value is not clamped, so the caller keeps it within 0 to 1.
  if (auto* rt = raceArrow_ ? raceArrow_->GetComponent<eng::RectTransform>() : nullptr)
    rt->SetAnchoredPosition({percent * 900 - 450, -100});
}

// Callers must handle null each time; only the first failure is logged for a panel.
eng::TweenService* GamePlayPanel::Tweens() {
  eng::TweenService* t = eng::TweenService::Current();
  if (!t && !reportedNoTweens_) {
    eng::Log::Error("GamePlayPanel: no tween service is running; money images do not fly");
    reportedNoTweens_ = true;
  }
  return t;
}

void GamePlayPanel::SlideCollectableImageOnScreen(eng::Transform* collectableTransform,
                                                  const eng::TemplateRef& image, float seconds) {
  if (!collectableTransform) return;
  eng::Camera* camera = eng::Camera::Main();
  if (!camera) {
    if (!reportedNoCamera_) eng::Log::Error("GamePlayPanel: no main camera; the money image is skipped");
    reportedNoCamera_ = true;
    return;
  }
  eng::TweenService* tweens = Tweens();
  if (!tweens) return;
  const glm::vec2 from = glm::vec2(camera->WorldToScreenPoint(collectableTransform->Position()));
  eng::GameObject* go = SpawnImage(GetEngine(), image, gameObject(), from, 1);
  if (!go) return;
  // Without a slide point the image stays where it appeared for the whole time and is then parked.
  const glm::vec2 to = slidePoint ? ScreenPointOf(slidePoint.get()) : from;
  imageName_ = image.name;
  FlyTo(*tweens, go, from, to, seconds).OnComplete([this, go] { ParkImage(GetEngine(), imageName_, go); });
}

void GamePlayPanel::StackCollectableOnUI(const eng::TemplateRef& image, float amount, float seconds,
                                         bool SaveCollectable) {
  // A disabled panel cannot run the stacking routine, so the amount is booked at once with no
  // counter or coins.
  if (!IsActiveAndEnabled()) {
    Credit(amount, SaveCollectable);
    return;
  }
  (SaveCollectable ? stackSaved_ : stackSession_) += amount;
  // The count, not the sums, tells whether a stack exists. Image and wait time are shared by the
  // whole stack, and the latest pickup sets both.
  ++stackPickups_;
  stackImage_ = image;
  stackSeconds_ = seconds;
  SetActive(collectableCounter, true);
  SetCounterText(StackedAmount());
  eng::TweenService* tweens = eng::TweenService::Current();
  // With nothing to punch, the wait starts straight away; otherwise it starts when the punch ends.
  if (!tweens || !collectableCounterText) {
    RestartStackRoutine();
    return;
  }
  // A punch still running would leave the text at its mid-swing scale: start from rest.
  KillPunch();
  punch_ = tweens->PunchScale(collectableCounterText->transform(), glm::vec3(0.1f), 0.2f, 10, 1.0f)
               .SetOwner(this)
               .OnComplete([this] { RestartStackRoutine(); });
}

void GamePlayPanel::SetCounterText(float total) {
  if (collectableCounterText) collectableCounterText->text = "+" + eng::NumberFormat::General(total);
}

// Restores the rest scale as well, because a tween stopped midway leaves the text at whatever size
// it had reached.
void GamePlayPanel::KillPunch() {
  punch_.Kill();
  punch_ = {};
  if (collectableCounterText) collectableCounterText->transform().SetLocalScale(counterRestScale_);
}

// Replaces a wait already running, so at most one routine is pending and the time counts from the
// latest punch's end.
void GamePlayPanel::RestartStackRoutine() {
  if (collectedCounterCoroutine) StopRoutine(collectedCounterCoroutine);
  collectedCounterCoroutine = 0;
  collectedCounterCoroutine = StartRoutine(StackRoutine(stackSeconds_));
}

eng::Routine GamePlayPanel::StackRoutine(float seconds) {
  co_await eng::WaitSeconds(seconds);
  // Cleared before Burst, so nobody later tries to stop a routine that has already run out.
  collectedCounterCoroutine = 0;
  Burst();
}

// The empty check matters because an old wait keeps running during a new punch. With a wait of 1
// second, a pickup at 0 bursts at 1.2; a second one at 1.1 joins that burst, yet its punch ends at
// 1.3 and starts another wait, which finds nothing at 2.3.
void GamePlayPanel::Burst() {
  // The burst owns the whole stack from here; a pickup after this starts a new one.
  if (stackPickups_ == 0) return;
  const float saved = stackSaved_, session = stackSession_;
  stackSaved_ = stackSession_ = 0;
  stackPickups_ = 0;
  SetActive(collectableCounter, false);
  SetCounterText(0);
  // Coins are only for show: without a counter image none fly, but the credit below is still
  // scheduled.
  if (collectableCounterImage) {
    const glm::vec2 from = ScreenPointOf(collectableCounterImage->gameObject());
    for (int i = 0; i < kBurstCoins; ++i) BurstCoin(from);
  }
  // Records what is owed until DeliverCredit runs, so OnDestroy can pay it if the panel goes
  // first.
  ++inFlightBursts_;
  inFlightSaved_ += saved;
  inFlightSession_ += session;
  GetEngine().Delay(this, kCreditDelay, true, [this, saved, session] { DeliverCredit(saved, session); });
}

void GamePlayPanel::BurstCoin(glm::vec2 from) {
  eng::TweenService* tweens = Tweens();
  if (!tweens) return;
  eng::GameObject* coin = SpawnImage(GetEngine(), stackImage_, gameObject(), from, 0.9f);
  if (!coin) return;
  eng::Random& random = GetEngine().GetRandom();
  // Each axis is drawn separately, so coins scatter over a square: from (200, 300), offsets of -30
  // and 50 lead to (170, 350).
  const float dx = random.Range(-kBurstSpread, kBurstSpread);
  const float dy = random.Range(-kBurstSpread, kBurstSpread);
  const glm::vec2 out = from + glm::vec2(dx, dy);
  FlyTo(*tweens, coin, from, out, kBurstOutSeconds).SetUpdate(true).OnComplete([this, coin, out] {
    eng::TweenService* t = eng::TweenService::Current();
    // Looked up only once the outward leg is over, so the coin heads for where the money display
    // is at that moment. With no target the coin is destroyed instead of parked.
    eng::GameObject* target = collectable ? collectable->GetChild(1) : nullptr;
    if (!t || !target) {
      GetEngine().Destroy(coin);
      return;
    }
    FlyTo(*t, coin, out, ScreenPointOf(target), kBurstInSeconds).SetUpdate(true).OnComplete([this, coin] {
      ParkImage(GetEngine(), stackImage_.name, coin);
    });
  });
}

void GamePlayPanel::DeliverCredit(float saved, float session) {
  if (creditsFlushed_) return;
  // Bursts can overlap: with 10 and 25 in flight the total is 35, the first delivery leaves 25,
  // and the last one sets it to exactly zero.
  if (--inFlightBursts_ == 0) {
    inFlightSaved_ = inFlightSession_ = 0;  // no rounding crumbs left behind
  } else {
    inFlightSaved_ -= saved;
    inFlightSession_ -= session;
  }
  // Saving credits clear the session counter, so they go first.
  if (saved != 0) Credit(saved, true);
  if (session != 0) Credit(session, false);
}

// Books the stack without coins or delay. The punch and the wait are stopped before the empty
// check, so no timer is left behind even when nothing is owed.
void GamePlayPanel::CreditStackNow() {
  KillPunch();
  if (collectedCounterCoroutine) StopRoutine(collectedCounterCoroutine);
  collectedCounterCoroutine = 0;
  if (stackPickups_ == 0) return;
  const float saved = stackSaved_, session = stackSession_;
  stackSaved_ = stackSession_ = 0;
  stackPickups_ = 0;
  SetActive(collectableCounter, false);
  SetCounterText(0);
  if (saved != 0) Credit(saved, true);
  if (session != 0) Credit(session, false);
}

// Leaves the booking to the controller when there is one. Otherwise a saved amount goes through
// Data::AddToTotal and is written out at once, while a session amount is only added to the shared
// variable in memory.
void GamePlayPanel::Credit(float amount, bool saveCollectable) {
  if (GameController* gc = GameController::instance.get()) {
    gc->CreditCollectable(amount, saveCollectable);
    return;
  }
  // Only a scene being torn down has no controller (it may go first): book by the same rule.
  if (saveCollectable) {
    eng::Store& s = Data::Prefs();
    s.SetFloat(Data::TotalCurrency, Data::AddToTotal(s.GetFloat(Data::TotalCurrency, 0), amount));
    s.Save();
  } else if (sessionCurrency) {
    sessionCurrency->Value += amount;
  }
}

}  // namespace game
