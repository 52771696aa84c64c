/*
 * Plays clips as a state machine: an Update takes at most one transition, moves the clock on,
 * raises the events passed and writes the tracks to their target transforms. Build turns the
 * public lists into states and rules; Update and Play first go through EnsureBuilt, which redoes
 * that when the lists have changed. Event handlers may call Play in the middle of Advance, which
 * Fire notices through entries_.
 */
#include "engine/world/Animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {
// A loop far shorter than a frame raises its events this many passes at most.
constexpr int kMaxPassesPerFrame = 16;

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool IsName(std::string_view s) {
  return !s.empty() && std::none_of(s.begin(), s.end(), [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '!' || c == '<' || c == '>';
  });
}
}  // namespace

std::string Animator::Who() const {
  return "Animator on " + (gameObject() ? gameObject()->Path() : std::string("?"));
}

// The reference points into states_, or at a static empty string, so it holds until the next
// Build.
const std::string& Animator::CurrentState() const {
  static const std::string none;
  return current_ >= 0 ? states_[size_t(current_)].name : none;
}

int Animator::Find(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return int(i);
  return -1;
}

bool Animator::HasState(std::string_view name) const { return Find(name) >= 0; }

// Compares the lists with the copies Build took, clips by address only: swapping a clip rebuilds,
// editing one in place does not.
void Animator::EnsureBuilt() {
  bool same = built_ && builtStates_ == states && builtTransitions_ == transitions &&
              builtDefault_ == defaultState && builtClips_.size() == clips.size();
  for (size_t i = 0; same && i < clips.size(); ++i) same = builtClips_[i] == clips[i].get();
  if (!same) Build();
}

void Animator::Build() {
  // A copy, since states_ is cleared below.
  const std::string keep = CurrentState();
  built_ = true;
  builtStates_ = states;
  builtTransitions_ = transitions;
  builtDefault_ = defaultState;
  builtClips_.clear();
  for (auto& c : clips) builtClips_.push_back(c.get());
  states_.clear();
  rules_.clear();
  current_ = -1;

  // The longer list counts: a state past the end of clips has no clip, and a clip past the end of
  // states becomes a state under its own name.
  const size_t n = std::max(states.size(), clips.size());
  for (size_t i = 0; i < n; ++i) {
    State s;
    if (i < clips.size()) s.clip = clips[i];
    AnimationClip* clip = s.clip.get();
    s.name = i < states.size() ? states[i] : (clip ? clip->Name() : std::string());
    if (s.name.empty()) {
      Log::Error(Who() + ": state " + std::to_string(i) + " has no name");
      continue;
    }
    if (Find(s.name) >= 0) {
      Log::Error(Who() + ": two states are called \"" + s.name + "\"");
      continue;
    }
    if (clip) {
      clip->EnsurePrepared();
      for (const AnimationClip::Track& t : clip->Tracks()) {
        GameObject* target = gameObject()->Find(t.path);
        if (!target)
          Log::Error(Who() + ": clip \"" + clip->Name() + "\" moves \"" + t.path + "\", which is not there");
        // Added even when null, so that targets[k] stays the object of track k.
        s.targets.emplace_back(target);
      }
    }
    states_.push_back(std::move(s));
  }
  // Rules hold state indices, so they are parsed after all states are in.
  for (const std::string& t : transitions) ParseRule(t);
  // The parameters the rules read exist from now on (reading 0, as unset
  // ones do), so the first set in play finds its slot instead of making one.
  for (const Rule& r : rules_)
    if (!r.param.empty() &&
        std::none_of(params_.begin(), params_.end(), [&](const Param& p) { return p.name == r.param; }))
      params_.push_back({r.param, 0.0f});
  params_.reserve(params_.size() + 4);  // room for a few set only from code

  // The state playing before is tried first, then defaultState, then the first one; even a kept
  // state starts again at time 0.
  int start = keep.empty() ? -1 : Find(keep);
  if (start < 0 && !defaultState.empty()) {
    start = Find(defaultState);
    if (start < 0) Log::Error(Who() + ": defaultState \"" + defaultState + "\" is not one of its states");
  }
  if (start < 0 && !states_.empty()) start = 0;
  if (start >= 0) {
    Enter(start);
    Pose();
  }
}

