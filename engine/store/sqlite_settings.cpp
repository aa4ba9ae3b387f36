// The running settings store: reads from the cache, writes committed to the
// file, the game service's records. Opening is in store_open.cpp, backups in
// store_backup.cpp.
#include "engine/store/sqlite_settings.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "engine/store/store_parts.h"

namespace eng {

using namespace store_parts;

namespace {

// Seconds on a clock that setting the device's time does not move, so the differences taken below
// measure real waiting. The value has no meaning as a date; it only serves to be subtracted from
// another reading.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A commit that failed is tried again after this long.
constexpr double kRetrySeconds = 1.0;

}  // namespace

// The order matters: the last commit and a postponed backup need the open database, and the lock's
// descriptor is closed after the database so that it is held for as long as the connection. The
// catch is there because an exception leaving a destructor would end the program.
SqliteSettings::~SqliteSettings() {
    try {
        // What waits for the end of the frame is kept as the store closes,
        // and so is a moment worth keeping that had to wait.
        commit(true);
        if (backupPending_) backupNow();
    } catch (...) {
    }
    closeDb();
    if (ownerLock_ >= 0) ::close(ownerLock_);
}

// The statement is finalized before its connection, since an unfinalized one would keep the
// connection alive after sqlite3_close_v2. Both calls accept null, and the pointers are cleared,
// so closing twice does no harm.
void SqliteSettings::closeDb() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Called from handlers for memory running out, so a message that cannot be stored is dropped.
void SqliteSettings::note(std::string message) {
    try {
        messages_.push_back(std::move(message));
    } catch (...) {
    }
}

void SqliteSettings::tell(std::string message) {
    // The listener comes first because the next line moves the message away.
    if (reports_) reports_->storeSays(message);
    note(std::move(message));
}

int SqliteSettings::getInt(const std::string& key, int fallback) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return fallback;
    // Values are not converted: a key that holds text gives the fallback here, and getString does
    // the same for a number.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

std::string SqliteSettings::getString(const std::string& key, const std::string& fallback) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return fallback;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

bool SqliteSettings::hasKey(const std::string& key) { return cache_.find(key) != cache_.end(); }

void SqliteSettings::setInt(const std::string& key, int value) { write(key, Value(value)); }

void SqliteSettings::setString(const std::string& key, const std::string& value) { write(key, Value(value)); }

// Asks the database instead of the cache, so a change still waiting for its commit is not seen. A
// missing row or one that holds no integer gives the fallback.
int SqliteSettings::storedInt(const std::string& key, int fallback) {
    if (!persistent_ || !db_) return getInt(key, fallback);
    int rc = SQLITE_OK;
    auto stmt = prepare(db_, "SELECT value FROM settings WHERE key = ?1", rc);
    if (rc != SQLITE_OK) return fallback;
    bindText(stmt.get(), 1, key);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW || sqlite3_column_type(stmt.get(), 0) != SQLITE_INTEGER) return fallback;
    return sqlite3_column_int(stmt.get(), 0);
}

void SqliteSettings::write(const std::string& key, Value value) {
    try {
        // The value it already holds: nothing to write.
        auto held = cache_.find(key);
        // Compares type as well as value, so the number 5 and the text "5" count as different.
        if (held != cache_.end() && held->second == value) return;
        cache_.insert_or_assign(key, std::move(value));
        // Only the key is noted; persist takes the value from the cache. A key set three times
        // before a commit is therefore written once, with its last value.
        unsaved_.insert(key);
        changed();
    } catch (...) {
        note("A change could not be kept: the device ran out of memory.");
    }
}

void SqliteSettings::changed() {
    if (!frameCommits_) commit(false);
}

