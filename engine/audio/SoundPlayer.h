#pragma once
#include <string>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// Plays one clip at a time with a volume and a pitch; a newly played clip
// replaces the one that is playing.
class SoundPlayer : public Component {
 public:
  ENG_TYPE(SoundPlayer)
  void VisitFields(FieldVisitor& v) override {
    v.Field("volume", volume);
    v.Field("pitch", pitch);
  }
  std::string clip;
  float volume = 1;
  float pitch = 1;
};

}  // namespace eng
