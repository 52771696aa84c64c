#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

// A pool of reusable objects the pool does not own: the callbacks create,
// hand out, take back and destroy them.
//
//   Take():   the most recently returned object if one is kept, else a new
//             one from create; then onTake. None when create gives none.
//   Return(): refused with one error line when the object is already kept
//             (with the double-return check on), when nothing is handed out,
//             or when it is none; otherwise onReturn, then the object is kept,
//             or passed to onDestroy when maxSize are kept already.
//
// Storage for initialCapacity kept objects is reserved up front and only grows
// past a new high-water mark, so a steady take/return cycle allocates nothing.
// Dropping the pool leaves its objects alone (their owner, usually the scene,
// tears them down); Clear() hands the kept ones to onDestroy.
template <class T>
class ObjectPool {
 public:
  using CreateFn = std::function<T*()>;
  using ItemFn = std::function<void(T*)>;

  ObjectPool(CreateFn create, ItemFn onTake, ItemFn onReturn, ItemFn onDestroy, bool collectionCheck = true,
             size_t initialCapacity = 10, size_t maxSize = 10000, std::string name = "ObjectPool")
      : create_(std::move(create)),
        onTake_(std::move(onTake)),
        onReturn_(std::move(onReturn)),
        onDestroy_(std::move(onDestroy)),
        collectionCheck_(collectionCheck),
        maxSize_(maxSize),
        name_(std::move(name)) {
    kept_.reserve(std::min(initialCapacity, maxSize));
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  [[nodiscard]] T* Take() {
    T* item = nullptr;
    if (!kept_.empty()) {
      item = kept_.back();
      kept_.pop_back();
    } else {
      item = create_ ? create_() : nullptr;
      if (!item) return nullptr;
      ++countAll_;
    }
    if (onTake_) onTake_(item);
    return item;
  }

  // False when refused.
  bool Return(T* item) {
    if (!item) {
      Log::Error(name_ + ": cannot return nothing to the pool.");
      return false;
    }
    if (collectionCheck_ && std::find(kept_.begin(), kept_.end(), item) != kept_.end()) {
      Log::Error(name_ + ": an object was returned to the pool twice; the second return is refused.");
      return false;
    }
    // Nothing is out, so this one is not ours to keep: the counts would go wrong.
    if (kept_.size() >= countAll_) {
      Log::Error(name_ + ": more objects were returned than the pool handed out; this one is refused.");
      return false;
    }
    if (onReturn_) onReturn_(item);
    if (kept_.size() < maxSize_) {
      kept_.push_back(item);
    } else {
      --countAll_;
      if (onDestroy_) onDestroy_(item);
    }
    return true;
  }

  // Destroys every kept object; handed-out ones stay counted as active.
  void Clear() {
    std::vector<T*> gone;
    gone.swap(kept_);  // onDestroy may return other objects meanwhile
    countAll_ -= gone.size();
    if (onDestroy_)
      for (T* item : gone) onDestroy_(item);
    if (kept_.empty()) {
      gone.clear();
      kept_.swap(gone);  // keep the reserved storage
    }
  }

  [[nodiscard]] size_t CountInactive() const { return kept_.size(); }
  [[nodiscard]] size_t CountActive() const { return countAll_ - kept_.size(); }
  [[nodiscard]] size_t CountAll() const { return countAll_; }
  [[nodiscard]] size_t MaxSize() const { return maxSize_; }

 private:
  CreateFn create_;
  ItemFn onTake_, onReturn_, onDestroy_;
  bool collectionCheck_;
  size_t maxSize_;
  std::string name_;
  std::vector<T*> kept_;  // most recently returned last
  size_t countAll_ = 0;   // created and not destroyed
};

}  // namespace eng
