#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/AnimationClip.h"

namespace eng {

// Plays named states on its object. State i is called states[i] and runs
// clips[i] (none: a state that only waits); clips past the end of `states`
// make states named after the clip assets. Bool and float parameters switch
// states through `transitions`, rules of the form
//   "From -> To when Run"          bool parameter set
//   "From -> To when !Run"         bool parameter clear
//   "From -> To when Speed > 0.5"  float parameter above (or "<" below) a number
//   "From -> To"                   From's clip has played to its end (one pass when looping)
// with "*" as From for any other state. Each frame, before the clip moves on,
// the first rule that fits switches the state. Clip events raise onEvent with
// their name when the playhead reaches their time, once per pass; game
// components subscribe to it. Runs only while enabled.
//
//   {"type": "Animator", "states": ["Idle", "Run"], "clips": [null, "PlayerRun"],
//    "defaultState": "Idle", "transitions": ["Idle -> Run when Run", "Run -> Idle when !Run"]}
//
// Unknown states and broken rules are logged, naming the object, and skipped.
class Animator : public Component {
 public:
  ENG_TYPE(Animator)
  void VisitFields(FieldVisitor& v) override {
    v.Field("states", states);
    v.Field("clips", clips);
    v.Field("defaultState", defaultState);
    v.Field("transitions", transitions);
    v.Field("speed", speed);
  }
  void Awake() override { EnsureBuilt(); }
  void Update() override;

  // Starts a state from its beginning (again, if it is the current one) and
  // shows its first pose at once.
  void Play(std::string_view state);
  void SetBool(std::string_view name, bool value) { SetParam(name, value ? 1.0f : 0.0f); }
  [[nodiscard]] bool GetBool(std::string_view name) const { return GetParam(name) != 0; }
  void SetFloat(std::string_view name, float value) { SetParam(name, value); }
  [[nodiscard]] float GetFloat(std::string_view name) const { return GetParam(name); }

  // Empty before any state has been entered.
  [[nodiscard]] const std::string& CurrentState() const;
  // Seconds into the current state's clip.
  [[nodiscard]] float StateTime() const { return time_; }
  [[nodiscard]] bool HasState(std::string_view name) const;

  std::vector<std::string> states;
  std::vector<Ref<AnimationClip>> clips;
  std::string defaultState;
  std::vector<std::string> transitions;
  float speed = 1;  // playback rate
  GameEvent<const std::string&> onEvent;

 private:
  struct State {
    std::string name;
    Ref<AnimationClip> clip;
    std::vector<Ref<GameObject>> targets;  // one per clip track; none when the path finds nothing
  };
  struct Param {
    std::string name;
    float value;
  };
  struct Rule {
    enum class Kind { Bool, NotBool, Above, Below, End };
    int from;  // -1: any state
    int to;
    Kind kind;
    std::string param;
    float value;
  };

  void EnsureBuilt();
  void Build();
  void ParseRule(const std::string& text);
  [[nodiscard]] int Find(std::string_view name) const;
  [[nodiscard]] bool Holds(const Rule& r) const;
  void Enter(int state);
  void Advance(float dt);
  // Raises the events in [from, to] (from itself only when includeFrom); false if a handler changed the
  // state.
  bool Fire(float from, float to, bool includeFrom);
  void Pose();
  void SetParam(std::string_view name, float value);
  [[nodiscard]] float GetParam(std::string_view name) const;
  [[nodiscard]] std::string Who() const;

  std::vector<State> states_;
  std::vector<Rule> rules_;
  std::vector<Param, PoolAllocator<Param>> params_;  // pooled: set up as a car is made in play
  // What states_ and rules_ were built from.
  std::vector<std::string> builtStates_, builtTransitions_;
  std::vector<const AnimationClip*> builtClips_;
  std::string builtDefault_;
  bool built_ = false;
  int current_ = -1;
  float time_ = 0;
  bool atStart_ = false;   // events at time 0 are still due
  bool passDone_ = false;  // the clip has played to its end once
  uint64_t entries_ = 0;   // counts state changes, so a handler's Play is noticed
};

}  // namespace eng
