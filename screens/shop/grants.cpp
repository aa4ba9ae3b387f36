/*
 * Turns granted purchases into stars and shows the upgrade points left to spend. An answer from
 * the purchase service is matched by pack id to one of four fixed grants, and these share one
 * write to the settings store. A grant does not touch the label; that changes when
 * refreshUpgradePoints is called.
 */
#include "screens/shop/grants.h"

#include <cstdint>

#include "engine/core/world.h"
#include "engine/store/save_moments.h"
#include "engine/ui/ui_text.h"
#include "progress/keys.h"
#include "progress/upgrade_points.h"

namespace clockhop {

// The names count upgrade points, the arguments stars, at ten points a star: 10 stars are 100
// points.
void StarGrants::points100() { grant(10); }
void StarGrants::points500() { grant(50); }
void StarGrants::points1000() { grant(100); }
void StarGrants::points4500() { grant(450); }

void StarGrants::grant(int stars) {
    eng::SettingsStore& store = world().settings();
    // Added in 64 bits, so a total near the int limit cannot overflow before clampToInt narrows
    // it.
    store.setInt(keys::grantedStars,
                 upgrade_points::clampToInt(std::int64_t(store.getInt(keys::grantedStars, 0)) + stars));
    eng::momentWorthKeeping(store);
}

void StarGrants::refreshUpgradePoints() {
    if (!pointsLabel) {
        // Warned once per component, however often the points are refreshed.
        if (!warnedLabel_) world().log().warn("grants: no label for the upgrade points");
        warnedLabel_ = true;
        return;
    }
    eng::SettingsStore& store = world().settings();
    std::int64_t available = upgrade_points::earned(store) - store.getInt(keys::spent, 0);
    pointsLabel->text = "TOTAL UPGRADE POINTS: " + std::to_string(available);
}

void StarGrants::purchaseAnswered(const std::string& packId, bool granted) {
    if (!granted) return;
    if (packId == "grant10") {
        points100();
    } else if (packId == "grant50") {
        points500();
    } else if (packId == "grant100") {
        points1000();
    } else if (packId == "grant450") {
        points4500();
    } else {
        world().log().warn("grants: no pack named " + packId);
    }
}

}  // namespace clockhop
