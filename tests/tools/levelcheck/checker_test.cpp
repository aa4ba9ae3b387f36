// The checker's players on the real scene, and the rule that turns their
// times into limits and stars.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/resources/text_assets.h"
#include "tools/levelcheck/check.h"

using namespace clockhop;

using namespace levelcheck;

namespace {

// The list starts with level 1, so a level's limit is at index level - 1.
std::vector<int> shippedLimits() {
    auto text = eng::readTextFile(std::string(CLOCKHOP_SOURCE_DIR) + "/data/config/levels.json");
    return nlohmann::json::parse(*text)["timeInLevels"].get<std::vector<int>>();
}

}  // namespace

TEST(Checker, AFewLevelsAreWonByBothPlayersAndThePerfectOneInsideTheLimit) {
    // A plain level, one with a bar, one round a propeller, one with pulsing clocks.
    PlayOptions o;
    o.resourceDir = CLOCKHOP_RUNTIME_DIR;
    std::vector<Job> jobs;
    for (int level : {1, 5, 36, 53})
        for (unsigned seed : {1u, 2u, 3u})
            for (Player p : {Player::Perfect, Player::Person}) jobs.push_back({level, seed, p});
    auto limits = shippedLimits();
    auto results = playAll(jobs, o, 8);
    ASSERT_EQ(results.size(), jobs.size());
    for (const RunResult& r : results) {
        std::string what = "level " + std::to_string(r.level) + " seed " + std::to_string(r.seed) +
                           (r.player == Player::Perfect ? " perfect" : " person");
        EXPECT_TRUE(r.error.empty()) << what << ": " << r.error;
        EXPECT_TRUE(r.won) << what;
        // The perfect player fires only when the shot will pass and is always inside the limit;
        // the person may misjudge, and the limit is its 90th-percentile win, so one run in ten
        // may take longer (the campaign's check judges that share over all its seeds).
        if (r.player == Player::Perfect) {
            EXPECT_EQ(r.shotsLost, 0) << what;
            EXPECT_LT(r.seconds, limits[std::size_t(r.level - 1)]) << what;
        }
        // Round the propeller every win times at least one shot past its blades.
        if (r.level == 36) {
            EXPECT_GE(r.timedShots, 1) << what;
        } else {
            EXPECT_EQ(r.timedShots, 0) << what;
        }
    }
}

TEST(Checker, ThePersonMisjudgesTimedShotsWhereThePerfectPlayerDoesNot) {
    // Many seeds of the last propeller levels: the perfect player never meets a
    // blade, the person now and then does.
    PlayOptions o;
    o.resourceDir = CLOCKHOP_RUNTIME_DIR;
    std::vector<Job> jobs;
    for (int level : {132, 134, 135})
        for (unsigned seed = 1; seed <= 8; ++seed)
            for (Player p : {Player::Perfect, Player::Person}) jobs.push_back({level, seed, p});
    int perfectLost = 0, personLost = 0, timed = 0;
    for (const RunResult& r : playAll(jobs, o, 8)) {
        (r.player == Player::Perfect ? perfectLost : personLost) += r.shotsLost;
        timed += r.timedShots;
    }
    EXPECT_EQ(perfectLost, 0);
    EXPECT_GT(personLost, 0);
    EXPECT_GT(timed, 0);
}

TEST(Checker, AShotPastAPropellerIsOpenPartOfItsTurn) {
    // Level 36's timed pairs are open for part of the propeller's cycle, never
    // all of it and never none of it; a pair that does not cross it is always open.
    PlayOptions o;
    o.resourceDir = CLOCKHOP_RUNTIME_DIR;
    std::vector<std::pair<int, int>> timed;
    FieldMeasures field;
    int clocks = 0;
    layoutFaultsOf(36, std::string(CLOCKHOP_SOURCE_DIR) + "/data", &clocks, &field, &timed);
    ASSERT_FALSE(timed.empty());
    std::string error;
    auto windows = measureWindows(36, timed, o, &error);
    ASSERT_EQ(windows.size(), timed.size()) << error;
    for (const PairWindow& w : windows) {
        EXPECT_GT(w.window, 0.2f) << w.from << "-" << w.to;
        EXPECT_LT(w.window, 1.0f) << w.from << "-" << w.to;
    }
}

