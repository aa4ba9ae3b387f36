// The service in process, on an SQLite store: what it ranks and what it refuses, and why.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "server/service.h"
#include "tests/server/fixtures.h"

namespace {

using nlohmann::json;

// Each test gets an empty SQLite store and builds its service when it needs one, so it can pass
// its own limits. The store is declared before the service and therefore destroyed after it, which
// matters because the service is constructed on a reference to it.
class Service : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // store without checking it again.
        store = servertest::freshStore(servertest::Db::Sqlite, "service");
        ASSERT_TRUE(store);
    }
    server::Service& service(server::Limits limits = {}) {
        // The lambda reads the fixture's clock at each call, so a test moves the service's time by
        // changing clock. A second call replaces svc and destroys the earlier service; a reference
        // returned before then must not be used again.
        svc = std::make_unique<server::Service>(*store, CLOCKHOP_RUNTIME_DIR, limits, [this] { return clock; });
        return *svc;
    }
    // Registers a player; its id.
    std::string join(server::Service& s, const std::string& name) {
        // The secret is derived from the name, so a test can later prove who it is with
        // secretFor(name) and need not carry the secret along. A refusal shows up here as a failed
        // 201 check, and the id comes back empty if the answer has none.
        server::Answer a = s.registerPlayer(json{{"name", name}, {"secret", servertest::secretFor(name)}}.dump());
        EXPECT_EQ(a.status, 201) << a.body;
        return json::parse(a.body).value("player", "");
    }
    static json body(const server::Answer& a) { return json::parse(a.body); }

    std::unique_ptr<server::Store> store;
    std::unique_ptr<server::Service> svc;
    // Milliseconds: the tests add 61'000 to pass a minute. Starting at 1'000'000 leaves room for a
    // one-minute window to begin above zero.
    long long clock = 1'000'000;
};

// The length bounds are 3 and 16 characters, spaces included: "A B" has three and passes, "Ab" has
// two and fails, and the names ending in p and q have 16 and 17. A single space may stand between
// words but not at either end, and a name cannot begin with a dash.
TEST(ServiceRules, DisplayNames) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"Ana", true},
                 {"ana.b_c-9", true},
                 {"Ana Bell", true},
                 {"A B", true},
                 {"Ab", false},
                 {"Abcdefghijklmnopq", false},
                 {"Abcdefghijklmnop", true},
                 {" Ana", false},
                 {"Ana ", false},
                 {"Ana  Bell", false},
                 {"-Ana", false},
                 {"Ana!", false},
                 {"An\u00e9", false},
                 {"Ana\nB", false},
                 {"Ana\tB", false},
                 {"<b>x</b>", false}};
    // nameProblem answers with the reason for a refusal, so an empty string means the name is
    // accepted.
    for (const Case& c : cases) EXPECT_EQ(server::nameProblem(c.name).empty(), c.ok) << c.name;
}

