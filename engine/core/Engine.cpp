#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/data/LiveCopy.h"

namespace eng {
namespace {
Engine* gCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;  // a long hitch must not spiral
}  // namespace

Engine::Engine() : liveCopy_(std::make_unique<LiveCopy>(*this)) {
  gCurrent = this;
  routines_.reserve(256);
  delays_.reserve(256);
  pendingDestroy_.reserve(64);
  toReap_.reserve(4096);  // a swap of a big subtree in play must not allocate
  spareDestroys_.reserve(64);
}

Engine::~Engine() {
  Shutdown();
  if (gCurrent == this) gCurrent = nullptr;
}

Engine* Engine::Current() { return gCurrent; }

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  ObjectList& siblings = parent ? parent->children_ : roots_;
  siblings.push_back(raw);
  raw->index_ = objects_.size();
  try {
    objects_.push_back(std::move(go));
  } catch (...) {
    siblings.pop_back();  // out of memory: no object half linked in
    throw;
  }
  raw->parent_ = parent;
  raw->seq_ = raw->siblingKey_ = nextObjectSeq_++;
  Touch();
  return raw;
}

GameObject* Engine::CreateBuildingObject(std::string name, GameObject* parent) {
  GameObject* go = CreateObject(std::move(name), parent);
  go->building_ = true;
  return go;
}

void Engine::FinishBuild(GameObject* root) {
  std::function<void(GameObject*)> clear = [&](GameObject* g) {
    g->building_ = false;
    for (auto* c : g->children_) clear(c);
  };
  clear(root);
  if (root->ActiveInHierarchy()) root->ActivateComponents();
}

void Engine::DiscardBuilt(GameObject* root) {
  // Never went live: no disable or destroy calls, just forget it.
  if (root->parent_)
    root->parent_->RemoveChild(root);
  else
    std::erase(roots_, root);
  root->parent_ = nullptr;
  root->transform_.MarkChanged();
  Forget(root);
  Reap();
}

void Engine::Destroy(Object* target) {
  if (!target || !target->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    if (go->destroyPending_) return;
    go->destroyPending_ = true;
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    if (c->destroyPending_) return;
    c->destroyPending_ = true;
  } else {
    return;
  }
  Touch();  // destroy-pending objects leave the UI order at once
  pendingDestroy_.emplace_back(target);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // Only whole root objects survive; a child takes its root along, as designers expect.
  while (go->parent_) go = go->parent_;
  go->dontDestroyOnLoad_ = true;
}

GameObject* Engine::Instantiate(const std::string& templateName, glm::vec3 position, glm::quat rotation,
                                GameObject* parent) {
  if (!source_) {
    Log::Error("Instantiate(\"" + templateName + "\"): no content is loaded");
    return nullptr;
  }
  GameObject* go = source_->BuildTemplate(*this, templateName);
  if (!go) return nullptr;
  if (parent) go->SetParent(parent, false);
  go->GetTransform().SetPosition(position);
  go->GetTransform().SetRotation(rotation);
  FinishBuild(go);
  return go;
}

GameObject* Engine::Instantiate(const std::string& templateName, glm::vec3 position, GameObject* parent) {
  if (!source_) {
    Log::Error("Instantiate(\"" + templateName + "\"): no content is loaded");
    return nullptr;
  }
  GameObject* go = source_->BuildTemplate(*this, templateName);
  if (!go) return nullptr;
  // Built at the root, so its rotation is the template's own in world terms.
  const glm::quat rotation = go->GetTransform().Rotation();
  if (parent) go->SetParent(parent, false);
  go->GetTransform().SetPosition(position);
  go->GetTransform().SetRotation(rotation);
  FinishBuild(go);
  return go;
}

GameObject* Engine::Instantiate(GameObject& original, glm::vec3 position, glm::quat rotation,
                                GameObject* parent) {
  // One copier kept for the run, so steady copies reuse its lists; a copy made
  // from a copy's creation step gets its own.
  if (liveCopy_->Busy()) return LiveCopy(*this).Make(original, position, rotation, parent);
  return liveCopy_->Make(original, position, rotation, parent);
}

