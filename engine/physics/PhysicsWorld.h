#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"

namespace eng {

class Rigidbody;

// The first thing a ray met.
struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0};
  glm::vec3 normal{0};  // of the surface hit, unit length, facing the ray's origin
  float distance = 0;   // from the ray's origin to point
  [[nodiscard]] GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
  [[nodiscard]] Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

// The engine's physics: one per engine, constructed beside it
// (`PhysicsWorld physics(engine);`, which must not outlive the engine) and
// stepped in the engine's fixed steps. Each step, in this order:
//  1. rigid bodies integrate (gravity, forces, drag, velocity, constraints);
//  2. overlapping collider pairs are found (sort and sweep along the axis the
//     colliders spread most on, then an exact box/sphere test);
//  3. solid pairs where a body can move are pushed apart (no callbacks: the
//     bodies separate along the shallowest axis and lose the speed into each
//     other); pairs with a trigger become contacts;
//  4. contacts are dispatched to every enabled component of both objects (and
//     of the rigid body's object when the collider sits on a child of it):
//     first the contacts that ended (OnTriggerExit), then the new ones
//     (OnTriggerEnter), then the lasting ones (OnTriggerStay).
// Colliders of one object, or under one rigid body, never touch each other.
// A collider switched off, or whose object is deactivated or destroyed, leaves
// its contacts silently: neither side hears an end. Handlers may destroy,
// switch off, move or create anything; what they change is seen at once by
// the dispatch still to come (no call reaches a collider that has gone), and
// new colliders join at the next step.
class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of Engine::Current(); none when there is none.
  [[nodiscard]] static PhysicsWorld* Current();
  // The world of an engine; none when it has none.
  [[nodiscard]] static PhysicsWorld* For(const Engine& engine);

  void FixedStep() override;

  // The nearest collider along the ray within maxDistance (direction need not
  // be unit length; a zero direction hits nothing). Colliders the ray starts
  // inside are not hit. Queries see the transforms as they stood at the first
  // query of the frame (or of the fixed step); SyncTransforms() refreshes them
  // after moving things in between.
  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& out,
               bool hitTriggers = true);
  // Every collider along the ray, nearest first; returns the count.
  size_t RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                    bool hitTriggers = true);
  void SyncTransforms();

  // Exact test of two volumes; touching counts as overlapping.
  [[nodiscard]] static bool Overlaps(const ColliderShape& a, const ColliderShape& b);
  // Ray against one volume (dir unit length): distance and normal of the entry point.
  [[nodiscard]] static bool RayShape(const ColliderShape& s, glm::vec3 origin, glm::vec3 dir,
                                     float maxDistance, float& distance, glm::vec3& normal);

  [[nodiscard]] Engine& GetEngine() const { return engine_; }
  // Trigger contacts alive after the last step.
  [[nodiscard]] size_t ContactCount() const { return previous_.size(); }

  glm::vec3 gravity{0, -9.81f, 0};

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Slot {
    Collider* collider = nullptr;
    uint32_t id = 0;
    // Liveness as last checked, and at which LifeEpoch: switching a collider
    // or an object, or destroying one, changes the hierarchy or the
    // registrations, so it is looked at again only after one of them changed.
    uint64_t checkedAt = ~0ull;
    bool live = false;
  };
  // What the world keeps of a collider's volume between steps.
  struct Proxy {
    // What the oriented part of shapes_[slot] was made from (see
    // Collider::Orient), compared bit for bit: any change at all makes it again.
    struct Form {
      uint32_t id;  // the collider's registration: 0 for none yet
      glm::quat rotation;
      glm::vec3 scale, center, extent;
    } form{0, {1, 0, 0, 0}, glm::vec3(1), glm::vec3(0), glm::vec3(0)};
    glm::vec3 offset{0}, reach{0};
    uint32_t kind = 0;  // kSphere, kAligned: the shape's kind, for the pair tests
  };
  // The rest of what a step learns of a collider, by slot, written as its
  // proxy is refreshed; the sweep, the dispatch and the query tree read this,
  // not the proxies. The world's bounds live only here.
  struct Hot {
    glm::vec3 min, max;
    // kLive (as of the refresh; Slot::live follows handlers), kTrigger,
    // kDynamic (has a body that physics moves).
    uint32_t flags;
    uint32_t id;
    GameObject* object;
    Rigidbody* body;
    GameObject* bodyObject;
  };
  // The part of Hot the pair filter reads, in the same order, so it is copied in wide pieces.
  struct Tag {
    uint32_t flags, id;
    const GameObject* object;
    const Rigidbody* body;
  };
  // A registered collider in sweep order: the sort moves only these.
  struct SweepKey {
    float lo;  // its bounds' low end on the sweep axis; infinity when not live
    uint32_t slot;
  };
  // The live colliders' bounds in sweep order, one array per field (and a
  // few never-near entries past the end), so the sweep tests several at once.
  struct SweepLanes {
    std::vector<float> lo, hi;                  // on the sweep axis
    std::vector<float> aMin, aMax, bMin, bMax;  // on the other two axes
    std::vector<uint32_t> slot;
    std::vector<uint32_t> still;  // all ones for a still collider
    // What the pair filter asks of both sides, in sweep order too: a pair's
    // two entries then lie close together instead of anywhere in hot_.
    std::vector<Tag> tag;
    uint32_t count = 0;
    template <class F>
    void ForEach(F&& f) {
      f(lo), f(hi), f(aMin), f(aMax), f(bMin), f(bMax), f(slot), f(still), f(tag);
    }
  };
  // Small, since the dispatch copies every one every step: the colliders'
  // objects are read from hot_ once the ids are found to still hold.
  struct Contact {
    uint64_t key;  // (older id << 32) | newer id
    uint32_t slotA, slotB;
    uint32_t fresh;  // 1 when it began this step
  };
  struct BvhNode {
    glm::vec3 lo, hi;
    uint32_t first;  // leaf: first item; inner: left child (right is left + 1)
    uint32_t count;  // leaf: item count; inner: 0
  };

  void Register(Collider* c);
  void Unregister(Collider* c);
  void Register(Rigidbody* b);
  void Unregister(Rigidbody* b);
  void AdoptExisting();

  void RefreshProxies();
  void RefreshProxy(uint32_t slot);
  // Refreshes a live slot whose object only moved since the last refresh; false when RefreshProxy must.
  bool MoveProxy(uint32_t slot);
  // After a change of the hierarchy or of other registrations (the bodies
  // alike): the slot is as live as it was, and Unmoved.
  [[nodiscard]] bool Kept(uint32_t slot, uint64_t since) const;
  // The slot's proxy is as a refresh would make it (its object has not moved since the mark).
  [[nodiscard]] bool Unmoved(uint32_t slot, uint64_t since) const;
  [[nodiscard]] Rigidbody* BodyAbove(const GameObject* go) const;
  void SortSweep();
  void FillLanes();
  // Only the lanes from first to last and those of the slots in dirty_.
  void FillLanes(size_t first, size_t last);
  void FillLane(uint32_t lane);
  void IndexPrevious();
  // Still: the slot's proxy is as the last step's pairs were found from, and no
  // body moves it. Two still colliders touch if and only if they touched then:
  // the sweep pairs them with the others only, and their contacts carry over.
  [[nodiscard]] bool Still(uint32_t slot) const;
  void CarryStill();
  // The lanes of colliders that are not still, for the sweep of the still ones.
  void FillMoved();
  void FitRuns();
  void FindPairs();
  void PushApart();
  void Dispatch();
  // Moves on with every change of the hierarchy or of the registrations (both only grow).
  [[nodiscard]] uint64_t LifeEpoch() const { return engine_.HierarchyVersion() + version_; }
  [[nodiscard]] bool Valid(uint32_t slot, uint32_t id);
  [[nodiscard]] bool ContactValid(const Contact& c);
  enum class Call { Enter, Stay, Exit };
  void Send(const Contact& c, Call call);
  // Which calls the components beside a collider (or on its body's object) have code for.
  [[nodiscard]] uint8_t Heard(uint32_t slot);
  [[nodiscard]] static uint8_t CallBit(Call call);
  bool SendTo(GameObject* target, const Collider* self, Collider* other, const Contact& c, Call call);

  void EnsureQueryTree();
  void RefitTree();
  [[nodiscard]] float TreeCost() const;
  void BuildNode(uint32_t node, uint32_t first, uint32_t count);
  template <class Visit>
  void WalkRay(glm::vec3 origin, glm::vec3 dir, float& maxDistance, bool hitTriggers, Visit&& visit) const;

  Engine& engine_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Proxy> proxies_;         // by slot
  std::vector<ColliderShape> shapes_;  // by slot, apart from the proxies; their bounds are not kept (see Hot)
  std::vector<Hot> hot_;               // by slot
  // The refresh (counted from 1) that last made the slot's proxy: one made no
  // later than the last step's pairs were found stands as it stood then.
  std::vector<uint64_t> madeAt_;  // by slot
  std::vector<uint8_t> still_;    // by slot: 1 when Still, as of the last refresh
  // Which contact calls the components beside a collider (or on its body's
  // object) have code for, as of a hierarchy version: calls nobody hears are
  // passed over without visiting anyone.
  struct Ears {
    uint64_t version;
    uint8_t calls;  // Component::ContactCall bits
  };
  std::vector<Ears> ears_;       // by slot
  std::vector<SweepKey> order_;  // sorted by lo
  SweepLanes lanes_;
  std::vector<uint32_t> laneOf_;  // by slot: its lane in lanes_, while live
  // Slots refreshed, or whose Still changed, since the lanes were filled;
  // lanesStale_: too many of them, or the order or the live set changed.
  std::vector<uint32_t> dirty_;
  bool lanesStale_ = true;
  // The lanes of colliders that are not still, in sweep order (slot: the lane
  // in lanes_), and by lane of lanes_, how many of them lie up to it. Made
  // only when most colliders are still.
  SweepLanes moved_;
  std::vector<uint32_t> movedFrom_;
  std::vector<Rigidbody*> bodies_;
  std::vector<std::pair<const GameObject*, Rigidbody*>> bodyIndex_;  // sorted by object, rebuilt per refresh
  std::vector<Contact> current_;
  std::vector<Contact> previous_;
  std::vector<Contact> ended_;
  std::vector<Contact> fresh_;  // overlaps found this step that the last step did not have
  // The last step's contacts by their older collider's slot: previous_ is
  // sorted by key, so each collider's contacts with newer ones lie in one run
  // (stamped with the index it belongs to). A lasting contact costs a short
  // scan of its older collider's run, not a place in a sort.
  struct Run {
    uint64_t stamp;       // runStamp_ of its index
    uint32_t begin, end;  // in previous_
  };
  std::vector<Run> runs_;           // by slot
  std::vector<uint32_t> partners_;  // previous_'s newer ids side by side, for that scan
  // Which of previous_ were found again this step; all clear between steps.
  std::vector<uint8_t> seen_;
  // The step the dispatch built runs_ and partners_ for as it wrote the
  // contacts; any other step indexes them anew. A slot taken again since
  // keeps its old run, which can never match: the newcomer's id is above
  // every partner in it.
  uint64_t indexedFor_ = ~0ull;
  uint64_t runStamp_ = 0;  // bumped for every index built
  std::vector<std::pair<uint32_t, uint32_t>> solids_;
  // The pairs whose bounds meet, as (lane << 32) | lane in lanes_, the
  // earlier first: a row by the kind of the earlier side (sphere, box, box
  // square with the world); the trigger pairs of each row then split in
  // blocks by the kind of the later one, so each block wants one exact test.
  // Each only grows.
  std::vector<uint64_t> rows_[3];
  static constexpr uint32_t kBlocks = 9;
  std::vector<uint64_t> blocks_[kBlocks];
  // Of those, the ones that met, for the look-up among the last step's contacts.
  std::vector<uint64_t> met_;
  // Solid pairs whose bounds meet, in sweep order (the push apart goes in it).
  std::vector<uint64_t> solidCandidates_;
  std::vector<BvhNode> nodes_;
  struct TreeItem {
    glm::vec3 lo;
    uint32_t slot;
    glm::vec3 hi;
    uint32_t trigger;
  };
  std::vector<TreeItem> treeItems_;
  int axis_ = 2;         // the track runs along +z
  bool resort_ = true;   // the sweep order is stale: sort from scratch
  size_t inserted_ = 0;  // colliders joined since the last sort
  uint32_t nextId_ = 0;
  uint64_t version_ = 0;      // bumped on every register / unregister
  uint64_t bodyVersion_ = 0;  // of the bodies alone
  uint64_t steps_ = 0;
  uint64_t calls_ = 0;  // contact handlers called so far
  // What the proxies were last refreshed at, and which refresh the query tree is for.
  uint64_t proxyFrame_ = ~0ull, proxyStep_ = ~0ull, proxyVersion_ = ~0ull;
  uint64_t proxyHierarchy_ = ~0ull;  // the engine's hierarchy version then
  uint64_t proxyBodyVersion_ = ~0ull;
  uint64_t poseMark_ = 0;  // the engine's pose mark then
  uint64_t refreshes_ = 0;
  uint32_t stillLive_ = 0;  // live colliders still as of the last refresh
  // The refresh the last step's pairs were found from, when its contacts say
  // all about the pairs of colliders not made again since (0: they do not).
  uint64_t pairsFrom_ = 0;
  uint64_t treeRefresh_ = ~0ull;
  uint64_t treeVersion_ = ~0ull;  // the registrations the tree was built from
  float builtCost_ = 0;           // TreeCost() right after the last build
  // The pair cap was reached once already (it is reported once).
  bool reportedCrowd_ = false;
};

}  // namespace eng
