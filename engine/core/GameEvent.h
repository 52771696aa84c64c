#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"

namespace eng {

namespace detail {
// Type-erased core that connections talk to; held by shared_ptr so a
// connection that outlives its event disconnects harmlessly.
class EventCoreBase {
 public:
  virtual ~EventCoreBase() = default;
  virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// Owning subscription: disconnects when it dies or is reset. Move-only.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::EventCoreBase> core, uint64_t id) : core_(std::move(core)), id_(id) {}
  Connection(Connection&& o) noexcept : core_(std::move(o.core_)), id_(o.id_) { o.id_ = 0; }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      core_ = std::move(o.core_);
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (id_ == 0) return;
    if (auto c = core_.lock()) c->Remove(id_);
    core_.reset();
    id_ = 0;
  }
  [[nodiscard]] bool Connected() const { return id_ != 0 && !core_.expired(); }

 private:
  std::weak_ptr<detail::EventCoreBase> core_;
  uint64_t id_ = 0;
};

// Multicast list raised synchronously. Subscribing during a raise is safe (the
// newcomer is first called on the next raise); a handler removed during a raise
// is not called later in that raise.
template <class... Args>
class GameEvent {
 public:
  GameEvent() : core_(std::allocate_shared<Core>(PoolAllocator<Core>())) {}
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  [[nodiscard]] Connection Subscribe(std::function<void(Args...)> fn) {
    const uint64_t id = ++core_->nextId;
    core_->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(fn), false}));
    return Connection(core_, id);
  }

  void Raise(Args... args) {
    auto core = core_;  // keeps the list alive if a handler tears the event down
    ++core->raising;
    const size_t n = core->slots.size();
    for (size_t i = 0; i < n; ++i) {
      Slot* s = core->slots[i].get();
      if (!s->dead) s->fn(args...);
    }
    if (--core->raising == 0) core->Sweep();
  }

  [[nodiscard]] size_t SubscriberCount() const {
    size_t n = 0;
    for (auto& s : core_->slots) n += s->dead ? 0 : 1;
    return n;
  }

 private:
  // Pooled: components subscribe in OnEnable, so a panel shown in play
  // subscribes again.
  struct Slot {
    uint64_t id;
    std::function<void(Args...)> fn;
    bool dead;
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Free(p, size); }
  };
  struct Core : detail::EventCoreBase {
    std::vector<std::unique_ptr<Slot>, PoolAllocator<std::unique_ptr<Slot>>> slots;
    uint64_t nextId = 0;
    int raising = 0;
    void Remove(uint64_t id) override {
      for (auto& s : slots)
        if (s->id == id) s->dead = true;
      if (raising == 0) Sweep();
    }
    void Sweep() {
      std::erase_if(slots, [](const std::unique_ptr<Slot>& s) { return s->dead; });
    }
  };
  std::shared_ptr<Core> core_;
};

}  // namespace eng
