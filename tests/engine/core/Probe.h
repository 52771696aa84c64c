/*
 * A component for tests that writes down the order in which the engine calls it. With no list
 * given it records nothing and serves as a plain host, for instance for routines.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace eng::test {

// Records its life-cycle calls as "name:Call" into a shared list.
class Probe : public Component {
 public:
  ENG_TYPE(Probe)
  explicit Probe(std::vector<std::string>* log = nullptr, std::string name = "p")
      : log_(log), name_(std::move(name)) {}
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void FixedUpdate() override { Rec("FixedUpdate"); }
  void Update() override {
    // The record is written first, so it precedes anything the hook logs.
    Rec("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  void OnApplicationPause(bool p) override { Rec(p ? "Pause" : "Resume"); }
  std::function<void()> onUpdate;

 private:
  void Rec(const char* what) {
    if (log_) log_->push_back(name_ + ":" + what);
  }
  // Not owned: the list must outlive the probe, whose OnDestroy still writes to it.
  std::vector<std::string>* log_;
  std::string name_;
};

}  // namespace eng::test
