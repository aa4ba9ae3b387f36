#pragma once
// The game service's own screens, drawn by the game over the home screen: the
// achievements (icon, name, what it asks, locked or completed with the date)
// and the leaderboards (the kept entries with their dates, the best marked).
// One of the two pages shows at a time, in one frame with one close control;
// the back key closes it too. And the banner that drops in for a few seconds
// when an achievement is first completed, one achievement after another.
//
// The scene fills the pages from what the local game service keeps, when the
// service asks for a screen; the view only shows what it is given.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "services/exit_on_double_tap.h"
#include "services/local_game_service.h"
#include "services/online_game_service.h"

namespace eng {
class UiImage;
class UiRect;
class UiText;
}  // namespace eng

namespace clockhop {

// "23 Dec 2026" for a local time in ISO form; empty when the text is no such time.
std::string readableDate(const std::string& iso);

// What one achievement row shows.
struct AchievementLook {
    std::string icon;    // its own icon once completed, the lock badge before
    std::string status;  // "COMPLETED" or "LOCKED"
    std::string date;    // when it was completed, readable; empty while locked
    bool completed = false;
};
AchievementLook achievementLook(const services::AchievementState& a);

// What one leaderboard line shows.
struct EntryLook {
    std::string rank, score, date;
    bool best = false;  // the board's best entry: marked with the medal
};
// The lines of a board, best first, no more than a board keeps.
std::vector<EntryLook> boardLook(const services::LeaderboardState& board);

// The line over the leaderboards that says whose scores they are.
inline constexpr const char* kLocalScoresOnly = "LOCAL SCORES ONLY";
inline constexpr const char* kConnecting = "CONNECTING TO SERVER...";
inline constexpr const char* kOfflineLocalScores = "OFFLINE - SHOWING LOCAL SCORES";
// "SHARED BOARDS - Ana Bell", or "SHARED BOARDS" before the player has a name there.
std::string sharedSource(const std::string& playerName);

// What one line of a shared board shows: its rank, the player's name and score; a gap
// line ("...") stands between the first rows and the rows around the player.
struct SharedLineLook {
    std::string rank, name, score;
    bool mine = false;   // the player's own line, marked
    bool first = false;  // rank 1: the medal
    bool gap = false;
};
// The lines of a shared board in `rows` lines at most: the first rows, and, when the
// player stands below them, as many first rows as leave room for a gap line and the rows
// around the player.
std::vector<SharedLineLook> sharedLook(const services::SharedBoard& board, std::size_t rows);
// "Level 3 - 52 players", "Survival - 1 player".
std::string sharedTitle(const services::SharedBoard& board);

// "2 OF 5 UNLOCKED"
std::string unlockedSummary(const std::vector<services::AchievementState>& all);

class RecordsView : public eng::Component, public BackKeyTaker {
public:
    enum class Page { None, Achievements, Leaderboards };

    struct AchievementRow {
        eng::SceneObject* row = nullptr;
        eng::UiImage* icon = nullptr;
        eng::UiText* name = nullptr;
        eng::UiText* description = nullptr;
        eng::UiText* status = nullptr;
        eng::UiText* date = nullptr;
    };
    struct EntryRow {
        eng::SceneObject* row = nullptr;
        eng::UiImage* highlight = nullptr;  // the row's own backdrop, warm on the best entry
        eng::UiText* rank = nullptr;
        eng::UiText* score = nullptr;
        eng::UiText* date = nullptr;
        eng::SceneObject* medal = nullptr;
    };
    struct BoardColumn {
        eng::UiText* title = nullptr;
        eng::SceneObject* empty = nullptr;  // "No scores yet", while the board has none
        std::vector<EntryRow> entries;
    };

    // Set where the scene is built.
    eng::SceneObject* screen = nullptr;  // the backdrop, the frame, its title and close control
    eng::SceneObject* achievementsPage = nullptr;
    eng::SceneObject* leaderboardsPage = nullptr;
    eng::UiText* title = nullptr;
    eng::UiImage* titleIcon = nullptr;
    eng::UiText* summary = nullptr;  // how many achievements are unlocked; achievements page only
    eng::UiText* source = nullptr;   // whose scores the leaderboards show; leaderboards page only
    std::vector<AchievementRow> achievementRows;
    std::vector<BoardColumn> boards;
    eng::Color doneColor = eng::Color::white();     // a completed achievement's name
    eng::Color lockedColor{0.6f, 0.66f, 0.8f, 1};   // a locked one's name and status
    eng::Color statusColor{1.0f, 0.74f, 0.28f, 1};  // "COMPLETED"
    eng::Color rowColor{1, 1, 1, 0.12f};            // a leaderboard line's backdrop
    eng::Color bestRowColor{1.0f, 0.74f, 0.28f, 0.3f};

    eng::SceneObject* banner = nullptr;  // anchored at the top of the screen
    eng::UiImage* bannerIcon = nullptr;
    eng::UiText* bannerName = nullptr;
    float bannerRestY = -110;  // where it stands while shown (canvas units from the top)
    float bannerAwayY = 160;   // where it slides in from and out to, above the top
    float slideSeconds = 0.3f;
    float bannerSeconds = 3.0f;  // standing still, between the slides

    void showAchievements(const std::vector<services::AchievementState>& all);
    // The local boards, under a line that says so (`sourceLine`).
    void showLeaderboards(const std::vector<services::LeaderboardState>& all,
                          const std::string& sourceLine = kLocalScoresOnly);
    // The shared boards in place of the local ones, when the leaderboards page is open;
    // when they could not be read the local ones stay, said to be shown offline.
    void showSharedLeaderboards(const services::SharedBoards& shared);
    void close();
    Page page() const { return page_; }

    // The back key closes an open page.
    bool takeBack() override;

    // Shows the banner for a newly completed achievement, after the ones before it.
    void achievementUnlocked(const services::AchievementState& a);
    // Achievements whose banner is showing or still to come.
    std::size_t bannersToShow() const { return waiting_.size() + (showing_ ? 1 : 0); }

    void onDisable() override;
    bool wantsFrames() const override { return false; }

private:
    void open(Page p);
    void setBannerY(float y);
    eng::Routine runBanners();

    Page page_ = Page::None;
    std::deque<services::AchievementState> waiting_;
    bool showing_ = false;
    bool running_ = false;
};

}  // namespace clockhop
