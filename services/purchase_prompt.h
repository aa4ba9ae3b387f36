#pragma once
// The question the game puts before it grants a pack: a screen shows it with a yes and a no.
#include <functional>
#include <string>

namespace clockhop {

class PurchasePrompt {
public:
    virtual ~PurchasePrompt() = default;
    // Shows the question; the player's choice goes to reply (true for yes). Only the first call
    // of a reply counts, and a reply for a question that was withdrawn or replaced counts for
    // nothing, so a screen may call it freely.
    virtual void ask(const std::string& question, std::function<void(bool yes)> reply) = 0;
    // The question shown is no longer wanted: close it.
    virtual void withdraw() = 0;
};

}  // namespace clockhop