GameObject* Engine::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto* r : roots_) {
    if (r->destroyPending_ || r->Name() != head) continue;
    if (slash == std::string_view::npos) return r;
    if (auto* g = r->Find(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
const std::vector<GameObject*> kNoObjects;
}  // namespace

GameObject* Engine::FindWithTag(std::string_view tag) const {
  if (tag == kUntagged) {  // most objects: not indexed
    for (auto& o : objects_)
      if (o && !o->destroyPending_ && o->ActiveInHierarchy() && o->tag_ == tag) return o.get();
    return nullptr;
  }
  for (GameObject* o : TaggedObjects(tag))
    if (!o->destroyPending_ && o->ActiveInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  if (tag == kUntagged) {
    for (auto& o : objects_)
      if (o && !o->destroyPending_ && o->ActiveInHierarchy() && o->tag_ == tag) out.push_back(o.get());
    return out;
  }
  for (GameObject* o : TaggedObjects(tag))
    if (!o->destroyPending_ && o->ActiveInHierarchy()) out.push_back(o);
  return out;
}

const std::vector<GameObject*>& Engine::TaggedObjects(std::string_view tag) const {
  auto it = tagged_.find(tag);
  return it == tagged_.end() ? kNoObjects : it->second;
}

namespace {
const std::vector<Component*> kNoComponents;
}  // namespace

void Engine::List(std::string_view kind, Component* c) {
  auto it = listed_.find(kind);
  if (it == listed_.end()) it = listed_.emplace(std::string(kind), std::vector<Component*>{}).first;
  std::vector<Component*>& list = it->second;
  auto at = std::lower_bound(list.begin(), list.end(), c->seq_,
                             [](const Component* o, uint64_t s) { return o->seq_ < s; });
  if (at == list.end() || *at != c) list.insert(at, c);
}

void Engine::Unlist(std::string_view kind, Component* c) {
  if (auto it = listed_.find(kind); it != listed_.end()) std::erase(it->second, c);
}

const std::vector<Component*>& Engine::Listed(std::string_view kind) const {
  auto it = listed_.find(kind);
  return it == listed_.end() ? kNoComponents : it->second;
}

Component* Engine::FirstListed(std::string_view kind) const {
  Component* best = nullptr;
  for (Component* c : Listed(kind)) {
    bool leaving = c->destroyPending_;
    for (const GameObject* g = c->gameObject_; g && !leaving; g = g->parent_) leaving = g->destroyPending_;
    if (!leaving && (!best || c->gameObject_->IsBefore(*best->gameObject_))) best = c;
  }
  return best;
}

void Engine::Retag(GameObject* go, const std::string& old) {
  if (old != kUntagged) {
    if (auto it = tagged_.find(old); it != tagged_.end()) std::erase(it->second, go);
  }
  if (go->tag_ == kUntagged) return;
  auto it = tagged_.find(go->tag_);
  if (it == tagged_.end()) it = tagged_.emplace(go->tag_, std::vector<GameObject*>{}).first;
  std::vector<GameObject*>& list = it->second;
  // Objects are mostly tagged as they are built: an append.
  auto at = std::upper_bound(list.begin(), list.end(), go->seq_,
                             [](uint64_t s, const GameObject* o) { return s < o->seq_; });
  list.insert(at, go);
}

void Engine::Untag(GameObject* go) {
  if (go->tag_ == kUntagged) return;
  if (auto it = tagged_.find(go->tag_); it != tagged_.end()) std::erase(it->second, go);
}

void Engine::EnableChanged(Component* c) {
  Touch();
  const uint64_t s = c->seq_;
  const uint8_t p = c->passes_;
  if (c->enableCalled_) {
    enabled_.Add(s, c);
    // One with no pass code never needs its start flag: it has nothing to gate.
    if (!c->started_ && p) starts_.Add(s, c);
    if (p & kFixedUpdatePass) fixedUpdates_.Add(s, c);
    if (p & kUpdatePass) updates_.Add(s, c);
    if (p & kLateUpdatePass) lateUpdates_.Add(s, c);
  } else {
    enabled_.Remove(s);
    if (p) starts_.Remove(s);
    if (p & kFixedUpdatePass) fixedUpdates_.Remove(s);
    if (p & kUpdatePass) updates_.Remove(s);
    if (p & kLateUpdatePass) lateUpdates_.Remove(s);
  }
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  for (auto& o : objects_)
    if (o && !o->destroyPending_) fn(*o);
}

int Engine::SceneCountInBuildSettings() const { return source_ ? int(source_->BuildList().size()) : 0; }

void Engine::DoSceneLoad() {
  const std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  lastLoadFailed_ = false;
  if (!source_) {
    Log::Error("Cannot load scene \"" + name + "\": no content is loaded");
    lastLoadFailed_ = true;
    return;
  }
  // Build first, so a broken scene leaves the running one in place.
  std::vector<GameObject*> built;
  if (!source_->BuildScene(*this, name, built)) {
    for (auto* r : built) DiscardBuilt(r);
    lastLoadFailed_ = true;
    return;
  }
  std::vector<GameObject*> old;
  for (auto* r : roots_)
    if (!r->dontDestroyOnLoad_ && std::find(built.begin(), built.end(), r) == built.end()) old.push_back(r);
  for (auto* r : old) DestroyNow(r, false);
  std::erase_if(roots_, [](GameObject* r) { return r->forgotten_; });
  FlushDestroys();
  activeScene_ = name;
  for (auto* r : built) FinishBuild(r);
  // Spare blocks now, so what the level makes as it plays (a car swap, pickups
  // flying to the HUD) does not reach the heap mid-frame; the same for the
  // log's lines and what the content makes ahead (material instances).
  BlockPool::KeepSpare();
  Log::KeepSpare();
  if (source_) source_->KeepSpare();
}

void Engine::RunPass(PassList& list, void (Component::*fn)()) {
  // Components made during the pass wait for the next one.
  list.ForEach(nextComponentSeq_, [fn](Component* c) {
    if (!c->enableCalled_ || c->destroyPending_ || !c->started_) return;
    (c->*fn)();
  });
}

void Engine::RunStarts() {
  starts_.ForEach(nextComponentSeq_, [this](Component* c) {
    if (c->started_ || !c->enableCalled_ || c->destroyPending_) return;
    c->started_ = true;
    starts_.Remove(c->seq_);
    if (c->passes_ & kStartPass) c->Start();
  });
}

void Engine::RunFixed() {
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  const float frameDelta = time_.deltaTime;
  // A hair of slack so 50 steps of 0.02 fit in one second of frames.
  while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    RunPass(fixedUpdates_, &Component::FixedUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;
}

RoutineId Engine::StartRoutine(Component* host, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  if (!host || host->destroyPending_ || !host->gameObject_ || !host->gameObject_->ActiveInHierarchy()) {
    // Matches what a designer sees elsewhere: an inactive object cannot run routines.
    Log::Error("StartRoutine: the host component is not active");
    h.destroy();
    return 0;
  }
  const RoutineId id = ++nextRoutine_;
  routines_.push_back({id, h, host, false});
  h.resume();  // runs up to its first wait
  if (h.done()) {
    for (auto& r : routines_)
      if (r.id == id) r.dead = true;
  }
  return id;
}

void Engine::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id) r.dead = true;
}

void Engine::StopAllRoutines(Component* host) {
  for (auto& r : routines_)
    if (r.host == host) r.dead = true;
}

size_t Engine::RunningRoutineCount() const {
  size_t n = 0;
  for (auto& r : routines_) n += r.dead ? 0 : 1;
  return n;
}

void Engine::RunRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].dead) continue;
    Routine::Handle h = routines_[i].h;
    const RoutineWait& w = h.promise().wait;
    bool due = false;
    if (w.kind == RoutineWait::Kind::Frame) due = time_.frameCount > w.frame;
    if (w.kind == RoutineWait::Kind::Seconds) due = time_.frameCount > w.frame && time_.time >= w.until;
    if (w.kind == RoutineWait::Kind::None) due = true;
    if (!due) continue;
    h.resume();  // may start routines (reallocating routines_): index again after
    if (h.done()) routines_[i].dead = true;
  }
  // Sweep: destroy finished or stopped frames (never the one running now).
  for (auto& r : routines_)
    if (r.dead && r.h) {
      r.h.destroy();
      r.h = nullptr;
    }
  std::erase_if(routines_, [](const RoutineRec& r) { return r.dead; });
}

