/*
 * Turns achievement and leaderboard data into display text and drives the records screen and the
 * unlock banner with it. The free functions build plain row values, and the show methods copy
 * those into the scene's text and images, hiding rows that have no data. `page_` holds which page
 * is open, and both the shared boards and the back key act on it. The banner runs apart from the
 * pages: unlocked achievements queue in `waiting_`, and one routine at a time empties the queue.
 */
#include "screens/records/records_view.h"

#include <algorithm>
#include <array>

#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/store/records.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace clockhop {

namespace {

void setText(eng::UiText* t, const std::string& s) {
    if (t) t->text = s;
}

void setColor(eng::UiText* t, eng::Color c) {
    if (t) t->color = c;
}

// Skips the call when the object already has the wanted state, so refilling an open page does not
// switch its rows on again.
void show(eng::SceneObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

// Eases in and out: 0 at 0, 1 at 1, flat at both ends.
float smooth(float u) {
    // The last frame of a slide usually lands past its end; an input of 1.1 becomes 1, so the
    // motion stops exactly on its target.
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

}  // namespace

std::string readableDate(const std::string& iso) {
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    auto t = eng::parseIso(iso);
    if (!t) return {};
    // Months count from 1 and the table from 0: month 12 reads index 11, "Dec". The day gets no
    // leading zero.
    return std::to_string(t->day) + " " + kMonths[std::size_t(t->month - 1)] + " " + std::to_string(t->year);
}

AchievementLook achievementLook(const services::AchievementState& a) {
    if (!a.completed) return {"ach_locked", "LOCKED", "", false};
    return {a.icon, "COMPLETED", readableDate(a.completedAt), true};
}

std::vector<EntryLook> boardLook(const services::LeaderboardState& board) {
    std::vector<EntryLook> out;
    const std::size_t n = std::min(board.entries.size(), std::size_t(eng::RecordStore::kEntriesKept));
    for (std::size_t i = 0; i < n; ++i) {
        const services::ScoreLine& e = board.entries[i];
        // A score of nothing (the total reported before any level is won) is no place to crown:
        // the entries are best first, so the rest are nothing too.
        if (e.score <= 0) break;
        // The place shown is the index plus one. It matches the entry's position because the loop
        // stops at the first empty score instead of skipping over it.
        out.push_back({std::to_string(i + 1), std::to_string(e.score), readableDate(e.reachedAt), i == 0});
    }
    return out;
}

std::string sharedSource(const std::string& playerName) {
    return playerName.empty() ? std::string("SHARED BOARDS") : "SHARED BOARDS - " + playerName;
}

std::vector<SharedLineLook> sharedLook(const services::SharedBoard& board, std::size_t rows) {
    auto look = [](const services::SharedEntry& e) {
        return SharedLineLook{std::to_string(e.rank), e.name, std::to_string(e.score), e.mine, e.rank == 1, false};
    };
    std::vector<SharedLineLook> out;
    const auto& top = board.top;
    const auto& around = board.around;
    if (rows == 0) return out;
    // The player stands among the first rows (or has no line): those are the board.
    if (around.empty() || around.back().rank <= int(std::min(rows, top.size())) || around.size() + 1 >= rows) {
        for (std::size_t i = 0; i < top.size() && i < rows; ++i) out.push_back(look(top[i]));
        return out;
    }
    // One line is set aside for the gap. With 10 rows and 3 entries around the player at ranks 41
    // to 43, this gives 6 first rows, the gap and the 3. The test above makes sure that
    // `around.size() + 1` is below `rows`, so the unsigned subtraction cannot wrap.
    std::size_t first = rows - 1 - around.size();
    // No gap to show when the rows around follow straight on: one more first row instead.
    const bool joined = around.front().rank <= int(first) + 2;
    // With 10 rows, 7 top entries and ranks 8 to 10 around the player, `first` is 6 and 8 <= 6 + 2
    // holds. A gap line would stand for rank 7 alone, so rank 7 itself takes that line and the
    // board runs from 1 to 10.
    if (joined) ++first;
    // The rank test ends the first rows before the ranks around the player begin, so an entry
    // found in both lists is not shown twice.
    for (std::size_t i = 0; i < top.size() && i < first && top[i].rank < around.front().rank; ++i)
        out.push_back(look(top[i]));
    if (!joined) out.push_back({"", "", "...", false, false, true});
    for (const auto& e : around)
        if (out.size() < rows) out.push_back(look(e));
    return out;
}

std::string sharedTitle(const services::SharedBoard& board) {
    // An id other than "survival" loses its first six characters and the rest is shown as the
    // level. It must be at least six characters long, since `substr` throws when the start lies
    // past the end.
    std::string title = board.board == "survival" ? std::string("Survival") : "Level " + board.board.substr(6);
    const long long n = board.players;
    return title + " - " + std::to_string(n) + (n == 1 ? " player" : " players");
}

std::string unlockedSummary(const std::vector<services::AchievementState>& all) {
    const auto done = std::count_if(all.begin(), all.end(), [](const auto& a) { return a.completed; });
    return std::to_string(done) + " OF " + std::to_string(all.size()) + " UNLOCKED";
}

// ---- the pages ----------------------------------------------------------------

void RecordsView::open(Page p) {
    // Both pages share one frame, so each call sets every part that differs between them,
    // whichever page was open before.
    page_ = p;
    show(screen, true);
    show(achievementsPage, p == Page::Achievements);
    show(leaderboardsPage, p == Page::Leaderboards);
    show(summary ? &summary->object() : nullptr, p == Page::Achievements);
    show(source ? &source->object() : nullptr, p == Page::Leaderboards);
    setText(title, p == Page::Achievements ? "ACHIEVEMENTS" : "LEADERBOARDS");
    if (titleIcon) titleIcon->sprite = p == Page::Achievements ? "icon_achievements" : "icon_leaderboard";
}

void RecordsView::showAchievements(const std::vector<services::AchievementState>& all) {
    for (std::size_t i = 0; i < achievementRows.size(); ++i) {
        const AchievementRow& row = achievementRows[i];
        // Rows beyond the list are hidden and left unfilled. Achievements beyond the rows are not
        // drawn, but the summary below still counts them.
        show(row.row, i < all.size());
        if (i >= all.size()) continue;
        const AchievementLook look = achievementLook(all[i]);
        if (row.icon) row.icon->sprite = look.icon;
        setText(row.name, all[i].name);
        setText(row.description, all[i].description);
        setText(row.status, look.status);
        setText(row.date, look.date);
        setColor(row.name, look.completed ? doneColor : lockedColor);
        setColor(row.status, look.completed ? statusColor : lockedColor);
    }
    setText(summary, unlockedSummary(all));
    open(Page::Achievements);
}

void RecordsView::showLeaderboards(const std::vector<services::LeaderboardState>& all, const std::string& sourceLine) {
    setText(source, sourceLine);
    for (std::size_t b = 0; b < boards.size(); ++b) {
        const BoardColumn& column = boards[b];
        // A column without a board is treated like a board without scores: its title is blanked,
        // its empty notice shows and its rows are hidden.
        const std::vector<EntryLook> lines = b < all.size() ? boardLook(all[b]) : std::vector<EntryLook>{};
        setText(column.title, b < all.size() ? all[b].title : "");
        show(column.empty, lines.empty());
        for (std::size_t i = 0; i < column.entries.size(); ++i) {
            const EntryRow& row = column.entries[i];
            show(row.row, i < lines.size());
            if (i >= lines.size()) continue;
            setText(row.rank, lines[i].rank);
            setText(row.score, lines[i].score);
            setColor(row.score, lines[i].best ? statusColor : doneColor);
            setText(row.date, lines[i].date);
            show(row.medal, lines[i].best);
            if (row.highlight) row.highlight->color = lines[i].best ? bestRowColor : rowColor;
        }
    }
    open(Page::Leaderboards);
}

void RecordsView::showSharedLeaderboards(const services::SharedBoards& shared) {
    // A result that comes after the page was closed or changed is dropped here, so it cannot write
    // over the achievements page.
    if (page_ != Page::Leaderboards) return;
    if (!shared.reached) {
        // Only the source line changes; the columns keep the local entries that `showLeaderboards`
        // put there.
        setText(source, kOfflineLocalScores);
        return;
    }
    setText(source, sharedSource(shared.playerName));
    for (std::size_t b = 0; b < boards.size(); ++b) {
        const BoardColumn& column = boards[b];
        const bool has = b < shared.boards.size();
        const std::vector<SharedLineLook> lines =
            has ? sharedLook(shared.boards[b], column.entries.size()) : std::vector<SharedLineLook>{};
        setText(column.title, has ? sharedTitle(shared.boards[b]) : "");
        show(column.empty, lines.empty());
        for (std::size_t i = 0; i < column.entries.size(); ++i) {
            const EntryRow& row = column.entries[i];
            show(row.row, i < lines.size());
            if (i >= lines.size()) continue;
            const SharedLineLook& line = lines[i];
            setText(row.rank, line.rank);
            setText(row.score, line.score);
            setColor(row.score, line.mine ? statusColor : doneColor);
            // Shared lines carry no date, so the player's name goes into the date field of the
            // same row.
            setText(row.date, line.name);
            show(row.medal, line.first);
            // The warm backdrop follows the player's own line here, while the medal follows rank
            // 1, so the two can be on different rows. A gap line gets a fully transparent
            // backdrop.
            if (row.highlight)
                row.highlight->color = line.mine ? bestRowColor : line.gap ? eng::Color{1, 1, 1, 0} : rowColor;
        }
    }
}

void RecordsView::close() {
    // The page objects keep their state under the hidden screen; the next `open` sets both again.
    page_ = Page::None;
    show(screen, false);
}

bool RecordsView::takeBack() {
    if (page_ == Page::None) return false;
    close();
    return true;
}

// ---- the banner ---------------------------------------------------------------

void RecordsView::achievementUnlocked(const services::AchievementState& a) {
    waiting_.push_back(a);
    // A running routine finds the new entry by itself, so a second one would only fight it over
    // the same banner. While the view is inactive the entry just waits for a later call to start
    // the routine.
    if (!running_ && isActiveAndEnabled()) {
        running_ = true;
        startRoutine(runBanners());
    }
}

void RecordsView::setBannerY(float y) {
    if (!banner) return;
    if (auto* r = banner->getComponent<eng::UiRect>()) r->setAnchoredPosition({r->anchoredPosition().x, y});
}

eng::Routine RecordsView::runBanners() {
    // Real time: the banner keeps its pace while the game stands still.
    struct Leg {
        float from, to, hold;
    };
    while (!waiting_.empty()) {
        const services::AchievementState a = waiting_.front();
        waiting_.pop_front();
        // The entry has left the queue but still counts: with three queued, `bannersToShow` gives
        // two waiting plus this one.
        showing_ = true;
        if (bannerIcon) bannerIcon->sprite = a.icon;
        setText(bannerName, a.name);
        setBannerY(bannerAwayY);
        show(banner, true);
        // With the default values the banner slides from 160 to -110 in 0.3 seconds, stands for 3
        // seconds and slides back in 0.3, about 3.6 seconds for each achievement.
        const std::array<Leg, 2> legs = {Leg{bannerAwayY, bannerRestY, bannerSeconds},
                                         Leg{bannerRestY, bannerAwayY, 0}};
        for (const Leg& leg : legs) {
            const double start = world().time().unscaledTime;
            for (;;) {
                // A slide time of zero or less gives 1 at once, which avoids dividing by zero and
                // makes the banner jump to its target. Otherwise, halfway through the first slide
                // the banner is at 160 - 270 * 0.5 = 25.
                const float u = slideSeconds > 0 ? float(world().time().unscaledTime - start) / slideSeconds : 1.0f;
                setBannerY(leg.from + (leg.to - leg.from) * smooth(u));
                // Tested after the move, so the banner has been placed exactly at the leg's end
                // before the loop is left.
                if (u >= 1) break;
                co_await eng::nextFrame();
            }
            if (leg.hold > 0) co_await eng::waitRealSeconds(leg.hold);
        }
        show(banner, false);
        showing_ = false;
    }
    running_ = false;
}

void RecordsView::onDisable() {
    // Its routine stops with it; what was still to show is dropped.
    waiting_.clear();
    // The stopped routine never reaches its own resets. If `running_` stayed true,
    // `achievementUnlocked` would start no banner again.
    showing_ = running_ = false;
    show(banner, false);
}

}  // namespace clockhop