TEST(Checker, APersonIsNoQuickerThanThePerfectBot) {
    // On one draw a person may be lucky; over a few the perfect player is quicker.
    PlayOptions o;
    o.resourceDir = CLOCKHOP_RUNTIME_DIR;
    std::vector<Job> jobs;
    for (unsigned seed = 1; seed <= 6; ++seed)
        for (Player p : {Player::Perfect, Player::Person}) jobs.push_back({20, seed, p});
    double perfect = 0, person = 0;
    for (const RunResult& r : playAll(jobs, o, 6)) {
        ASSERT_TRUE(r.won) << r.seed;
        (r.player == Player::Perfect ? perfect : person) += r.seconds;
    }
    EXPECT_GT(person, perfect);
}

TEST(Checker, ALevelThatDoesNotLoadIsReportedNotPlayed) {
    PlayOptions o;
    o.resourceDir = "/nonexistent-clockhop-data";
    // A level that can't be loaded still gives one result for its job, with the reason in `error`,
    // so one bad level need not end a whole run.
    RunResult r = playAll({{1, 1, Player::Perfect}}, o, 1)[0];
    EXPECT_FALSE(r.won);
    EXPECT_FALSE(r.error.empty());
}

TEST(Checker, GamesOnThreadsPlayAsGamesOneAtATime) {
    // Each run is a game of its own: nothing one game does may reach another.
    PlayOptions o;
    o.resourceDir = CLOCKHOP_RUNTIME_DIR;
    std::vector<Job> jobs;
    for (int level : {3, 66, 120})
        for (unsigned seed : {1u, 2u})
            for (Player p : {Player::Perfect, Player::Person}) jobs.push_back({level, seed, p, 40});
    // The run with one worker is the reference for the run with four.
    std::vector<RunResult> alone = playAll(jobs, o, 1);
    std::vector<RunResult> together = playAll(jobs, o, 4);
    ASSERT_EQ(alone.size(), jobs.size());
    ASSERT_EQ(together.size(), jobs.size());
    // Result i must belong to job i whichever game finishes first, or the pairs below would
    // compare different games.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(jobs[i].level) + " seed " + std::to_string(jobs[i].seed));
        EXPECT_TRUE(alone[i].error.empty()) << alone[i].error;
        EXPECT_EQ(alone[i].level, jobs[i].level);
        EXPECT_EQ(together[i].won, alone[i].won);
        // This allows only the last few bits of rounding, so a time that depended on how the
        // threads were scheduled would fail here.
        EXPECT_DOUBLE_EQ(together[i].seconds, alone[i].seconds);
        EXPECT_EQ(together[i].shotsLost, alone[i].shotsLost);
        EXPECT_EQ(together[i].unreached, alone[i].unreached);
    }
}

TEST(Checker, SummaryCountsOnlyWinsInsideTheLimit) {
    std::vector<RunResult> runs;
    // Adds one finished run of level 7; `left` becomes the run's `unreached` list and stays empty
    // unless given.
    auto run = [&](Player p, bool won, double s, std::vector<int> left = {}) {
        RunResult r;
        r.level = 7;
        r.player = p;
        r.won = won;
        r.seconds = s;
        r.unreached = std::move(left);
        runs.push_back(r);
    };
    run(Player::Perfect, true, 4);
    run(Player::Perfect, true, 8);
    run(Player::Perfect, true, 12.5);  // won, but after the limit of 12
    run(Player::Person, true, 9);
    run(Player::Person, false, 12, {3});
    LevelSummary s = summarise(7, 4, 12, runs);
    // Three perfect runs won, but 12.5 is past the limit of 12, so two count.
    EXPECT_EQ(s.perfectWon, 2);
    EXPECT_EQ(s.personWon, 1);
    EXPECT_DOUBLE_EQ(s.perfectBest, 4);
    // The late win is left out of the count but not of the times: the median of 4, 8 and 12.5 is
    // 8, and the worst is 12.5.
    EXPECT_DOUBLE_EQ(s.perfectMedian, 8);
    EXPECT_DOUBLE_EQ(s.perfectWorst, 12.5);
    // Only the lost run left anything unreached, so the summary's list comes from it.
    EXPECT_EQ(s.unreached, (std::vector<int>{3}));
}

