#pragma once
// Star packs the player can ask for outside play, and the service that answers such a request.
// Nothing in the game charges money: a pack is granted once the player has said yes to it.
#include <array>
#include <string>
#include <string_view>

namespace clockhop {

// One pack of stars; every star is worth 10 upgrade points.
struct StarPack {
    std::string_view id;    // what a shop button asks for
    int stars = 0;          // added to the granted stars
    std::string_view text;  // how the pack is put to the player
};

inline constexpr std::array<StarPack, 4> kStarPacks{{
    {"grant10", 10, "10 stars (100 upgrade points)"},
    {"grant50", 50, "50 stars (500 upgrade points)"},
    {"grant100", 100, "100 stars (1000 upgrade points)"},
    {"grant450", 450, "450 stars (4500 upgrade points)"},
}};

// The pack with this id, or nullptr.
inline const StarPack* findStarPack(std::string_view id) {
    for (const StarPack& p : kStarPacks)
        if (p.id == id) return &p;
    return nullptr;
}

// Told the outcome of each request the service accepted, on the game thread.
class PurchaseListener {
public:
    virtual ~PurchaseListener() = default;
    virtual void purchaseAnswered(const std::string& packId, bool granted) = 0;
};

// Something that can grant packs: the local confirmation today, a payment service later.
class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    // Where the answers go.
    virtual void setListener(PurchaseListener* listener) = 0;
    // Asks for a pack. True: exactly one answer follows through the listener. False: refused at
    // once (an unknown pack, a request still open, nobody to ask or to tell), and no answer follows.
    virtual bool request(const std::string& packId) = 0;
    // A request has been accepted and not answered yet.
    virtual bool pending() const = 0;
};

}  // namespace clockhop
