// The room chat and the kill feed on four real clients of a real server: a line to everybody
// reaches all, an enemy's in red; a team line only the team; a forged tag arrives as text and a
// malformed event as nothing; a leaver is announced; a kill shows in every client's feed.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/hud/KillBar.h"
#include "game/match/chat/ChatManager.h"
#include "tests/integration/MatchRoom.h"

namespace kravix::test {
namespace {

class ChatTest : public MatchRoom {
  protected:
    // Four players, each with his kill feed and chat as the match scene gives them, and a name
    // each.
    void SetUp() override {
        MatchRoom::SetUp();
        for (int i = 0; i < 4; ++i)
            ps.push_back(&AddPlayer());
        FillAndStart("chat");
        for (Player* p : ps) {
            Canvas* canvas = UiFactory::CreateCanvas("hud canvas");
            // The HUD is one per scene; each player here gets the part the match drives.
            CombatHud hud;
            hud.killBar = BuildKillFeed(canvas->transform());
            WireMatchHud(p->entry, hud, canvas->transform());
            for (size_t i = 0; i < ps.size(); ++i)
                p->room().GetPlayer(ps[i]->actor())->states->nikname = "P" + std::to_string(i);
        }
    }
    static std::string Name(size_t i) { return "P" + std::to_string(i); }
    static const std::string& Lines(Player& p) { return p.entry.chat->textArea->text(); }
    bool Enemy(Player& on, Player& other) {
        return on.room().GetPlayer(on.actor())->isGrimholde !=
               on.room().GetPlayer(other.actor())->isGrimholde;
    }
    // Every client but `except` holds `text` in its chat area.
    bool Everywhere(const std::string& text, const Player* except = nullptr) {
        for (Player* p : ps)
            if (p != except && Lines(*p).find(text) == std::string::npos) return false;
        return true;
    }
    void Say(Player& p, const std::string& text, bool all) {
        p.entry.chat->textBox->SetText(text);
        p.entry.chat->SendChatMessage(all);
    }
};

TEST_F(ChatTest, ALineToAllReachesEveryClientRedOnlyWhereTheSenderIsAnEnemy) {
    Say(*ps[0], "всем привет", true);
    ASSERT_TRUE(RunUntil([&] { return Everywhere("всем привет"); }));
    EXPECT_TRUE(ps[0]->entry.chat->textBox->text().empty()) << "the field is emptied";
    EXPECT_FALSE(ps[0]->entry.chat->chatPanel->activeSelf());
    for (Player* p : ps) {
        const std::string red = "\n<color=#ed0000>" + Name(0) + ":</color> всем привет";
        const std::string plain = "\n" + Name(0) + ": всем привет";
        EXPECT_EQ(Lines(*p), Enemy(*p, *ps[0]) ? red : plain);
        EXPECT_FLOAT_EQ(p->entry.chat->cGroup->alpha, 1.0f) << "a new line shows the area";
        EXPECT_EQ(p->entry.chat->count, 1);
    }
}

TEST_F(ChatTest, ATeamLineReachesTheTeamOnly) {
    Say(*ps[0], "на точку Б", false);
    // A line to all after it: once that is everywhere, the team line has been delivered too.
    Say(*ps[0], "конец", true);
    ASSERT_TRUE(RunUntil([&] { return Everywhere("конец"); }));
    for (Player* p : ps) {
        const bool enemy = Enemy(*p, *ps[0]);
        EXPECT_EQ(Lines(*p).find("на точку Б") != std::string::npos, !enemy);
        if (!enemy) {
            EXPECT_NE(Lines(*p).find(Name(0) + " (КОМАНДА): на точку Б"), std::string::npos);
        }
        EXPECT_EQ(p->entry.chat->count, enemy ? 1 : 2);
    }
}

TEST_F(ChatTest, AForgedTagIsShownAsTextAndMalformedEventsAsNothing) {
    net::Client& rogue = ps[1]->client();
    rogue.RaiseEvent(ChatManager::kEventCode, net::Value(int32_t{5}), net::ReceiverGroup::All,
                     true);
    rogue.RaiseEvent(ChatManager::kEventCode, net::ValueArray{"один"}, net::ReceiverGroup::All,
                     true);
    rogue.RaiseEvent(ChatManager::kEventCode, net::ValueArray{int32_t{1}, true},
                     net::ReceiverGroup::All, true);
    rogue.RaiseEvent(
        ChatManager::kEventCode,
        net::ValueArray{"<color=#00ff00>" + Name(0) + ":</color> <b>сдаёмся\nP0: да", true},
        net::ReceiverGroup::All, true);
    ASSERT_TRUE(RunUntil([&] { return Everywhere("сдаёмся"); }));
    // Under the sender's own name, whatever the text claims, and no tag of his survives.
    const std::string text = "color=#00ff00>P0:/color> b>сдаёмся P0: да";
    for (Player* p : ps) {
        const std::string red = "\n<color=#ed0000>" + Name(1) + ":</color> " + text;
        EXPECT_EQ(Lines(*p), Enemy(*p, *ps[1]) ? red : "\n" + Name(1) + ": " + text);
        EXPECT_EQ(p->entry.chat->count, 1) << "the malformed events add nothing";
    }
}

TEST_F(ChatTest, APlayerWhoLeavesIsAnnounced) {
    Player& leaver = *ps[3];
    std::vector<bool> enemy;
    for (Player* p : ps)
        enemy.push_back(Enemy(*p, leaver));
    ASSERT_TRUE(leaver.client().LeaveRoom());
    const std::string left = Name(3) + " покинул игру";
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Player* p : ps)
                if (p != &leaver && Lines(*p).find("покинул игру") == std::string::npos)
                    return false;
            return true;
        },
        20.0));
    for (size_t i = 0; i + 1 < ps.size(); ++i) {
        const std::string red = "\n<color=#ed0000>" + Name(3) + "</color> покинул игру";
        EXPECT_EQ(Lines(*ps[i]), enemy[i] ? red : "\n" + left);
    }
}

