/*
 * Judges a range of levels from two sides: the geometry of each layout, and how two kinds of
 * simulated player fare on it over many seeds. checkLevels drives the work: it gathers layout
 * faults, plays all the runs in one batch, measures the windows past moving hazards, then folds
 * everything into one LevelSummary per level. Those summaries are the shared state, and judgeCurve
 * needs the complete list because it compares a level with its page and with the page before. The
 * report is printed only after that, since any fault makes a level fail. New limits and star
 * thresholds come last, from the same summaries, when asked for.
 */
#include "tools/levelcheck/check.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/resources/text_assets.h"
#include "gameplay/hazards.h"
#include "scene/config.h"
#include "tools/levelcheck/geometry.h"
#include "tools/levelcheck/plot.h"

using namespace clockhop;

namespace levelcheck {

namespace {

// Works on its own copy, so sorting leaves the caller's order alone. An even count averages the
// middle two: {4, 1, 3, 2} gives 2.5. No values give 0, which a caller cannot tell from a real
// median of 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// std::fixed makes the precision count decimals instead of significant digits: 12.34 gives "12.3"
// and 5 gives "5.0".
std::string fixed1(double v) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(1) << v;
    return o.str();
}

std::string fixed2(double v) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(2) << v;
    return o.str();
}

}  // namespace

// Worked through: personSlow 20.0, perfectMedian 12.4 and 7 clocks give a limit of 25 + 3 = 28.
// Two stars need 200 * (28 - 20) = 1600. Three stars allow 12.4 + 0.25 * 6 = 13.9 s, which floors
// to 13 and needs 200 * 15 = 3000. Without any person win personSlow is 0 and the limit falls to
// 3.
Tables tablesFor(const LevelSummary& s) {
    Tables t;
    t.limit = int(std::ceil(s.personSlow * 1.25)) + 3;
    auto scoreAt = [&](double seconds) { return 200 * (t.limit - int(std::floor(seconds))); };
    t.star1 = 200;
    // Each max keeps a star at least one whole second (200 points) above the star below it, so the
    // thresholds rise strictly even when the measured times lie close together or are 0.
    t.star2 = std::max(t.star1 + 200, scoreAt(s.personSlow));
    t.star3 = std::max(t.star2 + 200, scoreAt(s.perfectMedian + 0.25 * std::max(1, s.clocks - 1)));
    return t;
}

