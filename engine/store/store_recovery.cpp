// The fallbacks of the open: a file put aside, the backups looked at newest
// first, what a damaged file still yields written over what play resumes from,
// and a store in memory when no file can be made.
#include <optional>
#include <utility>

#include "engine/store/store_opener.h"

namespace eng {

using namespace store_parts;

namespace {

// Gets play going again when the main file cannot be used as it stands. Control runs from
// putAsideAndRecover, which moves the file away, to recover, which tries the newer backup and then
// the older, and on to startAfresh, which ends in a new file or in memory. Salvaged rows travel in
// the shared `salvaged` member: it is filled before recover runs, and keepSalvaged lays it over
// the store once that is open. A failed copy is closed and removed before the next fallback, which
// needs the path free.
std::string playWithoutSaving() { return " You can play, but changes will be lost when the game closes."; }

}  // namespace

// Needs the store open with its cache filled, since the result counts only values that differ from
// it. With 8 salvaged values, 6 of them equal to the cache, it returns 2. Merged records are not
// counted.
int SqliteSettings::Opener::keepSalvaged() {
    int kept = 0;
    for (auto& [key, value] : salvaged.values) {
        auto at = store.cache_.find(key);
        if (at != store.cache_.end() && at->second == value) continue;
        store.cache_.insert_or_assign(key, value);
        store.unsaved_.insert(key);
        ++kept;
    }
    if (!salvaged.records.achievements.empty() || !salvaged.records.boards.empty()) {
        // The merge works on a copy that then replaces the store's records: 40 in the backup and
        // 70 salvaged gives 70. Afterwards every record is marked unsaved, including those the
        // merge left alone.
        Records merged = store.records_;
        mergeRecords(merged, salvaged.records);
        store.takeRecords(std::move(merged));
        for (const auto& entry : store.records_.achievements) store.unsavedAchievements_.insert(entry.first);
        for (const auto& entry : store.records_.boards) store.unsavedBoards_.insert(entry.first);
    }
    store.commit(true);
    return kept;
}

// A fragment that fits before the closing full stop: nothing for 0, "; 1 value that could still be
// read from it was kept" for 1.
std::string SqliteSettings::Opener::keptWords(int kept) const {
    if (kept <= 0) return {};
    return std::string("; ") + (kept == 1 ? "1 value" : std::to_string(kept) + " values") +
           " that could still be read from it " + (kept == 1 ? "was" : "were") + " kept";
}

std::optional<SqliteSettings::Opener::Source> SqliteSettings::Opener::usableBackup(std::optional<Trouble>& trouble) {
    std::optional<Trouble> older;
    auto source = usableBackup(bak, trouble);
    // When the newer backup has already reported trouble, the older one's goes into a local and is
    // dropped. If the newer is merely missing, the older one's trouble is reported.
    if (!source) source = usableBackup(olderBak(), trouble ? older : trouble);
    if (source) trouble.reset();
    return source;
}

// An empty result without new trouble means the file is missing or was left in place; with
// trouble, the file was found unusable and a move was tried.
std::optional<SqliteSettings::Opener::Source> SqliteSettings::Opener::usableBackup(const std::string& file,
                                                                                   std::optional<Trouble>& trouble) {
    Inspection look = inspect(file);
    if (look.kind == FileKind::Missing) return std::nullopt;
    std::string reason = look.reason;
    if (look.kind == FileKind::Empty) reason = "it is empty";
    if (look.kind == FileKind::Database) {
        Source source{nullptr, {}, modifiedOn(file)};
        // `reason` doubles as the error output, so a failed open replaces what the first look
        // said.
        source.db = openDb(file, SQLITE_OPEN_READONLY, reason);
        if (source.db) {
            Examined found = examine(source.db.get());
            if (found.health == Health::Healthy) {
                source.contents = std::move(found.contents);
                return source;
            }
            // In use, or of a newer version: not ours to move.
            if (found.health == Health::InUse || found.health == Health::Newer) return std::nullopt;
            if (found.health == Health::Fresh) reason = "it is empty";
            // The likely damage named by the first look wins over the wording of the full
            // examination.
            if (found.health == Health::Damaged && reason.empty()) reason = found.reason;
            // The connection is closed before moveAside renames the file under it.
            source.db.reset();
        }
    }
    store.recovered_ = true;
    trouble = Trouble{reason, moveAside(file).name};
    return std::nullopt;
}

// False may leave a partial file at `path`, or a database the store has already taken, so callers
// close the store and then remove the files.
bool SqliteSettings::Opener::restore(Source& source, std::string& error) {
    auto db = openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, error);
    if (!db || !copyDatabase(source.db.get(), db.get(), error)) return false;
    source.db.reset();
    // The copy is examined in its own right, and the store is filled from what the new file really
    // holds, not from the source.
    Examined copied = examine(db.get());
    if (copied.health != Health::Healthy) {
        error = copied.reason;
        return false;
    }
    return adopt(std::move(db), std::move(copied.contents), false, error);
}

