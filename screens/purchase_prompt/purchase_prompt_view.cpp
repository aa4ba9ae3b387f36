#include "screens/purchase_prompt/purchase_prompt_view.h"

#include <utility>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_text.h"

namespace clockhop {

void PurchasePromptView::ask(const std::string& text, std::function<void(bool yes)> reply) {
    reply_ = std::move(reply);
    if (question) {
        // The question on a line of its own, what it costs on the next.
        std::string shown = text;
        if (auto mark = shown.find("? "); mark != std::string::npos) shown.replace(mark, 2, "?\n");
        question->text = shown;
    }
    show(true);
}

void PurchasePromptView::withdraw() {
    reply_ = nullptr;
    show(false);
}

void PurchasePromptView::confirm() { answer(true); }

void PurchasePromptView::decline() { answer(false); }

void PurchasePromptView::answer(bool yes) {
    if (!reply_) return;
    // The dialog closes before the reply goes out, so that whoever hears it may ask again at once.
    std::function<void(bool)> reply = std::exchange(reply_, nullptr);
    show(false);
    if (eng::SceneObject* click = world().find("buttonClick"))
        if (auto* s = click->getComponent<eng::SoundSource>()) s->play();
    reply(yes);
    if (afterAnswer) afterAnswer();
}

void PurchasePromptView::show(bool on) {
    if (dialog) dialog->setActive(on);
}

}  // namespace clockhop
