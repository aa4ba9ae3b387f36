// The local game service: answers on a later frame, the records it keeps in
// the settings file, its three ways of answering and records.json.
#include "services/local_game_service.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/resources/text_assets.h"
#include "engine/store/sqlite_settings.h"

using namespace clockhop;

using services::LocalGameService;
using services::RecordIds;
using services::RecordsConfig;
using services::ServiceMode;

namespace {

// The tests read the files the game ships, so a mistake in the shipped data fails here as well.
const std::string kDir = std::string(CLOCKHOP_SOURCE_DIR) + "/data/config/";

// The ids as the service settings give them.
RecordIds shippedIds() {
    // A missing file is reported but does not stop the helper: it goes on with an empty object and
    // gives back empty ids.
    auto text = eng::readTextFile(kDir + "services.json");
    EXPECT_TRUE(text);
    auto doc = nlohmann::json::parse(text.value_or("{}"));
    // The order matters. The total score is leaderboard 0 and survival is leaderboard 1, and the
    // tests below pick boards by these positions.
    return {doc.value("achievements", std::vector<std::string>{}),
            {doc.value("leaderboardTotalScore", std::string()), doc.value("leaderboardSurvival", std::string())}};
}

RecordsConfig shippedConfig() {
    RecordsConfig config;
    std::string error;
    auto text = eng::readTextFile(kDir + "records.json");
    EXPECT_TRUE(text);
    // The ids come from services.json and the texts from records.json. Loading fails if the two do
    // not match, so a new record has to be added to both.
    EXPECT_TRUE(services::loadRecordsConfig(text.value_or(""), shippedIds(), config, &error)) << error;
    return config;
}

// What an answer did: how many times, and with which flag.
struct Answers {
    std::vector<bool> got;
    services::GameService::Done done() {
        // The callback keeps a pointer to this object, so an Answers must stay where it is until
        // its last answer has arrived.
        return [this](bool ok) { got.push_back(ok); };
    }
};

// The service runs on an in-memory store, a world whose frames the test steps itself, and a clock
// that stands still until moved. A test reports something, calls frame() and then looks at the
// answers, the unlocked list or the store.
class Service : public ::testing::Test {
protected:
    Service() : ids(shippedIds()) {
        world.setWallClock(&clock);
        start();
    }
    // A new service on the same records, as after a restart of the game.
    void start() {
        // The new service is built before the assignment destroys the old one. Whatever the old
        // one would save only on its way out comes too late for the new one's constructor.
        service = std::make_unique<LocalGameService>(world, *store, shippedConfig());
        // Handlers belong to a service object, so this one has to be set again after each restart.
        // The unlocked list is the fixture's and carries on across them.
        service->onAchievementUnlocked = [this](const services::AchievementState& a) { unlocked.push_back(a.id); };
    }
    void frame() {
        // The step comes first because it moves the world on to a new frame; pump then hands out
        // the answers that became due. With pump alone the frame stays the same and nothing is
        // due.
        world.step(1 / 60.f);
        service->pump();
    }
    const std::string& stars50() const { return ids.achievements[0]; }
    const std::string& total() const { return ids.leaderboards[0]; }
    const std::string& survival() const { return ids.leaderboards[1]; }
    std::vector<long long> scores(size_t board) {
        std::vector<long long> out;
        // The local copy keeps the entries alive through the loop. Looping straight over a member
        // of a returned temporary could leave the loop with a dangling reference.
        const auto boards = service->leaderboards();
        for (const auto& e : boards[board].entries) out.push_back(e.score);
        return out;
    }

