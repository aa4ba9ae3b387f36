/*
 * Decides whether a range of levels can be won within their time limits, by playing each with two
 * bots over several seeds and combining the runs with checks of the layouts. checkLevels drives
 * the work: it gathers layout faults and field measures, plays the jobs through playAll, reduces
 * the results to one LevelSummary per level with summarise, and has judgeCurve compare the levels
 * page by page. Faults from these stages collect in LevelSummary::faults and a level with a fault
 * fails, so the curve must be judged after the summaries exist and before the report. New limits
 * and star thresholds, when asked for, come last from the same summaries.
 */
#include "tools/levelcheck/check.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "engine/resources/text_assets.h"
#include "gameplay/hazards.h"
#include "scene/config.h"
#include "tools/levelcheck/geometry.h"
#include "tools/levelcheck/plot.h"

namespace levelcheck {

namespace {

// Takes its own copy to sort, so the caller's order stays. An even count averages the middle two
// (1, 2, 3, 10 gives 2.5), and an empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string fixed1(double v) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(1) << v;
    return o.str();
}

}  // namespace

// Derives a level's limit and star scores from measured times. With personWorst 20, perfectMedian
// 10 and 9 clocks, the limit is 25 + 3 = 28, star2 is 200 * (28 - 20) = 1600, and star3 is 200 *
// (28 - 12) = 3200, its time being 10 plus a quarter second for each of 8 clocks.
Tables tablesFor(const LevelSummary& s) {
    Tables t;
    t.limit = int(std::ceil(s.personWorst * 1.25)) + 3;
    // Each whole second left on the clock is worth 200; flooring means a second counts as used
    // once it is complete.
    auto scoreAt = [&](double seconds) { return 200 * (t.limit - int(std::floor(seconds))); };
    t.star1 = 200;
    // The lower bounds keep the three thresholds at least 200 apart and rising, even when the
    // measured times lie close together or the perfect bot is the slower one.
    t.star2 = std::max(t.star1 + 200, scoreAt(s.personWorst));
    t.star3 = std::max(t.star2 + 200, scoreAt(s.perfectMedian + 0.25 * std::max(1, s.clocks - 1)));
    return t;
}

// Reduces the runs of one level to counts and times; runs of other levels are skipped, so the
// whole result list can be passed for each level. A limit of 0 or less means no limit.
LevelSummary summarise(int level, int clocks, int limit, const std::vector<RunResult>& runs) {
    LevelSummary s;
    s.level = level;
    s.clocks = clocks;
    s.limit = limit;
    s.hazards = !hazards::rowFor(level).empty();
    std::vector<double> perfect, person;
    for (const RunResult& r : runs) {
        if (r.level != level) continue;
        // A run that could not be played becomes a fault and counts neither as a run nor as a
        // loss.
        if (!r.error.empty()) {
            s.faults.push_back("level " + std::to_string(level) + " seed " + std::to_string(r.seed) + ": " + r.error);
            continue;
        }
        // Lost shots and unreached clocks are taken from lost runs too, while the times below come
        // from won runs alone.
        ++s.runs;
        s.shotsLost += r.shotsLost;
        for (int u : r.unreached)
            if (std::find(s.unreached.begin(), s.unreached.end(), u) == s.unreached.end()) s.unreached.push_back(u);
        if (!r.won) continue;
        // Winning exactly at the limit is too late: with a limit of 30, 29.9 counts and 30.0 does
        // not. A late win still enters the times, so the worst time can exceed the limit.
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
    }
    return s;
}

// Returns the layout's faults, empty when there are none. The clocks and field pointers may be
// null, and both targets stay untouched when the file cannot be read or parsed, since those cases
// return early with a single fault.
std::vector<std::string> layoutFaultsOf(int level, const std::string& dataDir, int* clocks, FieldMeasures* field) {
    std::string path = dataDir + "/levels/" + std::to_string(level) + ".json";
    auto text = eng::readTextFile(path);
    if (!text) return {"level " + std::to_string(level) + ": cannot read " + path};
    std::vector<Clock> c;
    std::string error;
    if (!readLayout(level, *text, c, &error)) return {error};
    if (clocks) *clocks = int(c.size());
    auto hz = hazards::hazardFootprints(level);
    if (field) *field = measureField(level, c, hz);
    auto out = layoutFaults(level, c, hz);
    // Faults of the layout itself come first, then those of the field, both judged against the
    // same hazard footprints.
    for (auto& f : fieldFaults(level, c, hz)) out.push_back(std::move(f));
    return out;
}

