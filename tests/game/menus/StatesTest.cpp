// The statistics screen: the rank, its bar and pictures, the boxes opened and the career lines.
#include <fstream>

#include "engine/ui/RectTransform.h"
#include "game/common/MenuSprites.h"
#include "game/menus/states.h"
#include "game/profile/xpChecker.h"
#include "tests/game/menus/MenuFixture.h"

namespace kravix {
namespace {

class StatesTest : public MenuTest {
  protected:
    static states* Screen() {
        GameObject* go = GameObject::Find("states");
        return go ? go->GetComponent<states>() : nullptr;
    }
};

// Each row starts at xp, gains add and expects the rank card that follows. 2900 + 1000 = 3900 lies
// halfway between 2900 and 4900, so half of the 720 wide bar shows: 360. The last row passes
// 23046000, the start of the last rank, which has no next threshold, so the bar and the next
// rank's picture are hidden.
TEST_F(StatesTest, TheRankCardFollowsTheExperience) {
    const struct {
        int32_t xp, add;
        int32_t rank;
        const char* now;
        const char* next;
        float bar;  // -1: hidden
    } cases[] = {
        {0, 119, 1, "0", "120", 119.0f / 120.0f * 720.0f},
        {0, 120, 2, "120", "620", 0.0f},
        {2900, 1000, 5, "2900", "4900", 360.0f},
        {22477800, 600000, 90, "23046000", "", -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xp + c.add);
        Engine::Reset();
        // The reload must be forced: profileRead is still true from the row before, and a plain
        // LoadProfile would keep that row's rank.
        LoadProfile(true);
        gameData::xp = c.xp;
        // Raises the rank along with the experience. Open calls LoadProfile again, but that
        // returns early, so these values reach the screen.
        xpChecker::checkXP(c.add);
        ASSERT_EQ(gameData::rank, c.rank);
        Open("states");
        states* s = Screen();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->rankN->text(), std::to_string(c.rank));
        EXPECT_EQ(s->rankP[0]->text(), c.now);
        EXPECT_EQ(s->rankP[1]->text(), c.next);
        EXPECT_EQ(s->rankI[0]->sprite, RankSprite(c.rank));
        EXPECT_EQ(s->rankI[0]->rectTransform()->sizeDelta, Vector2(64, 64));
        if (c.bar < 0) {
            EXPECT_FALSE(s->rankLine->gameObject()->activeSelf());
            EXPECT_FALSE(s->rankI[1]->gameObject()->activeSelf());
        } else {
            EXPECT_TRUE(s->rankLine->gameObject()->activeSelf());
            EXPECT_NEAR(s->rankLine->rectTransform()->sizeDelta.x, c.bar, 0.01f);
            EXPECT_FLOAT_EQ(s->rankLine->rectTransform()->sizeDelta.y, 10.0f);
            EXPECT_EQ(s->rankI[1]->sprite, RankSprite(c.rank + 1));
        }
    }
}

TEST_F(StatesTest, ARankThatDisagreesWithTheExperienceStillDrawsABarInItsFrame) {
    // The width is clamped to 0..720. 100 is below the 2900 where rank 5 starts, and 9000000 is
    // far past its end. Rank 0 is measured like rank 1, 60 / 120 * 720 = 360, and a rank past the
    // last gives a full bar.
    EXPECT_FLOAT_EQ(RankBarWidth(5, 100), 0.0f);
    EXPECT_FLOAT_EQ(RankBarWidth(5, 9000000), 720.0f);
    EXPECT_FLOAT_EQ(RankBarWidth(0, 60), 360.0f);
    EXPECT_FLOAT_EQ(RankBarWidth(95, 23046000), 720.0f);
}

TEST_F(StatesTest, TheKillRatioHasTwoDigitsInTheDeviceCulture) {
    const struct {
        int32_t kills, deaths;
        const char* ru;
        const char* en;
    } cases[] = {{10, 0, "10,00", "10.00"}, {7, 2, "3,50", "3.50"}, {0, 0, "0,00", "0.00"}};
    for (const auto& c : cases) {
        CareerStats s;
        s.killsAll = c.kills;
        s.death = c.deaths;
        // Cuts out the column's second line, the ratio: in "1/0\n3,50\n7" it starts at index 4 and
        // ends before the next line break. With no deaths the ratio equals the kills.
        auto second = [](const std::string& column) {
            const size_t a = column.find('\n') + 1;
            return column.substr(a, column.find('\n', a) - a);
        };
        EXPECT_EQ(second(StatsColumn(s, Culture::Russian)), c.ru);
        EXPECT_EQ(second(StatsColumn(s, Culture::English)), c.en);
    }
}

TEST_F(StatesTest, TheScreenShowsTheBoxesOpenedAndTwelveCareerLines) {
    LoadProfile();
    pugi::xml_document boxes;
    auto root = boxes.append_child("boxes");
    for (int n : {3, 4}) {
        auto box = root.append_child("box");
        box.append_attribute("id") = n;
        box.append_child("bonus").text() = "0";
        box.append_child("count").text() = n;
    }
    // Replaces the empty boxes file that LoadProfile created. The screen shows the sum of the
    // counts, 3 + 4 = 7.
    ASSERT_TRUE(DataSaver::saveXmlFile("kravix", boxes));
    MatchStats m;
    m.kills = 7;
    m.death = 2;
    m.killsInHead = 3;
    m.won = true;
    ASSERT_TRUE(AddMatchToStats(m));
    Open("states");
    states* s = Screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->statsText[0]->text(), "7");
    // Deaths have no line of their own here: the 2 shows only in 7 / 2 = 3,50, with a comma
    // because SetUp chose a Russian device.
    EXPECT_EQ(s->statsText[1]->text(), "1/0\n3,50\n7\n3\n0\n0\n0\n0\n0\n0\n0\n0");
    EXPECT_EQ(StatCaptions().size(), 12u);
}

TEST_F(StatesTest, AnUnreadableBoxesFileShowsTheErrorPanel) {
    LoadProfile();
    // Damaged only after the profile was read; Open does not read it again, so the screen itself
    // is the first to meet the bad file.
    std::ofstream(folder / "kravix.xml", std::ios::binary | std::ios::trunc) << "garbage";
    Open("states");
    GameObject* panel = GameObject::Find("errorPanel");
    ASSERT_NE(panel, nullptr);
    // What appears and disappears is the panel's first child, so its flag is checked and not the
    // panel's own.
    EXPECT_TRUE(panel->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(Screen()->statsText[1]->text(), "");
    // Its way out.
    Click("ok");
    EXPECT_FALSE(panel->transform()->GetChild(0)->gameObject()->activeSelf());
}

}  // namespace
}  // namespace kravix
