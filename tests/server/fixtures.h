#pragma once
// What the server's tests share: genuine runs recorded on the real game, fresh
// stores of either kind, and submissions made of them.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/store.h"
#include "tests/replay/recorded_runs.h"

namespace servertest {

// Level 1 won by the perfect player on seed 3 with `moreTime` levels of the more-time upgrade:
// the same taps, a score 200 higher for each level.
const replaytest::Recorded& wonLevel1(int moreTime = 0);

// A folder of its own under the system's temporary folder, made empty.
std::string freshFolder(const std::string& name);

// The PostgreSQL cluster the wrapper started (CLOCKHOP_TEST_PG), or empty.
std::string postgresConninfo();
// A database of its own on that cluster, made empty; its conninfo.
std::string freshPostgresDatabase(const std::string& name);

enum class Db { Sqlite, Postgres };
// A new, empty store; nullptr (with a test failure) when it cannot be opened.
std::unique_ptr<server::Store> freshStore(Db db, const std::string& name);

// A secret as a device makes one.
std::string secretFor(const std::string& seed);
nlohmann::json submission(const std::string& player, const std::string& secret, const replaytest::Recorded& run,
                          long long claimed);

}  // namespace servertest