// "Idle -> Run when speed > 0.5" becomes a rule of kind Above on speed with value 0.5. A rule that
// fails to parse is logged and left out.
void Animator::ParseRule(const std::string& text) {
  auto fail = [&](const std::string& why) { Log::Error(Who() + ": transition \"" + text + "\": " + why); };
  const std::string_view all = text;
  const size_t arrow = all.find("->");
  if (arrow == std::string_view::npos)
    return fail("expected \"From -> To\", optionally followed by \"when\" and a condition");
  const std::string_view fromName = TrimSpace(all.substr(0, arrow));
  std::string_view rest = TrimSpace(all.substr(arrow + 2));
  const size_t gap = rest.find_first_of(" \t");
  // Ends at the first blank, so a target state's name cannot contain one.
  const std::string_view toName = rest.substr(0, gap);
  std::string_view cond;
  if (gap != std::string_view::npos) {
    rest = TrimSpace(rest.substr(gap));
    if (rest.substr(0, 4) != "when" ||
        (rest.size() > 4 && !std::isspace(static_cast<unsigned char>(rest[4]))))
      return fail("expected \"when\" after \"" + std::string(toName) + "\"");
    cond = TrimSpace(rest.substr(4));
    if (cond.empty()) return fail("\"when\" needs a condition");
  }
  // A from of -1 means any state; kind End stays when there is no condition.
  Rule r{-1, -1, Rule::Kind::End, {}, 0};
  if (fromName != "*") {
    r.from = Find(fromName);
    if (r.from < 0) return fail("no state \"" + std::string(fromName) + "\"");
  }
  r.to = Find(toName);
  if (r.to < 0) return fail("no state \"" + std::string(toName) + "\"");
  if (!cond.empty()) {
    const size_t op = cond.find_first_of("<>");
    if (cond[0] == '!') {
      r.kind = Rule::Kind::NotBool;
      r.param = std::string(TrimSpace(cond.substr(1)));
    } else if (op != std::string_view::npos) {
      r.kind = cond[op] == '>' ? Rule::Kind::Above : Rule::Kind::Below;
      r.param = std::string(TrimSpace(cond.substr(0, op)));
      const std::string number(TrimSpace(cond.substr(op + 1)));
      char* end = nullptr;
      r.value = std::strtof(number.c_str(), &end);
      // The number has to use up the text: "speed >= 2" leaves "= 2" and is refused.
      if (number.empty() || end != number.c_str() + number.size())
        return fail("expected a number after \"" + std::string(1, cond[op]) + "\"");
    } else {
      r.kind = Rule::Kind::Bool;
      r.param = std::string(cond);
    }
    if (!IsName(r.param)) return fail("\"" + r.param + "\" is not a parameter name");
  }
  rules_.push_back(std::move(r));
}

void Animator::SetParam(std::string_view name, float value) {
  for (Param& p : params_)
    if (p.name == name) {
      p.value = value;
      return;
    }
  params_.push_back({std::string(name), value});
}

float Animator::GetParam(std::string_view name) const {
  for (const Param& p : params_)
    if (p.name == name) return p.value;
  return 0;
}

bool Animator::Holds(const Rule& r) const {
  switch (r.kind) {
    case Rule::Kind::Bool:
      return GetParam(r.param) != 0;
    case Rule::Kind::NotBool:
      return GetParam(r.param) == 0;
    case Rule::Kind::Above:
      return GetParam(r.param) > r.value;
    case Rule::Kind::Below:
      return GetParam(r.param) < r.value;
    case Rule::Kind::End:
      return passDone_;
  }
  return false;
}

