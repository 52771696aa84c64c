#include "engine/data/EngineTypes.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/ui/Text.h"

namespace eng {

void RegisterEngineTypes(TypeRegistry& r) {
  r.RegisterComponent<Text>();
  r.RegisterComponent<SoundPlayer>();
}

}  // namespace eng