TEST(Checker, TheRuleGivesRoomAbovePeopleAndThreeStarsNearThePerfectBot) {
    struct Case {
        double perfectMedian, personSlow;
        int clocks;
        int limit, star2, star3;
    };
    // limit = ceil(1.25 x person slow) + 3; a win after t s scores 200 x (limit - floor(t)).
    const std::vector<Case> cases = {
        {6.5, 10.7, 3, 17, 200 * (17 - 10), 200 * (17 - 7)},
        {20.0, 40.0, 9, 53, 200 * (53 - 40), 200 * (53 - 22)},
        // A person as quick as the perfect bot: the stars still rise.
        {5.0, 5.0, 2, 10, 200 * (10 - 5), 200 * (10 - 5) + 200},
    };
    for (const Case& c : cases) {
        LevelSummary s;
        s.perfectMedian = c.perfectMedian;
        s.personSlow = c.personSlow;
        s.personWorst = 2 * c.personSlow;  // the slowest tenth of the runs does not count
        s.clocks = c.clocks;
        Tables t = tablesFor(s);
        EXPECT_EQ(t.limit, c.limit);
        EXPECT_EQ(t.star1, 200);
        EXPECT_EQ(t.star2, c.star2);
        EXPECT_EQ(t.star3, c.star3);
    }
}

TEST(Checker, TablesTextReadsBackAsTheSameNumbers) {
    // There are three star thresholds to a level, 450 for 150. Within each list no two values are
    // equal, so a swapped or dropped entry would show.
    std::vector<int> limits(150), stars(450);
    for (int i = 0; i < 150; ++i) limits[std::size_t(i)] = 10 + i;
    for (int i = 0; i < 450; ++i) stars[std::size_t(i)] = 200 * (i + 1);
    auto doc = nlohmann::json::parse(tablesText(limits, stars));
    EXPECT_EQ(doc["timeInLevels"].get<std::vector<int>>(), limits);
    EXPECT_EQ(doc["levelsThreshold"].get<std::vector<int>>(), stars);
}

namespace {

// Two pages of levels whose person medians follow `time(level)`.
std::vector<LevelSummary> twoPages(double (*time)(int level)) {
    std::vector<LevelSummary> out;
    for (int level = 1; level <= 30; ++level) {
        LevelSummary s;
        s.level = level;
        s.curveTime = time(level);
        out.push_back(s);
    }
    return out;
}

// A page: a breather, then a rise to the peak; the second page a step higher.
double good(int level) { return 10.0 * (1 + (level - 1) / 15) + (level - 1) % 15; }

std::vector<std::string> faultsOf(const std::vector<LevelSummary>& levels) {
    std::vector<std::string> out;
    for (const LevelSummary& s : levels)
        for (const auto& f : s.faults) out.push_back(f);
    return out;
}

}  // namespace

