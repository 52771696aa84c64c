#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>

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

// Picks one operation by name from a component's list; with listKnown it also
// names every operation it saw, for an error line.
class OperationFinder : public OperationVisitor {
 public:
  explicit OperationFinder(std::string_view name, bool listKnown = false)
      : name_(name), listKnown_(listKnown) {}
  void Operation(const char* name, std::function<void()> call) override {
    if (!found && name_ == name) found = std::move(call);
    if (listKnown_) known += (known.empty() ? "" : ", ") + std::string(name);
  }
  std::function<void()> found;
  std::string known;

 private:
  std::string_view name_;
  bool listKnown_;
};

// The operation of a "<object path>: <Type>.<Operation>" call text ("" when it names none).
inline std::string_view OperationOf(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) text.remove_prefix(colon + 1);
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) return {};
  text.remove_prefix(dot + 1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace eng
