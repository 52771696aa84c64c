#pragma once
#include "engine/core/Engine.h"
#include "engine/scene/Component.h"

namespace game {

// Scene singleton: the first live instance registers in `instance`; a
// duplicate destroys itself (the component, at the end of the frame) and
// does not register. Subclasses run this Awake first.
template <class T>
class Singleton : public eng::Component {
 public:
  static inline eng::Ref<T> instance;

  void Awake() override {
    if (instance) {
      duplicate_ = true;
      GetEngine().Destroy(this);
      return;
    }
    instance = static_cast<T*>(this);
  }
  [[nodiscard]] bool IsDuplicate() const { return duplicate_; }

 private:
  bool duplicate_ = false;
};

}  // namespace game
