#pragma once
// The level checker: every level's layout against its hazards, then played
// by the perfect and the person-like bot over many seeds; a table of what it
// found, and the time limits and star thresholds the rule gives from it.
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/levelcheck/geometry.h"
#include "tools/levelcheck/play.h"

namespace levelcheck {

struct CheckOptions {
    PlayOptions play;
    int from = 1, to = 150;
    int seeds = 20;
    // The curve is judged on the perfect player's mean time over seeds
    // 1..curveSeeds, played whatever `seeds` says, so that its verdict does
    // not change with the number of seeds asked for.
    int curveSeeds = 16;
    int jobs = 0;             // parallel runs; 0: one per core
    std::string writeTables;  // when set, the levels.json written from the measures
    std::string plot;         // when set, the curve drawn into this SVG
    bool quiet = false;       // only the faults and the summary
};

// What the runs of one level came to.
struct LevelSummary {
    int level = 0;
    int clocks = 0;
    bool hazards = false;
    std::vector<std::string> faults;  // layout faults, failed starts
    int runs = 0;
    int perfectWon = 0, personWon = 0;  // within the current limit
    double perfectBest = 0, perfectMedian = 0, perfectWorst = 0;
    double personMedian = 0, personWorst = 0;  // over the person's wins
    double personSlow = 0;                     // the person's 90th-percentile win: its slow runs but the slowest tenth
    int shotsLost = 0;                         // over all runs
    double curveTime = 0, curveError = 0;  // the perfect player's mean time over the curve's seeds, its standard error
    double timedShare = -1;                // the median share of a win's shots timed past a moving hazard; -1 without
    int winsUntimed = 0;                   // wins of a moving-hazard level without a timed shot
    float leastWindow = -1, widestWindow = -1;  // over the pairs timed past a moving hazard
    std::vector<int> unreached;                 // clocks left standing in some run
    int limit = 0;                              // the limit the runs were judged by
    FieldMeasures field;                        // how the layout uses its field and hazards
    std::string curve;                          // "breather" or "peak" for a page's first and last level
    double lostPerWin() const {
        int wins = perfectWon + personWon;
        return wins > 0 ? double(shotsLost) / wins : double(shotsLost);
    }
    double overLimit() const { return limit > 0 ? personMedian / limit : 0; }
};

// The curve the campaign keeps, judged on the perfect player's mean time over
// a fixed set of seeds (curveTime), page by page:
// - a page's first level is a breather: quicker than the peak of the page
//   before and no slower than its own page's median;
// - a page's last level is its peak: at least peakShare of the page's slowest;
// - the pages rise in steps: a page's median is at least (1 - stepSlack) of
//   the median of the page before.
// Only whole pages inside the checked range are judged.
struct CurveRule {
    int pageSize = 15;
    double peakShare = 0.8;
    double stepSlack = 0.1;
};

// How wide a moving hazard's window must be: the share of its cycle in which
// a shot between two clocks gets past it. The first level of each kind (the
// first propeller, the first beam) teaches it with wide windows only; later
// levels may time their shots tighter, to a floor a person can still use
// (8% of a propeller's 1.7 s from blade to blade is 0.14 s).
struct WindowRule {
    float least = 0.08f;
    float firstOfKind = 0.3f;
};
// The first level that places a hazard of this asset, or 0.
int firstLevelWith(const std::string& asset);
// Marks each page's breather and peak in `curve` and adds a fault to every
// level that breaks the rule.
void judgeCurve(std::vector<LevelSummary>& levels, const CurveRule& rule = {});

// The rule that turns the measures into a level's limit and stars:
// - time limit: the person-like bot's slow time (its 90th-percentile win; the
//   slowest tenth are runs where it lost shot after shot) x 1.25, rounded up, + 3 s;
// - one star: any win (a win always has at least one second left: 200);
// - two stars: a win as quick as the person-like bot's slow run;
// - three stars: a win as quick as the perfect bot's median run plus a quarter
//   of a second of reaction per clock: a person playing well on a fair draw.
// Scores are 200 per whole second left, and the timer takes a second at each
// whole second played, so a win after t seconds scores 200 x (limit - floor(t)).
struct Tables {
    int limit = 0;
    int star1 = 0, star2 = 0, star3 = 0;
};
Tables tablesFor(const LevelSummary& s);

// Summarises the runs of one level against its limit.
LevelSummary summarise(int level, int clocks, int limit, const std::vector<RunResult>& runs);

// The level's layout text checked against its hazard table; faults one a line.
// The layout rules and the field rules both; *field gets the layout's measures.
// *timedPairs gets every ordered pair of clocks whose shot is timed past a moving hazard.
std::vector<std::string> layoutFaultsOf(int level, const std::string& dataDir, int* clocks,
                                        FieldMeasures* field = nullptr,
                                        std::vector<std::pair<int, int>>* timedPairs = nullptr);

// Runs the whole check; 0 when every level is winnable within its limit by
// both players in most seeds and every layout keeps the rules, else 1.
int checkLevels(const CheckOptions& options, std::ostream& out);

// levels.json text for the given limits and thresholds.
std::string tablesText(const std::vector<int>& limits, const std::vector<int>& thresholds);

}  // namespace levelcheck
