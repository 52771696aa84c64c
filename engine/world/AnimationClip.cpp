/*
 * Checks a clip's parallel lists, turns them into tracks and time-ordered events, and interpolates
 * a track's value at a given time. Tracks hold no keys of their own, only a range in trackTimes
 * and trackKeys, so Sample reads those lists as they are now. Prepare must have run before Tracks
 * and Events hold anything, and must run again after the lists are edited.
 */
#include "engine/world/AnimationClip.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

void AnimationClip::EnsurePrepared() {
  if (!prepared_) Prepare();
}

bool AnimationClip::Prepare() {
  // Set even when problems turn up, so EnsurePrepared does not rebuild a broken clip on each call.
  prepared_ = true;
  tracks_.clear();
  events_.clear();
  std::vector<std::string> problems;
  const size_t trackCount = std::min({trackPaths.size(), trackProperties.size(), trackKeyCounts.size()});
  if (trackPaths.size() != trackCount || trackProperties.size() != trackCount ||
      trackKeyCounts.size() != trackCount)
    problems.push_back("trackPaths, trackProperties and trackKeyCounts need one entry per track (they have " +
                       std::to_string(trackPaths.size()) + ", " + std::to_string(trackProperties.size()) +
                       " and " + std::to_string(trackKeyCounts.size()) + ")");
  if (trackTimes.size() != trackKeys.size())
    problems.push_back("trackTimes and trackKeys need one entry per key (they have " +
                       std::to_string(trackTimes.size()) + " and " + std::to_string(trackKeys.size()) + ")");
  const size_t keys = std::min(trackTimes.size(), trackKeys.size());
  size_t next = 0;
  for (size_t k = 0; k < trackCount; ++k) {
    const std::string label = "track " + std::to_string(k) + " (\"" + trackPaths[k] + "\")";
    const int count = trackKeyCounts[k];
    if (count < 1) {
      problems.push_back(label + " has no keys");
      continue;
    }
    const size_t first = next;
    // Moves on before the property and order checks, so a track left out still uses up its keys:
    // with counts 2 and 3 the second track starts at key 2 either way.
    next += size_t(count);
    if (next > keys) {
      problems.push_back(label + " wants keys past the end of trackTimes / trackKeys");
      continue;
    }
    Property prop;
    if (trackProperties[k] == "localPosition") {
      prop = Property::LocalPosition;
    } else if (trackProperties[k] == "localEulerAngles") {
      prop = Property::LocalEulerAngles;
    } else if (trackProperties[k] == "localScale") {
      prop = Property::LocalScale;
    } else {
      problems.push_back(label + ": unknown property \"" + trackProperties[k] +
                         "\" (use localPosition, localEulerAngles or localScale)");
      continue;
    }
    if (!std::is_sorted(trackTimes.begin() + long(first), trackTimes.begin() + long(next))) {
      problems.push_back(label + ": key times must rise");
      continue;
    }
    tracks_.push_back({trackPaths[k], prop, first, size_t(count)});
  }
  // Reports only keys left over; a next beyond keys was reported by the track that ran past.
  if (trackCount > 0 && next != keys && next <= keys)
    problems.push_back("trackKeyCounts add up to " + std::to_string(next) + " keys, but there are " +
                       std::to_string(keys));
  if (eventTimes.size() != eventNames.size())
    problems.push_back("eventTimes and eventNames need one entry per event (they have " +
                       std::to_string(eventTimes.size()) + " and " + std::to_string(eventNames.size()) + ")");
  for (size_t i = 0; i < std::min(eventTimes.size(), eventNames.size()); ++i)
    events_.push_back({eventTimes[i], eventNames[i]});
  // Stable, so events at one time keep their list order. Animator::Fire stops at the first event
  // that is too late and needs the sorting.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  if (!problems.empty() && !reported_) {
    reported_ = true;
    for (const std::string& p : problems) Log::Error("AnimationClip \"" + Name() + "\": " + p);
  }
  return problems.empty();
}

glm::vec3 AnimationClip::Sample(const Track& track, float time) const {
  // Lists edited since Prepare may have shrunk.
  if (track.keyCount == 0 || track.firstKey + track.keyCount > std::min(trackTimes.size(), trackKeys.size()))
    return glm::vec3(0);
  const float* times = trackTimes.data() + track.firstKey;
  const glm::vec3* values = trackKeys.data() + track.firstKey;
  const size_t n = track.keyCount;
  if (time <= times[0]) return values[0];
  if (time >= times[n - 1]) return values[n - 1];
  // The early returns keep i between 1 and n - 1. With keys 0, 90, 0 at times 0, 0.5, 1, time 0.75
  // gives i = 2, f = 0.5 and the value 45. Where two inner keys share a time, the later one counts
  // from that time on.
  const size_t i = size_t(std::upper_bound(times, times + n, time) - times);  // times[i-1] <= time < times[i]
  const float span = times[i] - times[i - 1];
  const float f = span > 0 ? (time - times[i - 1]) / span : 1.0f;
  return glm::mix(values[i - 1], values[i], f);
}

}  // namespace eng
