#pragma once
// Builds the question the shop puts before it adds a star pack.
#include <functional>

#include "engine/core/scene.h"
#include "services/purchase_service.h"

namespace eng {
class World;
}

namespace clockhop {

class PurchasePromptView;

namespace screens::purchase_prompt {

// The service (may be missing) hears its answers through `listener` and, when it is the desktop's
// own, asks on this dialog; afterAnswer runs after each answer.
PurchasePromptView* build(eng::World& w, eng::SceneObject* canvas, PurchaseService* service,
                          std::function<void()> afterAnswer, PurchaseListener* listener);

}  // namespace screens::purchase_prompt

}  // namespace clockhop
