#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/PassList.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Analytics.h"
#include "engine/store/Store.h"

namespace eng {

// Builds scenes and template instances from content; the Content class is the
// real one, tests may plug in their own.
class LiveCopy;

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  [[nodiscard]] virtual const std::vector<std::string>& BuildList() const = 0;
  // Builds the scene's root objects with the loader's building flag set (no
  // life-cycle calls yet). False, with the error logged, when it cannot.
  virtual bool BuildScene(Engine& engine, const std::string& name, std::vector<GameObject*>& roots) = 0;
  // Builds one template instance the same way; none (error logged) on failure.
  virtual GameObject* BuildTemplate(Engine& engine, const std::string& name) = 0;
  // A new component of a content type name, for copies of live objects; none
  // when the type is unknown (or the source makes none).
  [[nodiscard]] virtual std::unique_ptr<Component> MakeComponent(const std::string& /*type*/) const {
    return nullptr;
  }
  // Called once a load is done: makes ahead what the level would otherwise
  // allocate as it plays.
  virtual void KeepSpare() {}
};

// An engine-side service stepped by the frame loop (physics, tweens, renderer).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void AfterInput() {}  // phase 2, once the pointer is sampled (UI event dispatch)
  virtual void FixedStep() {}   // after the components' physics-step calls
  virtual void TweenStep() {}   // phase 7
  virtual void Render() {}      // phase 9, after the deferred destroys
  virtual void BeforeDestroy(GameObject&) {}
};

using DelayId = uint64_t;