// Filters the shared result list down to one level, so it may be handed the runs of the whole
// range in any order. The times of all counted wins go into the medians and extremes, also of wins
// past the limit; only perfectWon and personWon depend on the limit.
LevelSummary summarise(int level, int clocks, int limit, const std::vector<RunResult>& runs) {
    LevelSummary s;
    s.level = level;
    s.clocks = clocks;
    s.limit = limit;
    s.hazards = !hazards::rowFor(level).empty();
    std::vector<double> perfect, person, timed, curve;
    const bool moving = hasMovingHazard(level);
    for (const RunResult& r : runs) {
        if (r.level != level) continue;
        // This stands before the test of counted, because a run may be played for the curve alone.
        // Such a run adds its time here and touches nothing else in the summary.
        if (r.error.empty() && r.forCurve && r.won) curve.push_back(r.seconds);
        if (!r.counted) continue;
        // A run with an error becomes a fault and is left out of s.runs and of every measure, so
        // it also counts as not won when checkLevels compares wins with seeds.
        if (!r.error.empty()) {
            s.faults.push_back("level " + std::to_string(level) + " seed " + std::to_string(r.seed) + ": " + r.error);
            continue;
        }
        ++s.runs;
        s.shotsLost += r.shotsLost;
        // Collects each clock index once, however many runs left it standing; the list is sorted
        // after the loop.
        for (int u : r.unreached)
            if (std::find(s.unreached.begin(), s.unreached.end(), u) == s.unreached.end()) s.unreached.push_back(u);
        if (!r.won) continue;
        // The test on shots also keeps the division below from dividing by zero. A win with 3
        // timed shots out of 12 adds a share of 0.25.
        if (moving && r.shots > 0) {
            timed.push_back(double(r.timedShots) / r.shots);
            if (r.timedShots == 0) ++s.winsUntimed;
        }
        // A limit of 0 or less means no limit. Otherwise the win must come strictly before it:
        // with a limit of 28, a win at 27.9 s counts and one at 28.0 s does not.
        bool inTime = limit <= 0 || r.seconds < double(limit);
        if (r.player == Player::Perfect) {
            perfect.push_back(r.seconds);
            if (inTime) ++s.perfectWon;
        } else {
            person.push_back(r.seconds);
            if (inTime) ++s.personWon;
        }
    }
    std::sort(s.unreached.begin(), s.unreached.end());
    if (!perfect.empty()) {
        s.perfectBest = *std::min_element(perfect.begin(), perfect.end());
        s.perfectWorst = *std::max_element(perfect.begin(), perfect.end());
        s.perfectMedian = median(perfect);
    }
    if (!person.empty()) {
        s.personWorst = *std::max_element(person.begin(), person.end());
        s.personMedian = median(person);
        std::sort(person.begin(), person.end());
        // Nearest-rank 90th percentile on the sorted wins: 20 wins give ceil(18) - 1 = index 17,
        // the 18th quickest, and a single win gives index 0. The min keeps the index inside the
        // vector.
        s.personSlow = person[std::min(person.size() - 1, std::size_t(std::ceil(0.9 * double(person.size()))) - 1)];
    }
    if (!timed.empty()) s.timedShare = median(timed);
    if (!curve.empty()) {
        double sum = 0, sq = 0;
        for (double t : curve) sum += t;
        s.curveTime = sum / double(curve.size());
        for (double t : curve) sq += (t - s.curveTime) * (t - s.curveTime);
        // Sample standard deviation (n - 1) divided by the square root of n. A single run says
        // nothing about the spread, and n - 1 would be 0, hence the separate case.
        s.curveError = curve.size() > 1 ? std::sqrt(sq / double(curve.size() - 1) / double(curve.size())) : 0;
    }
    return s;
}

// Returns at the first failure to read or decode the layout, with that one fault and the output
// pointers' targets untouched. Each of the three pointers may be null. The pairs are appended to
// *timedPairs, so the caller passes an empty vector to get this level's alone.
std::vector<std::string> layoutFaultsOf(int level, const std::string& dataDir, int* clocks, FieldMeasures* field,
                                        std::vector<std::pair<int, int>>* timedPairs) {
    std::string path = dataDir + "/levels/" + std::to_string(level) + ".json";
    auto text = eng::readTextFile(path);
    if (!text) return {"level " + std::to_string(level) + ": cannot read " + path};
    std::vector<Clock> c;
    std::string error;
    if (!readLayout(level, *text, c, &error)) return {error};
    if (clocks) *clocks = int(c.size());
    auto hz = hazards::hazardFootprints(level);
    if (field) *field = measureField(level, c, hz);
    if (timedPairs) {
        // Both directions are listed, (i, j) as well as (j, i), although the graph gives them the
        // same kind.
        ClockGraph g = clockGraph(c, hz, rulesFor(level));
        for (int i = 0; i < g.n; ++i)
            for (int j = 0; j < g.n; ++j)
                if (i != j && g.at(i, j) == PathKind::Timed) timedPairs->push_back({i, j});
    }
    auto out = layoutFaults(level, c, hz);
    for (auto& f : fieldFaults(level, c, hz)) out.push_back(std::move(f));
    return out;
}

