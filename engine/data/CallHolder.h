#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

// A component whose content lists calls to other components' operations, each
// "<object path>: <Type>.<Operation>". The loader reads the texts as an
// ordinary field, resolves them once the whole scene or template is built,
// and hands the result back through BindCalls.
class CallHolder {
 public:
  // The content field the texts come from.
  static constexpr const char* kField = "calls";

  // One resolved entry; it does nothing once its component is destroyed.
  struct Bound {
    RefBase target;
    std::function<void()> call;
  };

  virtual ~CallHolder() = default;
  [[nodiscard]] virtual const std::vector<std::string>& CallTexts() const = 0;
  // In the order of CallTexts.
  virtual void BindCalls(std::vector<Bound> calls) = 0;
  // What BindCalls last handed over (a live copy re-binds from it).
  [[nodiscard]] virtual const std::vector<Bound>& BoundCalls() const = 0;
};

}  // namespace eng