void Animator::Play(std::string_view state) {
  EnsureBuilt();
  const int i = Find(state);
  if (i < 0) {
    Log::Error(Who() + ": no state \"" + std::string(state) + "\" to play");
    return;
  }
  Enter(i);
  Pose();
}

void Animator::Enter(int state) {
  current_ = state;
  time_ = 0;
  atStart_ = true;
  passDone_ = false;
  // Counts entries, not states, so that replaying the current state shows too.
  ++entries_;
}

void Animator::Update() {
  EnsureBuilt();
  if (current_ < 0) return;
  for (const Rule& r : rules_) {
    // Without the first test a "*" rule whose condition stays true would restart its own state on
    // each Update.
    if (r.to == current_ || (r.from >= 0 && r.from != current_)) continue;
    if (Holds(r)) {
      Enter(r.to);
      break;
    }
  }
  Advance(GetEngine().GetTime().deltaTime * speed);
}

bool Animator::Fire(float from, float to, bool includeFrom) {
  const uint64_t entry = entries_;
  const AnimationClip* clip = states_[size_t(current_)].clip.get();
  const auto& events = clip->Events();
  for (size_t i = 0; i < events.size(); ++i) {
    const AnimationClip::Event& e = events[i];
    if (e.time > to) break;
    if (e.time < from || (e.time == from && !includeFrom)) continue;
    onEvent.Raise(e.name);
    if (entries_ != entry) return false;  // a handler played another state
  }
  return true;
}

void Animator::Advance(float dt) {
  const AnimationClip* clip = states_[size_t(current_)].clip.get();
  dt = std::max(dt, 0.0f);
  // Here passDone_ stays false, so a rule without a condition does not leave a state that has no
  // clip.
  if (!clip) {
    time_ += dt;
    atStart_ = false;
    return;
  }
  const float len = std::max(clip->length, 0.0f);
  float from = time_;
  float to = time_ + dt;
  // Lets an event at time 0 be raised on the first step after Enter.
  bool includeFrom = atStart_;
  atStart_ = false;
  if (clip->loop && len > 0) {
    // With length 1, a step from 0.75 to 2.25 raises what lies after 0.75 up to 1, then 0 to 1,
    // and leaves 0 to 0.25 for the last Fire.
    for (int pass = 0; to > len && pass < kMaxPassesPerFrame; ++pass) {
      time_ = len;
      if (!Fire(from, len, includeFrom)) return;
      // Not reached when a handler switched state, or the new one would count as finished.
      passDone_ = true;
      to -= len;
      from = 0;
      includeFrom = true;
    }
    // Passes over the limit are dropped with their events, but the phase is kept.
    if (to > len) to = std::fmod(to, len);
  } else {
    to = std::min(to, len);
  }
  time_ = to;
  // This return needs no Pose: Play has already posed the new state.
  if (!Fire(from, to, includeFrom)) return;
  if (!clip->loop && to >= len) passDone_ = true;
  Pose();
}

void Animator::Pose() {
  if (current_ < 0) return;
  const State& s = states_[size_t(current_)];
  const AnimationClip* clip = s.clip.get();
  if (!clip) return;
  const auto& tracks = clip->Tracks();
  // A clip prepared again since Build may have more or fewer tracks than there are targets.
  for (size_t k = 0; k < tracks.size() && k < s.targets.size(); ++k) {
    GameObject* g = s.targets[k].get();
    if (!g) continue;
    const glm::vec3 v = clip->Sample(tracks[k], time_);
    Transform& t = g->GetTransform();
    switch (tracks[k].property) {
      case AnimationClip::Property::LocalPosition:
        t.SetLocalPosition(v);
        break;
      case AnimationClip::Property::LocalEulerAngles:
        t.SetLocalEulerAngles(v);
        break;
      case AnimationClip::Property::LocalScale:
        t.SetLocalScale(v);
        break;
    }
  }
}

}  // namespace eng