DelayId Engine::Delay(Object* owner, float seconds, bool unscaled, std::function<void()> fn) {
  const DelayId id = ++nextDelay_;
  DelayRec rec{id,
               RefBase(owner),
               owner != nullptr,
               (unscaled ? time_.unscaledTime : time_.time) + seconds,
               unscaled,
               std::move(fn),
               false};
  delays_.push_back(std::move(rec));
  return id;
}

void Engine::CancelDelay(DelayId id) {
  for (auto& d : delays_)
    if (d.id == id) d.dead = true;
}

void Engine::RunDelays() {
  const size_t n = delays_.size();
  for (size_t i = 0; i < n; ++i) {
    DelayRec& d = delays_[i];
    if (d.dead) continue;
    const double now = d.unscaled ? time_.unscaledTime : time_.time;
    if (now < d.due) continue;
    d.dead = true;
    if (d.hasOwner && !d.owner) continue;
    auto fn = std::move(d.fn);  // d may move if fn schedules more calls
    fn();
  }
  std::erase_if(delays_, [](const DelayRec& d) { return d.dead; });
}

void Engine::Forget(GameObject* go) {
  // Marks only, and lists it: the reap then costs what died, not what exists.
  if (!go->forgotten_) toReap_.push_back(go);
  go->forgotten_ = true;
  for (auto* ch : go->children_) {
    ch->parent_ = nullptr;
    ch->transform_.MarkChanged();
    Forget(ch);
  }
  go->children_.clear();
  for (auto& c : go->components_) StopAllRoutines(c.get());
  reapPending_ = true;
}

