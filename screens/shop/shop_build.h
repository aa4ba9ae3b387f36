#pragma once
// Builds the shop window.
#include "engine/core/scene.h"

namespace eng {
class UiButton;
class World;
}  // namespace eng

namespace clockhop {

class PurchaseService;
class StarGrants;

namespace screens::shop {

// service: asked for the packs (may be missing); opener: the home screen's shop button.
StarGrants* build(eng::World& w, eng::SceneObject* canvas, PurchaseService* service, eng::UiButton* opener);

}  // namespace screens::shop

}  // namespace clockhop
