// The store button: the click, then the product page through the platform, or a short message
// when the page cannot be opened.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "services/exit_on_double_tap.h"

using namespace clockhop;

namespace {

// The flag alone picks the form of the link; the package id is put into both unchanged.
TEST(StoreLink, PhonesGetTheStoreAppsLinkEverythingElseTheWebPage) {
    EXPECT_EQ(storeUrl("com.clockhop.game", true), "market://details?id=com.clockhop.game");
    EXPECT_EQ(storeUrl("com.clockhop.game", false), "https://play.google.com/store/apps/details?id=com.clockhop.game");
}

TEST(StoreLink, OpensThePageOrSaysItCouldNot) {
    struct Case {
        const char* name;
        std::string packageId;
        bool phoneStore;
        std::optional<bool> opens;  // nullopt: the platform cannot open links at all
        std::vector<std::string> expectOpened;
        bool expectToast;
    };
    const std::string id = "com.clockhop.game";
    const Case cases[] = {
        {"desktop", id, false, true, {storeUrl(id, false)}, false},
        {"phone", id, true, true, {storeUrl(id, true)}, false},
        {"the system refuses", id, false, false, {storeUrl(id, false)}, true},
        {"no way to open links", id, false, std::nullopt, {}, true},
        {"no package set", "", false, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::World w;
        std::vector<std::string> opened, toasts;
        // Without a value openUrl is left unset, which is how a platform that cannot open links
        // looks to the button.
        if (c.opens) {
            // Copied into a local so the lambda can hold it by value; opened and toasts are
            // captured by reference because the checks read them afterwards.
            const bool answer = *c.opens;
            w.platform().openUrl = [&opened, answer](const std::string& url) {
                opened.push_back(url);
                return answer;
            };
        }
        w.platform().toast = [&toasts](const std::string& m) { toasts.push_back(m); };
        // The button is not given this object; it has to find the click sound in the world by
        // itself.
        auto* click = w.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
        auto* link = w.createObject("moreGames")->addComponent<StoreLink>();
        link->packageId = c.packageId;
        link->phoneStore = c.phoneStore;

        link->more();

        // The click sounds in each case, even when no page opens, since it answers the press and
        // not the result.
        EXPECT_EQ(click->playCount(), 1);
        // A refused link is in the list once: the button tries it, but does not go on to the other
        // form of the link.
        EXPECT_EQ(opened, c.expectOpened);
        EXPECT_EQ(toasts.size(), c.expectToast ? 1u : 0u);
        // A page that did not open is also written to the log, for whoever looks into it.
        EXPECT_EQ(w.log().lines().size(), c.expectToast ? 1u : 0u);
    }
}

// The click sound is optional: in a world without that object the button must skip it and still
// open the page.
TEST(StoreLink, WithoutAClickObjectStillOpensThePage) {
    eng::World w;
    std::vector<std::string> opened;
    w.platform().openUrl = [&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    auto* link = w.createObject("moreGames")->addComponent<StoreLink>();
    link->packageId = "com.clockhop.game";
    link->more();
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