// Marks the first level of each page as its breather and the last as its peak, and adds faults
// where the person's median times break the expected rise. The levels must be in ascending order.
// Pages hold pointers into the vector, so it must not grow or be reordered here.
void judgeCurve(std::vector<LevelSummary>& levels, const CurveRule& rule) {
    // Whole pages only, in level order.
    std::vector<std::vector<LevelSummary*>> pages;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        LevelSummary& s = levels[i];
        // A page starts at a level one past a multiple of the page size and needs enough entries
        // after it. With pages of 10 and levels 6 to 25, the page 11 to 20 is judged; 6 to 10 and
        // 21 to 25 are left out.
        if ((s.level - 1) % rule.pageSize != 0 || i + std::size_t(rule.pageSize) > levels.size()) continue;
        std::vector<LevelSummary*> page;
        page.reserve(std::size_t(rule.pageSize));
        for (int k = 0; k < rule.pageSize; ++k) page.push_back(&levels[i + std::size_t(k)]);
        // A gap in the levels would pull in entries of the next page, so the last entry must be
        // exactly the page's last level.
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
            times.push_back(s->personMedian);
            slowest = std::max(slowest, s->personMedian);
        }
        double pageMedian = median(times);
        LevelSummary& first = *page.front();
        LevelSummary& last = *page.back();
        first.curve = "breather";
        last.curve = "peak";
        std::string pageName = "page " + std::to_string((first.level - 1) / rule.pageSize + 1);
        if (first.personMedian > pageMedian)
            first.faults.push_back("level " + std::to_string(first.level) + ": the breather takes " +
                                   fixed(first.personMedian) + " s, more than its page's median " + fixed(pageMedian));
        // Compared only when the previous judged page ends right before this one; an equal time is
        // already a fault, because the breather has to be quicker than that peak.
        if (lastPeak && lastPeak->level + 1 == first.level && first.personMedian >= lastPeak->personMedian)
            first.faults.push_back("level " + std::to_string(first.level) + ": the breather takes " +
                                   fixed(first.personMedian) + " s, no less than the peak before it (" +
                                   fixed(lastPeak->personMedian) + " s)");
        // The peak need not be the slowest level, just near it: with a peakShare of 0.9 and a
        // slowest median of 30 s, anything under 27 s is a fault.
        if (last.personMedian < rule.peakShare * slowest)
            last.faults.push_back("level " + std::to_string(last.level) + ": the peak takes " +
                                  fixed(last.personMedian) + " s, under " + fixed(rule.peakShare * 100) + "% of " +
                                  pageName + "'s slowest (" + fixed(slowest) + " s)");
        // A page may be a little quicker than the one before: with a stepSlack of 0.1 and an
        // earlier median of 20 s, the fault begins below 18 s. It is charged to the page's last
        // level.
        if (lastPeak && pageMedian < (1 - rule.stepSlack) * lastMedian)
            last.faults.push_back("level " + std::to_string(last.level) + ": " + pageName + "'s median " +
                                  fixed(pageMedian) + " s falls below the page before (" + fixed(lastMedian) + " s)");
        lastPeak = &last;
        lastMedian = pageMedian;
    }
}