// Expects the levels in ascending order. The pages hold pointers into the vector, so nothing may
// be added to or removed from it while this runs; only curve and faults of its elements change.
void judgeCurve(std::vector<LevelSummary>& levels, const CurveRule& rule) {
    // Whole pages only, in level order.
    std::vector<std::vector<LevelSummary*>> pages;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        LevelSummary& s = levels[i];
        // With 15 levels to a page only levels 1, 16, 31 and so on can open one, and there must be
        // enough entries left to fill it. A range of 10 to 40 therefore judges just the page from
        // 16 to 30.
        if ((s.level - 1) % rule.pageSize != 0 || i + std::size_t(rule.pageSize) > levels.size()) continue;
        std::vector<LevelSummary*> page;
        page.reserve(std::size_t(rule.pageSize));
        for (int k = 0; k < rule.pageSize; ++k) page.push_back(&levels[i + std::size_t(k)]);
        // The entries may have gaps, so the last of them must carry the expected number: a page
        // opened by level 16 has to end on level 30.
        if (page.back()->level != s.level + rule.pageSize - 1) continue;
        pages.push_back(page);
    }
    auto fixed = [](double v) { return fixed1(v); };
    const LevelSummary* lastPeak = nullptr;
    double lastMedian = 0;
    for (auto& page : pages) {
        std::vector<double> times;
        double slowest = 0;
        for (const LevelSummary* s : page) {
            times.push_back(s->curveTime);
            slowest = std::max(slowest, s->curveTime);
        }
        double pageMedian = median(times);
        LevelSummary& first = *page.front();
        LevelSummary& last = *page.back();
        first.curve = "breather";
        last.curve = "peak";
        std::string pageName = "page " + std::to_string((first.level - 1) / rule.pageSize + 1);
        if (first.curveTime > pageMedian)
            first.faults.push_back("level " + std::to_string(first.level) + ": the breather takes " +
                                   fixed(first.curveTime) + " s, more than its page's median " + fixed(pageMedian));
        // The pages collected need not follow on from each other, so the peak before counts only
        // if its level directly precedes this one. An equal time is a fault too.
        if (lastPeak && lastPeak->level + 1 == first.level && first.curveTime >= lastPeak->curveTime)
            first.faults.push_back("level " + std::to_string(first.level) + ": the breather takes " +
                                   fixed(first.curveTime) + " s, no less than the peak before it (" +
                                   fixed(lastPeak->curveTime) + " s)");
        // With a peakShare of 0.8 and a slowest level of 12.0 s, the last level must take at least
        // 9.6 s. It need not be the slowest itself.
        if (last.curveTime < rule.peakShare * slowest)
            last.faults.push_back("level " + std::to_string(last.level) + ": the peak takes " + fixed(last.curveTime) +
                                  " s, under " + fixed(rule.peakShare * 100) + "% of " + pageName + "'s slowest (" +
                                  fixed(slowest) + " s)");
        // With a stepSlack of 0.1 and a median of 10.0 s before, this page may drop to 9.0 s. The
        // fault is charged to the page's last level, though it concerns the page as a whole.
        if (lastPeak && pageMedian < (1 - rule.stepSlack) * lastMedian)
            last.faults.push_back("level " + std::to_string(last.level) + ": " + pageName + "'s median " +
                                  fixed(pageMedian) + " s falls below the page before (" + fixed(lastMedian) + " s)");
        lastPeak = &last;
        lastMedian = pageMedian;
    }
}

// Searches in the order levelsWithHazards gives and stops at the first match. The 0 for an asset
// that is nowhere placed equals no level number from 1 up, so callers can compare without a
// special case.
int firstLevelWith(const std::string& asset) {
    for (int level : hazards::levelsWithHazards())
        for (const auto& h : hazards::hazardFootprints(level))
            if (h.asset == asset) return level;
    return 0;
}

