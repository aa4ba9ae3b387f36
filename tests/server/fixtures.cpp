/*
 * Supplies the server tests with recorded runs, empty stores and the JSON bodies that submit a
 * run. A run is recorded once for each upgrade level and then shared for the life of the process,
 * while a store is made anew on each call, in an emptied folder for SQLite or a recreated database
 * for PostgreSQL. The PostgreSQL path needs CLOCKHOP_TEST_PG to be set. Setup problems are
 * reported as non-fatal test failures, so callers still get a return value and must cope with a
 * null store.
 */
#include "tests/server/fixtures.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "replay/player.h"

using namespace clockhop;

namespace servertest {

const replaytest::Recorded& wonLevel1(int moreTime) {
    static std::mutex m;
    static std::map<int, replaytest::Recorded> runs;
    // The lock is held during the recording too, so a second thread asking for the same run waits
    // for it instead of recording it again.
    std::lock_guard<std::mutex> lock(m);
    auto it = runs.find(moreTime);
    if (it != runs.end()) return it->second;
    replaytest::Recorded r = replaytest::recordLevel(1, 3);
    if (moreTime > 0) {
        // The same taps with more time in force: the replay's own result is what the server finds.
        r.replay.upgrades.time = moreTime;
        const replay::Result played = replay::play(r.replay, CLOCKHOP_RUNTIME_DIR);
        r.outcome = played.outcome;
        r.score = played.score;
        r.hash = played.hash;
    }
    // The reference is to the map's own copy, not to the local r. Later insertions into a std::map
    // do not move its elements, so callers may keep it.
    return runs.emplace(moreTime, r).first->second;
}

std::string freshFolder(const std::string& name) {
    // The process id keeps test programs running side by side apart. Within one process, asking
    // for the same name again wipes the earlier folder.
    auto dir = std::filesystem::temp_directory_path() / ("clockhop_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string postgresConninfo() {
    const char* c = std::getenv("CLOCKHOP_TEST_PG");
    // An unset variable gives a null pointer, from which a std::string must not be built.
    return c ? c : "";
}

std::string freshPostgresDatabase(const std::string& name) {
    const std::string base = postgresConninfo();
    PGconn* c = PQconnectdb(base.c_str());
    EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    // Names made here of letters and digits only: quoting them is enough.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    const std::string db = "clockhop_" + name;
    // The drop and the create are sent separately because PostgreSQL refuses CREATE DATABASE
    // inside a transaction, and several statements in one PQexec call form one.
    PQclear(PQexec(c, ("DROP DATABASE IF EXISTS \"" + db + "\"").c_str()));
    PGresult* r = PQexec(c, ("CREATE DATABASE \"" + db + "\"").c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
    // This works only if the base is in keyword=value form, not a URI; a dbname given later in the
    // string overrides an earlier one.
    return base + " dbname=" + db;
}

std::unique_ptr<server::Store> freshStore(Db db, const std::string& name) {
    std::string error;
    std::unique_ptr<server::Store> s;
    if (db == Db::Sqlite)
        s = server::openSqlite(freshFolder(name) + "/boards.db", &error);
    else
        s = server::openPostgres(freshPostgresDatabase(name), 2, &error);
    EXPECT_TRUE(s) << error;
    return s;
}

std::string secretFor(const std::string& seed) {
    std::string s = "device-";
    // "Cleo Hops" becomes "device-Cleo_Hops-", 17 characters, and is padded with 23 x's to 40. The
    // result depends on the seed alone, so a test can derive the same secret again instead of
    // storing it.
    for (char c : seed) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    s += "-";
    while (s.size() < 40) s += "x";
    return s;
}

// The claimed score is passed separately from the run, so a test can claim more than the replay
// earned.
nlohmann::json submission(const std::string& player, const std::string& secret, const replaytest::Recorded& run,
                          long long claimed) {
    return {{"player", player},
            {"secret", secret},
            {"board", run.replay.board.name()},
            {"score", claimed},
            {"replay", replay::toJson(run.replay)}};
}

}  // namespace servertest
