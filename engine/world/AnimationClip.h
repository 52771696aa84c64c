#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"

namespace eng {

// Keyframed motion of an object's children, and named events along the way.
// Content writes it as parallel lists: track k moves the child at
// trackPaths[k] (relative to the animated object: names or "#n" indices
// separated by '/', "." for the object itself), sets its trackProperties[k]
// ("localPosition", "localEulerAngles" or "localScale"), and owns the next
// trackKeyCounts[k] entries of trackTimes (seconds, rising) and trackKeys
// (values). Values between keys are linear; before the first and after the
// last key the end values hold. Event i raises eventNames[i] at eventTimes[i].
//
//   {"type": "AnimationClip", "name": "NitroGateOpen", "length": 1, "loop": false,
//    "trackPaths":      ["Door",                "Door/Lamp"],
//    "trackProperties": ["localPosition",       "localEulerAngles"],
//    "trackKeyCounts":  [2,                     3],
//    "trackTimes":      [0, 1,                  0, 0.5, 1],
//    "trackKeys":       [[0,0,0], [0,2,0],      [0,0,0], [0,0,90], [0,0,0]],
//    "eventTimes": [0.4], "eventNames": ["PlaceNitro"]}
//
// Lists that do not line up are reported once (naming the clip) and the
// tracks or events they break are left out.
class AnimationClip : public Asset {
 public:
  ENG_TYPE(AnimationClip)
  enum class Property { LocalPosition, LocalEulerAngles, LocalScale };
  struct Track {
    std::string path;
    Property property;
    size_t firstKey;
    size_t keyCount;
  };
  struct Event {
    float time;
    std::string name;
  };

  void VisitFields(FieldVisitor& v) override {
    v.Field("length", length);
    v.Field("loop", loop);
    v.Field("trackPaths", trackPaths);
    v.Field("trackProperties", trackProperties);
    v.Field("trackKeyCounts", trackKeyCounts);
    v.Field("trackTimes", trackTimes);
    v.Field("trackKeys", trackKeys);
    v.Field("eventTimes", eventTimes);
    v.Field("eventNames", eventNames);
  }
  void OnLoaded() override { Prepare(); }

  // Checks the lists and builds the tracks and events (events by time). False
  // when something was left out; the problems are logged the first time only.
  bool Prepare();
  // Prepare() unless done already.
  void EnsurePrepared();
  [[nodiscard]] const std::vector<Track>& Tracks() const { return tracks_; }
  [[nodiscard]] const std::vector<Event>& Events() const { return events_; }
  // A track's value at a time.
  [[nodiscard]] glm::vec3 Sample(const Track& track, float time) const;

  float length = 1;
  bool loop = false;
  std::vector<std::string> trackPaths;
  std::vector<std::string> trackProperties;
  std::vector<int> trackKeyCounts;
  std::vector<float> trackTimes;
  std::vector<glm::vec3> trackKeys;
  std::vector<float> eventTimes;
  std::vector<std::string> eventNames;

 private:
  std::vector<Track> tracks_;
  std::vector<Event> events_;
  bool prepared_ = false;
  bool reported_ = false;
};

}  // namespace eng