TEST(CurveRule, EachPageOpensWithABreatherEndsAtItsPeakAndStepsUp) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        double (*time)(int level);
        int faultyLevel;  // 0: none
        const char* fault;
    };
    // The good curve runs from 10 to 24 on the first page and from 20 to 34 on the second. The
    // faults are cut from it: a breather of 40 above its own page, one of 24 that only equals the
    // peak before, a last level of 22 where the level before it has 33, and a second page lowered
    // by 12 to run from 8 to 22.
    const std::vector<Case> cases = {
        {"a good curve", good, 0, ""},
        {"a breather slower than its page", [](int l) { return l == 16 ? 40.0 : good(l); }, 16, "more than its page"},
        {"a breather no quicker than the peak before",
         [](int l) { return l == 16  ? good(15)
                            : l > 16 ? good(l) + 20
                                     : good(l); }, 16, "no less than the peak"},
        {"a peak that is not the page's top", [](int l) { return l == 30 ? 22.0 : good(l); }, 30, "under 80.0%"},
        {"a page that falls back", [](int l) { return l > 15 ? good(l) - 12 : good(l); }, 30, "falls below"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto levels = twoPages(c.time);
        judgeCurve(levels);
        // Indexes 0, 14 and 15 are the first page's two ends and the start of the second; they get
        // their marks in the faulty curves too.
        EXPECT_EQ(levels[0].curve, "breather");
        EXPECT_EQ(levels[14].curve, "peak");
        EXPECT_EQ(levels[15].curve, "breather");
        auto faults = faultsOf(levels);
        if (c.faultyLevel == 0) {
            // The message is built only when the check fails, so front() isn't called on an empty
            // list.
            EXPECT_TRUE(faults.empty()) << faults.front();
            continue;
        }
        ASSERT_FALSE(levels[std::size_t(c.faultyLevel - 1)].faults.empty());
        // The expected fault must come first in its level's list; others may follow it.
        EXPECT_NE(levels[std::size_t(c.faultyLevel - 1)].faults[0].find(c.fault), std::string::npos)
            << levels[std::size_t(c.faultyLevel - 1)].faults[0];
    }
}

TEST(CurveRule, OnlyWholePagesAreJudged) {
    auto levels = twoPages(good);
    levels.erase(levels.begin(), levels.begin() + 3);  // levels 4 to 30: the first page is cut
    levels[26].curveTime = 1;                          // level 30 no peak at all
    judgeCurve(levels);
    EXPECT_TRUE(levels[0].curve.empty());
    EXPECT_EQ(levels[12].curve, "breather");  // level 16
    EXPECT_FALSE(levels[26].faults.empty());
}

TEST(Checker, TheCurveIsJudgedOnItsOwnSeedsWhateverTheSeedsAsked) {
    // Level 36 has a propeller: the share of a win's shots timed past it is measured.
    auto run = [](Player p, unsigned seed, double seconds, bool counted, bool curve, int shots, int timed) {
        RunResult r;
        r.level = 36;
        r.seed = seed;
        r.player = p;
        r.won = true;
        r.seconds = seconds;
        r.counted = counted;
        r.forCurve = curve;
        r.shots = shots;
        r.timedShots = timed;
        return r;
    };
    // Asked for one seed: the curve's four perfect runs are played all the same.
    std::vector<RunResult> few = {
        run(Player::Perfect, 1, 10, true, true, 5, 1), run(Player::Person, 1, 14, true, false, 5, 2),
        run(Player::Perfect, 2, 12, false, true, 5, 1), run(Player::Perfect, 3, 14, false, true, 5, 1),
        run(Player::Perfect, 4, 16, false, true, 5, 1)};
    LevelSummary s = summarise(36, 6, 60, few);
    EXPECT_EQ(s.perfectWon, 1);  // only the seeds asked count as wins
    EXPECT_DOUBLE_EQ(s.curveTime, 13);
    EXPECT_NEAR(s.curveError, std::sqrt(20.0 / 3 / 4), 1e-9);
    EXPECT_DOUBLE_EQ(s.timedShare, 0.3);  // the median of 1/5 and 2/5
    EXPECT_EQ(s.winsUntimed, 0);
    // A win round the propeller without a timed shot is counted against it.
    few.push_back(run(Player::Person, 2, 20, true, false, 5, 0));
    EXPECT_EQ(summarise(36, 6, 60, few).winsUntimed, 1);
}