void Engine::Reap() {
  if (!reapPending_) return;
  reapPending_ = false;
  Touch();  // objects die here, also those never destroyed (discarded builds): watchers look again
  for (GameObject* o : toReap_) {
    Untag(o);
    // Torn down objects were disabled first; this only guards the pass lists.
    for (auto& c : o->components_)
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        EnableChanged(c.get());
      }
  }
  // Creation order, as a sweep of the whole list freed them; their places
  // stay empty until enough are, then the list closes up in one pass.
  std::sort(toReap_.begin(), toReap_.end(),
            [](const GameObject* a, const GameObject* b) { return a->index_ < b->index_; });
  holes_ += toReap_.size();
  // Runs the destructors: Refs to these objects now read none.
  for (size_t i = 0; i < toReap_.size(); ++i) objects_[toReap_[i]->index_].reset();
  toReap_.clear();
  if (holes_ * 4 < objects_.size()) return;
  holes_ = 0;
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->index_ = i;
}

void Engine::DestroyNow(GameObject* go, bool detach) {
  Touch();
  go->destroyPending_ = true;
  for (auto* s : systems_) s->BeforeDestroy(*go);
  if (go->ActiveInHierarchy() && !go->building_) go->DeactivateComponents();
  std::function<void(GameObject*)> destroyCalls = [&](GameObject* g) {
    g->destroyPending_ = true;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      c->destroyPending_ = true;
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
    }
    for (size_t i = 0; i < g->children_.size(); ++i) destroyCalls(g->children_[i]);
  };
  destroyCalls(go);
  if (go->parent_)
    go->parent_->RemoveChild(go);
  else if (detach)
    std::erase(roots_, go);
  go->parent_ = nullptr;
  go->transform_.MarkChanged();
  Forget(go);
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject_;
  StopAllRoutines(c);
  Touch();
  if (c->enableCalled_) {
    c->MarkEnabled(false);
    c->OnDisable();
  }
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  if (c->enableCalled_) {  // its OnDisable switched it back on
    c->enableCalled_ = false;
    EnableChanged(c);
  }
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Engine::FlushDestroys() {
  // Destroy calls may destroy more: loop until nothing is pending.
  while (!pendingDestroy_.empty()) {
    std::vector<RefBase> batch;
    batch.swap(spareDestroys_);  // the room of the last batch, so a steady frame allocates nothing
    batch.swap(pendingDestroy_);
    for (RefBase& ref : batch) {
      Object* o = ref.GetObject();
      if (!o) continue;
      // Objects torn down with a parent earlier in this batch are already gone.
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (!go->forgotten_) DestroyNow(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (!c->gameObject_->forgotten_) DestroyComponentNow(c);
      }
    }
    batch.clear();
    spareDestroys_.swap(batch);
  }
  Reap();
}

void Engine::RemoveSystem(EngineSystem* s) { std::erase(systems_, s); }

void Engine::Step(float realDt) {
  gCurrent = this;
  if (!pendingScene_.empty()) DoSceneLoad();
  input_.Sample();
  ++time_.frameCount;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterInput();
  time_.unscaledDeltaTime = realDt;
  time_.deltaTime = realDt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += realDt;

  RunStarts();
  RunFixed();
  RunPass(updates_, &Component::Update);
  RunRoutines();
  RunDelays();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->TweenStep();
  RunPass(lateUpdates_, &Component::LateUpdate);
  FlushDestroys();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
}

void Engine::SendApplicationPause(bool paused) {
  enabled_.ForEach(nextComponentSeq_, [paused](Component* c) {
    if (c->enableCalled_ && !c->destroyPending_) c->OnApplicationPause(paused);
  });
}

void Engine::Shutdown() {
  std::vector<GameObject*> all(roots_.begin(), roots_.end());
  for (auto* r : all)
    if (!r->forgotten_) DestroyNow(r, false);
  roots_.clear();
  Reap();
  pendingDestroy_.clear();
  for (PassList* l : {&enabled_, &starts_, &fixedUpdates_, &updates_, &lateUpdates_}) l->Clear();
  tagged_.clear();
  listed_.clear();
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  delays_.clear();
  store_.Close();
}

}  // namespace eng