// Owns every scene object and runs the frame. Per frame, in this order:
//  1 pending scene load, 2 input sample (then systems' AfterInput), 3 first-frame calls, 4 fixed steps
//  (physics-step calls, then systems), 5 per-frame calls, 6 routines and
//  delayed calls, 7 tweens, 8 late calls, 9 deferred destroys and rendering.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run, for the game's static helpers; none outside a run.
  [[nodiscard]] static Engine* Current();

  [[nodiscard]] Time& GetTime() { return time_; }
  [[nodiscard]] Input& GetInput() { return input_; }
  [[nodiscard]] Random& GetRandom() { return random_; }
  [[nodiscard]] Store& GetStore() { return store_; }
  [[nodiscard]] Analytics& GetAnalytics() { return analytics_; }
  [[nodiscard]] Settings& GetSettings() { return settings_; }

  // Objects
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // For the loader: an object that runs no life-cycle call until FinishBuild.
  GameObject* CreateBuildingObject(std::string name, GameObject* parent);
  // Ends the building state of a subtree and runs creation + enable where active.
  void FinishBuild(GameObject* root);
  // Drops a built subtree that never went live (a failed load).
  void DiscardBuilt(GameObject* root);
  // Object or component; takes effect at the end of the frame.
  void Destroy(Object* target);
  void DontDestroyOnLoad(GameObject* go);
  // Copy of a template at a world pose under parent (none = scene root).
  GameObject* Instantiate(const std::string& templateName, glm::vec3 position, glm::quat rotation,
                          GameObject* parent = nullptr);
  // The same at a world position, keeping the rotation the template was made with.
  GameObject* Instantiate(const std::string& templateName, glm::vec3 position, GameObject* parent = nullptr);
  // Copy of a live subtree at a world pose under parent (none = scene root):
  // components with their field values, active flags, names, tags and the
  // children's local poses; references into the subtree point into the copy,
  // others are kept (see LiveCopy). None, with one error line, on failure.
  GameObject* Instantiate(GameObject& original, glm::vec3 position, glm::quat rotation,
                          GameObject* parent = nullptr);
  [[nodiscard]] const ObjectList& Roots() const { return roots_; }
  // Absolute path as GameObject::Path gives it; none when absent.
  [[nodiscard]] GameObject* Find(std::string_view path) const;
  // The first active object with the tag, creation order; a lookup, not a scan.
  [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // Every live object with the tag, active or not (destroy pending ones
  // included until the end of the frame), creation order; no copy made.
  // Valid until objects are made, retagged or freed.
  [[nodiscard]] const std::vector<GameObject*>& TaggedObjects(std::string_view tag) const;
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (auto* r : roots_)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Enabled components of the kinds that ask to be listed (cameras, lights),
  // by kind name, creation order: finding one is a look-up, not a scan. A
  // kind lists its components from OnEnable and drops them in OnDisable.
  void List(std::string_view kind, Component* c);
  void Unlist(std::string_view kind, Component* c);
  [[nodiscard]] const std::vector<Component*>& Listed(std::string_view kind) const;
  // Of those, the first in hierarchy order not waiting to be destroyed; none without.
  [[nodiscard]] Component* FirstListed(std::string_view kind) const;
  // Every live object, creation order (scene objects and survivors).
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  // Scenes
  void SetSceneSource(SceneSource* source) { source_ = source; }
  [[nodiscard]] SceneSource* GetSceneSource() const { return source_; }
  // Replaces the scene at the start of the next frame.
  void LoadScene(const std::string& name) { pendingScene_ = name; }
  [[nodiscard]] const std::string& ActiveSceneName() const { return activeScene_; }
  [[nodiscard]] int SceneCountInBuildSettings() const;
  // The most recent scene load failed (the old scene, if any, stayed).
  [[nodiscard]] bool LastLoadFailed() const { return lastLoadFailed_; }

  // Routines
  RoutineId StartRoutine(Component* host, Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines(Component* host);
  [[nodiscard]] size_t RunningRoutineCount() const;

  // Delayed calls: fn runs once after seconds of game (or unscaled) time,
  // unless owner (when given) has been destroyed by then.
  DelayId Delay(Object* owner, float seconds, bool unscaled, std::function<void()> fn);
  void CancelDelay(DelayId id);

  // Changes whenever the hierarchy does: objects made, destroyed, re-parented,
  // (de)activated; components added, removed or switched. Caches of the
  // scene's shape (the UI draw order) rebuild when it moves.
  [[nodiscard]] uint64_t HierarchyVersion() const { return hierarchyVersion_; }
  void Touch() { ++hierarchyVersion_; }
  // Transforms stamp their changes with the current pose epoch. A per-frame
  // reader calls MarkPoses before it looks and keeps what it returned: an
  // object changed since then has a ChangeStamp above it.
  [[nodiscard]] uint64_t PoseEpoch() const { return poseEpoch_; }
  uint64_t MarkPoses() { return poseEpoch_++; }

  void AddSystem(EngineSystem* s) { systems_.push_back(s); }
  void RemoveSystem(EngineSystem* s);
  // The first system of type T, for components that keep a system's lists
  // current as they come and go; none when the engine has none.
  template <class T>
  [[nodiscard]] T* FindSystem() const {
    for (EngineSystem* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

  // One frame of realDt seconds.
  void Step(float realDt);
  // The platform's application pause notice, to every enabled component.
  void SendApplicationPause(bool paused);
  // Tears the scene down with the usual disable/destroy calls and writes the
  // store, as at application quit.
  void Shutdown();

 private:
  struct RoutineRec {
    RoutineId id;
    Routine::Handle h;
    Component* host;
    bool dead;
  };
  struct DelayRec {
    DelayId id;
    RefBase owner;
    bool hasOwner;
    double due;
    bool unscaled;
    std::function<void()> fn;
    bool dead;
  };
  friend class GameObject;
  friend class Component;
  void Register(Component* c) { c->seq_ = nextComponentSeq_++; }
  void EnableChanged(Component* c);  // in or out of the pass lists
  void Retag(GameObject* go, const std::string& old);
  void Untag(GameObject* go);
  void DoSceneLoad();
  void RunStarts();
  void RunFixed();
  void RunRoutines();
  void RunDelays();
  void FlushDestroys();
  // detach false: the caller drops many roots and sweeps roots_ itself once.
  void DestroyNow(GameObject* go, bool detach = true);
  void DestroyComponentNow(Component* c);
  void Forget(GameObject* go);
  void Reap();  // frees every forgotten object in one pass
  void RunPass(PassList& list, void (Component::*fn)());

  Time time_;
  Input input_;
  Random random_;
  Store store_;
  Analytics analytics_;
  Settings settings_;
  SceneSource* source_ = nullptr;
  std::vector<EngineSystem*> systems_;

  // Creation order; freed objects leave empty places until the next close-up.
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> toReap_;  // torn down, to be freed by the next reap
  size_t holes_ = 0;
  ObjectList roots_;
  // Enabled components, creation order: all of them, those yet to start, and
  // those with code for each per-frame pass.
  PassList enabled_, starts_, fixedUpdates_, updates_, lateUpdates_;
  uint64_t nextComponentSeq_ = 1;
  uint64_t nextObjectSeq_ = 1;
  uint64_t hierarchyVersion_ = 0;
  uint64_t poseEpoch_ = 1;  // above the mark of a reader that never looked (0)
  // Tagged objects ("Untagged" ones aside), creation order.
  std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
  std::map<std::string, std::vector<Component*>, std::less<>> listed_;
  std::vector<RefBase> pendingDestroy_;  // Refs: a parent's destroy may free a child first
  std::vector<RefBase> spareDestroys_;
  std::vector<RoutineRec> routines_;
  std::vector<DelayRec> delays_;
  RoutineId nextRoutine_ = 0;
  DelayId nextDelay_ = 0;
  double fixedAccumulator_ = 0;
  std::string pendingScene_;
  std::string activeScene_;
  bool lastLoadFailed_ = false;
  bool reapPending_ = false;
  std::unique_ptr<LiveCopy> liveCopy_;
};

}  // namespace eng
