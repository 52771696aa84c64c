/*
 * Fills a type registry with the engine's own components and assets, so that they can be made from
 * a type name. Content keeps a reference to its registry, not a copy, and looks a type up at the
 * moment it is asked, so registration has to come before the first request by name.
 */
#include "engine/data/EngineTypes.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SpeedPitch.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HudArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEventArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/AnimationClip.h"
#include "engine/world/Animator.h"
#include "engine/world/Camera.h"
#include "engine/world/FollowCamera.h"
#include "engine/world/Light.h"
#include "engine/world/Material.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/Outline.h"
#include "engine/world/PaintStamp.h"
#include "engine/world/PaintableSurface.h"
#include "engine/world/ParticleEffect.h"
#include "engine/world/Spline.h"
#include "engine/world/SplineFollower.h"
#include "engine/world/SpriteRenderer.h"

namespace eng {

// A component type missing from the registry cannot be made again by name: LiveCopy::Make then
// refuses to copy the whole object that carries it. So a new engine component needs a line here
// even when only code adds it to objects.
void RegisterEngineTypes(TypeRegistry& r) {
  r.RegisterComponent<Text>();
  r.RegisterComponent<RectTransform>();
  r.RegisterComponent<Canvas>();
  r.RegisterComponent<Image>();
  r.RegisterComponent<Button>();
  r.RegisterComponent<PointerEventArea>();
  r.RegisterComponent<InputField>();
  r.RegisterComponent<Joystick>();
  r.RegisterComponent<HudArea>();
  r.RegisterComponent<SoundPlayer>();
  r.RegisterComponent<SpeedPitch>();
  r.RegisterComponent<Camera>();
  // Assets have their own call because they are not attached to a game object: Content owns them
  // and hands them out by name.
  r.RegisterAsset<SoundRecipe>();

  // World rendering
  r.RegisterComponent<MeshRenderer>();
  r.RegisterComponent<SpriteRenderer>();
  r.RegisterComponent<Light>();
  r.RegisterComponent<Outline>();
  r.RegisterComponent<ParticleEffect>();
  r.RegisterComponent<PaintStamp>();
  r.RegisterComponent<PaintableSurface>();
  r.RegisterAsset<Material>();

  // Physics and track motion
  r.RegisterComponent<BoxCollider>();
  r.RegisterComponent<SphereCollider>();
  r.RegisterComponent<Rigidbody>();
  r.RegisterComponent<Spline>();
  r.RegisterComponent<SplineFollower>();
  r.RegisterComponent<FollowCamera>();
  r.RegisterComponent<Animator>();
  r.RegisterAsset<AnimationClip>();
}

}  // namespace eng
