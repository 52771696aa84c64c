#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <string>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr size_t kReserveColliders = 4096;
constexpr size_t kReserveContacts = 4096;
// Colliders piled in one place meet each other pairwise: 20,000 pickups on one
// spot would ask for 200 million pairs and run out of memory. The shipped
// levels meet a few hundred pairs at most; past this cap the step leaves the
// rest out (with one line) and the game goes on.
constexpr size_t kMaxPairs = size_t(1) << 18;
constexpr uint32_t kLeafSize = 4;
constexpr int kMaxTreeDepth = 64;
// kSphere and kAligned tell the shape's kind (see ColliderShape) without visiting it.
constexpr uint32_t kTrigger = 1, kDynamic = 2, kLive = 4, kSphere = 8, kAligned = 16;
constexpr uint32_t kPrefetchAhead = 8;
constexpr uint32_t kLanes = 4, kAllLanes = (1u << kLanes) - 1;
// Keys of the last step's contacts compared at once when looking one up.
constexpr uint32_t kWindow = 16;
// A refitted tree keeps its shape while things travel; once its boxes have
// grown this much overall, building it again pays.
constexpr float kRefitGrowth = 1.3f;

std::vector<PhysicsWorld*>& Worlds() {
  static std::vector<PhysicsWorld*> worlds;
  return worlds;
}

// Enabled on an active object, and nothing up its chain waits to be destroyed.
// One walk up the chain, all inline: this runs for every collider every step.
bool Live(const Collider& c) {
  if (!c.enabled() || c.DestroyPending()) return false;
  const GameObject* g = c.gameObject();
  if (!g) return false;
  for (; g; g = g->Parent())
    if (!g->ActiveSelf() || g->DestroyPending()) return false;
  return true;
}

uint64_t KeyOf(uint32_t idA, uint32_t idB) {
  return (uint64_t(std::min(idA, idB)) << 32) | std::max(idA, idB);
}

// One box pair, measured in a's frame: r[i][j] = a_i . b_j, ar = |r|, t = the
// centre offset in a's axes.
struct BoxPair {
  const ColliderShape& a;
  const ColliderShape& b;
  float r[3][3], ar[3][3];
  float t[3];
  float ha[3], hb[3];  // plain arrays: glm's operator[] is a switch
  bool deep;           // the least overlap and its axis are wanted
  float best = kInf;
  glm::vec3 bestAxis{0, 1, 0};

  // dist and reach measured along axis, scaled by len.
  bool Apart(float dist, float reach, float len, const glm::vec3& axis) {
    const float overlap = reach - std::fabs(dist);
    if (overlap < 0) return true;
    if (deep && overlap < best * len) {
      best = overlap / len;
      bestAxis = (dist < 0 ? -axis : axis) / len;
    }
    return false;
  }
  template <int I>
  bool FaceA() {
    return Apart(t[I], ha[I] + hb[0] * ar[I][0] + hb[1] * ar[I][1] + hb[2] * ar[I][2], 1, a.axes[I]);
  }
  template <int J>
  bool FaceB() {
    const float dist = t[0] * r[0][J] + t[1] * r[1][J] + t[2] * r[2][J];
    return Apart(dist, ha[0] * ar[0][J] + ha[1] * ar[1][J] + ha[2] * ar[2][J] + hb[J], 1, b.axes[J]);
  }
  // Edge of a along I crossed with edge of b along J. Parallel edges are
  // skipped rather than padded with an epsilon: their crossing repeats a face
  // test, and padding would make axis-aligned boxes a hair apart overlap.
  template <int I, int J>
  bool Edges() {
    constexpr int i1 = (I + 1) % 3, i2 = (I + 2) % 3, j1 = (J + 1) % 3, j2 = (J + 2) % 3;
    const float len2 = 1.0f - r[I][J] * r[I][J];
    if (len2 < 1e-6f) return false;
    const float reach = ha[i1] * ar[i2][J] + ha[i2] * ar[i1][J] + hb[j1] * ar[I][j2] + hb[j2] * ar[I][j1];
    const float dist = t[i2] * r[i1][J] - t[i1] * r[i2][J];
    if (!deep) return std::fabs(dist) > reach;  // no normalising needed just to part them
    return Apart(dist, reach, std::sqrt(len2), glm::cross(a.axes[I], b.axes[J]));
  }
};

// Separating axes of two oriented boxes: the 3 + 3 face normals and the 9 edge crossings.
bool BoxBox(const ColliderShape& a, const ColliderShape& b, glm::vec3* normal, float* depth) {
  BoxPair p{a,
            b,
            {},
            {},
            {},
            {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z},
            {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z},
            normal != nullptr};
  const glm::vec3 d = b.center - a.center;
  for (int i = 0; i < 3; ++i) {
    p.t[i] = glm::dot(d, a.axes[i]);
    for (int j = 0; j < 3; ++j) {
      p.r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      p.ar[i][j] = std::fabs(p.r[i][j]);
    }
  }
  if (p.FaceA<0>() || p.FaceA<1>() || p.FaceA<2>() || p.FaceB<0>() || p.FaceB<1>() || p.FaceB<2>())
    return false;
  if (p.Edges<0, 0>() || p.Edges<0, 1>() || p.Edges<0, 2>() || p.Edges<1, 0>() || p.Edges<1, 1>() ||
      p.Edges<1, 2>() || p.Edges<2, 0>() || p.Edges<2, 1>() || p.Edges<2, 2>())
    return false;
  if (normal) *normal = p.bestAxis;
  if (depth) *depth = p.best;
  return true;
}

