// The shop's confirmation on a small world of its own: the desktop's purchase service asks through
// it, and the star grants hear the answer.
#include "screens/purchase_prompt/purchase_prompt_view.h"

#include <gtest/gtest.h>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_text.h"
#include "progress/keys.h"
#include "screens/shop/grants.h"
#include "services/local_purchase.h"

using namespace clockhop;

namespace {

// Wires the dialog view, the local purchase service and the star grants together in a bare world.
// A request made to the service opens the dialog with its question, and the yes or no pressed on
// the view ends that request. A yes reaches the grants, which add the stars to the settings store;
// the afterAnswer hook has them rewrite the points label. The world is declared first because the
// other members' initialisers create their objects in it, and it is destroyed last.
class PromptView : public ::testing::Test {
protected:
    eng::World w;
    eng::SoundSource* click = w.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
    eng::SceneObject* holder = w.createObject("grantPromptHolder");
    eng::SceneObject* dialog = w.createObject("grantPrompt", holder, false);
    eng::UiText* question = w.createObject("grantQuestion", dialog)->addComponent<eng::UiText>();
    PurchasePromptView* view = holder->addComponent<PurchasePromptView>();
    StarGrants* grants = w.createObject("shop")->addComponent<StarGrants>();
    eng::UiText* points = w.createObject("shopPoints")->addComponent<eng::UiText>();
    LocalPurchase service;

    PromptView() {
        view->dialog = dialog;
        view->question = question;
        view->afterAnswer = [this] { grants->refreshUpgradePoints(); };
        grants->pointsLabel = points;
        service.setPrompt(view);
        service.setListener(grants);
        w.step(1 / 60.f);
    }
    int grantedStars() { return w.settings().getInt(keys::grantedStars, 0); }
};

TEST_F(PromptView, ShowsTheQuestionAndAddsThePackOnceOnYes) {
    ASSERT_FALSE(dialog->activeSelf());
    ASSERT_TRUE(service.request("grant50"));
    EXPECT_TRUE(dialog->activeSelf());
    // The points are ten for each star, so grant50 reads 500 here and in the label below.
    EXPECT_EQ(question->text, "Add 50 stars (500 upgrade points)?\nNothing is charged.");

    view->confirm();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(grantedStars(), 50);
    EXPECT_EQ(points->text, "TOTAL UPGRADE POINTS: 500");
    EXPECT_EQ(click->playCount(), 1);

    // A second press of yes (the dialog already gone) is no second pack.
    view->confirm();
    // A late no is ignored as well: it plays no click and takes nothing back.
    view->decline();
    EXPECT_EQ(grantedStars(), 50);
    EXPECT_EQ(click->playCount(), 1);
    EXPECT_FALSE(service.pending());
}

TEST_F(PromptView, NoAddsNothingAndTheNextPackCanBeAskedFor) {
    ASSERT_TRUE(service.request("grant450"));
    view->decline();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(grantedStars(), 0);
    EXPECT_EQ(points->text, "TOTAL UPGRADE POINTS: 0");
    EXPECT_FALSE(service.pending());

    // The no has to end the pending request, or this second pack could not be asked for. The 10
    // checked below also shows that nothing of the declined 450 was added.
    ASSERT_TRUE(service.request("grant10"));
    EXPECT_TRUE(dialog->activeSelf());
    view->confirm();
    EXPECT_EQ(grantedStars(), 10);
}

TEST_F(PromptView, AQuestionWithdrawnByTheServiceCountsForNothing) {
    ASSERT_TRUE(service.request("grant100"));
    service.cancel();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(view->questionOpen());
    // With the question withdrawn, a yes finds nothing to answer, so it makes no click and adds no
    // stars.
    view->confirm();
    EXPECT_EQ(grantedStars(), 0);
    EXPECT_EQ(click->playCount(), 0);
}

}  // namespace