void SqliteSettings::Opener::recover(const std::string& opening) {
    std::optional<Trouble> trouble;
    auto source = usableBackup(trouble);
    std::string message = opening.empty() ? "Your saved progress was missing" : opening;
    std::string error;
    if (source) {
        std::string madeOn = source->madeOn;
        Contents contents = source->contents;
        if (restore(*source, error)) {
            store.recovered_ = true;
            int kept = keepSalvaged();
            store.note(message + (opening.empty() ? "; it was restored" : " and restored") +
                       " from the backup made on " + madeOn + keptWords(kept) + ".");
            return;
        }
        // The copy failed half-way: what the backup holds still goes into play.
        std::string ignored;
        store.closeDb();
        removeWithSidecars(path, ignored);
        startAfresh(message + ". Restoring the backup made on " + madeOn + " failed (" + error + ")", &contents);
        return;
    }
    if (trouble) {
        message += opening.empty() ? ", and its backup could not be used (" + trouble->reason + ")"
                                   : ". The backup could not be used either (" + trouble->reason + ")";
        if (trouble->aside) message += "; it was put aside as " + *trouble->aside;
    } else if (opening.empty()) {
        // With no file, no backup trouble and no opening text, the empty message keeps startAfresh
        // from leaving a note.
        message.clear();  // a first run: nothing to say
    }
    if (!salvaged.empty()) {
        // Empty but not null: a null `keep` would skip the branch of startAfresh that calls
        // keepSalvaged.
        Contents rows;
        startAfresh(message, &rows, "what could still be read from it");
        return;
    }
    startAfresh(message, nullptr);
}

void SqliteSettings::Opener::putAsideAndRecover(const std::string& opening, const std::string& reason, bool readAside) {
    store.recovered_ = true;
    Aside aside = moveAside(path);
    if (!aside.name || !aside.error.empty()) {
        // The file stays where it is, or a log of it does: nothing may be written there now.
        std::string trouble = aside.name ? "what belongs to it could not be moved (" + aside.error + ")"
                                         : "it could not be moved aside (" + aside.error + ")";
        // Reads the main file wherever it is now: under its new name if only a sidecar stayed
        // behind, else at `path`.
        std::optional<Contents> found = readOnlyLook(aside.name ? *aside.name : path);
        if (!found) found = lookAtBackups();
        store.openMemory(opening + " (" + reason + "), and " + trouble + "." + playWithoutSaving());
        seed(std::move(found));
        return;
    }
    std::string said = opening + " (" + reason + "); it was put aside as " + *aside.name;
    if (readAside) {
        // Healthy but not writable: its own content is the best copy there is.
        std::string error;
        // restore reads only the connection, so the contents and date can stay empty.
        Source source{nullptr, {}, {}};
        source.db = openDb(*aside.name, SQLITE_OPEN_READONLY, error);
        if (source.db && restore(source, error)) {
            store.note(said + " and copied into a new file.");
            return;
        }
        // The half-made copy is cleared away so that recover, which runs next, finds the path
        // free.
        store.closeDb();
        std::string ignored;
        removeWithSidecars(path, ignored);
    } else if (salvageAside) {
        // Damaged: the rows it still yields are newer than any backup.
        salvaged = salvage(*aside.name);
    }
    recover(said);
}

void SqliteSettings::Opener::startAfresh(const std::string& message, const Contents* keep, const std::string& what) {
    std::string error;
    if (createFresh(error)) {
        if (keep) {
            store.cache_ = keep->values;
            // The new file is empty, so each value is marked unsaved; being in the cache alone
            // would not mark it for writing.
            for (const auto& entry : keep->values) store.unsaved_.insert(entry.first);
            store.takeRecords(keep->records);
            for (const auto& entry : keep->records.achievements) store.unsavedAchievements_.insert(entry.first);
            for (const auto& entry : keep->records.boards) store.unsavedBoards_.insert(entry.first);
            // Called even when nothing was salvaged, because its commit follows the marks set
            // above.
            keepSalvaged();
            store.note(message + ", but " + what + " was copied into a new file.");
            return;
        }
        if (!message.empty()) store.note(message + ", and the game starts afresh.");
        return;
    }
    store.closeDb();
    if (!message.empty()) store.note(message + ".");
    store.openMemory("Your progress cannot be saved (" + error + ")." + playWithoutSaving());
    if (keep) seed(*keep);
    // Comes after seed, so a salvaged value replaces the one from `keep` under the same key.
    for (auto& [key, value] : salvaged.values) store.cache_.insert_or_assign(key, value);
}

}  // namespace eng