bool SqliteSettings::applySync(bool full, std::string& error) {
    return exec(db_, full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", error);
}

void SqliteSettings::setFrameCommits(bool on) {
    frameCommits_ = on;
    if (!db_ || !persistent_) return;
    std::string error;
    if (applySync(!on, error)) syncEveryCommit_ = !on;
    if (!on) commit(true);
}

void SqliteSettings::commitFrame() {
    if (!hasUnsavedChanges()) return;
    if (writeFailing_) {
        double now = secondsClock_ ? secondsClock_() : steadySeconds();
        // While saving fails, frames inside the retry interval are skipped: after a failure at
        // 10.0, a frame at 10.5 returns and one at 11.0 tries again. A clock that went backwards
        // does not block the retry.
        if (now >= lastFailureAt_ && now - lastFailureAt_ < kRetrySeconds) return;
    }
    commit(false);
}

void SqliteSettings::commitNow() { commit(true); }

void SqliteSettings::commit(bool durable) {
    if (!db_) return;
    std::string error;
    if (!hasUnsavedChanges()) {
        // What earlier commits left in the log unsynced is synced now.
        if (durable && !syncEveryCommit_ && persistent_) {
            // In the NORMAL mode the log is synced before a checkpoint copies it into the database
            // file. The passive kind does not wait for other readers or writers.
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        return;
    }
    const bool raise = durable && !syncEveryCommit_ && persistent_;
    // Has to come before persist opens its transaction, as SQLite does not change this setting
    // inside one. The mode is lowered again afterwards whether or not the commit worked.
    if (raise) applySync(true, error);
    bool ok = persist(error);
    if (raise) {
        std::string ignored;
        applySync(false, ignored);
    }
    if (ok) {
        // The sets are emptied only after a successful commit; a failed one leaves them whole, so
        // the next attempt writes everything again.
        unsaved_.clear();
        unsavedAchievements_.clear();
        unsavedBoards_.clear();
        if (writeFailing_) tell("Saving works again: your progress is saved.");
        writeFailing_ = false;
        tellCommitted();
        return;
    }
    ++failedCommits_;
    lastFailureAt_ = secondsClock_ ? secondsClock_() : steadySeconds();
    // Reported once per run of failures, not at each retry; the flag also makes the later success
    // announce itself.
    if (!writeFailing_) {
        tell("Your progress could not be saved (" + error +
             "). The game keeps trying and says when saving works again.");
    }
    writeFailing_ = true;
}

bool SqliteSettings::persist(std::string& error) {
    if (!db_ || !upsert_) {
        error = "the store is not open";
        return !persistent_;
    }
    auto bindAndStep = [this, &error](const std::string& k, const Value& v) {
        // SQLITE_STATIC means SQLite keeps a pointer and makes no copy, so key and value must
        // outlive the step. The bindings are cleared below before those strings can go away.
        sqlite3_bind_text64(upsert_, 1, k.data(), k.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int* number = std::get_if<int>(&v)) {
            sqlite3_bind_int(upsert_, 2, *number);
        } else {
            const auto& text = std::get<std::string>(v);
            sqlite3_bind_text64(upsert_, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        int rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) error = describe(rc, db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        return rc == SQLITE_DONE;
    };
    if (!hasUnsavedChanges()) return true;
    // Takes the write lock at once, so a busy database fails here, before any row is written and
    // with no transaction to roll back.
    if (!exec(db_, "BEGIN IMMEDIATE", error)) return false;
    bool ok = true;
    // Keys, achievements and boards share one transaction, so they reach the file together or not
    // at all. The first failure stops all three loops.
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
        auto value = cache_.find(*it);
        if (value != cache_.end()) ok = bindAndStep(*it, value->second);
    }
    for (auto it = unsavedAchievements_.begin(); ok && it != unsavedAchievements_.end(); ++it)
        ok = writeAchievement(db_, *it, achievement(*it), error);
    for (auto it = unsavedBoards_.begin(); ok && it != unsavedBoards_.end(); ++it)
        ok = writeBoard(db_, *it, scores(*it), error);
    if (ok) ok = exec(db_, "COMMIT", error);
    if (!ok) {
        std::string ignored;
        // Also needed when COMMIT itself failed, since the transaction may still be open and the
        // next BEGIN would then be refused. The separate string keeps the first error for the
        // report.
        exec(db_, "ROLLBACK", ignored);
    }
    return ok;
}

void SqliteSettings::momentWorthKeeping() {
    if (!persistent_ || !db_) return;
    commit(true);
    double now = secondsClock_ ? secondsClock_() : steadySeconds();
    if (lastBackupAt_ && now - *lastBackupAt_ < kBackupSpacingSeconds && now >= *lastBackupAt_) {
        // Too soon after the last backup: the wish is remembered, and the destructor still honours
        // it if nothing has by then.
        backupPending_ = true;
        return;
    }
    backupNow();
}

// ---- records ---------------------------------------------------------------

void SqliteSettings::takeRecords(Records records) {
    records_ = std::move(records);
    nextEntry_ = 1;
    // New ids start above the highest one loaded: with entries 3 and 7 the next is 8, with none it
    // is 1. One counter serves all boards.
    for (const auto& board : records_.boards)
        for (const auto& entry : board.second) nextEntry_ = std::max(nextEntry_, entry.id + 1);
}

AchievementRecord SqliteSettings::achievement(const std::string& id) {
    auto it = records_.achievements.find(id);
    return it == records_.achievements.end() ? AchievementRecord{} : it->second;
}

bool SqliteSettings::raiseProgress(const std::string& id, double percent, const std::string& at) {
    try {
        AchievementRecord record = achievement(id);
        double progress = std::min(percent, 100.0);
        // Written as a negation because any comparison with NaN is false, so NaN is refused too. A
        // report of 150 has become 100 by now and passes if the record stands at 40.
        if (!(progress > record.progress)) return false;  // also a report that is no number
        record.progress = progress;
        if (progress == 100 && !record.completed()) {
            // A completion without a valid time is refused whole: the cached record has not been
            // touched yet, so its progress stays as it was.
            if (!isIsoTime(at)) return false;
            record.completedAt = at;
        }
        records_.achievements.insert_or_assign(id, std::move(record));
        unsavedAchievements_.insert(id);
        changed();
        return true;
    } catch (...) {
        note("A record could not be kept: the device ran out of memory.");
        return false;
    }
}

std::vector<ScoreEntry> SqliteSettings::scores(const std::string& board) {
    auto it = records_.boards.find(board);
    return it == records_.boards.end() ? std::vector<ScoreEntry>{} : it->second;
}

std::optional<long long> SqliteSettings::submitScore(const std::string& board, long long score, const std::string& at,
                                                     std::optional<long long> raising) {
    try {
        auto found = records_.boards.find(board);
        // Works on a copy, so each early return below leaves the cached board as it was.
        std::vector<ScoreEntry> entries = found == records_.boards.end() ? std::vector<ScoreEntry>{} : found->second;
        auto mine = std::find_if(entries.begin(), entries.end(),
                                 [&](const ScoreEntry& e) { return raising && e.id == *raising; });
        if (mine != entries.end()) {
            if (score <= mine->score) return mine->id;
            if (!isIsoTime(at)) return mine->id;
            mine->score = score;
            mine->reachedAt = at;
            std::stable_sort(entries.begin(), entries.end(), better);
            records_.boards.insert_or_assign(board, std::move(entries));
            unsavedBoards_.insert(board);
            changed();
            // The sort may have put another entry where `mine` points, and the list has been moved
            // away, so the id comes from the argument.
            return *raising;
        }
        // On a full board a tie is not enough: with a lowest score of 50, another 50 is refused
        // and 51 goes on.
        if (entries.size() >= size_t(kEntriesKept) && score <= entries.back().score) return std::nullopt;
        if (!isIsoTime(at)) return std::nullopt;
        ScoreEntry entry{nextEntry_, score, at};
        // Goes in front of the first entry it is better than; the eleventh entry this can make is
        // cut off next.
        entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, better), entry);
        if (entries.size() > size_t(kEntriesKept)) entries.resize(kEntriesKept);
        // Counted up only for an entry that was accepted, so refused scores use up no ids.
        ++nextEntry_;
        records_.boards.insert_or_assign(board, std::move(entries));
        unsavedBoards_.insert(board);
        changed();
        return entry.id;
    } catch (...) {
        note("A record could not be kept: the device ran out of memory.");
        return std::nullopt;
    }
}

long long SqliteSettings::changesWritten() const { return db_ ? sqlite3_total_changes64(db_) : 0; }

}  // namespace eng
