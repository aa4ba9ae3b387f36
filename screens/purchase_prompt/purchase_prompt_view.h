#pragma once
// The question the shop puts before it adds a star pack, shown on the screen: a dialog over
// everything else with a yes and a no. The purchase service asks; the dialog's two buttons answer.
#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "services/purchase_prompt.h"

namespace eng {
class UiText;
}  // namespace eng

namespace clockhop {

class PurchasePromptView : public eng::Component, public PurchasePrompt {
public:
    eng::SceneObject* dialog = nullptr;  // shown exactly while a question is open
    eng::UiText* question = nullptr;     // the question's words
    std::function<void()> afterAnswer;   // brings the shop's points up to date after each answer

    // Shows the question; a question still open is dropped unanswered.
    void ask(const std::string& text, std::function<void(bool yes)> reply) override;
    // Hides the dialog; the open question, if any, is dropped unanswered.
    void withdraw() override;

    // The dialog's buttons. Only the first answer to a question counts; without one open they do nothing.
    void confirm();
    void decline();

    bool questionOpen() const { return static_cast<bool>(reply_); }
    bool wantsFrames() const override { return false; }

private:
    void answer(bool yes);
    void show(bool on);

    std::function<void(bool yes)> reply_;
};

}  // namespace clockhop
