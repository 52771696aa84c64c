#pragma once
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace eng {

class FieldVisitor;

// A shared record loaded once per run from the content's asset files and
// referenced by name (tunable variables, sound events, materials, ...). Every
// reference to one name is the same object, so a write through one user is
// seen by all.
class Asset : public Object {
 public:
  [[nodiscard]] virtual const char* TypeName() const = 0;
  virtual void VisitFields(FieldVisitor&) {}
  // Called once all assets of the run are loaded and their fields set.
  virtual void OnLoaded() {}
  // Called once a level has loaded: makes ahead what its play would allocate.
  virtual void KeepSpare() {}

  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  // base + suffix in the name's own buffer (no allocation when it fits).
  void AssignName(std::string_view base, std::string_view suffix) { name_.assign(base).append(suffix); }

 private:
  std::string name_;
};

}  // namespace eng
