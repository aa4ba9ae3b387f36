/*
 * Puts one yes-or-no question for a pack to the prompt and passes the reply to the listener.
 * request() gives the question a fresh ticket, and answer() takes a reply only while that ticket
 * is open. cancel() clears the ticket, so a late reply matches nothing.
 */
#include "services/local_purchase.h"

#include <utility>

namespace clockhop {

void LocalPurchase::setPrompt(PurchasePrompt* prompt) {
    if (prompt == prompt_) return;
    cancel();
    prompt_ = prompt;
}

void LocalPurchase::setListener(PurchaseListener* listener) {
    if (listener == listener_) return;
    cancel();
    listener_ = listener;
}

bool LocalPurchase::request(const std::string& packId) {
    const StarPack* pack = findStarPack(packId);
    if (!pack || !prompt_ || !listener_ || pending()) return false;
    ticket_ = ++lastTicket_;
    pendingPack_ = packId;
    std::weak_ptr<int> alive = alive_;
    std::uint64_t ticket = ticket_;
    // alive is tested before this is touched, because the prompt may reply after the service is
    // gone.
    prompt_->ask(purchaseQuestion(*pack), [this, alive, ticket](bool yes) {
        if (!alive.expired()) answer(ticket, yes);
    });
    return true;
}

void LocalPurchase::cancel() {
    if (!pending()) return;
    // The request is closed before the prompt and listener are called, so a reply made from inside
    // withdraw() is ignored.
    std::string pack = std::exchange(pendingPack_, {});
    ticket_ = 0;
    if (prompt_) prompt_->withdraw();
    if (listener_) listener_->purchaseAnswered(pack, false);
}

void LocalPurchase::answer(std::uint64_t ticket, bool yes) {
    // Only the open request's first reply counts; it is closed before the listener hears of it,
    // so the listener may ask again at once.
    if (ticket == 0 || ticket != ticket_) return;
    std::string pack = std::exchange(pendingPack_, {});
    ticket_ = 0;
    if (listener_) listener_->purchaseAnswered(pack, yes);
}

std::string purchaseQuestion(const StarPack& pack) {
    std::string q = "Add ";
    q += pack.text;
    q += "? Nothing is charged.";
    return q;
}

}  // namespace clockhop