// Builds the JSON by hand to keep its rows readable: 15 limits to a row, and 9 thresholds, which
// is three levels of three stars. A comma at a row's end has no space after it, and the final
// value has no comma.
std::string tablesText(const std::vector<int>& limits, const std::vector<int>& thresholds) {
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

// Returns 0 when no level fails, and 1 when one does or the configuration cannot be read. Levels
// must lie within 1 to 150, as they index the tables below directly.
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
    // The system call can return -1, so at least one thread is kept.
    int jobs = o.jobs > 0 ? o.jobs : int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));

    std::vector<Job> all;
    // Slot 0 stays unused so that a level number is its own index.
    std::vector<int> clocks(151, 0);
    std::vector<std::vector<std::string>> faults(151);
    std::vector<FieldMeasures> field(151);
    for (int level = o.from; level <= o.to; ++level) {
        faults[std::size_t(level)] =
            layoutFaultsOf(level, dataDir, &clocks[std::size_t(level)], &field[std::size_t(level)]);
        for (int s = 1; s <= o.seeds; ++s)
            for (Player p : {Player::Perfect, Player::Person}) all.push_back({level, unsigned(s), p});
    }
    // Checking against the limits, a run is over once it has used its level's
    // time; measuring for new limits, it goes on until the bot gives up.
    if (o.writeTables.empty())
        for (Job& j : all)
            if (std::size_t(j.level - 1) < limits.size() && limits[std::size_t(j.level - 1)] > 0)
                j.giveUpAfter = double(limits[std::size_t(j.level - 1)]) + 0.5;
    // With a limit of 30 a job here may run to 30.5 s, and summarise still counts a win in that
    // last half second as out of time.
    std::vector<RunResult> results = playAll(all, o.play, jobs);

    std::vector<LevelSummary> summaries;
    for (int level = o.from; level <= o.to; ++level) {
        // A level beyond the end of the limits gets 0, which summarise takes as no limit.
        int limit = std::size_t(level - 1) < limits.size() ? limits[std::size_t(level - 1)] : 0;
        LevelSummary s = summarise(level, clocks[std::size_t(level)], limit, results);
        s.field = field[std::size_t(level)];
        for (const auto& f : faults[std::size_t(level)]) s.faults.push_back(f);
        summaries.push_back(s);
    }
    judgeCurve(summaries);

    if (!o.quiet)
        out << "level clocks hazards | perfect won  best median worst | person won median worst | limit | lost shots | "
               "median/limit | field/floor | near | curve | unreached\n";
    int failing = 0;
    for (const LevelSummary& s : summaries) {
        const int level = s.level;
        // Each bot must win more than half of its seeds in time: 3 of 5, and also 3 of 4, since an
        // even split fails.
        bool ok = s.faults.empty() && s.perfectWon * 2 > o.seeds && s.personWon * 2 > o.seeds;
        if (!ok) ++failing;
        // Quiet mode still prints the failing levels, though without the heading.
        if (!o.quiet || !ok) {
            std::string unreached = "-";
            if (!s.unreached.empty()) {
                unreached.clear();
                for (int u : s.unreached) {
                    if (!unreached.empty()) unreached += ',';
                    unreached += std::to_string(u);
                }
            }
            std::ostringstream share;
            share << std::setw(3) << int(std::lround(s.field.share * 100)) << "%/" << std::setw(2)
                  << int(std::lround(s.field.floor * 100)) << "%" << (s.field.oneHalf.empty() ? "" : " one half");
            out << std::setw(5) << level << std::setw(7) << s.clocks << std::setw(9) << (s.hazards ? "yes" : "-")
                << " | " << std::setw(4) << s.perfectWon << "/" << std::setw(2) << o.seeds << std::setw(6)
                << fixed1(s.perfectBest) << std::setw(7) << fixed1(s.perfectMedian) << std::setw(6)
                << fixed1(s.perfectWorst) << " | " << std::setw(4) << s.personWon << "/" << std::setw(2) << o.seeds
                << std::setw(7) << fixed1(s.personMedian) << std::setw(6) << fixed1(s.personWorst) << " | "
                << std::setw(5) << s.limit << " | " << std::setw(10) << s.shotsLost << " | " << std::setw(12)
                << (s.limit > 0 ? fixed1(100 * s.overLimit()) + "%" : "-") << " | " << std::setw(11) << share.str()
                << " | " << std::setw(4) << (s.field.nearestPass < 0 ? "-" : fixed1(s.field.nearestPass)) << " | "
                << std::setw(8) << (s.curve.empty() ? "-" : s.curve) << " | " << unreached << (ok ? "" : "   FAILING")
                << "\n";
            for (const auto& f : s.faults) out << "      " << f << "\n";
            // For a failing level, lists the runs that were lost or lost shots, with their seeds,
            // so that a single one can be found again.
            if (!ok)
                for (const RunResult& r : results)
                    if (r.level == level && (!r.won || r.shotsLost > 0)) {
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
        // Brings the lists to 150 levels with three thresholds each; missing entries become 0.
        newLimits.resize(150, 0);
        std::vector<int> thresholds = config.levelsThreshold;
        thresholds.resize(450, 0);
        for (LevelSummary& s : summaries) {
            Tables t = tablesFor(s);
            s.limit = t.limit;  // the plot shows the limits written
            // Level 2 has index 1 and so owns thresholds 3, 4 and 5.
            std::size_t i = std::size_t(s.level - 1);
            newLimits[i] = t.limit;
            thresholds[3 * i] = t.star1;
            thresholds[3 * i + 1] = t.star2;
            thresholds[3 * i + 2] = t.star3;
        }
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
    // The verdict rests on the limits that were read, not on newly written ones, and a plot that
    // could not be written does not change it.
    return failing == 0 ? 0 : 1;
}

}  // namespace levelcheck