// Normal points from the sphere to the box.
bool SphereBox(const ColliderShape& s, const ColliderShape& b, glm::vec3* normal, float* depth) {
  const glm::vec3 d = s.center - b.center;
  const float h[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
  float local[3], off[3];
  for (int i = 0; i < 3; ++i) {
    local[i] = glm::dot(d, b.axes[i]);
    off[i] = local[i] - std::clamp(local[i], -h[i], h[i]);
  }
  const float dist2 = off[0] * off[0] + off[1] * off[1] + off[2] * off[2];
  if (dist2 > s.radius * s.radius) return false;
  if (!normal) return true;
  if (dist2 > 1e-12f) {
    const float dist = std::sqrt(dist2);
    *normal = -(b.axes * glm::vec3(off[0], off[1], off[2])) / dist;
    *depth = s.radius - dist;
    return true;
  }
  // Centre inside the box: out through the nearest face.
  int axis = 0;
  float room = kInf;
  for (int i = 0; i < 3; ++i) {
    const float left = h[i] - std::fabs(local[i]);
    if (left < room) {
      room = left;
      axis = i;
    }
  }
  *normal = -(local[axis] < 0 ? -b.axes[axis] : b.axes[axis]);
  *depth = s.radius + room;
  return true;
}

bool SphereSphere(const ColliderShape& a, const ColliderShape& b, glm::vec3* normal, float* depth) {
  const glm::vec3 d = b.center - a.center;
  const float reach = a.radius + b.radius;
  const float dist2 = glm::dot(d, d);
  if (dist2 > reach * reach) return false;
  if (normal) {
    const float dist = std::sqrt(dist2);
    *normal = dist > 1e-6f ? d / dist : glm::vec3(0, 1, 0);
    *depth = reach - dist;
  }
  return true;
}

// Normal from a to b; moving b by normal * depth separates them.
bool Penetration(const ColliderShape& a, const ColliderShape& b, glm::vec3* normal, float* depth) {
  using K = ColliderShape::Kind;
  if (a.kind == K::Box && b.kind == K::Box) {
    // Boxes square with the world are their bounds, which the caller has tested.
    if (!normal && a.aligned && b.aligned) return true;
    return BoxBox(a, b, normal, depth);
  }
  if (a.kind == K::Sphere && b.kind == K::Sphere) return SphereSphere(a, b, normal, depth);
  if (a.kind == K::Sphere) return SphereBox(a, b, normal, depth);
  const bool hit = SphereBox(b, a, normal, depth);
  if (hit && normal) *normal = -*normal;
  return hit;
}

bool BoundsOverlap(const ColliderShape& a, const ColliderShape& b) {
  return a.boundsMin.x <= b.boundsMax.x && b.boundsMin.x <= a.boundsMax.x && a.boundsMin.y <= b.boundsMax.y &&
         b.boundsMin.y <= a.boundsMax.y && a.boundsMin.z <= b.boundsMax.z && b.boundsMin.z <= a.boundsMax.z;
}

// Entry distance of a ray into a box of bounds, or infinity; inv is 1 / direction
// with zero components replaced by a huge value (no NaN from 0 * inf). Written
// out per axis: the query's inner loop.
[[gnu::always_inline]] inline float RayBounds(const glm::vec3& lo, const glm::vec3& hi,
                                              const glm::vec3& origin, const glm::vec3& inv,
                                              float maxDistance) {
  const float x1 = (lo.x - origin.x) * inv.x, x2 = (hi.x - origin.x) * inv.x;
  const float y1 = (lo.y - origin.y) * inv.y, y2 = (hi.y - origin.y) * inv.y;
  const float z1 = (lo.z - origin.z) * inv.z, z2 = (hi.z - origin.z) * inv.z;
  const float enter =
      std::max(std::max(std::min(x1, x2), std::min(y1, y2)), std::max(std::min(z1, z2), 0.0f));
  const float leave =
      std::min(std::min(std::max(x1, x2), std::max(y1, y2)), std::min(std::max(z1, z2), maxDistance));
  return enter <= leave ? enter : kInf;
}

// Widens lo / hi to take in [a, b].
[[gnu::always_inline]] inline void Grow(glm::vec3& lo, glm::vec3& hi, const glm::vec3& a,
                                        const glm::vec3& b) {
  lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
  hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
}

// Four floats side by side; the compiler maps them onto the machine's vector
// registers (SSE, NEON).
using Lane = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));
[[gnu::always_inline]] inline Lane Load(const float* p) {
  Lane v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline Lane Splat(float x) { return Lane{x, x, x, x}; }
[[gnu::always_inline]] inline LaneMask LoadMask(const uint32_t* p) {
  LaneMask v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Four ids side by side.
using IdLanes = uint32_t __attribute__((vector_size(16)));
[[gnu::always_inline]] inline IdLanes LoadIds(const uint32_t* p) {
  IdLanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// One bit per lane that is set.
[[gnu::always_inline]] inline uint32_t Bits(LaneMask m) {
#if defined(__SSE__)
  return uint32_t(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
  const LaneMask b = m & LaneMask{1, 2, 4, 8};
  return uint32_t(b[0] | b[1] | b[2] | b[3]);
#endif
}

// Bit for bit: any change at all, even -0 for 0, counts.
template <int N, class T>
[[gnu::always_inline]] inline bool Same(const glm::vec<N, T>& a, const glm::vec<N, T>& b) {
  for (int i = 0; i < N; ++i)
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  return true;
}
[[gnu::always_inline]] inline bool Same(const float* a, const float* b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  return true;
}
[[gnu::always_inline]] inline bool Same(const glm::quat& a, const glm::quat& b) {
  return Same(glm::vec4(a.x, a.y, a.z, a.w), glm::vec4(b.x, b.y, b.z, b.w));
}

// One component by index without glm's switch.
[[gnu::always_inline]] inline float At(const glm::vec3& v, int axis) { return glm::value_ptr(v)[axis]; }
[[gnu::always_inline]] inline float& Axis(glm::vec3& v, int axis) { return glm::value_ptr(v)[axis]; }

[[gnu::always_inline]] inline Lane Abs(Lane v) {
  return reinterpret_cast<Lane>(reinterpret_cast<LaneMask>(v) &
                                LaneMask{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}
// Lanes of a where the mask is set, of b elsewhere.
[[gnu::always_inline]] inline Lane Select(LaneMask m, Lane a, Lane b) {
  return reinterpret_cast<Lane>((m & reinterpret_cast<LaneMask>(a)) | (~m & reinterpret_cast<LaneMask>(b)));
}
// Lane k takes lane (k + N) % 3; the fourth stays.
template <int N>
[[gnu::always_inline]] inline Lane Turn(Lane v) {
  return __builtin_shufflevector(v, v, N % 3, (1 + N) % 3, (2 + N) % 3, 3);
}

// Two pairs of lanes side by side, as the sweep writes them.
using PairLane = uint64_t __attribute__((vector_size(16)));
// For each set of four neighbours (a bit each), the places of those set, in
// order: a group's pairs are then written with two stores, whichever meet.
struct Packed {
  uint64_t at[16][4];
};
constexpr Packed MakePacked() {
  Packed p{};
  for (uint32_t m = 0; m < 16; ++m) {
    uint32_t n = 0;
    for (uint32_t w = 0; w < 4; ++w)
      if ((m >> w) & 1) p.at[m][n++] = w;
  }
  return p;
}
constexpr Packed kPacked = MakePacked();
constexpr uint8_t kBitCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
// Whether two oriented boxes meet: BoxBox without the normal, three axes at a
// time in the lanes (the fourth all zeros, which never parts anything). Every
// sum is formed as BoxBox forms it, so the answer is the same bit for bit.
bool BoxesMeet(const ColliderShape& a, const ColliderShape& b) {
  const glm::mat3 &ma = a.axes, &mb = b.axes;
  const Lane ax{ma[0].x, ma[1].x, ma[2].x, 0}, ay{ma[0].y, ma[1].y, ma[2].y, 0},
      az{ma[0].z, ma[1].z, ma[2].z, 0};
  const Lane bx{mb[0].x, mb[1].x, mb[2].x, 0}, by{mb[0].y, mb[1].y, mb[2].y, 0},
      bz{mb[0].z, mb[1].z, mb[2].z, 0};
  const Lane ha{a.halfExtents.x, a.halfExtents.y, a.halfExtents.z, 0};
  const Lane hb{b.halfExtents.x, b.halfExtents.y, b.halfExtents.z, 0};
  const glm::vec3 d = b.center - a.center;
  // t[i] = d . a_i; row[i][j] = col[j][i] = a_i . b_j.
  const Lane t = (Splat(d.x) * ax + Splat(d.y) * ay) + Splat(d.z) * az;
  Lane row[3], col[3], arow[3], acol[3];
  for (int k = 0; k < 3; ++k) {
    row[k] = (Splat(ma[k].x) * bx + Splat(ma[k].y) * by) + Splat(ma[k].z) * bz;
    col[k] = (ax * Splat(mb[k].x) + ay * Splat(mb[k].y)) + az * Splat(mb[k].z);
    arow[k] = Abs(row[k]);
    acol[k] = Abs(col[k]);
  }
  const Lane zero = Splat(0);
  // a's faces, then b's.
  const Lane reachA = ((ha + Splat(hb[0]) * acol[0]) + Splat(hb[1]) * acol[1]) + Splat(hb[2]) * acol[2];
  LaneMask apart = (reachA - Abs(t)) < zero;
  const Lane distB = (Splat(t[0]) * row[0] + Splat(t[1]) * row[1]) + Splat(t[2]) * row[2];
  const Lane reachB = ((Splat(ha[0]) * arow[0] + Splat(ha[1]) * arow[1]) + Splat(ha[2]) * arow[2]) + hb;
  apart |= (reachB - Abs(distB)) < zero;
  // Edge i of a crossed with each edge of b; parallel edges are skipped.
  auto edges = [&](int i, int i1, int i2) {
    const Lane len2 = Splat(1.0f) - row[i] * row[i];
    const Lane reach =
        ((Splat(ha[i1]) * arow[i2] + Splat(ha[i2]) * arow[i1]) + Turn<1>(hb) * Turn<2>(arow[i])) +
        Turn<2>(hb) * Turn<1>(arow[i]);
    const Lane dist = Splat(t[i2]) * row[i1] - Splat(t[i1]) * row[i2];
    return (Abs(dist) > reach) & ~(len2 < Splat(1e-6f));
  };
  apart |= edges(0, 1, 2) | edges(1, 2, 0) | edges(2, 0, 1);
  return Bits(apart) == 0;
}

// Whether a sphere and a box meet: SphereBox without the normal, the three
// axes at once in the lanes (the fourth all zeros), every sum formed as
// SphereBox forms it (the same answer bit for bit).
[[gnu::always_inline]] inline bool SphereMeetsBox(const ColliderShape& s, const ColliderShape& b) {
  const glm::mat3& m = b.axes;
  const glm::vec3 d = s.center - b.center;
  const Lane x{m[0].x, m[1].x, m[2].x, 0}, y{m[0].y, m[1].y, m[2].y, 0}, z{m[0].z, m[1].z, m[2].z, 0};
  const Lane h{b.halfExtents.x, b.halfExtents.y, b.halfExtents.z, 0};
  const Lane local = (Splat(d.x) * x + Splat(d.y) * y) + Splat(d.z) * z;
  // std::clamp(local, -h, h): below the low end first.
  const Lane clamped = Select(local < -h, -h, Select(h < local, h, local));
  const Lane off = local - clamped;
  const Lane sq = off * off;
  return !((sq[0] + sq[1]) + sq[2] > s.radius * s.radius);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  slots_.reserve(kReserveColliders);
  proxies_.reserve(kReserveColliders);
  shapes_.reserve(kReserveColliders);
  order_.reserve(kReserveColliders);
  lanes_.ForEach([](auto& lane) { lane.reserve(kReserveColliders + kLanes); });
  moved_.ForEach([](auto& lane) { lane.reserve(kReserveColliders + kLanes); });
  movedFrom_.reserve(kReserveColliders);
  hot_.reserve(kReserveColliders);
  madeAt_.reserve(kReserveColliders);
  still_.reserve(kReserveColliders);
  laneOf_.reserve(kReserveColliders);
  dirty_.reserve(kReserveColliders);
  ears_.reserve(kReserveColliders);
  freeSlots_.reserve(kReserveColliders);
  treeItems_.reserve(kReserveColliders);
  nodes_.reserve(2 * kReserveColliders);
  bodies_.reserve(256);
  bodyIndex_.reserve(256);
  current_.reserve(kReserveContacts);
  previous_.reserve(kReserveContacts);
  ended_.reserve(kReserveContacts);
  fresh_.reserve(kReserveContacts);
  partners_.reserve(kReserveContacts + kWindow);
  runs_.reserve(kReserveColliders);
  seen_.reserve(kReserveContacts);
  solids_.reserve(1024);
  for (auto& row : rows_) row.reserve(2 * kReserveContacts);
  for (auto& block : blocks_) block.reserve(2 * kReserveContacts);
  met_.reserve(2 * kReserveContacts);
  solidCandidates_.reserve(1024);
  Worlds().push_back(this);
  engine_.AddSystem(this);
  AdoptExisting();
}

PhysicsWorld::~PhysicsWorld() {
  for (Slot& s : slots_)
    if (s.collider) s.collider->world_ = nullptr;
  for (Rigidbody* b : bodies_) b->world_ = nullptr;
  std::erase(Worlds(), this);
  engine_.RemoveSystem(this);
}

PhysicsWorld* PhysicsWorld::Current() {
  Engine* e = Engine::Current();
  return e ? For(*e) : nullptr;
}

PhysicsWorld* PhysicsWorld::For(const Engine& engine) {
  auto& w = Worlds();
  for (auto it = w.rbegin(); it != w.rend(); ++it)
    if (&(*it)->engine_ == &engine) return *it;
  return nullptr;
}

// Colliders and bodies already enabled when the world is made join it now.
void PhysicsWorld::AdoptExisting() {
  engine_.ForEachObject([this](GameObject& go) {
    for (auto& c : go.Components()) {
      if (!c->IsActiveAndEnabled()) continue;
      if (auto* col = dynamic_cast<Collider*>(c.get())) Register(col);
      if (auto* body = dynamic_cast<Rigidbody*>(c.get())) Register(body);
    }
  });
}

void PhysicsWorld::Register(Collider* c) {
  if (c->world_ == this) return;
  if (c->world_) c->world_->Unregister(c);
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    proxies_.emplace_back();
    shapes_.emplace_back();
    hot_.emplace_back();
    madeAt_.push_back(~0ull);
    still_.push_back(0);
    ears_.push_back({~0ull, 0});
  }
  slots_[slot] = {c, ++nextId_, ~0ull, false};
  hot_[slot].flags = 0;
  madeAt_[slot] = ~0ull;
  still_[slot] = 0;
  ears_[slot].version = ~0ull;
  c->world_ = this;
  c->slot_ = slot;
  c->id_ = slots_[slot].id;
  order_.push_back({kInf, slot});
  ++inserted_;
  lanesStale_ = true;
  ++version_;
}

void PhysicsWorld::Unregister(Collider* c) {
  if (c->world_ != this) return;
  const uint32_t slot = c->slot_;
  slots_[slot] = {};
  hot_[slot].flags = 0;
  madeAt_[slot] = ~0ull;  // its contacts are not carried over
  still_[slot] = 0;
  const auto it =
      std::find_if(order_.begin(), order_.end(), [slot](const SweepKey& e) { return e.slot == slot; });
  if (it != order_.end()) order_.erase(it);
  lanesStale_ = true;
  freeSlots_.push_back(slot);
  c->world_ = nullptr;
  ++version_;
}

void PhysicsWorld::Register(Rigidbody* b) {
  if (b->world_ == this) return;
  if (b->world_) b->world_->Unregister(b);
  bodies_.push_back(b);
  b->world_ = this;
  ++version_;
  ++bodyVersion_;
}

void PhysicsWorld::Unregister(Rigidbody* b) {
  if (b->world_ != this) return;
  std::erase(bodies_, b);
  b->world_ = nullptr;
  ++version_;
  ++bodyVersion_;
}

Rigidbody* PhysicsWorld::BodyAbove(const GameObject* go) const {
  if (bodyIndex_.empty()) return nullptr;
  for (; go; go = go->Parent()) {
    const auto it = std::lower_bound(bodyIndex_.begin(), bodyIndex_.end(), go,
                                     [](const auto& e, const GameObject* g) { return e.first < g; });
    if (it != bodyIndex_.end() && it->first == go) return it->second;
  }
  return nullptr;
}

void PhysicsWorld::RefreshProxy(uint32_t slot) {
  Proxy& p = proxies_[slot];
  Slot& s = slots_[slot];
  Collider* c = s.collider;
  ColliderPose pose;
  s.checkedAt = LifeEpoch();
  madeAt_[slot] = refreshes_ + 1;
  s.live = c && c->LivePose(pose);
  if (!s.live) {
    hot_[slot].flags = 0;
    return;
  }
  GameObject* go = c->gameObject();
  // Field by field rather than one memcmp of a Form built on the stack: the
  // wide loads of the compare would wait on the narrow stores that built it.
  Proxy::Form& f = p.form;
  if (f.id != s.id || !Same(f.rotation, pose.rotation) || !Same(f.scale, pose.scale) ||
      !Same(f.center, c->center) || !Same(glm::value_ptr(f.extent), c->extent_, c->extentCount_)) {
    c->Orient(pose.rotation, pose.scale, shapes_[slot], p.reach);
    p.offset = shapes_[slot].center;
    p.kind = (shapes_[slot].kind == ColliderShape::Kind::Sphere ? kSphere : 0) |
             (shapes_[slot].aligned ? kAligned : 0);
    f = {s.id, pose.rotation, pose.scale, c->center, glm::vec3(0)};
    std::copy_n(c->extent_, c->extentCount_, glm::value_ptr(f.extent));
  }
  // Float by float into both arrays: vec3 temporaries get copied through the
  // stack in pieces of other widths than they were written in, and every such
  // load waits for the stores to drain.
  ColliderShape& sh = shapes_[slot];
  Hot& h = hot_[slot];
  for (int k = 0; k < 3; ++k) {
    const float mid = At(pose.position, k) + At(p.offset, k), r = At(p.reach, k);
    Axis(sh.center, k) = mid;
    Axis(h.min, k) = mid - r;
    Axis(h.max, k) = mid + r;
  }
  Rigidbody* body = bodyIndex_.empty() ? nullptr : BodyAbove(go);
  h.flags = kLive | (c->isTrigger ? kTrigger : 0) | (body && !body->isKinematic ? kDynamic : 0) | p.kind;
  h.id = s.id;
  h.object = go;
  h.body = body;
  h.bodyObject = body ? body->gameObject() : nullptr;
}

// A live collider's object moved, and nothing else changed since the last
// refresh (no registration, switch or re-parenting): it stays live, keeps its
// body and id, and when it only travelled its oriented part stands too. Then
// only its place and flags are made again; false leaves the rest to RefreshProxy.
[[gnu::always_inline]] inline bool PhysicsWorld::MoveProxy(uint32_t slot) {
  Hot& h = hot_[slot];
  const Collider* c = slots_[slot].collider;
  ColliderPose pose;
  Collider::Compose<false>(*h.object, pose);
  Proxy& p = proxies_[slot];
  const Proxy::Form& f = p.form;
  // Compared whole, not float by float: the form nearly always stands.
  if (std::memcmp(&f.rotation, &pose.rotation, sizeof pose.rotation) != 0 ||
      std::memcmp(&f.scale, &pose.scale, sizeof pose.scale) != 0 ||
      std::memcmp(&f.center, &c->center, sizeof c->center) != 0 ||
      !Same(glm::value_ptr(f.extent), c->extent_, c->extentCount_))
    return false;
  // Its liveness stands as checked at this same life epoch by the last refresh.
  madeAt_[slot] = refreshes_ + 1;
  ColliderShape& sh = shapes_[slot];
  const float x = pose.position.x + p.offset.x, y = pose.position.y + p.offset.y,
              z = pose.position.z + p.offset.z;
  sh.center = {x, y, z};
  h.min = {x - p.reach.x, y - p.reach.y, z - p.reach.z};
  h.max = {x + p.reach.x, y + p.reach.y, z + p.reach.z};
  h.flags = kLive | (c->isTrigger ? kTrigger : 0) | (h.body && !h.body->isKinematic ? kDynamic : 0) | p.kind;
  return true;
}

// Inline: it runs for every collider every step.
[[gnu::always_inline]] inline bool PhysicsWorld::Unmoved(uint32_t slot, uint64_t since) const {
  const Hot& h = hot_[slot];
  // Off or inactive stays so: switching needs a hierarchy change.
  if (!(h.flags & kLive)) return true;
  if (h.object->GetTransform().ChangeStamp() > since) return false;
  const Collider* c = slots_[slot].collider;
  const Proxy::Form& f = proxies_[slot].form;
  // The shape's kind bits come with the proxy, which stands unless these change.
  const uint32_t flags = kLive | (c->isTrigger ? kTrigger : 0) |
                         (h.body && !h.body->isKinematic ? kDynamic : 0) | proxies_[slot].kind;
  return h.flags == flags && Same(f.center, c->center) &&
         Same(glm::value_ptr(f.extent), c->extent_, c->extentCount_);
}

bool PhysicsWorld::Kept(uint32_t slot, uint64_t since) const {
  const Slot& s = slots_[slot];
  if (proxies_[slot].form.id != s.id) return false;  // registered since: never made
  if (Live(*s.collider) != bool(hot_[slot].flags & kLive)) return false;
  return Unmoved(slot, since);
}

void PhysicsWorld::RefreshProxies() {
  // With nothing registered, made, freed, switched or re-parented since the
  // last refresh, a collider whose object did not move keeps its proxy: static
  // scenery costs a look at its stamp.
  const bool sameShape = proxyVersion_ == version_ && proxyHierarchy_ == engine_.HierarchyVersion();
  // After other colliders came or went, or the hierarchy changed, each one
  // still keeps its proxy if it is as live as it was and neither it nor its
  // object changed; only a body coming or going (which may now carry it, or no
  // longer) makes every proxy again.
  const bool sameBodies = proxyBodyVersion_ == bodyVersion_;
  const uint64_t since = poseMark_;
  poseMark_ = engine_.MarkPoses();
  if (!sameShape) {
    bodyIndex_.clear();
    for (Rigidbody* b : bodies_) bodyIndex_.emplace_back(b->gameObject(), b);
    std::sort(bodyIndex_.begin(), bodyIndex_.end());
  }
  // In slot order, not sweep order: the world's own arrays then stream, and
  // the colliders mostly sit on the heap in the order they registered.
  // Whether each is still is settled here, in slot order, for the sweep and
  // the carry-over to read from one small array.
  // The slots whose lanes this changes are listed for the sweep's next fill
  // (while few: past that it fills them all).
  uint32_t still = 0;
  const uint64_t life = LifeEpoch();
  if (!sameBodies) lanesStale_ = true;
  const size_t fewDirty = slots_.size() / 8 + 16;
  for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
    if (!slots_[slot].collider) continue;
    bool dirty;
    const bool kept = sameShape ? Unmoved(slot, since) : sameBodies && Kept(slot, since);
    if (kept) {
      slots_[slot].checkedAt = life;
      if (!sameShape) slots_[slot].live = hot_[slot].flags & kLive;  // as of a new life epoch
      const uint32_t flags = hot_[slot].flags;
      const bool isStill = madeAt_[slot] <= pairsFrom_ && !(flags & kDynamic);
      dirty = still_[slot] != uint8_t(isStill);
      still_[slot] = uint8_t(isStill);
      still += isStill && (flags & kLive) ? 1 : 0;
    } else if (sameShape && MoveProxy(slot)) {
      still_[slot] = 0;
      dirty = true;
    } else {
      const bool wasLive = hot_[slot].flags & kLive;
      RefreshProxy(slot);
      still_[slot] = 0;
      // Only a change of the hierarchy switches one on or off; a lane it
      // joins or leaves is never filled alone.
      if (wasLive != bool(hot_[slot].flags & kLive)) lanesStale_ = true;
      dirty = true;
    }
    if (dirty && !lanesStale_) {
      if (dirty_.size() < fewDirty)
        dirty_.push_back(slot);
      else
        lanesStale_ = true;
    }
  }
  stillLive_ = still;
  proxyFrame_ = engine_.GetTime().frameCount;
  proxyStep_ = steps_;
  proxyVersion_ = version_;
  proxyBodyVersion_ = bodyVersion_;
  proxyHierarchy_ = engine_.HierarchyVersion();
  ++refreshes_;
}

void PhysicsWorld::SyncTransforms() { RefreshProxies(); }

void PhysicsWorld::SortSweep() {
  // The keys, gathered by slot; scattered, so asked for a few ahead. When
  // only a few slots changed since the last fill (and the order has not), the
  // lanes say where their keys are.
  bool full = lanesStale_ || resort_ || inserted_ > 0;
  const size_t n = order_.size();
  if (full) {
    for (size_t k = 0; k < n; ++k) {
      if (k + kPrefetchAhead < n) __builtin_prefetch(&hot_[order_[k + kPrefetchAhead].slot]);
      SweepKey& e = order_[k];
      const Hot& h = hot_[e.slot];
      e.lo = h.flags & kLive ? At(h.min, axis_) : kInf;
    }
  } else {
    for (const uint32_t slot : dirty_)
      if (hot_[slot].flags & kLive) order_[laneOf_[slot]].lo = At(hot_[slot].min, axis_);
  }
  // Sweep along the axis the colliders spread most on; switch only on a clear
  // lead, since every switch costs a full sort. The spread changes slowly, so
  // it is looked at now and then.
  if (resort_ || inserted_ > 0 || steps_ % 32 == 0) {
    glm::dvec3 sum{0}, sum2{0};
    size_t live = 0;
    for (const SweepKey& e : order_) {
      if (e.lo == kInf) continue;
      const Hot& h = hot_[e.slot];
      const glm::dvec3 c = glm::dvec3(h.min + h.max) * 0.5;
      sum += c;
      sum2 += c * c;
      ++live;
    }
    if (live > 1) {
      const glm::dvec3 var = sum2 / double(live) - (sum / double(live)) * (sum / double(live));
      int best = 0;
      for (int a = 1; a < 3; ++a)
        if (var[a] > var[best]) best = a;
      if (best != axis_ && var[best] > 1.5 * var[axis_]) {
        axis_ = best;
        resort_ = true;
        for (SweepKey& e : order_)
          if (e.lo != kInf) e.lo = At(hot_[e.slot].min, axis_);
      }
    }
  }
  // The stretch of the order that moved, for the lanes to fill again.
  size_t first = n, last = 0;
  if (resort_ || inserted_ > 32) {
    std::sort(order_.begin(), order_.end(), [](const SweepKey& a, const SweepKey& b) { return a.lo < b.lo; });
    full = true;
  } else {
    // Frame to frame the order barely changes: insertion sort is close to linear.
    for (size_t i = 1; i < order_.size(); ++i) {
      if (!(order_[i - 1].lo > order_[i].lo)) continue;
      const SweepKey e = order_[i];
      size_t j = i;
      for (; j > 0 && order_[j - 1].lo > e.lo; --j) order_[j] = order_[j - 1];
      order_[j] = e;
      first = std::min(first, j);
      last = i;
    }
  }
  resort_ = false;
  inserted_ = 0;
  if (full)
    FillLanes();
  else
    FillLanes(first, last);
}

void PhysicsWorld::FillLanes() {
  SweepLanes& l = lanes_;
  size_t live = 0;
  while (live < order_.size() && order_[live].lo != kInf) ++live;  // the rest are not live
  const size_t padded = live + kLanes;
  l.ForEach([padded](auto& lane) { lane.resize(padded); });
  const int a = axis_ == 0 ? 1 : 0, b = axis_ == 2 ? 1 : 2;
  // Plain pointers: stores through the lanes could otherwise alias the
  // vectors' own pointers and have them loaded again every time.
  float *lo = l.lo.data(), *hi = l.hi.data(), *aMin = l.aMin.data(), *aMax = l.aMax.data(),
        *bMin = l.bMin.data(), *bMax = l.bMax.data();
  uint32_t* slots = l.slot.data();
  uint32_t* still = l.still.data();
  const uint8_t* stillBySlot = still_.data();
  Tag* tags = l.tag.data();
  const SweepKey* order = order_.data();
  const Hot* hot = hot_.data();
  if (laneOf_.size() < slots_.size()) laneOf_.resize(slots_.size());
  uint32_t* laneOf = laneOf_.data();
  for (size_t k = 0; k < live; ++k) {
    if (k + kPrefetchAhead < live) __builtin_prefetch(&hot[order[k + kPrefetchAhead].slot]);
    const uint32_t slot = order[k].slot;
    const Hot& h = hot[slot];
    lo[k] = order[k].lo;
    hi[k] = At(h.max, axis_);
    aMin[k] = At(h.min, a);
    aMax[k] = At(h.max, a);
    bMin[k] = At(h.min, b);
    bMax[k] = At(h.max, b);
    slots[k] = slot;
    still[k] = 0u - uint32_t(stillBySlot[slot]);
    tags[k] = {h.flags, h.id, h.object, h.body};
    laneOf[slot] = uint32_t(k);
  }
  // Past the end: never near anything (a NaN compares false, even with an infinite reach).
  for (size_t k = live; k < padded; ++k) {
    l.lo[k] = std::numeric_limits<float>::quiet_NaN();
    l.hi[k] = l.aMin[k] = l.aMax[k] = l.bMin[k] = l.bMax[k] = 0;
    l.slot[k] = 0;
    l.still[k] = 0;
    l.tag[k] = {0, 0, nullptr, nullptr};
  }
  l.count = static_cast<uint32_t>(live);
  lanesStale_ = false;
  dirty_.clear();
}

void PhysicsWorld::FillLane(uint32_t k) {
  SweepLanes& l = lanes_;
  const int a = axis_ == 0 ? 1 : 0, b = axis_ == 2 ? 1 : 2;
  const uint32_t slot = order_[k].slot;
  const Hot& h = hot_[slot];
  l.lo[k] = order_[k].lo;
  l.hi[k] = At(h.max, axis_);
  l.aMin[k] = At(h.min, a);
  l.aMax[k] = At(h.max, a);
  l.bMin[k] = At(h.min, b);
  l.bMax[k] = At(h.max, b);
  l.slot[k] = slot;
  l.still[k] = 0u - uint32_t(still_[slot]);
  l.tag[k] = {h.flags, h.id, h.object, h.body};
  laneOf_[slot] = k;
}

void PhysicsWorld::FillLanes(size_t first, size_t last) {
  // The live ones are the same as at the last fill, in the same places but
  // for the stretch the sort moved.
  for (size_t k = first; k <= last && k < lanes_.count; ++k) FillLane(uint32_t(k));
  for (const uint32_t slot : dirty_)
    if (hot_[slot].flags & kLive) FillLane(laneOf_[slot]);
  dirty_.clear();
}

void PhysicsWorld::FitRuns() {
  if (slots_.size() > runs_.size()) {
    if (slots_.size() > runs_.capacity()) runs_.reserve(2 * slots_.size());
    runs_.resize(slots_.size(), {~0ull, 0, 0});
  }
}

void PhysicsWorld::IndexPrevious() {
  FitRuns();
  if (indexedFor_ == steps_) return;  // the dispatch did it
  // Room to spare when they grow, so a busier step later does not allocate again.
  if (previous_.size() > seen_.capacity()) {
    seen_.reserve(2 * previous_.size());
    partners_.reserve(2 * previous_.size() + kWindow);
  }
  seen_.assign(previous_.size(), 0);
  // A blank window past the end (no collider has id 0).
  partners_.assign(previous_.size() + kWindow, 0);
  Run* runs = runs_.data();
  const uint64_t stamp = ++runStamp_;
  for (uint32_t k = 0; k < previous_.size(); ++k) {
    const Contact& c = previous_[k];
    partners_[k] = uint32_t(c.key);
    // A contact of a collider since gone (its slot taken again) can never be found again.
    if (slots_[c.slotA].id != uint32_t(c.key >> 32)) continue;
    Run& r = runs[c.slotA];
    const uint32_t first = 0u - uint32_t(r.stamp != stamp);  // all ones on the run's first contact
    r.begin = (r.begin & ~first) | (k & first);
    r.stamp = stamp;
    r.end = k + 1;
  }
}

bool PhysicsWorld::Still(uint32_t slot) const { return still_[slot] != 0; }

void PhysicsWorld::CarryStill() {
  const Contact* prev = previous_.data();
  const uint8_t* still = still_.data();
  uint8_t* seen = seen_.data();
  for (size_t k = 0, n = previous_.size(); k < n; ++k) seen[k] = still[prev[k].slotA] & still[prev[k].slotB];
}

void PhysicsWorld::FillMoved() {
  const SweepLanes& l = lanes_;
  SweepLanes& mv = moved_;
  const uint32_t n = l.count;
  if (movedFrom_.size() < n) movedFrom_.resize(n);
  mv.ForEach([n](auto& lane) { lane.resize(n + kLanes); });
  const uint32_t* still = l.still.data();
  uint32_t* from = movedFrom_.data();
  uint32_t k = 0;
  for (uint32_t i = 0; i < n; ++i) {
    // Mostly still at rest: a branch that is nearly always guessed right.
    const bool moving = !still[i];
    if (moving) {
      mv.lo[k] = l.lo[i], mv.hi[k] = l.hi[i], mv.aMin[k] = l.aMin[i], mv.aMax[k] = l.aMax[i];
      mv.bMin[k] = l.bMin[i], mv.bMax[k] = l.bMax[i], mv.slot[k] = i;
      ++k;
    }
    from[i] = k;
  }
  // Past the end: never near anything, as in the lanes.
  for (uint32_t e = k; e < k + kLanes; ++e) {
    mv.lo[e] = std::numeric_limits<float>::quiet_NaN();
    mv.hi[e] = mv.aMin[e] = mv.aMax[e] = mv.bMin[e] = mv.bMax[e] = 0;
    mv.slot[e] = 0;
  }
  mv.count = k;
}

void PhysicsWorld::FindPairs() {
  IndexPrevious();
  // With no collider still, every pair is swept as new and nothing carries
  // over (seen_ is clear). A still one meets only the later ones that are
  // not: its pairs with the others stand as they stood (see CarryStill). When
  // most are still, those sweep a copy of the moved ones' lanes; when few
  // are, they sweep all lanes with the still ones masked off, and no copy is
  // made.
  const bool anyStill = stillLive_ > 0;
  const bool compact = 2 * stillLive_ > lanes_.count;
  if (anyStill) CarryStill();
  if (compact) FillMoved();
  fresh_.clear();
  solids_.clear();
  solidCandidates_.clear();
  const SweepLanes& l = lanes_;
  const Tag* laneTag = l.tag.data();
  // The sweep, kLanes neighbours at a time without a branch per neighbour
  // (whether one is near, and whether its bounds meet, is a coin toss either
  // way): the ones that meet are packed into the row of the earlier side's
  // kind with two stores, however many they are.
  const float *hi = l.hi.data(), *aMin = l.aMin.data(), *aMax = l.aMax.data(), *bMin = l.bMin.data(),
              *bMax = l.bMax.data();
  uint32_t found = 0;  // pairs whose bounds meet
  uint32_t rowCount[3] = {};
  size_t room = rows_[0].size();  // every row's size: none holds more than found
  bool crowded = false;
  for (uint32_t i = 0; i < l.count; ++i) {
    if (found > kMaxPairs) {  // per collider: the neighbour loop stays branch-free
      if (!reportedCrowd_)
        Log::Error("Physics: more than " + std::to_string(kMaxPairs) +
                   " pairs of colliders overlap (many piled in one place?); the rest are left out");
      reportedCrowd_ = true;
      crowded = true;
      break;
    }
    // The neighbours from lane j0 of `with` on; index(j) is a neighbour's lane
    // in l (kInOrder: j itself). skip(j): the lanes from j on to leave out.
    auto sweep = [&]<bool kInOrder>(const SweepLanes& with, uint32_t j0, auto&& index, auto&& skip) {
      const uint32_t fi = laneTag[i].flags;
      // The earlier side's kind picks the row: sphere, box, box square with the
      // world (in arithmetic: a branch here would be a coin toss).
      const uint32_t row = (1 - (fi & kSphere) / kSphere) * (1 + (fi & kAligned) / kAligned);
      uint64_t* toRow = rows_[row].data();
      uint32_t nRow = rowCount[row];
      const uint64_t high = uint64_t(i) << 32;
      const Lane reach = Splat(hi[i]), a0 = Splat(aMin[i]), a1 = Splat(aMax[i]), b0 = Splat(bMin[i]),
                 b1 = Splat(bMax[i]);
      const float *wLo = with.lo.data(), *wAMin = with.aMin.data(), *wAMax = with.aMax.data(),
                  *wBMin = with.bMin.data(), *wBMax = with.bMax.data();
      for (uint32_t j = j0;; j += kLanes) {
        const LaneMask near = Load(wLo + j) <= reach;
        const LaneMask meet = near & ~(Load(wAMin + j) > a1) & ~(a0 > Load(wAMax + j)) &
                              ~(Load(wBMin + j) > b1) & ~(b0 > Load(wBMax + j)) & ~skip(j);
        const uint32_t nearBits = Bits(near);
        const uint32_t run = (~nearBits & (nearBits + 1)) - 1;  // the near ones before the first that is not
        const uint32_t m = Bits(meet) & run;
        if (found + kLanes > room) {
          room = 2 * room + 64;
          for (auto& r : rows_) r.resize(room);
          toRow = rows_[row].data();
        }
        found += kBitCount[m];
        if constexpr (kInOrder) {
          const PairLane first = PairLane{high | j, high | j};
          PairLane at01, at23;
          std::memcpy(&at01, kPacked.at[m], sizeof at01);
          std::memcpy(&at23, kPacked.at[m] + 2, sizeof at23);
          const PairLane lo01 = first + at01, lo23 = first + at23;
          std::memcpy(toRow + nRow, &lo01, sizeof lo01);
          std::memcpy(toRow + nRow + 2, &lo23, sizeof lo23);
          nRow += kBitCount[m];
        } else {
          for (uint32_t w = 0; w < kLanes; ++w) {
            toRow[nRow] = high | index(j + w);
            nRow += (m >> w) & 1;
          }
        }
        if (run != kAllLanes) break;
      }
      rowCount[row] = nRow;
    };
    auto same = [](uint32_t j) { return j; };
    auto none = [](uint32_t) { return LaneMask{0, 0, 0, 0}; };
    if (!anyStill || !l.still[i])
      sweep.template operator()<true>(l, i + 1, same, none);
    else if (compact) {
      // Mostly no moved one starts within reach: the sweep is passed over
      // (a NaN past the end compares false).
      const uint32_t from = movedFrom_[i];
      if (moved_.lo[from] <= hi[i])
        sweep.template operator()<false>(
            moved_, from, [at = moved_.slot.data()](uint32_t j) { return at[j]; }, none);
    } else
      sweep.template operator()<true>(l, i + 1, same,
                                      [still = l.still.data()](uint32_t j) { return LoadMask(still + j); });
  }
  // Each row filtered and split by the later side's kind, without a branch
  // per pair (the kinds are a coin toss): every pair is written to the three
  // blocks and counted only in its own, if kept. Two static solids, or two
  // colliders of one object or body, need no test; solid pairs with a body
  // to push are few and kept aside.
  uint32_t counts[kBlocks] = {};
  for (uint32_t r = 0; r < 3; ++r) {
    const uint32_t n = rowCount[r];
    for (uint32_t c = 0; c < 3; ++c)
      if (blocks_[3 * r + c].size() < n)
        blocks_[3 * r + c].resize(std::max<size_t>(n, 2 * blocks_[3 * r + c].size()));
    uint64_t* to[3] = {blocks_[3 * r].data(), blocks_[3 * r + 1].data(), blocks_[3 * r + 2].data()};
    uint32_t* at = counts + 3 * r;
    const uint64_t* from = rows_[r].data();
    for (uint32_t k = 0; k < n; ++k) {
      const uint64_t pair = from[k];
      const Tag &ta = laneTag[pair >> 32], &tb = laneTag[uint32_t(pair)];
      const uint32_t either = ta.flags | tb.flags;
      // In arithmetic rather than conditions, which the compiler would make branches.
      const uint32_t apart =
          uint32_t(ta.object != tb.object) & ~(uint32_t(ta.body != nullptr) & uint32_t(ta.body == tb.body));
      if ((either & (kTrigger | kDynamic)) == kDynamic && apart) [[unlikely]]
        solidCandidates_.push_back(pair);
      // The later side's kind by its sphere and square bits: box, sphere, square box, sphere.
      static constexpr uint8_t kColumn[4] = {1, 0, 2, 0};
      static_assert(kAligned == 2 * kSphere);
      const uint32_t c = kColumn[(tb.flags / kSphere) & 3];
      to[c][at[c]] = pair;
      at[c] += (either & kTrigger) / kTrigger & apart;
    }
  }
  // Back in sweep order, the order the solids are pushed apart in.
  std::sort(solidCandidates_.begin(), solidCandidates_.end());
  // The exact tests, a block at a time; the pairs that meet are kept for the look-up.
  const uint32_t* laneSlot = l.slot.data();
  if (met_.size() < room) met_.resize(room);  // no more than the rows hold
  uint64_t* met = met_.data();
  uint32_t nMet = 0;
  auto run = [&](std::initializer_list<uint32_t> blocks, auto&& test) {
    for (const uint32_t block : blocks) {
      const uint64_t* t = blocks_[block].data();
      const uint32_t n = counts[block];
      for (uint32_t k = 0; k < n; ++k) {
        // Scattered over the slots: asked for a few ahead.
        if (k + kPrefetchAhead < n)
          for (const uint32_t lane :
               {uint32_t(t[k + kPrefetchAhead] >> 32), uint32_t(t[k + kPrefetchAhead])}) {
            __builtin_prefetch(&shapes_[laneSlot[lane]]);
            __builtin_prefetch(reinterpret_cast<const char*>(&shapes_[laneSlot[lane]]) + 64);
          }
        met[nMet] = t[k];
        nMet += test(shapes_[laneSlot[t[k] >> 32]], shapes_[laneSlot[uint32_t(t[k])]]);
      }
    }
  };
  auto sphereSphere = [](const ColliderShape& a, const ColliderShape& b) {
    return SphereSphere(a, b, nullptr, nullptr);
  };
  auto sphereBox = [](const ColliderShape& a, const ColliderShape& b) { return SphereMeetsBox(a, b); };
  auto boxSphere = [](const ColliderShape& a, const ColliderShape& b) { return SphereMeetsBox(b, a); };
  auto boxBox = [](const ColliderShape& a, const ColliderShape& b) { return BoxesMeet(a, b); };
  // Rows: the earlier side a sphere, a box, a box square with the world; columns the later side.
  run({0}, sphereSphere);
  run({1, 2}, sphereBox);
  run({3, 6}, boxSphere);
  run({4, 5, 7}, boxBox);
  // Two boxes square with the world are their bounds, which have met.
  std::copy_n(blocks_[8].data(), counts[8], met + nMet);
  nMet += counts[8];
  // The solid ones in sweep order, each by its kinds' test.
  for (const uint64_t pair : solidCandidates_) {
    const uint32_t si = laneSlot[pair >> 32], sj = laneSlot[uint32_t(pair)];
    const ColliderShape &a = shapes_[si], &b = shapes_[sj];
    const uint32_t fa = laneTag[pair >> 32].flags, fb = laneTag[uint32_t(pair)].flags;
    bool hit;
    if (fa & fb & kSphere)
      hit = sphereSphere(a, b);
    else if (fa & kSphere)
      hit = sphereBox(a, b);
    else if (fb & kSphere)
      hit = boxSphere(a, b);
    else
      hit = (fa & fb & kAligned) || boxBox(a, b);
    if (hit) solids_.emplace_back(si, sj);
  }
  // The older collider's run, or the blank past the end when it had none (in
  // masks rather than conditions, which the compiler would make branches).
  const uint32_t blank = uint32_t(previous_.size());
  const uint32_t* partners = partners_.data();
  for (uint32_t p = 0; p < nMet; ++p) {
    // The runs of both sides asked for ahead (either may be the older).
    if (p + kPrefetchAhead < nMet) {
      __builtin_prefetch(&runs_[laneSlot[met[p + kPrefetchAhead] >> 32]]);
      __builtin_prefetch(&runs_[laneSlot[uint32_t(met[p + kPrefetchAhead])]]);
    }
    const uint32_t li = uint32_t(met[p] >> 32), lj = uint32_t(met[p]);
    const uint32_t ida = laneTag[li].id, idb = laneTag[lj].id, si = laneSlot[li], sj = laneSlot[lj];
    const uint32_t bIsOlder = 0u - uint32_t(idb < ida);
    const uint32_t older = ida ^ ((ida ^ idb) & bIsOlder), newer = idb ^ ((ida ^ idb) & bIsOlder);
    const uint32_t olderSlot = si ^ ((si ^ sj) & bIsOlder);
    const Run& r = runs_[olderSlot];
    const uint32_t had = 0u - uint32_t(r.stamp == runStamp_);
    const uint32_t begin = (r.begin & had) | (blank & ~had), end = (r.end & had) | (blank & ~had);
    // The run's first kWindow partners compared at once, those past it masked off.
    const IdLanes want{newer, newer, newer, newer};
    // Most runs are short: the first kLook of the window, then one by one.
    constexpr uint32_t kLook = 8;
    static_assert(kLook <= kWindow);
    const uint32_t span = end - begin, inRun = span >= kLook ? ~0u : (1u << span) - 1;
    const uint32_t match =
        Bits(LoadIds(partners + begin) == want) | Bits(LoadIds(partners + begin + 4) == want) << 4;
    uint32_t k = begin + uint32_t(__builtin_ctz((match & inRun) | (1u << kLook)));
    while (k < end && partners[k] != newer) ++k;
    if (k < end) {
      seen_[k] = 1;
      continue;
    }
    fresh_.push_back({KeyOf(older, newer), olderSlot, si ^ sj ^ olderSlot, 1});
  }
  // Usually a handful: the lasting ones keep the last step's order.
  std::sort(fresh_.begin(), fresh_.end(), [](const Contact& a, const Contact& b) { return a.key < b.key; });
  // Pairs left out make the contacts say nothing of them.
  pairsFrom_ = crowded ? 0 : refreshes_;
}

void PhysicsWorld::PushApart() {
  for (const auto& [sa, sb] : solids_) {
    const Hot& a = hot_[sa];
    const Hot& b = hot_[sb];
    glm::vec3 n;
    float depth;
    if (!Penetration(shapes_[sa], shapes_[sb], &n, &depth)) continue;
    const float wa = a.flags & kDynamic ? a.body->InverseMass() : 0.0f;
    const float wb = b.flags & kDynamic ? b.body->InverseMass() : 0.0f;
    const float total = wa + wb;
    if (total <= 0) continue;
    if (wa > 0) a.body->Shift(-n * depth * (wa / total));
    if (wb > 0) b.body->Shift(n * depth * (wb / total));
    // Lose the speed into each other; the rest (sliding along) stays.
    const glm::vec3 va = wa > 0 ? a.body->velocity : glm::vec3(0);
    const glm::vec3 vb = wb > 0 ? b.body->velocity : glm::vec3(0);
    const float closing = glm::dot(vb - va, n);
    if (closing >= 0) continue;
    const float impulse = -closing / total;
    if (wa > 0) a.body->velocity -= n * impulse * wa * a.body->FreeAxes();
    if (wb > 0) b.body->velocity += n * impulse * wb * b.body->FreeAxes();
  }
}

bool PhysicsWorld::Valid(uint32_t slot, uint32_t id) {
  if (slot >= slots_.size()) return false;
  Slot& s = slots_[slot];
  if (!s.collider || s.id != id) return false;
  const uint64_t life = LifeEpoch();
  if (s.checkedAt != life) {
    s.live = Live(*s.collider);
    s.checkedAt = life;
  }
  return s.live;
}

bool PhysicsWorld::ContactValid(const Contact& c) {
  return Valid(c.slotA, uint32_t(c.key >> 32)) && Valid(c.slotB, uint32_t(c.key & 0xffffffffu));
}

bool PhysicsWorld::SendTo(GameObject* target, const Collider* self, Collider* other, const Contact& c,
                          Call call) {
  // A handler may add components: the ones it adds hear from the next contact on.
  const size_t n = target->Components().size();
  const uint64_t before = calls_;
  for (size_t i = 0; i < n && i < target->Components().size(); ++i) {
    Component* comp = target->Components()[i].get();
    if (comp == self || !(comp->ContactCalls() & CallBit(call))) continue;  // nothing to call
    if (calls_ != before && !ContactValid(c)) return false;  // only a handler can have ended it
    // The contact is valid, so the collider's object (and its body's, above it)
    // is active: only the component's own switch is left to test.
    if (!comp->enabled() || comp->DestroyPending()) continue;
    ++calls_;
    switch (call) {
      case Call::Enter:
        comp->OnTriggerEnter(other);
        break;
      case Call::Stay:
        comp->OnTriggerStay(other);
        break;
      case Call::Exit:
        comp->OnTriggerExit(other);
        break;
    }
  }
  return calls_ == before || ContactValid(c);
}

uint8_t PhysicsWorld::CallBit(Call call) {
  return call == Call::Enter  ? Component::kEnterCall
         : call == Call::Stay ? Component::kStayCall
                              : Component::kExitCall;
}

uint8_t PhysicsWorld::Heard(uint32_t slot) {
  // Components come and go, colliders join and leave, and bodies appear only
  // with a change of the hierarchy: until then the answer stands.
  Ears& e = ears_[slot];
  const uint64_t version = engine_.HierarchyVersion();
  if (e.version == version) return e.calls;
  const Collider* self = slots_[slot].collider;
  auto listens = [self](const GameObject* target) {
    uint8_t calls = 0;
    for (const auto& comp : target->Components())
      if (comp.get() != self) calls |= comp->ContactCalls();
    return calls;
  };
  // Unsure unless the slot was refreshed for this collider: the full path checks.
  const Hot& h = hot_[slot];
  uint8_t calls = Component::kEnterCall | Component::kStayCall | Component::kExitCall;
  if (self && (h.flags & kLive) && h.id == slots_[slot].id)
    calls = listens(h.object) | (h.bodyObject && h.bodyObject != h.object ? listens(h.bodyObject) : 0);
  e = {version, calls};
  return calls;
}

void PhysicsWorld::Send(const Contact& c, Call call) {
  if (!((Heard(c.slotA) | Heard(c.slotB)) & CallBit(call))) return;  // nobody to call
  if (!ContactValid(c)) return;
  Collider* a = slots_[c.slotA].collider;
  Collider* b = slots_[c.slotB].collider;
  // Captured now: a handler may reuse the slots once a collider goes.
  GameObject* aObj = hot_[c.slotA].object;
  GameObject* bObj = hot_[c.slotB].object;
  GameObject* aBody = hot_[c.slotA].bodyObject;
  GameObject* bBody = hot_[c.slotB].bodyObject;
  if (!SendTo(aObj, a, b, c, call)) return;
  if (aBody && aBody != aObj && !SendTo(aBody, a, b, c, call)) return;
  if (!SendTo(bObj, b, a, c, call)) return;
  if (bBody && bBody != bObj) SendTo(bBody, b, a, c, call);
}

void PhysicsWorld::Dispatch() {
  // The lasting contacts (in the last step's order) merged with the new ones,
  // both sorted by key; the rest of the last step's have ended. Written
  // through plain pointers, indexed for the next step's look-up on the way.
  const size_t last = previous_.size(), most = last + fresh_.size();
  if (current_.size() < most) current_.resize(most);
  if (seen_.size() < most) {
    if (most > seen_.capacity()) seen_.reserve(2 * most);
    seen_.resize(most, 0);
  }
  if (partners_.size() < most + kWindow) {
    if (most + kWindow > partners_.capacity()) partners_.reserve(2 * most + kWindow);
    partners_.resize(most + kWindow);
  }
  FitRuns();
  ended_.clear();
  const Contact *prev = previous_.data(), *fresh = fresh_.data();
  Contact* out = current_.data();
  uint32_t* partners = partners_.data();
  uint8_t* seen = seen_.data();
  Run* runs = runs_.data();
  const uint64_t next = ++runStamp_;
  uint32_t n = 0;
  // The run being written, held here and stored once it is whole (no collider has id 0).
  uint32_t runOlder = 0, runSlot = 0, runBegin = 0;
  const Ears* ears = ears_.data();
  // A pair both of whose sides are known to be unheard is passed over below,
  // without the call (most of a crowd's pairs); Send settles the rest. Whether
  // any new or lasting one is not known to be, as the hierarchy stands now.
  const uint64_t version = engine_.HierarchyVersion();
  // Most lasting contacts have only ears for their begin and end. The ears
  // are passed in: a handler that adds a collider may move them.
  auto quiet = [](const Ears* e, const Contact& c, uint64_t at, uint8_t bit) {
    const Ears &a = e[c.slotA], &b = e[c.slotB];
    return a.version == at && b.version == at && !((a.calls | b.calls) & bit);
  };
  bool loud[2] = {false, false};  // lasting, new
  auto keep = [&](const Contact& c, uint32_t isFresh) {
    out[n] = {c.key, c.slotA, c.slotB, isFresh};
    loud[isFresh] |= !quiet(ears, c, version, isFresh ? Component::kEnterCall : Component::kStayCall);
    partners[n] = uint32_t(c.key);
    const uint32_t older = uint32_t(c.key >> 32);
    if (older != runOlder) {
      if (runOlder) runs[runSlot] = {next, runBegin, n};
      runOlder = older;
      runSlot = c.slotA;
      runBegin = n;
    }
    ++n;
  };
  size_t i = 0, j = 0;
  const size_t freshCount = fresh_.size();
  while (i < last || j < freshCount) {
    if (j == freshCount || (i < last && prev[i].key < fresh[j].key)) {
      if (seen[i]) {
        seen[i] = 0;
        keep(prev[i], 0);
      } else if (ContactValid(prev[i])) {
        // Gone quietly if a side was switched off or destroyed; heard as an end otherwise.
        ended_.push_back(prev[i]);
      }
      ++i;
    } else {
      keep(fresh[j++], 1);
    }
  }
  if (runOlder) runs[runSlot] = {next, runBegin, n};
  std::fill_n(partners + n, kWindow, 0u);  // the blank window past the end
  current_.resize(n);
  indexedFor_ = steps_ + 1;
  const uint64_t before = calls_, life = LifeEpoch();
  // Ends first, so leaving one band and entering the next in one step ends on
  // the new one. An answer known for the hierarchy as it stood stays known
  // until it changes: till then, a group that had no pair worth a look has none.
  auto send = [&](uint32_t isFresh, Call call) {
    if (!loud[isFresh] && engine_.HierarchyVersion() == version) return;
    const uint8_t bit = CallBit(call);
    for (const Contact& c : current_)
      if (c.fresh == isFresh && !quiet(ears_.data(), c, engine_.HierarchyVersion(), bit)) Send(c, call);
  };
  for (const Contact& c : ended_) Send(c, Call::Exit);
  send(1, Call::Enter);
  send(0, Call::Stay);
  previous_.swap(current_);
  // This step's overlaps were all live when found; only handlers can have ended
  // some, and only by changing the hierarchy or the registrations (a collider
  // switched off or destroyed); not carrying anything over keeps the next step
  // exact regardless.
  if (calls_ != before && LifeEpoch() != life &&
      std::erase_if(previous_, [this](const Contact& c) { return !ContactValid(c); }) > 0) {
    pairsFrom_ = 0;
    indexedFor_ = ~0ull;  // the runs point past the moved ones
  }
}

void PhysicsWorld::FixedStep() {
  ++steps_;
  const float dt = engine_.GetTime().fixedDeltaTime;
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->Integrate(dt, gravity);
  RefreshProxies();
  SortSweep();
  FindPairs();
  PushApart();
  Dispatch();
}

bool PhysicsWorld::Overlaps(const ColliderShape& a, const ColliderShape& b) {
  return BoundsOverlap(a, b) && Penetration(a, b, nullptr, nullptr);
}

bool PhysicsWorld::RayShape(const ColliderShape& s, glm::vec3 origin, glm::vec3 dir, float maxDistance,
                            float& distance, glm::vec3& normal) {
  if (s.kind == ColliderShape::Kind::Sphere) {
    const glm::vec3 m = origin - s.center;
    const float b = glm::dot(m, dir);
    const float c = glm::dot(m, m) - s.radius * s.radius;
    if (c < 0) return false;  // starts inside
    if (b > 0) return false;  // outside and pointing away
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > maxDistance) return false;
    distance = t;
    normal = s.radius > 0 ? (origin + dir * t - s.center) / s.radius : -dir;
    return true;
  }
  const float half[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
  float enter = -kInf, leave = kInf;
  int enterAxis = -1;
  float enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    const float o = glm::dot(origin - s.center, s.axes[i]);
    const float d = glm::dot(dir, s.axes[i]);
    const float h = half[i];
    if (std::fabs(d) < 1e-12f) {
      if (o < -h || o > h) return false;
      continue;
    }
    float t1 = (-h - o) / d, t2 = (h - o) / d;
    float sign = -1;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > enter) {
      enter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  if (enterAxis < 0 || enter < 0 || enter > maxDistance) return false;  // inside, behind, or too far
  distance = enter;
  normal = s.axes[enterAxis] * enterSign;
  return true;
}

void PhysicsWorld::EnsureQueryTree() {
  if (proxyFrame_ != engine_.GetTime().frameCount || proxyStep_ != steps_ || proxyVersion_ != version_)
    RefreshProxies();
  if (treeRefresh_ == refreshes_) return;
  treeRefresh_ = refreshes_;
  // The same colliders as last time: moving the boxes is enough, until they have grown too much.
  if (treeVersion_ == version_ && !nodes_.empty()) {
    RefitTree();
    if (TreeCost() <= builtCost_ * kRefitGrowth) return;
  }
  treeVersion_ = version_;
  treeItems_.clear();
  for (uint32_t s = 0; s < proxies_.size(); ++s) {
    const Hot& h = hot_[s];
    if (h.flags & kLive) treeItems_.push_back({h.min, s, h.max, h.flags & kTrigger ? 1u : 0u});
  }
  nodes_.clear();
  if (treeItems_.empty()) return;
  nodes_.emplace_back();
  BuildNode(0, 0, static_cast<uint32_t>(treeItems_.size()));
  builtCost_ = TreeCost();
}

float PhysicsWorld::TreeCost() const {
  // The summed box surfaces: what a ray pays, roughly, to walk the tree.
  double sum = 0;
  for (const BvhNode& n : nodes_) {
    if (!(n.lo.x <= n.hi.x)) continue;  // nothing live inside
    const glm::vec3 e = n.hi - n.lo;
    sum += double(e.x) * e.y + double(e.y) * e.z + double(e.z) * e.x;
  }
  return float(sum);
}

void PhysicsWorld::RefitTree() {
  for (TreeItem& it : treeItems_) {
    const Hot& h = hot_[it.slot];
    // A collider gone quiet (its object waiting to be destroyed) stays listed,
    // empty (lo above hi), and never meets a ray.
    const bool live = h.flags & kLive;
    it.lo = live ? h.min : glm::vec3(kInf);
    it.hi = live ? h.max : glm::vec3(-kInf);
    it.trigger = h.flags & kTrigger ? 1u : 0u;
  }
  // Children always come after their parent.
  for (size_t k = nodes_.size(); k-- > 0;) {
    BvhNode& n = nodes_[k];
    glm::vec3 lo{kInf}, hi{-kInf};
    if (n.count > 0) {
      for (uint32_t i = n.first; i < n.first + n.count; ++i) Grow(lo, hi, treeItems_[i].lo, treeItems_[i].hi);
    } else {
      Grow(lo, hi, nodes_[n.first].lo, nodes_[n.first].hi);
      Grow(lo, hi, nodes_[n.first + 1].lo, nodes_[n.first + 1].hi);
    }
    n.lo = lo;
    n.hi = hi;
  }
}

void PhysicsWorld::BuildNode(uint32_t node, uint32_t first, uint32_t count) {
  glm::vec3 lo{kInf}, hi{-kInf}, clo{kInf}, chi{-kInf};
  for (uint32_t k = first; k < first + count; ++k) {
    const TreeItem& it = treeItems_[k];
    Grow(lo, hi, it.lo, it.hi);
    const glm::vec3 c = it.lo + it.hi;  // twice the centre: only the order matters
    Grow(clo, chi, c, c);
  }
  nodes_[node].lo = lo;
  nodes_[node].hi = hi;
  const glm::vec3 spread = chi - clo;
  if (count <= kLeafSize || (spread.x <= 0 && spread.y <= 0 && spread.z <= 0)) {
    nodes_[node].first = first;
    nodes_[node].count = count;
    return;
  }
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  const uint32_t half = count / 2;
  auto begin = treeItems_.begin() + first;
  std::nth_element(begin, begin + half, begin + count, [axis](const TreeItem& a, const TreeItem& b) {
    return At(a.lo, axis) + At(a.hi, axis) < At(b.lo, axis) + At(b.hi, axis);
  });
  const uint32_t left = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  nodes_.emplace_back();
  nodes_[node].first = left;
  nodes_[node].count = 0;
  BuildNode(left, first, half);
  BuildNode(left + 1, first + half, count - half);
}

template <class Visit>
void PhysicsWorld::WalkRay(glm::vec3 origin, glm::vec3 dir, float& maxDistance, bool hitTriggers,
                           Visit&& visit) const {
  if (nodes_.empty()) return;
  auto invert = [](float d) { return std::fabs(d) > 1e-30f ? 1.0f / d : std::copysign(1e30f, d); };
  const glm::vec3 inv{invert(dir.x), invert(dir.y), invert(dir.z)};
  struct Pending {
    uint32_t node;
    float enter;
  };
  Pending stack[kMaxTreeDepth * 2];
  int top = 0;
  // An empty box (lo above hi) would pass the slab test: keep it out.
  auto enter = [&](const glm::vec3& lo, const glm::vec3& hi) {
    return lo.x <= hi.x ? RayBounds(lo, hi, origin, inv, maxDistance) : kInf;
  };
  const float rootEnter = enter(nodes_[0].lo, nodes_[0].hi);
  if (rootEnter == kInf) return;
  stack[top++] = {0, rootEnter};
  while (top > 0) {
    const Pending at = stack[--top];
    if (at.enter > maxDistance) continue;  // a nearer hit came since it was pushed
    const BvhNode& n = nodes_[at.node];
    if (n.count > 0) {
      for (uint32_t k = n.first; k < n.first + n.count; ++k) {
        const TreeItem& it = treeItems_[k];
        if ((it.trigger && !hitTriggers) || enter(it.lo, it.hi) == kInf) continue;
        visit(it.slot, maxDistance);
      }
      continue;
    }
    // Nearer child on top, so a first hit prunes the farther one.
    const float tl = enter(nodes_[n.first].lo, nodes_[n.first].hi);
    const float tr = enter(nodes_[n.first + 1].lo, nodes_[n.first + 1].hi);
    const bool leftFirst = tl <= tr;
    const Pending nearer{leftFirst ? n.first : n.first + 1, leftFirst ? tl : tr};
    const Pending farther{leftFirst ? n.first + 1 : n.first, leftFirst ? tr : tl};
    if (farther.enter != kInf) stack[top++] = farther;
    if (nearer.enter != kInf) stack[top++] = nearer;
  }
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& out,
                           bool hitTriggers) {
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance >= 0)) return false;
  const glm::vec3 dir = direction / len;
  EnsureQueryTree();
  float reach = maxDistance;
  uint32_t bestSlot = 0;
  glm::vec3 bestNormal{0};
  bool found = false;
  WalkRay(origin, dir, reach, hitTriggers, [&](uint32_t slot, float& limit) {
    float t;
    glm::vec3 n;
    if (!RayShape(shapes_[slot], origin, dir, limit, t, n)) return;
    // Equal distances: the older collider wins, so the answer never depends on tree order.
    if (found && t == limit && slots_[slot].id > slots_[bestSlot].id) return;
    found = true;
    limit = t;
    bestSlot = slot;
    bestNormal = n;
  });
  if (!found) return false;
  out.collider = slots_[bestSlot].collider;
  out.distance = reach;
  out.point = origin + dir * reach;
  out.normal = bestNormal;
  return true;
}

size_t PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                std::vector<RaycastHit>& out, bool hitTriggers) {
  out.clear();
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance >= 0)) return 0;
  const glm::vec3 dir = direction / len;
  EnsureQueryTree();
  float reach = maxDistance;
  WalkRay(origin, dir, reach, hitTriggers, [&](uint32_t slot, float& limit) {
    float t;
    glm::vec3 n;
    if (!RayShape(shapes_[slot], origin, dir, limit, t, n)) return;
    out.push_back({slots_[slot].collider, origin + dir * t, n, t});
  });
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->id_ < b.collider->id_;
  });
  return out.size();
}

}  // namespace eng
