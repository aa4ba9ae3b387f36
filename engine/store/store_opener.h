#pragma once
// The open of the settings store, step by step (store_open.cpp), and its
// fallbacks when the file cannot be used (store_recovery.cpp): the backups,
// what a damaged file still yields, a store in memory. Each step either leaves
// a working store behind or hands over to the next fallback; none throws.
#include <optional>
#include <string>

#include "engine/store/sqlite_settings.h"
#include "engine/store/store_parts.h"

namespace eng {

struct SqliteSettings::Opener {
    using Contents = store_parts::Contents;
    using Salvage = store_parts::Salvage;
    using DbPtr = store_parts::DbPtr;
    using Cache = store_parts::Cache;
    SqliteSettings& store;
    std::string path;
    std::string bak;
    // What a damaged main file still yielded; it goes over whatever play starts from.
    Salvage salvaged;
    // Whether the main file put aside is one of ours with broken pages, whose rows are worth reading.
    bool salvageAside = false;

    std::string olderBak() const { return bak + ".1"; }

    // What the backups hold, newest first, for a store that cannot write.
    std::optional<Contents> lookAtBackups() const;

    // Writes the salvaged rows over the store just opened; how many changed a value.
    int keepSalvaged();

    std::string keptWords(int kept) const;

    // Takes `db` as the store's database: write-ahead log, full sync, the
    // tables ready, the prepared write. False when the file turned out not to
    // be writable.
    bool adopt(DbPtr db, Contents contents, bool fresh, std::string& error);

    // What could still be read goes into a store that lives in memory.
    void seed(std::optional<Contents> contents);

    bool take(DbPtr db, Cache values, std::string& error);

    // A new, empty store at `path` (which must be free by now; never made through a link).
    bool createFresh(std::string& error);

    struct Source {
        DbPtr db;
        Contents contents;
        std::string madeOn;
    };

    struct Trouble {
        std::string reason;                // why the backup could not be used
        std::optional<std::string> aside;  // where it went
    };

    // Looks at the backups, newest first. A damaged one is moved aside; the
    // newest trouble is described in `trouble` when neither can be used.
    std::optional<Source> usableBackup(std::optional<Trouble>& trouble);

    std::optional<Source> usableBackup(const std::string& file, std::optional<Trouble>& trouble);

    // Copies a healthy source into a new file at `path`.
    bool restore(Source& source, std::string& error);

    // The main file is gone (moved aside, missing or empty): bring back the
    // backup if there is a good one, else start afresh. `opening` tells what
    // became of the main file; it is empty when the file was simply missing.
    void recover(const std::string& opening);

    // A new store at `path`, holding `keep` (and what was salvaged) when given;
    // in memory when no file can be made.
    void startAfresh(const std::string& message, const Contents* keep,
                     const std::string& what = "what the backup held");

    void putAsideAndRecover(const std::string& opening, const std::string& reason, bool readAside);

    // The key table was missing: it is made again, with the keys of the backup when one reads well.
    void refillMissingKeys(Contents& contents);

    void run();

    // The values taken from the backup into a remade key table are written now.
    void markAllUnsaved();
};

}  // namespace eng
