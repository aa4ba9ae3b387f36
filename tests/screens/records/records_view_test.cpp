// The record screens on a small world of their own: what the rows show of the
// service's records, the two pages and the close, the banner queue, and the back
// key that closes a page before it counts towards quitting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/store/records.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "screens/records/records_view.h"
#include "services/exit_on_double_tap.h"

using namespace clockhop;

namespace {

using services::AchievementState;
using services::LeaderboardState;

// Checks the record screens in two layers. The functions that turn service records into display
// text are called directly with small tables of cases. The view is then run on a hand-built tree
// of objects, where each show call refills the same rows, so several tests call it twice to catch
// something left over from the first call. Steps of kFrame move the banner and the quit counter's
// time on. The last fixture sets the quit counter beside the view, to check which of them gets a
// back press.
constexpr float kFrame = 1.0f / 60.0f;

// The date is taken as written and the time of day dropped: one second before midnight on 30 June
// is still 30 June. The day loses its leading zero, and text that does not parse gives an empty
// string, not part of a date.
TEST(RecordsLook, DatesReadAsDayMonthYear) {
    struct Case {
        const char* iso;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"2026-12-23T20:05:49", "23 Dec 2026"},
        {"2027-01-01T00:00:00", "1 Jan 2027"},
        {"2026-06-30T23:59:59", "30 Jun 2026"},
        {"", ""},                     // not completed yet
        {"2026-13-01T00:00:00", ""},  // no such month
        {"23 Dec 2026", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(readableDate(c.iso), c.shown) << c.iso;
}

TEST(RecordsLook, ALockedAchievementShowsTheLockAndACompletedOneItsBadgeAndDay) {
    // The last three values are the progress, the completed flag and the completion time, which
    // stays empty while locked.
    AchievementState locked{"a", "Star Collector", "Earn 50 stars.", "ach_stars_50", 0, false, ""};
    AchievementLook look = achievementLook(locked);
    EXPECT_EQ(look.icon, "ach_locked");
    EXPECT_EQ(look.status, "LOCKED");
    EXPECT_EQ(look.date, "");
    EXPECT_FALSE(look.completed);

    // A copy with only the completion fields changed, so the switch from the common lock icon to
    // the record's own badge comes from them alone.
    AchievementState done = locked;
    done.progress = 100;
    done.completed = true;
    done.completedAt = "2026-12-23T20:05:49";
    look = achievementLook(done);
    EXPECT_EQ(look.icon, "ach_stars_50");
    EXPECT_EQ(look.status, "COMPLETED");
    EXPECT_EQ(look.date, "23 Dec 2026");
    EXPECT_TRUE(look.completed);

    // The completed ones stand between locked ones, so the summary has to count through the whole
    // list.
    EXPECT_EQ(unlockedSummary({locked, done, locked, done, locked}), "2 OF 5 UNLOCKED");
    EXPECT_EQ(unlockedSummary({}), "0 OF 0 UNLOCKED");
}

TEST(RecordsLook, ABoardShowsItsKeptEntriesBestFirstAndMarksOnlyTheBest) {
    LeaderboardState board{"b", "Survival", {}};
    EXPECT_TRUE(boardLook(board).empty());

    // Two equal scores at the top: the first (kept longer) is the best.
    board.entries = {{300, "2026-12-24T09:30:00"}, {300, "2026-12-25T10:00:00"}, {20, "2026-12-26T11:00:00"}};
    std::vector<EntryLook> lines = boardLook(board);
    // Equal scores still take a place each, so the 20 after two 300s is ranked 3.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rank, "1");
    EXPECT_EQ(lines[0].score, "300");
    EXPECT_EQ(lines[0].date, "24 Dec 2026");
    EXPECT_TRUE(lines[0].best);
    EXPECT_FALSE(lines[1].best);
    EXPECT_EQ(lines[2].rank, "3");
    EXPECT_EQ(lines[2].score, "20");

    // A first start's total of 0 is no entry to show (rank 1 with the crown for nothing).
    board.entries = {{0, "2026-12-24T09:30:00"}};
    EXPECT_TRUE(boardLook(board).empty());
    board.entries = {{40, "2026-12-24T09:30:00"}, {0, "2026-12-25T10:00:00"}};
    lines = boardLook(board);
    // The zero is dropped entry by entry: the 40 beside it keeps its line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].score, "40");

    // Never more lines than a board keeps.
    board.entries.assign(eng::RecordStore::kEntriesKept + 3, {5, "2026-12-24T09:30:00"});
    // Three entries too many are given; the last line's rank shows that the list is cut at the
    // kept length.
    lines = boardLook(board);
    ASSERT_EQ(lines.size(), std::size_t(eng::RecordStore::kEntriesKept));
    EXPECT_EQ(lines.back().rank, std::to_string(eng::RecordStore::kEntriesKept));
}

// A shared board of `players` entries, ranked by place, the player at `mine` (0: none),
// read as the server gives it: the first ten and two either side of the player.
services::SharedBoard sharedBoard(int players, int mine) {
    services::SharedBoard b;
    b.board = "level-3";
    b.players = players;
    // Scores fall by one with each rank (rank 20 has 4980), so there are no ties, and the name
    // repeats the rank, so a test can tell that the parts of a line belong together.
    auto entry = [mine](int rank) {
        return services::SharedEntry{rank, "P" + std::to_string(rank), 5000 - rank, rank == mine};
    };
    for (int r = 1; r <= std::min(players, 10); ++r) b.top.push_back(entry(r));
    // Without a place for the player, around stays empty and only the top rows are given.
    if (mine > 0) {
        // The window is cut at both ends of the board: place 40 of 40 gives 38 to 40. It may
        // overlap the top list: place 9 gives 7 to 11, and 7 to 10 are then in both lists, so the
        // look must not show them twice.
        for (int r = std::max(1, mine - 2); r <= std::min(players, mine + 2); ++r) b.around.push_back(entry(r));
        b.rank = mine;
    }
    return b;
}

// When the rows around the player reach past the tenth, they take the bottom lines, one line goes
// to the gap and the top rows fill what is left. For place 20 that is five rows (18 to 22) and the
// gap, leaving four top rows; for place 40 only three rows are around, leaving six. Place 8
// reaches just to 10, so the plain first ten do.
TEST(RecordsLook, ASharedBoardShowsTheFirstRowsAndThoseAroundThePlayerInTenLines) {
    struct Case {
        int players, mine;
        std::string ranks;  // the lines' ranks, "." for the gap line
    };
    const Case cases[] = {
        {0, 0, ""},
        {3, 0, "1 2 3"},
        {40, 0, "1 2 3 4 5 6 7 8 9 10"},
        {40, 1, "1 2 3 4 5 6 7 8 9 10"},
        {40, 8, "1 2 3 4 5 6 7 8 9 10"},
        {40, 9, "1 2 3 4 . 7 8 9 10 11"},  // the player's rows reach past the tenth
        {40, 20, "1 2 3 4 . 18 19 20 21 22"},
        {40, 40, "1 2 3 4 5 6 . 38 39 40"},  // the last: only two rows around it
        {12, 11, "1 2 3 4 5 . 9 10 11 12"},
        {40, 7, "1 2 3 4 5 6 7 8 9 10"},
    };
    for (const Case& c : cases) {
        const std::vector<SharedLineLook> lines = sharedLook(sharedBoard(c.players, c.mine), 10);
        std::string ranks;
        for (const SharedLineLook& l : lines) {
            // Joins the ranks with single spaces and puts a dot for the gap, so that one string
            // compare checks order, cut and gap together.
            ranks += (ranks.empty() ? "" : " ") + (l.gap ? std::string(".") : l.rank);
            if (l.gap) {
                EXPECT_EQ(l.score, "...");
                continue;
            }
            EXPECT_EQ(l.name, "P" + l.rank);
            // With mine at 0 this compares with "0", which is no line's rank, so no line may be
            // marked.
            EXPECT_EQ(l.mine, l.rank == std::to_string(c.mine)) << l.rank;
            EXPECT_EQ(l.first, l.rank == "1");
        }
        // The gap counts as a line too.
        EXPECT_LE(lines.size(), 10u);
        EXPECT_EQ(ranks, c.ranks) << c.players << " players, the player at " << c.mine;
    }
    // The title is made from the board's id, "level-3" becoming "Level 3", and the word after the
    // count follows the number, with a single player below.
    EXPECT_EQ(sharedTitle(sharedBoard(52, 3)), "Level 3 - 52 players");
    services::SharedBoard survival = sharedBoard(1, 1);
    survival.board = "survival";
    EXPECT_EQ(sharedTitle(survival), "Survival - 1 player");
    EXPECT_EQ(sharedSource("Ana Bell"), "SHARED BOARDS - Ana Bell");
    // Without a name the dash goes too.
    EXPECT_EQ(sharedSource(""), "SHARED BOARDS");
}

// A view with its objects as the scene gives them: five achievement rows, two
// boards of the kept length, and the banner.
class RecordsViewTest : public ::testing::Test {
protected:
    RecordsViewTest() {
        holder = world.createObject("records");
        view = holder->addComponent<RecordsView>();
        // Hidden at first, like a view with no page open; the show calls have to switch it on.
        view->screen = world.createObject("recordsScreen", holder, false);
        view->title = textOn(view->screen, "recordsTitle");
        view->titleIcon = world.createObject("icon", view->screen)->addComponent<eng::UiImage>();
        view->summary = textOn(view->screen, "summary");
        view->source = textOn(view->screen, "source");
        view->achievementsPage = world.createObject("achievementsPage", view->screen);
        // The two pages start in opposite states, so opening the leaderboards has to switch one
        // off and the other on.
        view->leaderboardsPage = world.createObject("leaderboardsPage", view->screen, false);
        for (int i = 0; i < 5; ++i) {
            RecordsView::AchievementRow r;
            r.row = world.createObject("row", view->achievementsPage);
            r.icon = world.createObject("icon", r.row)->addComponent<eng::UiImage>();
            r.name = textOn(r.row, "name");
            r.description = textOn(r.row, "description");
            r.status = textOn(r.row, "status");
            r.date = textOn(r.row, "date");
            view->achievementRows.push_back(r);
        }
        for (int b = 0; b < 2; ++b) {
            RecordsView::BoardColumn c;
            eng::SceneObject* column = world.createObject("board", view->leaderboardsPage);
            c.title = textOn(column, "title");
            c.empty = world.createObject("empty", column, false);
            // Shared boards are shown in these same rows, and a test below reads the tenth, so the
            // kept length must be at least ten.
            for (int k = 0; k < eng::RecordStore::kEntriesKept; ++k) {
                RecordsView::EntryRow e;
                e.row = world.createObject("entry", column);
                e.highlight = e.row->addComponent<eng::UiImage>();
                e.rank = textOn(e.row, "rank");
                e.score = textOn(e.row, "score");
                e.date = textOn(e.row, "date");
                e.medal = world.createObject("medal", e.row, false);
                c.entries.push_back(e);
            }
            view->boards.push_back(c);
        }
        // A child of the holder and not of the screen, so it can be seen while no page is open.
        view->banner = world.createObject("banner", holder, false);
        // The slide is read back from this rect in bannerY(), so it has to be there before any
        // banner shows.
        view->banner->addComponent<eng::UiRect>();
        view->bannerIcon = world.createObject("bannerIcon", view->banner)->addComponent<eng::UiImage>();
        view->bannerName = textOn(view->banner, "bannerName");
        world.step(kFrame);
    }

    eng::UiText* textOn(eng::SceneObject* parent, const std::string& name) {
        return world.createObject(name, parent)->addComponent<eng::UiText>();
    }
    // One name serves for the text and, with "icon_" before it, for the sprite, so a row or banner
    // can be traced back to its record.
    static AchievementState achievement(const std::string& name, bool done) {
        return {
            name, name, "what it asks", "icon_" + name, done ? 100.0 : 0.0, done, done ? "2026-12-23T20:05:49" : ""};
    }
    float bannerY() const { return view->banner->getComponent<eng::UiRect>()->anchoredPosition().y; }
    // Runs whole frames, rounded to the nearest, so that a product such as 0.1 * 60 cannot lose a
    // frame to floating-point error. Waits shorter than half a frame run nothing.
    void seconds(double s) {
        for (long i = 0; i < std::lround(s * 60); ++i) world.step(kFrame);
    }

    // The pointers below are to objects made in this world and hold only as long as it does.
    eng::World world;
    eng::SceneObject* holder = nullptr;
    RecordsView* view = nullptr;
};

TEST_F(RecordsViewTest, TheAchievementsPageShowsEachRowAsItStands) {
    view->showAchievements({achievement("first", true), achievement("second", false), achievement("third", false),
                            achievement("fourth", false), achievement("fifth", true)});
    EXPECT_EQ(view->page(), RecordsView::Page::Achievements);
    EXPECT_TRUE(view->screen->activeSelf());
    EXPECT_TRUE(view->achievementsPage->activeSelf());
    EXPECT_FALSE(view->leaderboardsPage->activeSelf());
    EXPECT_EQ(view->title->text, "ACHIEVEMENTS");
    EXPECT_EQ(view->summary->text, "2 OF 5 UNLOCKED");

    const auto& done = view->achievementRows[0];
    EXPECT_EQ(done.icon->sprite, "icon_first");
    EXPECT_EQ(done.name->text, "first");
    EXPECT_EQ(done.description->text, "what it asks");
    EXPECT_EQ(done.status->text, "COMPLETED");
    EXPECT_EQ(done.date->text, "23 Dec 2026");
    EXPECT_EQ(done.status->color, view->statusColor);

    const auto& locked = view->achievementRows[1];
    // The record's own "icon_second" must not be shown while it is locked.
    EXPECT_EQ(locked.icon->sprite, "ach_locked");
    EXPECT_EQ(locked.status->text, "LOCKED");
    EXPECT_EQ(locked.date->text, "");
    // A locked row is set apart by the colour of its name as well as by its icon and status.
    EXPECT_EQ(locked.name->color, view->lockedColor);

    // Fewer records than rows: the rows left over are hidden.
    view->showAchievements({achievement("first", true)});
    EXPECT_TRUE(view->achievementRows[0].row->activeSelf());
    EXPECT_FALSE(view->achievementRows[1].row->activeSelf());
    // The summary counts the records given, not the rows there are to show them.
    EXPECT_EQ(view->summary->text, "1 OF 1 UNLOCKED");
}

TEST_F(RecordsViewTest, TheLeaderboardsPageShowsTheEntriesAndMarksTheBest) {
    // The leaderboards are opened straight from the other page, without a close between, so this
    // also checks that the old page and its summary go away.
    view->showAchievements({achievement("first", false)});
    LeaderboardState total{"t", "Total Score", {{8800, "2026-12-23T20:05:49"}}};
    LeaderboardState survival{"s", "Survival", {}};
    view->showLeaderboards({total, survival});
    EXPECT_EQ(view->page(), RecordsView::Page::Leaderboards);
    EXPECT_FALSE(view->achievementsPage->activeSelf());
    EXPECT_TRUE(view->leaderboardsPage->activeSelf());
    EXPECT_FALSE(view->summary->object().activeSelf());
    EXPECT_EQ(view->title->text, "LEADERBOARDS");

    const auto& board = view->boards[0];
    EXPECT_EQ(board.title->text, "Total Score");
    EXPECT_FALSE(board.empty->activeSelf());
    EXPECT_TRUE(board.entries[0].row->activeSelf());
    EXPECT_EQ(board.entries[0].score->text, "8800");
    EXPECT_EQ(board.entries[0].date->text, "23 Dec 2026");
    // The best entry is marked in three ways: the medal, the row's colour and the score's colour.
    // Each has to be undone when the row is used for another entry.
    EXPECT_TRUE(board.entries[0].medal->activeSelf());
    EXPECT_EQ(board.entries[0].highlight->color, view->bestRowColor);
    EXPECT_EQ(board.entries[0].score->color, view->statusColor);
    EXPECT_FALSE(board.entries[1].row->activeSelf());

    EXPECT_EQ(view->boards[1].title->text, "Survival");
    EXPECT_TRUE(view->boards[1].empty->activeSelf());
    EXPECT_FALSE(view->boards[1].entries[0].row->activeSelf());

    // Shown again with more entries: the medal stays with the best alone.
    survival.entries = {{143, "2026-12-24T09:30:00"}, {25, "2026-12-24T09:28:00"}};
    // The boards change roles: the filled one is now empty and the empty one filled, so a row,
    // medal or "empty" note left from the first call would be seen.
    total.entries.clear();
    view->showLeaderboards({total, survival});
    EXPECT_TRUE(view->boards[0].empty->activeSelf());
    EXPECT_FALSE(view->boards[0].entries[0].row->activeSelf());
    const auto& second = view->boards[1];
    EXPECT_FALSE(second.empty->activeSelf());
    EXPECT_TRUE(second.entries[0].medal->activeSelf());
    EXPECT_TRUE(second.entries[1].row->activeSelf());
    EXPECT_FALSE(second.entries[1].medal->activeSelf());
    EXPECT_EQ(second.entries[1].rank->text, "2");
    // A row that is not the best gets the plain colours, though it has an entry to show.
    EXPECT_EQ(second.entries[1].highlight->color, view->rowColor);
    EXPECT_EQ(second.entries[1].score->color, view->doneColor);
}

TEST_F(RecordsViewTest, TheSharedBoardsTakeThePlaceOfTheLocalOnesOrTheLineSaysOffline) {
    LeaderboardState total{"t", "Total Score", {{8800, "2026-12-23T20:05:49"}}};
    // Not open: nothing to show them in.
    services::SharedBoards shared{true, "Ana Bell", {sharedBoard(40, 20), sharedBoard(0, 0)}};
    view->showSharedLeaderboards(shared);
    // Shared boards only refill a page that is already open; arriving with none open, they must
    // not open one.
    EXPECT_EQ(view->page(), RecordsView::Page::None);

    // The local boards are shown at once, with the line above them saying that the shared ones are
    // still awaited.
    view->showLeaderboards({total, {}}, kConnecting);
    EXPECT_TRUE(view->source->object().activeSelf());
    EXPECT_EQ(view->source->text, "CONNECTING TO SERVER...");
    view->showSharedLeaderboards(shared);
    EXPECT_EQ(view->source->text, "SHARED BOARDS - Ana Bell");
    const auto& board = view->boards[0];
    EXPECT_EQ(board.title->text, "Level 3 - 40 players");
    EXPECT_EQ(board.entries[0].rank->text, "1");
    EXPECT_EQ(board.entries[0].date->text, "P1");  // the name where a local entry has its date
    EXPECT_TRUE(board.entries[0].medal->activeSelf());
    // With the player at 20 of 40 the ten lines are 1 to 4, the gap, then 18 to 22. Index 4 is
    // therefore the gap, which gets no medal, and index 7 the player.
    EXPECT_EQ(board.entries[4].score->text, "...");
    EXPECT_FALSE(board.entries[4].medal->activeSelf());
    const auto& mine = board.entries[7];
    EXPECT_EQ(mine.rank->text, "20");
    // On a shared board the medal goes to the first place, while the row colour used for a local
    // best marks the player's own line.
    EXPECT_EQ(mine.highlight->color, view->bestRowColor);
    EXPECT_EQ(mine.score->color, view->statusColor);
    EXPECT_EQ(board.entries[6].highlight->color, view->rowColor);
    EXPECT_TRUE(board.entries[9].row->activeSelf());
    // The second shared board has no players, so it shows its "empty" note like a local board
    // without entries.
    EXPECT_TRUE(view->boards[1].empty->activeSelf());
    EXPECT_FALSE(view->boards[1].entries[0].row->activeSelf());

    // The server away: the local boards stay, said to be shown offline.
    view->showLeaderboards({total, {}}, kConnecting);
    // The false says that the server was not reached. Only the source line may change: the title
    // and score checked below are still those of the call before.
    view->showSharedLeaderboards({false, "", {}});
    EXPECT_EQ(view->source->text, "OFFLINE - SHOWING LOCAL SCORES");
    EXPECT_EQ(view->boards[0].title->text, "Total Score");
    EXPECT_EQ(view->boards[0].entries[0].score->text, "8800");

    // With no server at all the line says so from the start, and is not on the achievements page.
    view->showLeaderboards({total, {}});
    EXPECT_EQ(view->source->text, "LOCAL SCORES ONLY");
    view->showAchievements({});
    // The source line has an object of its own on the screen, outside both pages, so it must be
    // switched off separately.
    EXPECT_FALSE(view->source->object().activeSelf());
}

TEST_F(RecordsViewTest, TheBackKeyClosesAnOpenPageOnly) {
    // The return value says whether the press was used up. With no page open it is false, which
    // leaves the press to the quit counter.
    EXPECT_FALSE(view->takeBack());
    // An empty list still opens the page, so there is something for the key to close.
    view->showLeaderboards({});
    EXPECT_TRUE(view->takeBack());
    EXPECT_FALSE(view->screen->activeSelf());
    EXPECT_EQ(view->page(), RecordsView::Page::None);
    EXPECT_FALSE(view->takeBack());
}

TEST_F(RecordsViewTest, BannersShowOneAfterAnotherForAFewSecondsOfRealTime) {
    world.time().timeScale = 0;  // the game may stand still meanwhile
    view->achievementUnlocked(achievement("first", true));
    view->achievementUnlocked(achievement("second", true));
    // The banner on show is counted with those waiting, so two unlocks give 2 at once.
    EXPECT_EQ(view->bannersToShow(), 2u);
    EXPECT_TRUE(view->banner->activeSelf());
    EXPECT_EQ(view->bannerName->text, "first");
    EXPECT_EQ(view->bannerIcon->sprite, "icon_first");
    // No frame has run yet: the unlock call itself puts the banner at its starting place, away
    // from view.
    EXPECT_FLOAT_EQ(bannerY(), view->bannerAwayY);

    // One banner takes a slide in, its rest and a slide out. The waits keep a tenth of a second
    // off each change: this one ends 0.1 after the slide in, the next 0.1 before the rest is over.
    seconds(view->slideSeconds + 0.1);
    EXPECT_FLOAT_EQ(bannerY(), view->bannerRestY);  // slid in
    seconds(view->bannerSeconds - 0.2);
    EXPECT_EQ(view->bannerName->text, "first");
    EXPECT_FLOAT_EQ(bannerY(), view->bannerRestY);

    // This brings the total to two slides, the rest and 0.2 seconds, just past the first banner's
    // end and into the second's slide in.
    seconds(0.2 + view->slideSeconds + 0.1);  // slid out; the next one comes
    EXPECT_EQ(view->bannerName->text, "second");
    EXPECT_EQ(view->bannersToShow(), 1u);

    // A whole course again, counted from a point where the second had already begun, so it must be
    // over.
    seconds(2 * view->slideSeconds + view->bannerSeconds + 0.2);
    EXPECT_FALSE(view->banner->activeSelf());
    EXPECT_EQ(view->bannersToShow(), 0u);

    // A later one shows on its own.
    view->achievementUnlocked(achievement("third", true));
    // The queue had run dry, so the new banner starts at once and waits for no frame.
    EXPECT_TRUE(view->banner->activeSelf());
    EXPECT_EQ(view->bannerName->text, "third");
}

TEST_F(RecordsViewTest, BannersWaitingWhenTheViewGoesAreDropped) {
    view->achievementUnlocked(achievement("first", true));
    view->achievementUnlocked(achievement("second", true));
    // Switching the holder off drops the banner on show along with the one waiting. If either
    // stayed, "third" would have to queue behind it, and the name checked below would be an older
    // one.
    holder->setActive(false);
    EXPECT_EQ(view->bannersToShow(), 0u);
    EXPECT_FALSE(view->banner->activeSelf());
    holder->setActive(true);
    view->achievementUnlocked(achievement("third", true));
    EXPECT_EQ(view->bannerName->text, "third");
    EXPECT_TRUE(view->banner->activeSelf());
}

// The back key with the quit counter beside the view: a press that closes a page
// does not count, the double press still quits from the home screen.
class BackKey : public RecordsViewTest {
protected:
    BackKey() {
        exit = world.createObject("exitOnDoubleTap")->addComponent<ExitOnDoubleTap>();
        // Quitting and toasts are only counted here, so a test can go on after a quit.
        world.platform().quit = [this] { ++quits; };
        world.platform().toast = [this](const std::string& m) { toasts.push_back(m); };
        world.step(kFrame);
    }
    // Presses and releases within one frame, then steps the world so that the components see it.
    // The last beginFrame starts a new input frame, so steps run later by a test do not meet the
    // same press again.
    void back() {
        world.input().beginFrame();
        world.input().keyDown(eng::Key::Back);
        world.input().keyUp(eng::Key::Back);
        world.step(kFrame);
        world.input().beginFrame();
    }
    ExitOnDoubleTap* exit = nullptr;
    int quits = 0;
    std::vector<std::string> toasts;
};

TEST_F(BackKey, APressThatClosesAPageDoesNotCountTowardsQuitting) {
    view->showAchievements({achievement("first", true)});
    back();
    EXPECT_FALSE(view->screen->activeSelf());
    // The view used the press up: the counter did not move and no toast was shown.
    EXPECT_EQ(exit->exitCount, 0u);
    EXPECT_TRUE(toasts.empty());

    // Once on the home screen, then a page opened and closed with the key, then
    // once more: the two counted presses fall within the second and quit.
    back();
    EXPECT_EQ(exit->exitCount, 1u);
    ASSERT_EQ(toasts.size(), 1u);
    view->showLeaderboards({});
    back();
    // Closing the page neither adds to the count nor sets it back, so the press before it still
    // stands.
    EXPECT_EQ(exit->exitCount, 1u);
    EXPECT_EQ(quits, 0);
    // Each back() runs a single frame, so this press comes two frames after the first counted one,
    // well within the second.
    back();
    EXPECT_EQ(quits, 1);
    // The press that quits shows a toast too.
    EXPECT_EQ(toasts.size(), 2u);
}

TEST_F(BackKey, AViewThatIsOffTakesNothing) {
    view->showAchievements({achievement("first", true)});
    // A disabled view must leave the key alone even with its page still open, so the press goes to
    // the quit counter and the page stays.
    view->setEnabled(false);
    back();
    EXPECT_EQ(exit->exitCount, 1u);
    EXPECT_TRUE(view->screen->activeSelf());

    // Pressed apart, more than a second between them: no quit.
    world.runFrames(70, kFrame);
    // 70 frames at 60 a second are about 1.17 seconds, so the count has fallen back to 0.
    EXPECT_EQ(exit->exitCount, 0u);
    view->setEnabled(true);
    back();
    // Enabled again, the view takes the press for its open page, and the counter stays at 0.
    EXPECT_EQ(exit->exitCount, 0u);
    EXPECT_FALSE(view->screen->activeSelf());
    back();
    // The earlier press has expired, so this one counts as a first and does not quit.
    EXPECT_EQ(exit->exitCount, 1u);
    EXPECT_EQ(quits, 0);
}

}  // namespace
