#pragma once
// The settings store kept in an SQLite file: what the game saves between runs.
//
// Reads come from a cache filled when the file is opened. A write lands in the
// cache and is committed to the file: before the call returns, or, once the
// game asks for frame commits, with every other write of the frame in one
// transaction at the end of the frame (commitFrame). A commit that fails is not
// acknowledged: storedInt() still reads what the file holds, the change stays
// in the cache (the game sees what it wrote), the failure is told once through
// StoreReports (and messages()) and the commit is tried again, at most once a
// second, until saving works again, which is told too. What was committed
// stays committed. Writing an integer over a string key, or a string over an
// integer key, replaces the old value.
//
// Durability: each commit goes to the write-ahead log. Standing alone, every
// commit is synced (full sync). With frame commits the log is synced at the
// moments worth keeping (a won level, a purchase), at a checkpoint and at close;
// a commit between them survives the game being killed, not the power failing.
//
// One owner: the first copy of the game to open the store holds a lock beside
// it ("<path>.lock") until it closes; a second copy on the same folder plays
// without saving (seeded with what the first has committed) and says so at
// once. It never moves, replaces or writes the first one's files.
//
// The folder is not trusted: folders are made for their owner only (0700),
// probes and temporaries are new files under names of their own, made without
// following a link, and the database is never created through a link (a link
// to nothing is put aside like a damaged file).
//
// Opening never fails. A file that cannot be used (damaged, cut short, some
// other program's database, a folder in its place, unreadable) is moved aside
// as "<path>.damaged-<YYYYMMDD-HHMMSS>" with its -wal, -shm and -journal
// files, and play goes on from the backup "<path>.bak" or, without a usable
// backup, from defaults; every row of the tables the damaged file still yields
// (keys and records) is copied over it. When the main file is missing or
// empty but a good backup exists, the backup is restored too: a store that was
// ever opened healthy has a backup and is never empty, so an empty file next
// to a backup means the file was lost, not that this is a first run.
//
// Salvage, not replace: a row of the key table this code never writes (a REAL
// or BLOB value, a number beyond 32 bits, a key that is no text) costs that
// row, dropped with one message; a missing table is made again; a records
// table that is missing or holds rows this code never writes is rebuilt with
// the rows that still read well; a file of the first version (keys only) gets
// the records tables and the new version number. A file written by a newer
// version of the game is read as far as it is understood and left untouched:
// the game plays without saving and says so.
//
// The backup is made at every open, of the state just checked healthy, and
// again when the game tells of a moment worth keeping, at most once a minute of
// wall time: a moment inside that minute waits for the next one or for the
// store to close. Two generations are kept, "<path>.bak" and the one before
// it, "<path>.bak.1"; when the newer cannot be used, the older is.
//
// Writing a value a key already holds, or a record that does not change,
// writes nothing. When the folder cannot be written at all, the store lives in
// memory for this run (seeded from what could still be read) and says so;
// nothing on disk is touched then. messages() tells, in words a player could
// read, what happened.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/settings.h"
#include "engine/store/commit_listener.h"
#include "engine/store/records.h"
#include "engine/store/save_moments.h"
#include "engine/store/store_reports.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteSettings : public SettingsStore, public RecordStore, public SaveMoments {
public:
    // The least wall time between two backups made for moments worth keeping.
    static constexpr double kBackupSpacingSeconds = 60;

    // The version of the tables this code reads and writes, kept in meta.schema_version.
    // 1: meta and settings; 2: the records tables beside them.
    static constexpr int kSchemaVersion = 2;

    // Opens (or creates) the store at `path`; its folder is created when missing.
    // Whatever happened on the way is appended to *messages as well.
    static std::unique_ptr<SqliteSettings> open(const std::string& path, std::vector<std::string>* messages = nullptr);
    // Can a store be kept in `folder`? It is made when missing (for its owner
    // only) and asked with a new file of its own, never through a link. Empty
    // when it can, else why not.
    static std::string folderProblem(const std::string& folder);
    // A store that is never written to disk.
    static std::unique_ptr<SqliteSettings> openInMemory();

    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    int getInt(const std::string& key, int fallback = 0) override;
    void setInt(const std::string& key, int value) override;
    bool hasKey(const std::string& key) override;
    std::string getString(const std::string& key, const std::string& fallback = "") override;
    void setString(const std::string& key, const std::string& value) override;

    AchievementRecord achievement(const std::string& id) override;
    bool raiseProgress(const std::string& id, double percent, const std::string& at) override;
    std::vector<ScoreEntry> scores(const std::string& board) override;
    std::optional<long long> submitScore(const std::string& board, long long score, const std::string& at,
                                         std::optional<long long> raising) override;

    // Where the store tells of failed and restored saving while the game
    // runs (messages() keeps it all as well); null: nowhere else.
    void setReports(StoreReports* reports) { reports_ = reports; }
    // Writes wait for commitFrame() and are committed together, the log synced
    // at moments worth keeping; off: every write is committed and synced at once.
    void setFrameCommits(bool on);
    // Commits the writes of the frame in one transaction. After a failure it
    // tries again at most once a second.
    void commitFrame();
    // Commits what waits and syncs the log: a moment the progress must survive.
    void commitNow();
    // The value the file holds for `key` (not the cache): `fallback` when the
    // file holds none, or no integer. For a store in memory, the cache.
    int storedInt(const std::string& key, int fallback = 0);
    // Commits tried that failed, since the open.
    long long failedCommits() const { return failedCommits_; }

    // Rows the open connection has inserted, changed or deleted so far: a
    // repeated report that must write nothing leaves it where it was.
    long long changesWritten() const;

    // Copies the current state to "<path>.bak" (through a temporary file, so a
    // failed backup never spoils the previous one). False for a store in memory
    // or when the copy failed (the reason goes to messages()).
    bool backupNow();
    // A won level or a purchase: backs up now unless a backup is less than
    // kBackupSpacingSeconds old; then the backup waits (see backupPending()).
    void momentWorthKeeping() override;
    bool backupPending() const { return backupPending_; }
    // The clock the spacing of backups is measured on, in seconds; the
    // system's steady clock unless a test sets another. No backup is known on
    // a clock just set, so the next moment is kept at once.
    void setSecondsClock(std::function<double()> clock) {
        secondsClock_ = std::move(clock);
        lastBackupAt_.reset();
    }

    // Told after every change committed to the file (never for a store in
    // memory); nullptr: nobody. The listener must outlive the store or be unset.
    void setCommitListener(CommitListener* listener) { commitListener_ = listener; }

    // What happened since the store was opened: at open, and any write or
    // backup that failed. Empty after a plain open of a healthy or new file.
    const std::vector<std::string>& messages() const { return messages_; }
    // True when the open found the saved file unusable or lost and had to move
    // it aside or restore from the backup.
    bool recovered() const { return recovered_; }
    // False when nothing is written to disk (openInMemory, a folder that
    // cannot be written, a file held by another copy of the game).
    bool persistent() const { return persistent_; }
    // Changes that are not committed yet (waiting for the frame's end, or
    // refused by the disk); they are written with the next commit or backup.
    bool hasUnsavedChanges() const {
        return !unsaved_.empty() || !unsavedAchievements_.empty() || !unsavedBoards_.empty();
    }
    const std::string& path() const { return path_; }

    using Value = std::variant<int, std::string>;
    // The records as they are kept in memory; each board best first.
    struct Records {
        std::map<std::string, AchievementRecord, std::less<>> achievements;
        std::map<std::string, std::vector<ScoreEntry>, std::less<>> boards;
    };