std::string tablesText(const std::vector<int>& limits, const std::vector<int>& thresholds) {
    // Breaks the list into rows of `per` values. A comma that ends a row has no space after it,
    // and the last value has no comma at all, as JSON demands. Nine thresholds to a row are three
    // levels of three stars.
    auto rows = [](const std::vector<int>& v, std::size_t per) {
        std::ostringstream o;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i % per == 0) o << "\n    ";
            o << v[i] << (i + 1 < v.size() ? (i % per == per - 1 ? "," : ", ") : "");
        }
        return o.str();
    };
    return "{\n  \"timeInLevels\": [" + rows(limits, 15) + "\n  ],\n  \"levelsThreshold\": [" + rows(thresholds, 9) +
           "\n  ]\n}\n";
}

int checkLevels(const CheckOptions& o, std::ostream& out) {
    auto began = std::chrono::steady_clock::now();
    const std::string dataDir = o.play.resourceDir + "/data";
    // The limits and thresholds as the game reads them, through the same checks.
    scene::Config config;
    std::string configError;
    if (!scene::loadConfig(dataDir, config, &configError)) {
        out << "the configuration cannot be read: " << configError << "\n";
        return 1;
    }
    const std::vector<int>& limits = config.timeInLevels;
    // sysconf returns -1 when it cannot tell the number of cores; the max turns that into one job.
    int jobs = o.jobs > 0 ? o.jobs : int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));

    std::vector<Job> all;
    // These vectors are indexed by the level number itself, leaving slot 0 unused, so o.from and
    // o.to must stay within 1 to 150.
    std::vector<int> clocks(151, 0);
    std::vector<std::vector<std::string>> faults(151);
    std::vector<FieldMeasures> field(151);
    std::vector<std::vector<std::pair<int, int>>> timedPairs(151);
    for (int level = o.from; level <= o.to; ++level) {
        const std::size_t li = std::size_t(level);
        faults[li] = layoutFaultsOf(level, dataDir, &clocks[li], &field[li], &timedPairs[li]);
        // The perfect player covers both sets of seeds, the person only the counted ones. With 20
        // seeds and 16 curve seeds a level gets 40 runs, 16 of which serve both purposes; with 5
        // seeds it gets 16 perfect runs, 5 of them counted, and 5 person runs.
        for (int s = 1; s <= std::max(o.seeds, o.curveSeeds); ++s) {
            bool counted = s <= o.seeds, curve = s <= o.curveSeeds;
            all.push_back({level, unsigned(s), Player::Perfect, 0, counted, curve});
            if (counted) all.push_back({level, unsigned(s), Player::Person, 0, true, false});
        }
    }
    // Checking against the limits, a run is over once it has used its level's
    // time; measuring for new limits, it goes on until the bot gives up.
    if (o.writeTables.empty())
        for (Job& j : all)
            if (std::size_t(j.level - 1) < limits.size() && limits[std::size_t(j.level - 1)] > 0)
                j.giveUpAfter = double(limits[std::size_t(j.level - 1)]) + 0.5;
    // All levels go into one call, so the jobs are spread over the whole range. Later steps pick
    // runs out by their level field and do not rely on the order of the results.
    std::vector<RunResult> results = playAll(all, o.play, jobs);

    // How wide the moving hazards' windows are, pair by pair.
    std::vector<std::vector<PairWindow>> windows(151);
    {
        std::vector<int> levels;
        for (int level = o.from; level <= o.to; ++level)
            if (!timedPairs[std::size_t(level)].empty()) levels.push_back(level);
        // Each worker draws the next unclaimed index until none are left. An index goes to one
        // thread only, and that thread writes just its own slots of windows and errors, so the
        // atomic counter is all the locking this needs.
        std::atomic<std::size_t> next{0};
        std::vector<std::string> errors(levels.size());
        auto work = [&] {
            for (std::size_t i; (i = next++) < levels.size();)
                windows[std::size_t(levels[i])] =
                    measureWindows(levels[i], timedPairs[std::size_t(levels[i])], o.play, &errors[i]);
        };
        std::vector<std::thread> threads;
        // Starts at 1 because the calling thread works too. With no levels to measure no thread
        // starts, and work returns at once.
        for (int t = 1; t < std::min(jobs, int(levels.size())); ++t) threads.emplace_back(work);
        work();
        for (auto& t : threads) t.join();
        // Errors are moved into faults only after the join, when a single thread is left to touch
        // them.
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (!errors[i].empty())
                faults[std::size_t(levels[i])].push_back("level " + std::to_string(levels[i]) + ": " + errors[i]);
    }

    std::vector<LevelSummary> summaries;
    const WindowRule windowRule;
    for (int level = o.from; level <= o.to; ++level) {
        const std::size_t li = std::size_t(level);
        // A level beyond the end of the configured limits gets 0, which summarise takes as no
        // limit.
        int limit = level - 1 < int(limits.size()) ? limits[li - 1] : 0;
        LevelSummary s = summarise(level, clocks[li], limit, results);
        s.field = field[li];
        for (const auto& f : faults[li]) s.faults.push_back(f);
        // A level that introduces either moving kind is held to the wider floor for all its
        // windows, including those past a hazard of the other kind.
        const bool first = level == firstLevelWith("propeller") || level == firstLevelWith("obstacle2");
        const float floor = first ? windowRule.firstOfKind : windowRule.least;
        for (const PairWindow& w : windows[li]) {
            // leastWindow starts at -1, meaning not measured, so a plain min would never leave -1.
            // widestWindow can start from -1 because max replaces it.
            s.leastWindow = s.leastWindow < 0 ? w.window : std::min(s.leastWindow, w.window);
            s.widestWindow = std::max(s.widestWindow, w.window);
            // The small tolerance lets a window that equals the floor up to float rounding pass.
            if (w.window + 1e-4f < floor)
                s.faults.push_back("level " + std::to_string(level) + ": the shot from clock " +
                                   std::to_string(w.from) + " to clock " + std::to_string(w.to) + " is open " +
                                   std::to_string(int(std::lround(w.window * 100))) +
                                   "% of the hazard's cycle, under " + std::to_string(int(std::lround(floor * 100))) +
                                   "%" + (first ? ", and this level teaches it" : ""));
        }
        if (s.winsUntimed > 0)
            s.faults.push_back("level " + std::to_string(level) + ": " + std::to_string(s.winsUntimed) +
                               " wins took no shot past the moving hazard");
        summaries.push_back(s);
    }
    // Has to run between building the summaries and printing them: it reads levels ahead of the
    // one it judges, and the faults it adds decide whether a level passes.
    judgeCurve(summaries);
    if (!o.quiet)
        out << "level clocks hazards | perfect won  best median worst | person won median worst | limit | lost/win | "
               "curve time +- | timed share window | least px | field/floor quarters | near | curve | unreached\n";
    int failing = 0;
    for (const LevelSummary& s : summaries) {
        const int level = s.level;
        // More than half of the seeds must be won in time by each player: of 20 seeds, 11 wins
        // pass and 10 do not. One fault of any sort fails the level whatever the wins.
        bool ok = s.faults.empty() && s.perfectWon * 2 > o.seeds && s.personWon * 2 > o.seeds;
        if (!ok) ++failing;
        if (!o.quiet || !ok) {
            std::string unreached = "-";
            if (!s.unreached.empty()) {
                unreached.clear();
                for (int u : s.unreached) {
                    if (!unreached.empty()) unreached += ',';
                    unreached += std::to_string(u);
                }
            }
            std::ostringstream share, timed;
            share << std::setw(3) << int(std::lround(s.field.share * 100)) << "%/" << std::setw(2)
                  << int(std::lround(s.field.floor * 100)) << "% " << s.field.quarters << "/4"
                  << (s.field.oneHalf.empty() ? "" : " one half");
            // timedShare stays at -1 unless some win on a moving-hazard level took a shot, so the
            // negative value selects the dash.
            if (s.timedShare >= 0)
                timed << std::setw(4) << int(std::lround(s.timedShare * 100)) << "% " << std::setw(3)
                      << int(std::lround(s.leastWindow * 100)) << "-" << std::setw(3)
                      << int(std::lround(s.widestWindow * 100)) << "%";
            else
                timed << "-";
            out << std::setw(5) << level << std::setw(7) << s.clocks << std::setw(9) << (s.hazards ? "yes" : "-")
                << " | " << std::setw(4) << s.perfectWon << "/" << std::setw(2) << o.seeds << std::setw(6)
                << fixed1(s.perfectBest) << std::setw(7) << fixed1(s.perfectMedian) << std::setw(6)
                << fixed1(s.perfectWorst) << " | " << std::setw(4) << s.personWon << "/" << std::setw(2) << o.seeds
                << std::setw(7) << fixed1(s.personMedian) << std::setw(6) << fixed1(s.personWorst) << " | "
                << std::setw(5) << s.limit << " | " << std::setw(8) << fixed2(s.lostPerWin()) << " | " << std::setw(6)
                << fixed1(s.curveTime) << " " << std::setw(4) << fixed1(s.curveError) << " | " << std::setw(18)
                << timed.str() << " | " << std::setw(8) << int(std::lround(s.field.leastPixels)) << " | "
                << std::setw(20) << share.str() << " | " << std::setw(4)
                << (s.field.nearestPass < 0 ? "-" : fixed1(s.field.nearestPass)) << " | " << std::setw(8)
                << (s.curve.empty() ? "-" : s.curve) << " | " << unreached << (ok ? "" : "   FAILING") << "\n";
            for (const auto& f : s.faults) out << "      " << f << "\n";
            // For a failing level, lists the counted runs that explain it: those lost, and those
            // won after losing shots. Curve-only runs are left out.
            if (!ok)
                for (const RunResult& r : results)
                    if (r.counted && r.level == level && (!r.won || r.shotsLost > 0)) {
                        out << "      seed " << r.seed << (r.player == Player::Perfect ? " perfect" : " person") << ": "
                            << (r.won ? "won" : "lost") << " after " << fixed1(r.seconds) << " s, " << r.shotsLost
                            << " shots lost";
                        if (!r.unreached.empty()) out << ", " << r.unreached.size() << " clocks left";
                        out << "\n";
                    }
        }
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    out << (o.to - o.from + 1) << " levels x " << o.seeds << " seeds x 2 players in " << fixed1(took) << " s on "
        << jobs
        << " threads: " << (failing == 0 ? "all winnable within their limits" : std::to_string(failing) + " failing")
        << "\n";

    if (!o.writeTables.empty()) {
        // Levels outside the range keep their entries.
        std::vector<int> newLimits = limits;
        // Three thresholds belong to each of the 150 levels, so level 2 (i = 1) owns entries 3 to
        // 5 below. Entries the old tables lacked start at 0.
        newLimits.resize(150, 0);
        std::vector<int> thresholds = config.levelsThreshold;
        thresholds.resize(450, 0);
        for (LevelSummary& s : summaries) {
            Tables t = tablesFor(s);
            s.limit = t.limit;  // the plot shows the limits written
            std::size_t i = std::size_t(s.level - 1);
            newLimits[i] = t.limit;
            thresholds[3 * i] = t.star1;
            thresholds[3 * i + 1] = t.star2;
            thresholds[3 * i + 2] = t.star3;
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the message.
        std::ofstream(o.writeTables) << tablesText(newLimits, thresholds);
        out << "wrote " << o.writeTables << "\n";
    }
    if (!o.plot.empty()) {
        std::string error;
        if (writeCurvePlot(summaries, o.plot, &error))
            out << "wrote " << o.plot << "\n";
        else
            out << "could not write the plot: " << error << "\n";
    }
    // The result rests on the levels alone. Tables are written even when some level fails, and a
    // plot that could not be written does not change the exit value.
    return failing == 0 ? 0 : 1;
}

}  // namespace levelcheck
