/*
 * Takes purchases of star packs from the request to the answer, with a prompt and a listener that
 * merely record what reaches them. A request hands the prompt a question and a reply function;
 * calling that function with yes or no makes the shop tell the listener the pack and whether it
 * was granted. One request can be open at a time, and both prompt and listener must be set before
 * it. The prompt keeps old replies, so the tests can press a question again after it was answered,
 * cancelled or outlived its shop, and check that nothing more is granted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/local_purchase.h"

using namespace clockhop;

namespace {

// Keeps every question and its reply, as a screen would until the player presses yes or no.
class FakePrompt : public PurchasePrompt {
public:
    // Entry i here and entry i of replies belong to the same request.
    std::vector<std::string> questions;
    std::vector<std::function<void(bool)>> replies;
    int withdrawn = 0;
    void ask(const std::string& question, std::function<void(bool)> reply) override {
        questions.push_back(question);
        replies.push_back(std::move(reply));
    }
    void withdraw() override { ++withdrawn; }
    // The reply stays in the list, so the same question can be pressed twice. at() throws if that
    // question was never asked, instead of calling something that is not there.
    void press(std::size_t question, bool yes) { replies.at(question)(yes); }
};

struct Answer {
    std::string pack;
    bool granted;
    // Lets the tests compare whole lists of answers, which checks their number and order as well
    // as their content.
    bool operator==(const Answer&) const = default;
};

class Answers : public PurchaseListener {
public:
    std::vector<Answer> got;
    std::function<void()> then;  // runs after each answer
    void purchaseAnswered(const std::string& packId, bool granted) override {
        // Recorded before then runs, so an answer that comes out of a nested request lands behind
        // this one.
        got.push_back({packId, granted});
        if (then) then();
    }
};

class LocalPurchaseTest : public ::testing::Test {
protected:
    FakePrompt prompt;
    Answers answers;
    // Declared last and so destroyed first, while the prompt and the listener it points to still
    // exist.
    LocalPurchase shop;
    void SetUp() override {
        shop.setPrompt(&prompt);
        shop.setListener(&answers);
    }
};

TEST(StarPacks, FourPacksOfTenFiftyHundredAndFourHundredFifty) {
    ASSERT_EQ(kStarPacks.size(), 4u);
    const std::pair<const char*, int> expected[] = {
        {"grant10", 10}, {"grant50", 50}, {"grant100", 100}, {"grant450", 450}};
    for (const auto& [id, stars] : expected) {
        const StarPack* p = findStarPack(id);
        ASSERT_NE(p, nullptr) << id;
        EXPECT_EQ(p->stars, stars);
        // The question must name the pack's own text, so the player sees what they are agreeing
        // to.
        EXPECT_NE(purchaseQuestion(*p).find(p->text), std::string::npos);
    }
    EXPECT_EQ(findStarPack("grant7"), nullptr);
    EXPECT_EQ(findStarPack(""), nullptr);
}

// A refused request shows only in the return value: no question is asked, nothing is left open,
// and the listener hears nothing, not even a "not granted".
TEST(LocalPurchaseSetUp, ARequestNobodyCanAskOrHearIsRefused) {
    struct Case {
        const char* name;
        bool withPrompt, withListener;
        const char* pack;
    };
    const Case cases[] = {
        {"no prompt", false, true, "grant10"},
        {"no listener", true, false, "grant10"},
        {"unknown pack", true, true, "grant7"},
        {"empty pack", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrompt prompt;
        Answers answers;
        LocalPurchase shop;
        if (c.withPrompt) shop.setPrompt(&prompt);
        if (c.withListener) shop.setListener(&answers);
        EXPECT_FALSE(shop.request(c.pack));
        EXPECT_FALSE(shop.pending());
        EXPECT_TRUE(prompt.questions.empty());
        EXPECT_TRUE(answers.got.empty());
    }
}

TEST_F(LocalPurchaseTest, TheFirstReplyIsTheOneAnswerAndLaterRepliesCountForNothing) {
    struct Case {
        std::vector<bool> presses;
    };
    // The first press decides: {false, true} must give not granted, and {true, false} must stay
    // granted.
    const Case cases[] = {{{true}}, {{false}}, {{true, true}}, {{false, true}}, {{true, false}}, {{true, true, true}}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        answers.got.clear();
        ASSERT_TRUE(shop.request("grant100"));
        EXPECT_TRUE(shop.pending());
        // The prompt is shared by all the cases and each asks one question, so case i presses
        // question i.
        for (bool yes : cases[i].presses) prompt.press(i, yes);
        ASSERT_EQ(answers.got.size(), 1u);
        EXPECT_EQ(answers.got[0], (Answer{"grant100", cases[i].presses.front()}));
        EXPECT_FALSE(shop.pending());
    }
    EXPECT_EQ(prompt.questions.size(), std::size(cases));  // one question per request
}

TEST_F(LocalPurchaseTest, ARequestWhileOneIsOpenIsRefused) {
    ASSERT_TRUE(shop.request("grant10"));
    // The open request blocks another pack and also the same pack asked for twice.
    EXPECT_FALSE(shop.request("grant450"));
    EXPECT_FALSE(shop.request("grant10"));
    EXPECT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.withdrawn, 0);  // the open question stays
    prompt.press(0, true);
    EXPECT_EQ(answers.got, (std::vector<Answer>{{"grant10", true}}));
    // Once it is answered, the next request is asked.
    EXPECT_TRUE(shop.request("grant450"));
    EXPECT_EQ(prompt.questions.size(), 2u);
}

TEST_F(LocalPurchaseTest, TwoRequestsInARowAreTwoQuestionsAndAnOldYesGrantsNothingNew) {
    ASSERT_TRUE(shop.request("grant10"));
    prompt.press(0, true);
    ASSERT_TRUE(shop.request("grant50"));
    prompt.press(0, true);  // the first question pressed again while the second is open
    EXPECT_TRUE(shop.pending());
    prompt.press(1, true);
    prompt.press(1, true);
    // Four presses give two answers: each reply belongs to its own request and works once.
    EXPECT_EQ(answers.got, (std::vector<Answer>{{"grant10", true}, {"grant50", true}}));
}

TEST_F(LocalPurchaseTest, CancelAnswersNotGrantedAndClosesTheQuestion) {
    shop.cancel();  // nothing open: nothing happens
    EXPECT_EQ(prompt.withdrawn, 0);
    EXPECT_TRUE(answers.got.empty());

    ASSERT_TRUE(shop.request("grant450"));
    shop.cancel();
    EXPECT_EQ(prompt.withdrawn, 1);
    EXPECT_FALSE(shop.pending());
    prompt.press(0, true);  // a yes that arrives after all
    // One answer in all, the one from cancel(); the late yes neither changes it nor adds a second.
    EXPECT_EQ(answers.got, (std::vector<Answer>{{"grant450", false}}));
}

TEST_F(LocalPurchaseTest, AnotherListenerOrPromptCancelsTheOpenRequest) {
    Answers other;
    ASSERT_TRUE(shop.request("grant10"));
    shop.setListener(&other);
    prompt.press(0, true);
    // The old listener, which made the request, hears that it ended; the new one is told nothing
    // about it.
    EXPECT_EQ(answers.got, (std::vector<Answer>{{"grant10", false}}));
    EXPECT_TRUE(other.got.empty());

    FakePrompt second;
    ASSERT_TRUE(shop.request("grant50"));
    shop.setPrompt(&second);
    // Counts both changes: the new listener withdrew the first question and the new prompt the
    // second, each from the prompt that was showing it.
    EXPECT_EQ(prompt.withdrawn, 2);
    prompt.press(1, true);
    EXPECT_EQ(other.got, (std::vector<Answer>{{"grant50", false}}));

    // The same listener or prompt again changes nothing.
    ASSERT_TRUE(shop.request("grant100"));
    shop.setPrompt(&second);
    shop.setListener(&other);
    second.press(0, true);
    EXPECT_EQ(other.got.back(), (Answer{"grant100", true}));
}

TEST_F(LocalPurchaseTest, TheListenerMayAskAgainFromItsAnswer) {
    bool askedAgain = false;
    answers.then = [&] {
        // The flag stops the chain after one more request. For that request to be accepted, the
        // shop must have closed the first one before it calls the listener.
        if (!askedAgain) askedAgain = shop.request("grant50");
    };
    ASSERT_TRUE(shop.request("grant10"));
    prompt.press(0, true);
    EXPECT_TRUE(askedAgain);
    // The new request has to survive the rest of the first reply, which must not clear it on its
    // way out.
    EXPECT_TRUE(shop.pending());
    prompt.press(1, false);
    EXPECT_EQ(answers.got, (std::vector<Answer>{{"grant10", true}, {"grant50", false}}));
}

TEST(LocalPurchaseLifetime, AReplyAfterTheServiceIsGoneIsIgnored) {
    FakePrompt prompt;
    Answers answers;
    auto shop = std::make_unique<LocalPurchase>();
    shop->setPrompt(&prompt);
    shop->setListener(&answers);
    ASSERT_TRUE(shop->request("grant10"));
    // Goes away with a request still open, and the prompt still holds its reply. Calling it must
    // not touch the destroyed shop, and the listener hears nothing from either step.
    shop.reset();
    prompt.press(0, true);
    EXPECT_TRUE(answers.got.empty());
}

}  // namespace
