#pragma once
#include "engine/scene/Component.h"

namespace game {

// Keeps a label above and behind its parent, unturned, whatever the parent does.
class MaxTextController : public eng::Component {
 public:
  ENG_TYPE(MaxTextController)
  void Start() override;
  void Update() override;

  eng::Ref<eng::GameObject> playerTransform;
};

}  // namespace game
