#pragma once
#include <memory>
#include <new>
#include <string>

#include "engine/core/BlockPool.h"

namespace eng {

// Shared liveness record: outlives the object while any Ref points at it, so a
// Ref to a destroyed object reads as none instead of dangling.
struct ObjectLife {
  bool alive = true;
};

// Base of everything a Ref can name: scene objects, components, shared assets.
class Object {
 public:
  Object() : life_(std::allocate_shared<ObjectLife>(PoolAllocator<ObjectLife>())) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Objects and components come from the block pool: a level is thousands of
  // them, made again at every load.
  static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Free(p, size); }
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
  static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

  [[nodiscard]] const std::shared_ptr<ObjectLife>& Life() const { return life_; }
  // False from the moment Destroy takes effect (or the object is torn down).
  [[nodiscard]] bool IsAlive() const { return life_->alive; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<ObjectLife> life_;
};

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* o) { Reset(o); }
  void Reset(Object* o = nullptr) {
    ptr_ = o;
    life_ = o ? o->Life() : nullptr;
  }
  [[nodiscard]] Object* GetObject() const { return life_ && life_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return GetObject() != nullptr; }

 protected:
  Object* ptr_ = nullptr;
  std::shared_ptr<ObjectLife> life_;
};

// A non-owning reference that reads as none once its target is destroyed.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* o) : RefBase(o) {}
  Ref& operator=(T* o) {
    Reset(o);
    return *this;
  }
  [[nodiscard]] T* get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const T* o) const { return get() == o; }
};

}  // namespace eng
