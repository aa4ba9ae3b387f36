#pragma once
// The settings store kept in an SQLite file: what the game saves between runs.
//
// Reads come from a cache filled when the file is opened; every write is
// committed to the file (write-ahead log, full sync) before the call returns,
// and only then lands in the cache. Writing an integer over a string key, or a
// string over an integer key, replaces the old value. A write the disk refuses
// still lands in the cache (the game sees what it wrote), is reported in
// messages() and is written again with the next change or backup.
//
// Opening never fails. A file that cannot be used (damaged, cut short, some
// other program's database, a folder in its place, unreadable) is moved aside
// as "<path>.damaged-<YYYYMMDD-HHMMSS>" with its -wal, -shm and -journal
// files, and play goes on from the backup "<path>.bak" or, without a usable
// backup, from defaults. When the main file is missing or empty but a good
// backup exists, the backup is restored too: a store that was ever opened
// healthy has a backup and is never empty, so an empty file next to a backup
// means the file was lost, not that this is a first run.
//
// The backup is made at every open, of the state just checked healthy, and
// again when the game tells of a moment worth keeping (a won level, a
// purchase), at most once a minute of wall time: a moment inside that minute
// waits for the next one or for the store to close. Two generations are kept,
// "<path>.bak" and the one before it, "<path>.bak.1"; when the newer cannot be
// used, the older is. Before play goes on from a backup, every row of the key
// table the damaged file still yields is copied over it: those are newer than
// any backup.
//
// The same file keeps the game service's records (achievement progress and
// leaderboard entries, see records.h) in two tables beside the key table. They
// move aside, are restored and are backed up with it, as one file. A records
// table that is missing or holds rows this code never writes does not make the
// file unusable: at open only that table is rebuilt, keeping the rows that
// still read well, and the key table is left as it is. A file of the first
// version (keys only) gets the two tables and the new version number at open.
// Writing a value a key already holds, or a record that does not change,
// writes nothing.
//
// When the folder cannot be written at all, or another copy of the game holds
// the file, the store lives in memory for this run (seeded from what could
// still be read) and says so; nothing on disk is touched then. messages()
// tells, in words a player could read, what happened.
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
    // Changes that could not be written yet; they are written again with the
    // next change or backup.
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
    bool persist(const std::string* key, const Value* value, std::string& error);
    // Writes the records marked unsaved, in one transaction.
    bool persistRecords(std::string& error);
    void saveRecords();
    void takeRecords(Records records);
    bool backupTo(const std::string& target, std::string& error);
    void note(std::string message);
    void closeDb();

    // The steps of openFile, in sqlite_settings.cpp.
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
    bool recordsFailing_ = false;
    std::function<double()> secondsClock_;
    std::optional<double> lastBackupAt_;
    bool backupPending_ = false;
    CommitListener* commitListener_ = nullptr;
    void tellCommitted() {
        if (commitListener_ && persistent_) commitListener_->committed();
    }
};

}  // namespace eng