private:
    SqliteSettings() = default;

    void openFile(const std::string& path);
    void openMemory(const std::string& why);
    void write(const std::string& key, Value value);
    // Writes every unsaved key and record in one transaction.
    bool persist(std::string& error);
    // Commits what waits (synced when `durable` and the connection does not
    // sync every commit) and tells when saving fails or works again.
    void commit(bool durable);
    void changed();
    bool applySync(bool full, std::string& error);
    void takeRecords(Records records);
    bool backupTo(const std::string& target, std::string& error);
    void note(std::string message);
    // A note the game is told at once as well.
    void tell(std::string message);
    void closeDb();

    // The steps of openFile, in store_open.cpp.
    struct Opener;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value, std::less<>> cache_;
    std::set<std::string> unsaved_;
    Records records_;
    std::set<std::string> unsavedAchievements_;
    std::set<std::string> unsavedBoards_;
    long long nextEntry_ = 1;
    std::vector<std::string> messages_;
    std::string path_;
    bool recovered_ = false;
    bool persistent_ = false;
    bool writeFailing_ = false;
    bool frameCommits_ = false;
    bool syncEveryCommit_ = true;
    double lastFailureAt_ = 0;
    long long failedCommits_ = 0;
    int ownerLock_ = -1;
    StoreReports* reports_ = nullptr;
    std::function<double()> secondsClock_;
    std::optional<double> lastBackupAt_;
    bool backupPending_ = false;
    CommitListener* commitListener_ = nullptr;
    void tellCommitted() {
        if (commitListener_ && persistent_) commitListener_->committed();
    }
};

}  // namespace eng
