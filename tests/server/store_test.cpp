// Both stores keep the same boards: the same ranks, the same ties, the same refusals.
#include <gtest/gtest.h>

#include "server/store.h"
#include "tests/server/fixtures.h"

namespace {

using servertest::Db;

// Each TEST_P below runs once for every database in the list at the end of the suite, on a store
// of its own that already holds players a to e. A rule that only one store keeps therefore fails
// under that database's name.
class Store : public testing::TestWithParam<Db> {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so a machine without PostgreSQL still runs
        // the SQLite half.
        if (GetParam() == Db::Postgres && servertest::postgresConninfo().empty())
            GTEST_SKIP() << "no PostgreSQL cluster (tests/server/with_postgres.sh starts one)";
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string clean;
        // Reduces the test's name to lower-case letters and digits for use as the store's name.
        // The parameter is part of it: "AroundAPlayer/Sqlite" becomes "aroundaplayersqlite", so no
        // two tests here share a store.
        for (char c : name)
            if (std::isalnum(static_cast<unsigned char>(c))) clean += char(std::tolower(c));
        store = servertest::freshStore(GetParam(), clean);
        ASSERT_TRUE(store);
        for (const char* p : {"a", "b", "c", "d", "e"})
            ASSERT_TRUE(store->addPlayer({p, std::string("Player ") + p, "hash"}, 0));
    }

    // The store takes the score, hash and replay as given, which is why placeholders do. Checking
    // a run is the service's work, before it gets here.
    server::Placing run(const std::string& player, long long score, const std::string& board = "level-1") {
        return store->addRun({player, board, score, 100, "hash", "{}", 0});
    }

    std::unique_ptr<server::Store> store;
};

TEST_P(Store, MigratedToTheLatestSchema) { EXPECT_EQ(store->schemaVersion(), 1); }

TEST_P(Store, NamesAreUniqueWhateverTheirCase) {
    // SetUp added "Player a", so the id f is free and only the name collides.
    EXPECT_FALSE(store->addPlayer({"f", "PLAYER A", "hash"}, 0));
    EXPECT_FALSE(store->addPlayer({"a", "Someone else", "hash"}, 0));  // and ids
    // The refused attempt must have left nothing behind, or the id f would now be taken.
    EXPECT_TRUE(store->addPlayer({"f", "Player F", "hash"}, 0));
    auto p = store->player("f");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "Player F");
    EXPECT_FALSE(store->player("nobody"));
}

TEST_P(Store, ValuesAreBoundNotSpliced) {
    // Pasted into a statement, the quote would end the text and the rest would run as SQL. As a
    // bound value it comes back unchanged, and player a is still found afterwards.
    const std::string odd = "x'); DROP TABLE players; --";
    EXPECT_TRUE(store->addPlayer({odd, odd, odd}, 0));
    auto p = store->player(odd);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, odd);
    EXPECT_EQ(p->secretSha256, odd);
    EXPECT_TRUE(store->player("a"));
}

TEST_P(Store, BestRunRanksAndTiesKeepTheEarlier) {
    EXPECT_EQ(run("a", 1000).rank, 1);
    EXPECT_EQ(run("b", 2000).rank, 1);
    server::Placing c = run("c", 1000);  // ties with a, reached later
    EXPECT_EQ(c.rank, 3);
    // The answer gives the player's best score and its rank, not those of the run just added. That
    // run is still recorded and gets a higher number than c's.
    server::Placing lower = run("b", 500);  // a worse run keeps b's best
    EXPECT_EQ(lower.best, 2000);
    EXPECT_EQ(lower.rank, 1);
    EXPECT_GT(lower.run, c.run);
    run("d", 3000);
    run("e", 10, "survival");  // another board
    auto top = store->top("level-1", 10);
    ASSERT_EQ(top.size(), 4u);
    // The scores are 3000, 2000, 1000 and 1000; a stands before c because a reached 1000 first.
    // Ranks count on through the tie, so c is fourth and not third again.
    const char* order[] = {"d", "b", "a", "c"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(top[i].player, order[i]);
        EXPECT_EQ(top[i].rank, long(i) + 1);
    }
    EXPECT_EQ(top[2].name, "Player a");
    EXPECT_EQ(store->top("level-1", 2).size(), 2u);
    EXPECT_EQ(store->entries("level-1"), 4);
    EXPECT_EQ(store->entries("survival"), 1);
    EXPECT_EQ(store->entries("level-2"), 0);
}

TEST_P(Store, AroundAPlayer) {
    run("a", 500);
    run("b", 400);
    run("c", 300);
    run("d", 200);
    run("e", 100);
    // The last argument is the number of neighbours on each side, so 1 gives up to three rows.
    auto around = store->around("level-1", "c", 1);
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].player, "b");
    EXPECT_EQ(around[0].rank, 2);
    EXPECT_EQ(around[1].player, "c");
    EXPECT_EQ(around[1].rank, 3);
    EXPECT_EQ(around[2].player, "d");
    EXPECT_EQ(around[2].rank, 4);
    // At the top there is nothing above.
    around = store->around("level-1", "a", 2);
    // The two places missing above are not made up with more rows below: a, b and c, not five
    // players.
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].player, "a");
    EXPECT_EQ(around[2].player, "c");
    EXPECT_EQ(around[2].rank, 3);
    EXPECT_TRUE(store->around("level-1", "nobody", 2).empty());
    // Player a exists but has no run on this board, which is answered like an unknown player.
    EXPECT_TRUE(store->around("survival", "a", 2).empty());
}

TEST_P(Store, AttemptsAreCountedInTheirWindow) {
    EXPECT_EQ(store->countAttempt("a", "level-1", 1000, 0), 1);
    // The count includes the attempt being made and covers all of a player's boards, so level-2
    // continues from level-1. The last two arguments are the time now and the start of the window;
    // a start of 2001 leaves out the attempts at 1000 and 2000.
    EXPECT_EQ(store->countAttempt("a", "level-2", 2000, 0), 2);
    EXPECT_EQ(store->countAttempt("b", "level-1", 2000, 0), 1);
    // A minute later the first two have left the window.
    EXPECT_EQ(store->countAttempt("a", "level-1", 62001, 2001), 1);
}

INSTANTIATE_TEST_SUITE_P(Both, Store, testing::Values(Db::Sqlite, Db::Postgres),
                         [](const testing::TestParamInfo<Db>& i) {
                             // This becomes part of the test's name, where GoogleTest accepts only
                             // letters, digits and underscores.
                             return i.param == Db::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

TEST(StoreSqlite, ReopenedFileKeepsItsBoardsAndSchema) {
    const std::string path = servertest::freshFolder("reopen") + "/boards.db";
    std::string error;
    {
        auto s = server::openSqlite(path, &error);
        ASSERT_TRUE(s) << error;
        ASSERT_TRUE(s->addPlayer({"a", "Ana", "h"}, 0));
        // The store is closed at the end of this block, so what is read below comes from the file.
        s->addRun({"a", "level-1", 7, 1, "h", "{}", 0});
    }
    auto s = server::openSqlite(path, &error);
    ASSERT_TRUE(s) << error;
    // Opening an existing file must leave it at the same schema version with its rows in place.
    EXPECT_EQ(s->schemaVersion(), 1);
    ASSERT_EQ(s->top("level-1", 5).size(), 1u);
    EXPECT_FALSE(server::openSqlite("/nonexistent/folder/boards.db", &error));
    EXPECT_NE(error.find("cannot open the database"), std::string::npos) << error;
}

}  // namespace
