// The question before a star pack is added, over everything else.
#include "screens/purchase_prompt/purchase_prompt_build.h"

#include "engine/core/world.h"
#include "screens/kit/windows.h"
#include "screens/purchase_prompt/purchase_prompt_view.h"
#include "services/local_purchase.h"

namespace clockhop {

namespace screens::purchase_prompt {

using eng::Vec2;
using namespace screens::kit;

// The question before a pack is added, over everything else.
PurchasePromptView* build(eng::World& w, eng::SceneObject* canvas, PurchaseService* service,
                          std::function<void()> afterAnswer, PurchaseListener* listener) {
    eng::SceneObject* holder = fill(w, canvas, "grantPromptHolder");
    auto* view = holder->addComponent<PurchasePromptView>();
    eng::SceneObject* dialog = fill(w, holder, "grantPrompt", false);
    image(dialog, kFlat, kShade, true);
    eng::SceneObject* fit = fill(w, dialog, "grantPromptFit");
    const Vec2 size{1200, 580};
    // Upright: the question over the two answers, each a full-width button.
    const Vec2 tallSize{1030, 720};
    auto* fits = fit->addComponent<WindowFit>();
    fits->size = size;
    fits->tallSize = tallSize;
    eng::SceneObject* panel = node(w, fit, "grantPromptWindow", kCentre, {0, 0}, size);
    image(panel, "panel");
    auto& tall = *panel->addComponent<TallArrangement>();
    tall.move(panel, at(kCentre, {0, 0}, tallSize));
    eng::UiText* title = words(w, panel, "grantPromptTitle", kTop, {0, -72}, {900, 70}, "ADD STARS?", 48, kWarm,
                               eng::UiAlign::MiddleCenter, "bold");
    tall.move(&title->object(), at(kTop, {0, -85}, {900, 80}));
    tall.font(title, 56);
    view->question = paragraph(w, panel, "grantQuestion", kCentre, {0, 50}, {1080, 180}, "", 44);
    tall.move(&view->question->object(), at(kTop, {0, -240}, {900, 200}));
    balanceWhenTall(view->question);
    eng::UiButton* confirm = labelButton(
        w, panel, "grantConfirm", kBottom, {190, 110}, {440, kTallTouch + 4}, "YES, ADD", [view] { view->confirm(); },
        true, "icon_check");
    tall.button(confirm, at(kBottom, {0, 235}, {860, kTallTouch + 4}), 48);
    tall.move(confirm->object().findChild("grantConfirmIcon"), at({0, 0.5f}, {70, 0}, {70, 70}));
    eng::UiButton* cancel = labelButton(
        w, panel, "grantCancel", kBottom, {-250, 110}, {340, kTallTouch + 4}, "NO", [view] { view->decline(); }, false,
        "icon_close");
    tall.button(cancel, at(kBottom, {0, 85}, {860, kTallTouch + 4}), 48);
    tall.move(cancel->object().findChild("grantCancelIcon"), at({0, 0.5f}, {70, 0}, {70, 70}));
    // Upright, both labels share one place on their full-width pills, a little right of the middle.
    for (eng::UiButton* b : {confirm, cancel})
        tall.move(b->object().findChild(b->object().name() + "Label"),
                  at(kCentre, {34.25f, 2}, {743.5f, kTallTouch + 4}));
    view->dialog = dialog;
    view->afterAnswer = std::move(afterAnswer);

    if (service) {
        service->setListener(listener);
        // The desktop's service asks on the screen; a service of another kind asks in its own way.
        if (auto* local = dynamic_cast<LocalPurchase*>(service)) local->setPrompt(view);
    }
    return view;
}

}  // namespace screens::purchase_prompt

}  // namespace clockhop
