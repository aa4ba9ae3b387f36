#pragma once
// The shop's grants: star packs added from outside play.
#include <string>

#include "engine/core/scene.h"
#include "services/purchase_service.h"

namespace eng {
class UiText;
}

namespace clockhop {

// Adds stars to the granted stars, and shows the points there are to spend.
// It hears the purchase service's answers: a granted pack becomes its grant.
class StarGrants : public eng::Component, public PurchaseListener {
public:
    eng::UiText* pointsLabel = nullptr;

    void points100();   // 10 stars
    void points500();   // 50 stars
    void points1000();  // 100 stars
    void points4500();  // 450 stars
    void refreshUpgradePoints();

    // "grant10", "grant50", "grant100" and "grant450" call the four grants above.
    void purchaseAnswered(const std::string& packId, bool granted) override;

    bool wantsFrames() const override { return false; }

private:
    void grant(int stars);
    bool warnedLabel_ = false;
};

}  // namespace clockhop
