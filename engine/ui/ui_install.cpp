// Hooking the UI into the Renderer lives apart from the rest of the system, so that programs
// which draw the canvases themselves (tests, tools) need not link the renderer.
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace eng {

void UiSystem::attachToRenderer(Renderer& renderer, int layerOrder) {
    renderer_ = &renderer;
    std::weak_ptr<int> alive = alive_;
    renderer.addLayer(layerOrder, [this, alive](World& w, Graphics& g) {
        if (!alive.expired()) drawCanvases(w, g);
    });
}

bool UiSystem::install(int layerOrder) {
    attach();
    Renderer* r = world_.service<Renderer>();
    if (!r) return false;
    attachToRenderer(*r, layerOrder);
    return true;
}

}  // namespace eng