    eng::World world;
    eng::FixedClock clock{{2026, 5, 17, 21, 4, 9}};
    // Declared before the service, so that it is destroyed after the service that was built on it.
    std::unique_ptr<eng::SqliteSettings> store = eng::SqliteSettings::openInMemory();
    RecordIds ids;
    std::unique_ptr<LocalGameService> service;
    std::vector<std::string> unlocked;
};

TEST(RecordsConfigFile, TheShippedFileGivesEveryRecordItsTexts) {
    RecordsConfig config = shippedConfig();
    ASSERT_EQ(config.achievements.size(), 5u);
    const std::vector<std::string> icons = {"ach_stars_50", "ach_stars_450", "ach_hits_100", "ach_hits_9000",
                                            "ach_survival_100"};
    for (size_t i = 0; i < icons.size(); ++i) {
        // Records follow the order of the ids in services.json. The JSON library sorts object
        // members by name, so the order in records.json could not be relied on.
        EXPECT_EQ(config.achievements[i].id, shippedIds().achievements[i]);
        EXPECT_EQ(config.achievements[i].icon, icons[i]);
        EXPECT_FALSE(config.achievements[i].name.empty());
    }
    ASSERT_EQ(config.leaderboards.size(), 2u);
    EXPECT_EQ(config.leaderboards[1].id, shippedIds().leaderboards[1]);
    // The other two modes are for trying out failures; the shipped file must not be left in one of
    // them.
    EXPECT_EQ(config.mode, ServiceMode::Answering);
}

TEST(RecordsConfigFile, MistakesAreErrorsThatNameThem) {
    const RecordIds ids{{"a1"}, {"b1"}};
    const std::string a1 = R"("a1": {"name": "N", "description": "D", "icon": "I"})";
    const std::string b1 = R"("b1": {"title": "T"})";
    // Puts a whole file together from the parts. Text passed as more goes before "achievements",
    // so it has to end with its own comma.
    auto file = [](const std::string& achievements, const std::string& boards, const std::string& more = "") {
        return "{" + more + R"("achievements": {)" + achievements + R"(}, "leaderboards": {)" + boards + "}}";
    };
    struct Case {
        const char* label;
        std::string text;
        // Cases bring their own ids because two of the mistakes, a repeated id and an empty one,
        // lie in the ids and not in the text.
        RecordIds ids;
        const char* named;  // a part of the message
    };
    const std::vector<Case> cases = {
        {"not JSON", "{", ids, "not valid JSON"},
        {"not an object", "[]", ids, "JSON object"},
        {"unknown member", file(a1, b1, R"("colour": 1, )"), ids, "\"colour\""},
        {"no achievements", R"({"leaderboards": {)" + b1 + "}}", ids, "\"achievements\" is missing"},
        {"achievements not an object", R"({"achievements": [], "leaderboards": {)" + b1 + "}}", ids,
         "\"achievements\" must be an object"},
        {"an id without texts", file("", b1), ids, "no entry for \"a1\""},
        {"texts for an unknown id", file(a1 + R"(, "a2": {"name": "N", "description": "D", "icon": "I"})", b1), ids,
         "\"a2\""},
        {"name missing", file(R"("a1": {"description": "D", "icon": "I"})", b1), ids, "needs \"name\""},
        {"icon empty", file(R"("a1": {"name": "N", "description": "D", "icon": ""})", b1), ids,
         "\"icon\" must not be empty"},
        {"description not text", file(R"("a1": {"name": "N", "description": 3, "icon": "I"})", b1), ids,
         "\"description\" must be text"},
        {"unknown member of an entry", file(R"("a1": {"name": "N", "description": "D", "icon": "I", "x": 1})", b1), ids,
         "no member \"x\""},
        {"title missing", file(a1, R"("b1": {})"), ids, "needs \"title\""},
        {"unknown mode", file(a1, b1, R"("mode": "sometimes", )"), ids, "\"mode\""},
        {"an id given twice", file(a1, b1), RecordIds{{"a1"}, {"a1"}}, "given twice"},
        {"an empty id", file(a1, b1), RecordIds{{"a1", ""}, {"b1"}}, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RecordsConfig out;
        // Set to a value the text does not ask for, so that a refused load that changed the output
        // anyway would show.
        out.mode = ServiceMode::Failing;
        std::string error;
        EXPECT_FALSE(services::loadRecordsConfig(c.text, c.ids, out, &error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the file's name.
        EXPECT_EQ(error.rfind("records.json: ", 0), 0u) << error;
        EXPECT_TRUE(out.achievements.empty());
        EXPECT_EQ(out.mode, ServiceMode::Failing);
    }
    RecordsConfig out;
    std::string error;
    // The same two parts make a file that loads, which shows that the cases above fail through
    // their own mistakes and not through the helper.
    ASSERT_TRUE(services::loadRecordsConfig(file(a1, b1, R"("mode": "unreachable", )"), ids, out, &error)) << error;
    EXPECT_EQ(out.mode, ServiceMode::Unreachable);
}

TEST_F(Service, AnswersArriveOnALaterFrameNeverInsideTheCall) {
    Answers progress, score, signIn;
    int shown = 0;
    service->onShowLeaderboards = [&] { ++shown; };
    frame();
    ASSERT_TRUE(service->signIn(signIn.done()));
    ASSERT_TRUE(service->reportProgress(stars50(), 100, progress.done()));
    ASSERT_TRUE(service->reportScore(total(), 700, score.done()));
    ASSERT_TRUE(service->showLeaderboards());
    EXPECT_TRUE(progress.got.empty());
    // No step has been made since the calls, so this pump still belongs to their frame.
    service->pump();  // the same frame: nothing is due yet
    EXPECT_TRUE(progress.got.empty() && score.got.empty() && signIn.got.empty());
    EXPECT_EQ(shown, 0);
    // The record itself waits as well, not just the answer: progress reported in this frame is not
    // visible yet.
    EXPECT_FALSE(service->achievements()[0].completed);

    frame();
    EXPECT_EQ(signIn.got, std::vector<bool>{true});
    EXPECT_EQ(progress.got, std::vector<bool>{true});
    EXPECT_EQ(score.got, std::vector<bool>{true});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(service->signedIn());
    frame();
    EXPECT_EQ(progress.got.size(), 1u);  // once only

    // A report made inside an answer waits for a later frame too.
    Answers inner;
    // The first frame answers the outer report, and its callback makes the inner one. That must
    // wait for the second frame even though it was made while answers were being handed out.
    service->reportProgress(stars50(), 100, [&](bool) { service->reportScore(total(), 800, inner.done()); });
    frame();
    EXPECT_TRUE(inner.got.empty());
    frame();
    EXPECT_EQ(inner.got, std::vector<bool>{true});
}

TEST_F(Service, ACompletionIsStampedAndAnnouncedOnce) {
    Answers answers;
    service->reportProgress(stars50(), 40, answers.done());
    frame();
    // 40 is kept as progress but completes nothing, so there is no announcement.
    EXPECT_EQ(service->achievements()[0].progress, 40);
    EXPECT_TRUE(unlocked.empty());

    service->reportProgress(stars50(), 100, answers.done());
    frame();
    auto first = service->achievements()[0];
    EXPECT_TRUE(first.completed);
    EXPECT_EQ(first.completedAt, "2026-05-17T21:04:09");
    EXPECT_EQ(first.icon, "ach_stars_50");
    EXPECT_EQ(unlocked, std::vector<std::string>{stars50()});

    // An hour on, a second stamp would read 22:04:09, so a completion written again would show in
    // the check below.
    clock.advanceSeconds(3600);
    for (int i = 0; i < 5; ++i) {
        service->reportProgress(stars50(), 100, answers.done());
        frame();
    }
    // The restarted service must know from the store that this achievement is complete, or it
    // would announce it again.
    start();  // and after a restart
    service->reportProgress(stars50(), 100, answers.done());
    frame();
    EXPECT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(service->achievements()[0].completedAt, "2026-05-17T21:04:09");
    // One answer for the 40, one for the first 100, five from the loop and one after the restart
    // make eight. A repeated completion still counts as a success.
    EXPECT_EQ(answers.got, std::vector<bool>(8, true));
}

TEST_F(Service, AnUnknownIdIsAnsweredWithFailureAndALogLine) {
    Answers answers;
    // The return value only says that the call reached the service. That the id is unknown comes
    // later, as a false answer.
    EXPECT_TRUE(service->reportProgress("achievement.typo", 100, answers.done()));
    EXPECT_TRUE(service->reportScore("leaderboard.typo", 5, answers.done()));
    // A progress that is not a number is refused although the id is right, and the achievement
    // stays untouched.
    EXPECT_TRUE(service->reportProgress(stars50(), std::nan(""), answers.done()));
    frame();
    EXPECT_EQ(answers.got, (std::vector<bool>{false, false, false}));
    std::string log;
    for (const auto& line : world.log().lines()) log += line + "\n";
    EXPECT_NE(log.find("achievement.typo"), std::string::npos) << log;
    EXPECT_NE(log.find("leaderboard.typo"), std::string::npos) << log;
    EXPECT_NE(log.find("no number"), std::string::npos) << log;
    EXPECT_FALSE(service->achievements()[0].completed);
    // The unknown board must not have been created in the store by the attempt.
    EXPECT_TRUE(store->scores("leaderboard.typo").empty());
}

TEST_F(Service, ItAnswersFailsOrCannotBeReached) {
    struct Case {
        ServiceMode mode;
        // Reaching the service and succeeding are separate things. A failing service accepts the
        // calls and answers false, while an unreachable one returns false at once and never calls
        // back.
        bool callsReach;
        std::vector<bool> answers;  // sign-in, progress, score
        bool kept, shown;
    };
    const std::vector<Case> cases = {
        {ServiceMode::Answering, true, {true, true, true}, true, true},
        {ServiceMode::Failing, true, {false, false, false}, false, true},
        {ServiceMode::Unreachable, false, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        store = eng::SqliteSettings::openInMemory();
        start();
        service->setMode(c.mode);
        int shown = 0;
        service->onShowAchievements = [&] { ++shown; };
        Answers answers;
        EXPECT_EQ(service->activate(), c.callsReach);
        EXPECT_EQ(service->signIn(answers.done()), c.callsReach);
        EXPECT_EQ(service->reportProgress(stars50(), 100, answers.done()), c.callsReach);
        EXPECT_EQ(service->reportScore(total(), 300, answers.done()), c.callsReach);
        EXPECT_EQ(service->showAchievements(), c.callsReach);
        // The four are the sign-in, the progress, the score and the request to show the
        // achievements. Activation queues nothing.
        EXPECT_EQ(service->pendingAnswers(), c.callsReach ? 4u : 0u);
        frame();
        // The second frame would catch an answer given twice.
        frame();
        EXPECT_EQ(answers.got, c.answers);
        EXPECT_EQ(service->achievements()[0].completed, c.kept);
        EXPECT_EQ(scores(0).size(), c.kept ? 1u : 0u);
        EXPECT_EQ(unlocked.size(), c.kept ? 1u : 0u);
        // The screen opens even in failing mode, since showing it has no answer that could fail.
        // It stays closed only when the call does not get through.
        EXPECT_EQ(shown, c.shown ? 1 : 0);
        // The list belongs to the fixture and not to the case, so it is emptied before the next
        // mode is tried.
        unlocked.clear();
    }
}

TEST_F(Service, TheModeComesFromTheRecordsFile) {
    RecordsConfig config = shippedConfig();
    config.mode = ServiceMode::Unreachable;
    LocalGameService offline(world, *store, config);
    EXPECT_EQ(offline.mode(), ServiceMode::Unreachable);
    EXPECT_FALSE(offline.activate());
    // The mode from the file is only the starting value; a change applies to the calls that
    // follow, without a new service.
    offline.setMode(ServiceMode::Answering);
    EXPECT_TRUE(offline.activate());
}

// Survival reports its score after every point: one game is one entry.
TEST_F(Service, AClimbingSeriesOfScoresIsOneEntry) {
    // Plays one survival game: it reports 0, 1 and so on up to last, one report a frame. The drop
    // back to 0 at the start of the next game is what tells the service that a new run has begun.
    auto play = [&](int last) {
        for (int s = 0; s <= last; ++s) {
            // The callback may be null; the report is carried out all the same.
            service->reportScore(survival(), s, nullptr);
            frame();
        }
    };
    play(57);
    // The 58 reports from 0 to 57 leave one entry, holding the last and highest score.
    EXPECT_EQ(scores(1), std::vector<long long>{57});
    play(30);
    play(80);
    EXPECT_EQ(scores(1), (std::vector<long long>{80, 57, 30}));
    start();
    play(12);
    // The game of 12 comes after a restart and still gets an entry of its own, with the three
    // earlier ones kept.
    EXPECT_EQ(scores(1), (std::vector<long long>{80, 57, 30, 12}));
    // Many games: the best ten stay.
    for (int game = 1; game <= 12; ++game) play(game);
    // The twelve games add 1 to 12 to the four entries, which makes sixteen. The best ten are
    // kept, so 6 and below drop out, and 12 stands twice because equal scores from two games are
    // two entries.
    EXPECT_EQ(scores(1), (std::vector<long long>{80, 57, 30, 12, 12, 11, 10, 9, 8, 7}));
    EXPECT_EQ(service->leaderboards()[1].entries.front().reachedAt, "2026-05-17T21:04:09");
}

// A survival game reports after every point; its entry is written at most
// once a second, and its last score a second after the last report at most.
TEST_F(Service, ARisingRunIsWrittenAtMostOnceASecond) {
    int writes = 0;
    int score = 0;
    for (int f = 0; f < 600; ++f) {  // ten seconds, a point every tenth of a second
        // Comparing the count before and after a frame counts the frames that wrote something,
        // however many rows each of them changed.
        const long long before = store->changesWritten();
        // A report every sixth frame over 600 frames makes 100 of them, and the score ends at 100.
        if (f % 6 == 0) service->reportScore(survival(), ++score, nullptr);
        frame();
        if (store->changesWritten() != before) ++writes;
    }
    // Ten seconds at one write a second make about ten; one more or fewer is allowed for where the
    // seconds begin and end.
    EXPECT_LE(writes, 11);
    EXPECT_GE(writes, 9);
    // 61 frames are just over a second, enough for the held-back last score to be written without
    // another report.
    for (int f = 0; f < 61; ++f) frame();
    // Asks the store and not the service, because the service could know a score that it has not
    // written yet.
    const auto kept = store->scores(survival());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].score, score);
    // A new, lower run keeps its own entry; the best of the one before stays.
    service->reportScore(survival(), 3, nullptr);
    frame();
    frame();
    // 3 is below the 100 before it, so it counts as a new run and does not overwrite the finished
    // one.
    EXPECT_EQ(scores(1), (std::vector<long long>{score, 3}));
}

// The campaign total is reported at every recount, mostly unchanged.
TEST_F(Service, ARepeatedTotalWritesNothing) {
    service->reportScore(total(), 4000, nullptr);
    frame();
    const long long written = store->changesWritten();
    for (int i = 0; i < 50; ++i) {
        service->reportScore(total(), 4000, nullptr);
        frame();
    }
    // Fifty equal reports must cost no write at all, not even one that stores the same value
    // again.
    EXPECT_EQ(store->changesWritten(), written);
    // The new service has only the stored total to compare with, so this fails if it does not read
    // that before deciding to write.
    start();
    service->reportScore(total(), 4000, nullptr);
    frame();
    EXPECT_EQ(store->changesWritten(), written);
    service->reportScore(total(), 5200, nullptr);
    frame();
    // A higher total takes the place of the old one, so 4000 is gone and the board still has a
    // single entry.
    EXPECT_EQ(scores(0), std::vector<long long>{5200});
}

TEST(ServiceFile, RecordsSurviveARestartOnTheSameFile) {
    // The process id keeps test runs going on at the same time out of each other's folder. The
    // removal that follows clears what an earlier process with the same number may have left.
    const auto folder = std::filesystem::temp_directory_path() / ("clockhop-service-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string path = (folder / "settings.db").string();
    const RecordIds ids = shippedIds();
    eng::World world;
    {
        auto store = eng::SqliteSettings::open(path);
        LocalGameService service(world, *store, shippedConfig());
        service.reportProgress(ids.achievements[4], 100, nullptr);
        service.reportScore(ids.leaderboards[1], 120, nullptr);
        world.step(1 / 60.f);
        // One step and one pump are enough to carry out both reports. The block then ends, which
        // destroys the service first and its store after it.
        service.pump();
    }
    auto store = eng::SqliteSettings::open(path);
    LocalGameService service(world, *store, shippedConfig());
    EXPECT_TRUE(service.achievements()[4].completed);
    // Only the reported achievement may come back as completed; the first one was never touched.
    EXPECT_FALSE(service.achievements()[0].completed);
    ASSERT_EQ(service.leaderboards()[1].entries.size(), 1u);
    EXPECT_EQ(service.leaderboards()[1].entries[0].score, 120);
    std::filesystem::remove_all(folder);
}

}  // namespace