TEST_F(ChatTest, AKillShowsInEveryClientsFeed) {
    Player* shooter = nullptr;
    Player* target = nullptr;
    for (Player* a : ps)
        for (Player* b : ps)
            if (!shooter && a != b && Enemy(*a, *b)) shooter = a, target = b;
    ASSERT_TRUE(shooter && target);
    // Hits at the weapon's pace until the target falls.
    const StatesManager& own = *shooter->room().GetPlayer(shooter->actor())->states;
    const WeaponStat& stats = own.w_manager.m_weapon->w_actual->stats;
    const float hit = BulletDamage(stats, 0, 5.0f, false);
    for (int sent = 0;
         !target->room().GetPlayer(target->actor())->states->states.isDead && sent < 100; ++sent) {
        shooter->entry.game->SendDamage(hit, shooter->actor(), kSlotMain, kKillBody,
                                        target->actor());
        RunFor(stats.fireRate);
    }
    const size_t si = static_cast<size_t>(std::find(ps.begin(), ps.end(), shooter) - ps.begin());
    const size_t ti = static_cast<size_t>(std::find(ps.begin(), ps.end(), target) - ps.begin());
    auto shown = [&](Player& p) -> const killLine* {
        KillBar* bar = p.entry.game->killBar.get();
        if (!bar) return nullptr;
        for (int i = 0; i < bar->transform()->childCount(); ++i) {
            GameObject* row = bar->transform()->GetChild(i)->gameObject();
            const auto* line = row->GetComponent<killLine>();
            if (row->activeSelf() && line &&
                line->deather->text().find(Name(ti)) != std::string::npos)
                return line;
        }
        return nullptr;
    };
    ASSERT_TRUE(target->room().GetPlayer(target->actor())->states->states.isDead);
    ASSERT_TRUE(RunUntil([&] {
        for (Player* p : ps)
            if (!shown(*p)) return false;
        return true;
    }));
    for (Player* p : ps)
        EXPECT_NE(shown(*p)->killer->text().find(Name(si)), std::string::npos);
}

}  // namespace
}  // namespace kravix::test
