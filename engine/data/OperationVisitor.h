#pragma once
#include <functional>

namespace eng {

// Lists the operations a class lets content call, the way FieldVisitor lists
// its fields: a button's "calls" names them, so a scene can wire a press to a
// component without code subscribing to it.
class OperationVisitor {
 public:
  virtual ~OperationVisitor() = default;
  // One public no-argument operation content may bind a button to.
  virtual void Operation(const char* name, std::function<void()> call) = 0;
};

}  // namespace eng
