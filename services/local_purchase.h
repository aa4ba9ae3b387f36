#pragma once
// The desktop's purchase service: a pack is granted when the player says yes to one question in
// the game. One request is open at a time; each accepted request gets exactly one answer.
#include <cstdint>
#include <memory>
#include <string>

#include "services/purchase_prompt.h"
#include "services/purchase_service.h"

namespace clockhop {

class LocalPurchase : public PurchaseService {
public:
    LocalPurchase() = default;
    LocalPurchase(const LocalPurchase&) = delete;
    LocalPurchase& operator=(const LocalPurchase&) = delete;
    // Touches neither the prompt nor the listener; a reply that comes later is ignored.
    ~LocalPurchase() override = default;

    // Who asks the player. Changing it cancels an open request.
    void setPrompt(PurchasePrompt* prompt);
    // Changing it cancels an open request (the listener it was made for hears "not granted").
    void setListener(PurchaseListener* listener) override;
    // A second request while one is open is refused: the question on screen stays the one that
    // is answered, and a double press cannot queue a second pack.
    bool request(const std::string& packId) override;
    bool pending() const override { return ticket_ != 0; }
    // Closes the open question, if any, and answers it "not granted".
    void cancel();

private:
    void answer(std::uint64_t ticket, bool yes);

    PurchasePrompt* prompt_ = nullptr;
    PurchaseListener* listener_ = nullptr;
    std::string pendingPack_;
    std::uint64_t ticket_ = 0;  // number of the open request; 0 when none is open
    std::uint64_t lastTicket_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // replies outliving the service see it gone
};

// The question put to the player for a pack.
std::string purchaseQuestion(const StarPack& pack);

}  // namespace clockhop