TEST(ServiceRules, DeviceSecretsAndTheirHash) {
    // 32 and 128 characters are the shortest and longest secrets accepted; 31 and 129 fall just
    // outside.
    EXPECT_TRUE(server::secretProblem(std::string(32, 'a')).empty());
    EXPECT_TRUE(server::secretProblem(std::string(128, '-')).empty());
    EXPECT_FALSE(server::secretProblem(std::string(31, 'a')).empty());
    EXPECT_FALSE(server::secretProblem(std::string(129, 'a')).empty());
    // With the "=" this is exactly 32 characters long, so it is the character that gets it refused
    // and not the length.
    EXPECT_FALSE(server::secretProblem(std::string(31, 'a') + "=").empty());
    // A known digest pins both the algorithm and the lower-case hex form. Changing either would
    // stop stored hashes from matching the secrets players already hold.
    EXPECT_EQ(server::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string a = server::randomId(), b = server::randomId();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
}

TEST_F(Service, RegisterKeepsOnlyTheSecretsHash) {
    server::Service& s = service();
    const std::string id = join(s, "Ana Bell");
    ASSERT_EQ(id.size(), 32u);
    // Reads the player from the store instead of the answer, because what was saved is the point
    // here.
    auto p = store->player(id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "Ana Bell");
    EXPECT_EQ(p->secretSha256, server::sha256Hex(servertest::secretFor("Ana Bell")));
    // The name differs only in case and the secret is a new one, so the 409 can come only from the
    // name.
    EXPECT_EQ(s.registerPlayer(json{{"name", "ANA BELL"}, {"secret", servertest::secretFor("x")}}.dump()).status, 409);
    // Status 400 stands for a body of the wrong shape: broken JSON, a wrong or missing type, an
    // unknown field. Status 422 is for a well-formed body whose values are refused.
    struct Case {
        const char* body;
        int status;
        const char* error;
    } cases[] = {
        {"{\"name\": \"Ana\"", 400, "malformed-json"},
        {"[1, 2]", 400, "wrong-type"},
        {"{\"name\": 7, \"secret\": \"x\"}", 400, "wrong-type"},
        {"{\"name\": \"Bo Bo\"}", 400, "wrong-type"},
        {"{\"name\": \"Bo Bo\", \"secret\": \"0123456789abcdef0123456789abcdef\", \"admin\": true}", 400,
         "unknown-field"},
        {"{\"name\": \"B!\", \"secret\": \"0123456789abcdef0123456789abcdef\"}", 422, "bad-name"},
        {"{\"name\": \"Bo Bo\", \"secret\": \"short\"}", 422, "bad-secret"},
    };
    for (const Case& c : cases) {
        server::Answer a = s.registerPlayer(c.body);
        EXPECT_EQ(a.status, c.status) << c.body;
        EXPECT_EQ(body(a).value("error", ""), c.error) << c.body;
        EXPECT_FALSE(body(a).value("reason", "").empty()) << c.body;
    }
}

TEST_F(Service, GenuineRunIsRankedAndListedWithItsName) {
    server::Service& s = service();
    const auto& run = servertest::wonLevel1();
    // Everything below relies on the replay being a win, so a change in the game that breaks the
    // recording stops the test here and not at a confusing rank.
    ASSERT_EQ(run.outcome, replay::Outcome::Won);
    const std::string ana = join(s, "Ana"), bo = join(s, "Bob");
    server::Answer a = s.submitRun(servertest::submission(ana, servertest::secretFor("Ana"), run, run.score).dump());
    ASSERT_EQ(a.status, 201) << a.body;
    EXPECT_EQ(body(a)["score"], run.score);
    EXPECT_EQ(body(a)["rank"], 1);
    EXPECT_EQ(body(a)["hash"], run.hash);
    // Bo wins it with more time in force: a higher score, first place.
    const auto& better = servertest::wonLevel1(2);
    // Guards the ranks that follow: Bob takes first place only because his score is higher. On
    // equal scores the earlier run would stay ahead.
    ASSERT_EQ(better.score, run.score + 400);
    a = s.submitRun(servertest::submission(bo, servertest::secretFor("Bob"), better, better.score).dump());
    ASSERT_EQ(a.status, 201) << a.body;
    EXPECT_EQ(body(a)["rank"], 1);

    // With n at 1 the list holds up to one neighbour on each side of Ana. She is last of two, so
    // it has Bob above her, herself at index 1 and nobody below.
    json board = body(s.board("level-1", {{"top", "10"}, {"around", ana}, {"n", "1"}}));
    EXPECT_EQ(board["entries"], 2);
    ASSERT_EQ(board["top"].size(), 2u);
    EXPECT_EQ(board["top"][0]["name"], "Bob");
    EXPECT_EQ(board["top"][0]["score"], better.score);
    EXPECT_EQ(board["top"][1]["name"], "Ana");
    EXPECT_EQ(board["top"][1]["rank"], 2);
    // This is the rank of the player given in "around", not of a row in the top list.
    EXPECT_EQ(board["rank"], 2);
    ASSERT_EQ(board["around"].size(), 2u);
    EXPECT_EQ(board["around"][1]["player"], ana);
    // A board with nobody on it, and a player with no score on it.
    board = body(s.board("survival", {{"around", ana}}));
    EXPECT_EQ(board["top"].size(), 0u);
    // A player without a score has a null rank, not 0. The empty board is still a known one and is
    // answered normally.
    EXPECT_TRUE(board["rank"].is_null());
}

TEST_F(Service, ForgedAndBrokenRunsAreRefusedWithAReason) {
    server::Service& s = service();
    const auto& run = servertest::wonLevel1();
    ASSERT_EQ(run.outcome, replay::Outcome::Won);
    const std::string ana = join(s, "Ana");
    const std::string secret = servertest::secretFor("Ana");
    // Builds a submission that is right in all but perhaps the claimed score. Most cases start
    // from sub(run.score) and spoil one thing, so the error they expect belongs to that one
    // change.
    auto sub = [&](long long claimed) { return servertest::submission(ana, secret, run, claimed); };
    struct Case {
        const char* what;
        std::function<json()> make;
        int status;
        // A null error means that only the status is checked, for a case where the exact refusal
        // depends on how the altered run plays out.
        const char* error;
    } cases[] = {
        {"a raised score", [&] { return sub(run.score + 200); }, 422, "score-mismatch"},
        {"a lowered score", [&] { return sub(run.score - 200); }, 422, "score-mismatch"},
        {"the last tap taken out",
         [&] {
             json j = sub(run.score);
             // The frame count stays as it was, but without its last tap the replayed run does not
             // reach an end within it.
             j["replay"]["taps"].erase(j["replay"]["taps"].size() - 1);
             return j;
         },
         422, "unfinished"},
        {"the taps a second and a half later",
         [&] {
             json j = sub(run.score);
             // 90 frames are a second and a half at 60 a second. The length grows by the same 90
             // so that the shifted taps still fit inside the replay.
             for (auto& t : j["replay"]["taps"]) t = t.get<int>() + 90;
             j["replay"]["frames"] = j["replay"]["frames"].get<int>() + 90;
             return j;
         },
         422, nullptr},
        {"frames past the run's end",
         [&] {
             json j = sub(run.score);
             // The simulation is over 50 frames before the length the replay states, and that
             // alone is enough to refuse it.
             j["replay"]["frames"] = j["replay"]["frames"].get<int>() + 50;
             return j;
         },
         422, "ends-early"},
        {"another version",
         [&] {
             json j = sub(run.score);
             j["replay"]["game"] = "0.0.9";
             return j;
         },
         422, "game-version"},
        {"the replay of another board",
         [&] {
             json j = sub(run.score);
             // level-2 has to be a board the service knows; otherwise this would end as
             // "unknown-board" and the comparison with the replay would go untested.
             j["board"] = "level-2";
             return j;
         },
         422, "board-mismatch"},
        {"an unknown board",
         [&] {
             json j = sub(run.score);
             j["board"] = "level-999";
             return j;
         },
         404, "unknown-board"},
        {"the wrong secret",
         [&] {
             json j = sub(run.score);
             j["secret"] = servertest::secretFor("Mallory");
             return j;
         },
         403, "wrong-secret"},
        {"an unknown player",
         [&] {
             json j = sub(run.score);
             j["player"] = "0123";
             return j;
         },
         404, "unknown-player"},
        {"the score as text",
         [&] {
             json j = sub(run.score);
             // The number itself is right, so this shows that text is not converted to a number.
             j["score"] = std::to_string(run.score);
             return j;
         },
         400, "wrong-type"},
        {"the score with a fraction",
         [&] {
             json j = sub(run.score);
             j["score"] = run.score + 0.5;
             return j;
         },
         400, "wrong-type"},
        {"the replay as text",
         [&] {
             json j = sub(run.score);
             j["replay"] = j["replay"].dump();
             return j;
         },
         400, "wrong-type"},
        {"the player as a number",
         [&] {
             json j = sub(run.score);
             j["player"] = 5;
             return j;
         },
         400, "wrong-type"},
        {"a replay that breaks its format",
         [&] {
             json j = sub(run.score);
             // The braces make the JSON array [5, 4], whose taps run backwards. A replay that
             // breaks its format gets 400, while one that reads well but does not bear out the
             // claim gets 422.
             j["replay"]["taps"] = {5, 4};
             return j;
         },
         400, "bad-replay"},
        {"an extra field",
         [&] {
             json j = sub(run.score);
             j["verified"] = true;
             return j;
         },
         400, "unknown-field"},
    };
    for (const Case& c : cases) {
        server::Answer a = s.submitRun(c.make().dump());
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
        // Comparing a std::string with a null pointer is undefined, so the case without an error
        // code must skip this check.
        if (c.error) {
            EXPECT_EQ(body(a).value("error", ""), c.error) << c.what;
        }
        EXPECT_FALSE(body(a).value("reason", "").empty()) << c.what;
        clock += 10'000;  // no rate limit in the way
    }
    // A refused run must leave nothing on the board, whatever step refused it.
    EXPECT_EQ(store->entries("level-1"), 0);
    // Some of these are not JSON at all, and others are valid JSON but no object. Both kinds must
    // come back as an answer and not as an exception.
    for (const char* text : {"", "{", "null", "\"text\"", "{\"player\": }"}) {
        server::Answer a = s.submitRun(text);
        EXPECT_EQ(a.status, 400) << text;
    }
}

TEST_F(Service, LimitsRefuseWith4xx) {
    const auto& run = servertest::wonLevel1();
    server::Limits limits;
    limits.runsPerMinute = 2;
    // Just above the genuine run's length, so that run passes while a replay one frame past the
    // limit can be made below.
    limits.maxFrames = run.replay.frames + 10;
    limits.maxBody = 4096;
    server::Service& s = service(limits);
    const std::string ana = join(s, "Ana");
    const std::string secret = servertest::secretFor("Ana");
    const std::string ok = servertest::submission(ana, secret, run, run.score).dump();
    // If the genuine body were over the limit, the calls below would get 413 and say nothing about
    // the rate.
    ASSERT_LE(ok.size(), limits.maxBody);
    EXPECT_EQ(s.submitRun(ok).status, 201);
    // A claim of 1 does not match the replay, yet the attempt is counted. With two runs a minute
    // allowed, the next call is refused although its body is fine.
    EXPECT_EQ(s.submitRun(servertest::submission(ana, secret, run, 1).dump()).status, 422);  // counts too
    server::Answer a = s.submitRun(ok);
    EXPECT_EQ(a.status, 429);
    EXPECT_EQ(body(a)["error"], "too-many-runs");
    clock += 61'000;  // a minute on
    EXPECT_EQ(s.submitRun(ok).status, 201);

    json longer = servertest::submission(ana, secret, run, run.score);
    longer["replay"]["frames"] = limits.maxFrames + 1;
    clock += 61'000;
    EXPECT_EQ(s.submitRun(longer.dump()).status, 413);
    // These are 4097 spaces, which would be malformed JSON if parsed. The 413 shows that the size
    // is judged first.
    EXPECT_EQ(s.submitRun(std::string(limits.maxBody + 1, ' ')).status, 413);

    limits.verifiers = 0;  // every verifier busy, and none comes free
    limits.verifierWaitMs = 50;
    clock += 61'000;
    // The new service works on the same store, so Ana is still registered, and the clock has moved
    // on so that her earlier attempts do not count. The error code tells this 429 from the one for
    // too many runs.
    a = service(limits).submitRun(ok);
    EXPECT_EQ(a.status, 429);
    EXPECT_EQ(body(a)["error"], "busy");
}

TEST_F(Service, BoardQueriesAreChecked) {
    server::Service& s = service();
    // Values out of range are refused, not clamped: top may be 100 but not 101, and n may not be
    // 26. An unknown key or an empty player is an error too, and board names are matched with
    // their case.
    struct Case {
        const char* board;
        std::map<std::string, std::string> query;
        int status;
    } cases[] = {
        {"level-1", {}, 200},
        {"survival", {{"top", "100"}}, 200},
        {"level-0", {}, 404},
        {"Level-1", {}, 404},
        {"level-1", {{"top", "101"}}, 400},
        {"level-1", {{"top", "-1"}}, 400},
        {"level-1", {{"top", "ten"}}, 400},
        {"level-1", {{"n", "26"}}, 400},
        {"level-1", {{"sort", "asc"}}, 400},
        {"level-1", {{"around", ""}}, 400},
    };
    for (const Case& c : cases) EXPECT_EQ(s.board(c.board, c.query).status, c.status) << c.board;
}

}  // namespace
