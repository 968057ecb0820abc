// The version check: once a run, on a worker thread, the update panel only for a newer version.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "game/match/scenes/SessionManager.h"
#include "game/menus/main.h"
#include "services/web/HttpGet.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/services/web/LoopbackHttp.h"

namespace kravix {
namespace {

class VersionCheckTest : public MenuTest {
  protected:
    static main* Menu() {
        GameObject* go = GameObject::Find("main");
        return go ? go->GetComponent<main>() : nullptr;
    }
    // Frames until the menu's request is answered (at most five seconds of real time).
    static void Settle() {
        // Frames run on simulated time but the answer comes from another thread in real time,
        // hence the 10 ms sleep per round. A timeout is not reported here; the callers notice it
        // through their own checks.
        for (int i = 0; i < 500; ++i) {
            Frames(1, kFrame);
            main* m = Menu();
            if (m && !m->versionRequest()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Leaves the menu time to act on the answer before a test looks at the panel.
        Frames(2, kFrame);
    }
};

TEST(VersionRuleTest, AnAnswerAboveTenTimesTheVersionAsksForAnUpdate) {
    // The version is scaled by ten and the answer must be strictly greater: "1.5" gives 15, so 16
    // asks for an update and 15 does not. A version that is no number never asks.
    EXPECT_TRUE(NeedsUpdate("1.5", 16));
    EXPECT_FALSE(NeedsUpdate("1.5", 15));
    EXPECT_FALSE(NeedsUpdate("1.5", 14));
    EXPECT_TRUE(NeedsUpdate("0.1", 2));
    EXPECT_FALSE(NeedsUpdate("beta", 100));
    EXPECT_FALSE(NeedsUpdate("", 100));
    // Whitespace around the number is accepted, but the rest must be a whole decimal number that
    // fits: trailing letters, fractions, hex and overflow give no answer.
    EXPECT_EQ(ParseVersionAnswer("16"), 16);
    EXPECT_EQ(ParseVersionAnswer(" 16\r\n"), 16);
    for (const char* bad : {"abc", "", "16a", "1.6", "0x10", "99999999999999999999"})
        EXPECT_FALSE(ParseVersionAnswer(bad)) << bad;
}

TEST(VersionRuleTest, TheFlagBeatsTheEnvironmentWhichBeatsTheBuild) {
    ClearVersionUrl();
    // The variable may be set in the shell that runs the tests, which would hide the built-in
    // value.
    unsetenv("KRAVIX_VERSION_URL");
    EXPECT_EQ(VersionUrl(), KRAVIX_VERSION_URL);
    setenv("KRAVIX_VERSION_URL", "http://127.0.0.1:1/env", 1);
    EXPECT_EQ(VersionUrl(), "http://127.0.0.1:1/env");
    SetVersionUrl("http://127.0.0.1:1/flag");
    EXPECT_EQ(VersionUrl(), "http://127.0.0.1:1/flag");
    // An empty flag is still a flag and beats the variable, which is set at this point.
    // MenuTest::SetUp relies on this to keep the menu from asking anyone; only ClearVersionUrl
    // gives the choice back.
    SetVersionUrl("");
    EXPECT_EQ(VersionUrl(), "");
    ClearVersionUrl();
    unsetenv("KRAVIX_VERSION_URL");
}

TEST_F(VersionCheckTest, OnlyANewerVersionShowsTheUpdatePanel) {
    using Mode = LoopbackHttp::Mode;
    const struct {
        const char* what;
        Mode mode;
        int status;
        const char* body;
        bool panel;
    } cases[] = {{"16", Mode::Answer, 200, "16", true},
                 {"15", Mode::Answer, 200, "15", false},
                 {"500", Mode::Answer, 500, "16", false},
                 {"abc", Mode::Answer, 200, "abc", false},
                 {"nothing", Mode::Close, 0, "", false}};
    // Every row is a run of its own, because the menu asks once a run and each row's new server
    // expects exactly one request. The row with status 500 carries a newer version in its body and
    // must still be ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        LoadProfile(true);
        gameData::nikname = "Volk";
        LoopbackHttp server(c.mode, c.status, c.body);
        // The address has to be in place before the menu opens, as opening it sends the request.
        SetVersionUrl(server.url());
        Open("main");
        main* m = Menu();
        ASSERT_NE(m, nullptr);
        Settle();
        EXPECT_EQ(server.requests(), 1);
        EXPECT_EQ(m->updatePanel->activeSelf(), c.panel);
    }
}

TEST_F(VersionCheckTest, TheNewsWaitsUntilTheFirstNicknameIsChosen) {
    LoopbackHttp server(LoopbackHttp::Mode::Answer, 200, "16");
    SetVersionUrl(server.url());
    Open("main");
    main* m = Menu();
    ASSERT_TRUE(m->nikEd->activeSelf());
    Settle();
    // Proves that the request was made, so the hidden panel below is due to the missing nickname
    // and not to a missing answer.
    ASSERT_EQ(server.requests(), 1);
    Frames(10, kFrame);
    EXPECT_FALSE(m->updatePanel->activeSelf());
    m->nikinp->SetText("Volk");
    m->nikChange();
    Frames(2, kFrame);
    EXPECT_TRUE(m->updatePanel->activeSelf());
}

TEST_F(VersionCheckTest, ASecondVisitToTheMenuAsksNoMore) {
    LoopbackHttp server(LoopbackHttp::Mode::Answer, 200, "16");
    SetVersionUrl(server.url());
    LoadProfile();
    gameData::nikname = "Volk";
    Open("main");
    Settle();
    ASSERT_EQ(server.requests(), 1);
    ASSERT_TRUE(Menu()->updatePanel->activeSelf());
    Click("about");
    ASSERT_TRUE(Reach("about"));
    Click("back");
    ASSERT_TRUE(Reach("main"));
    Settle();
    EXPECT_EQ(server.requests(), 1);
    // The server would still answer 16, but the news belongs to the visit that asked for it.
    EXPECT_FALSE(Menu()->updatePanel->activeSelf());
}

TEST_F(VersionCheckTest, ASilentServerNeverHoldsAFrame) {
    LoopbackHttp server(LoopbackHttp::Mode::Silent);
    SetVersionUrl(server.url());
    Open("main");
    // Without a request under way the timing loop would prove nothing.
    ASSERT_TRUE(Menu()->versionRequest());
    for (int i = 0; i < 30; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Frames(1, kFrame);
        // Half a second of real time is far more than a frame needs, so only a frame that waits
        // for the server goes over it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }
    EXPECT_FALSE(Menu()->updatePanel->activeSelf());
}

}  // namespace
}  // namespace kravix
