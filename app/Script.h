#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

// Timed inputs and QA commands replayed frame by frame:
//   {"frame": 30, "pointer": "down"|"held"|"up", "x": 360, "y": 600}
//   {"frame": 30, "pointer": "held", "at": "Level 1/Holder 2", "dx": 0, "dy": -40}
//       (a world object through the main camera, a UI object's centre; dx, dy optional)
//   {"frame": 31, "press": "UI/StartPanel/StartButton"}
//   {"frame": 40, "command": "complete-level"}   (see RunQaCommand)
//   {"frame": 90, "screenshot": "out/race.png"}   (window runs: that frame as drawn)
//   {"frame": 50, "type": "12.5", "into": "UI/Form/Row/Field"}   (the field's whole text, as typed)
class Script {
 public:
  // Reads and checks the whole file up front; false with error set.
  bool Load(const std::string& path, std::string& error);
  // Queues this frame's inputs and runs its commands; call before the frame.
  void Apply(eng::Engine& engine, long frame);
  // Files to write once this frame is drawn.
  [[nodiscard]] std::vector<std::string> ScreenshotsAt(long frame) const;
  [[nodiscard]] bool HasScreenshots() const;

 private:
  struct Entry {
    long frame;
    nlohmann::json body;
  };
  std::vector<Entry> entries_;
  std::vector<long> releases_;  // frames at which a press lets go
};

}  // namespace app
