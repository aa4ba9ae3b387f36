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
    int jobs = 0;             // parallel runs; 0: one per core
    std::string writeTables;  // when set, the levels.json written from the measures
    std::string plot;         // when set, the curve drawn into this PNG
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
    int shotsLost = 0;                         // over all runs
    std::vector<int> unreached;                // clocks left standing in some run
    int limit = 0;                             // the limit the runs were judged by
    FieldMeasures field;                       // how the layout uses its field and hazards
    std::string curve;                         // "breather" or "peak" for a page's first and last level
    double lostPerWin() const {
        int wins = perfectWon + personWon;
        return wins > 0 ? double(shotsLost) / wins : double(shotsLost);
    }
    double overLimit() const { return limit > 0 ? personMedian / limit : 0; }
};

// The curve the campaign keeps, judged on the person-like player's median
// time, page by page:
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
// Marks each page's breather and peak in `curve` and adds a fault to every
// level that breaks the rule.
void judgeCurve(std::vector<LevelSummary>& levels, const CurveRule& rule = {});

// The rule that turns the measures into a level's limit and stars:
// - time limit: the person-like bot's worst time x 1.25, rounded up, + 3 s;
// - one star: any win (a win always has at least one second left: 200);
// - two stars: a win as quick as the person-like bot's worst run;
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
std::vector<std::string> layoutFaultsOf(int level, const std::string& dataDir, int* clocks,
                                        FieldMeasures* field = nullptr);

// Runs the whole check; 0 when every level is winnable within its limit by
// both players in most seeds and every layout keeps the rules, else 1.
int checkLevels(const CheckOptions& options, std::ostream& out);

// levels.json text for the given limits and thresholds.
std::string tablesText(const std::vector<int>& limits, const std::vector<int>& thresholds);

}  // namespace levelcheck
