/*
 * Fills a type registry with what content can name: the engine's types first, then the game's own
 * assets and components, then the groups kept by its other folders. The result lives in the
 * registry passed in. FuzzGame, for one, runs this before it makes its first Content from that
 * registry.
 */
#include "game/GameTypes.h"

#include "engine/data/EngineTypes.h"
#include "game/core/BoolVariable.h"
#include "game/core/ClampVariable.h"
#include "game/core/FloatListVariable.h"
#include "game/core/FloatVariable.h"
#include "game/core/IntListVariable.h"
#include "game/core/IntVariable.h"
#include "game/core/LevelController.h"
#include "game/core/PitchAudioEvent.h"
#include "game/core/RemoteVariables.h"
#include "game/core/RunnerGameController.h"
#include "game/core/SimpleAudioEvent.h"
#include "game/core/StringVariable.h"
#include "game/core/UpgradeVariable.h"
#include "game/juice/JuiceTypes.h"
#include "game/makeover/MakeoverTypes.h"
#include "game/modes/arcade_idle/ArcadeIdleTypes.h"
#include "game/modes/merge_clicker/MergeClickerTypes.h"
#include "game/modes/merge_gate/MergeGateTypes.h"
#include "game/modes/runner_merge/RunnerMergeTypes.h"
#include "game/pistons/PistonTypes.h"
#include "game/race/RaceTypes.h"
#include "game/runner/BandTextureMover.h"
#include "game/runner/CarLevelController.h"
#include "game/runner/DoubleGateManager.h"
#include "game/runner/EndGameManager.h"
#include "game/runner/ExplosionController.h"
#include "game/runner/GateController.h"
#include "game/runner/MoneyCollectableController.h"
#include "game/runner/ObstacleController.h"
#include "game/runner/PlayerController.h"
#include "game/runner/TireRotationController.h"
#include "game/runner/WheelRotation.h"
#include "game/screens/GameOverPanel.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/LevelSliderController.h"
#include "game/screens/MainMenuPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/PausePanel.h"
#include "game/screens/PopUpPanel.h"
#include "game/screens/RecordingPanel.h"
#include "game/screens/SafeAreaFitter.h"
#include "game/screens/SettingsMenuPanel.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/StartPanel.h"
#include "game/shooter/ShooterTypes.h"
#include "game/upgrades/UpgradeTypes.h"

namespace game {

void RegisterGameTypes(eng::TypeRegistry& r) {
  eng::RegisterEngineTypes(r);
  // Asset classes go through RegisterAsset, components through RegisterComponent. A class such as
  // ClampVariable lists its fields in its own VisitFields, so a new field needs no change here,
  // while a new class needs its header and a line.
  r.RegisterAsset<BoolVariable>();
  r.RegisterAsset<ClampVariable>();
  r.RegisterAsset<FloatListVariable>();
  r.RegisterAsset<FloatVariable>();
  r.RegisterAsset<IntListVariable>();
  r.RegisterAsset<IntVariable>();
  r.RegisterAsset<StringVariable>();
  r.RegisterAsset<UpgradeVariable>();
  // AudioEvent, the abstract base for sound events, has no line here: its Play and Stop are pure
  // virtual, so no object of it can be made.
  r.RegisterAsset<SimpleAudioEvent>();
  r.RegisterAsset<PitchAudioEvent>();

  // No include above carries this class's name. Its declaration arrives through one of the other
  // headers, so dropping an include that looks unneeded can break this line.
  r.RegisterComponent<GameController>();
  r.RegisterComponent<RunnerGameController>();
  r.RegisterComponent<LevelController>();
  r.RegisterComponent<PlayerController>();
  r.RegisterComponent<CarLevelController>();
  r.RegisterComponent<GateController>();
  r.RegisterComponent<DoubleGateManager>();
  r.RegisterComponent<ObstacleController>();
  r.RegisterComponent<EndGameManager>();
  r.RegisterComponent<ExplosionController>();
  r.RegisterComponent<MoneyCollectableController>();
  r.RegisterComponent<TireRotationController>();
  r.RegisterComponent<WheelRotation>();
  r.RegisterComponent<BandTextureMover>();
  r.RegisterComponent<RemoteVariables>();
  r.RegisterComponent<PanelManager>();
  r.RegisterComponent<StartPanel>();
  r.RegisterComponent<GamePlayPanel>();
  r.RegisterComponent<LevelCompletedPanel>();
  r.RegisterComponent<GameOverPanel>();
  r.RegisterComponent<PausePanel>();
  r.RegisterComponent<SettingsPanel>();
  r.RegisterComponent<MainMenuPanel>();
  r.RegisterComponent<SettingsMenuPanel>();
  r.RegisterComponent<PopUpPanel>();
  r.RegisterComponent<RecordingPanel>();
  r.RegisterComponent<SafeAreaFitter>();
  r.RegisterComponent<LevelSliderController>();
  // Each of these is given the same registry and adds the classes of its own group, so a new class
  // in such a group belongs in that function and not in the list above.
  RegisterMakeoverTypes(r);
  RegisterArcadeIdleTypes(r);
  RegisterMergeClickerTypes(r);
  RegisterMergeGateTypes(r);
  RegisterPistonTypes(r);
  RegisterRaceTypes(r);
  RegisterRunnerMergeTypes(r);
  RegisterShooterTypes(r);
  RegisterJuiceTypes(r);
  RegisterUpgradeTypes(r);
}

}  // namespace game
