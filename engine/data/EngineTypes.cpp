#include "engine/data/EngineTypes.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

namespace eng {

void RegisterEngineTypes(TypeRegistry& r) {
  r.RegisterComponent<Text>();
  r.RegisterComponent<SoundPlayer>();
  r.RegisterComponent<Camera>();
}

}  // namespace eng
