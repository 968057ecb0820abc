// The HUD of every client follows the match on loopback: a hit turns an arrow on the victim's
// screen towards the shooter and lights the shooter's hit marker; a kill adds a feed line on every
// client in that client's own side colours, with the nicknames shown as text only, counts on the
// scoreboard rows and marks a team-mate's plate dead; a fall shows the suicide icon.
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/hud/DamageMarker.h"
#include "game/controls/hud/KillBar.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/match/chat/ChatManager.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "tests/integration/MatchRoom.h"
#include "tests/integration/UdpProxy.h"

namespace kravix::test {
namespace {

// What one client's screen shows of the match. One process holds one full HUD (its updater is
// the process's only one): the first player has it; the others have their own feed and arrows.
struct Screen {
    Ref<KillBar> feed;
    Ref<Transform> arrows;
};

// Tests call StartMatch first: it fills `ps`, and the Entered hook then fills `hud` and `screens`,
// which the other helpers read. Most helpers take the viewing client as well as the player looked
// at, because each client holds its own copy of the soldiers and room entries.
class MatchHudTest : public MatchRoom, public ::testing::WithParamInterface<bool> {
  protected:
    // FillAndStart calls this for one player at a time. All four are already in `ps` by then, so
    // comparing with ps[0] reliably picks the client that gets the full HUD.
    void Entered(Player& p) override {
        Transform* canvas = UiFactory::CreateCanvas("Canvas")->transform();
        Screen s;
        if (&p == ps[0]) {
            hud = BuildCombatHud(canvas, *p.room().p_references);
            WireMatchHud(p.entry, hud, canvas);
            s = {hud.killBar, hud.damageParent};
        } else {
            s.feed = BuildKillFeed(canvas);
            // The feed built here has to be handed to the game mode by hand, as WireMatchHud runs
            // just for the first player.
            p.entry.game->killBar = s.feed;
            s.arrows = UiFactory::CreateRect("damageMarkers", canvas, {}, {})->transform();
        }
        // Each client has its own pool of effects and arrows, as on its own device.
        auto pool = std::make_shared<ObjectPooler>(*p.room().objPool);
        // The pool is a copy of the room's, set up under this client's arrow layer, so arrows
        // spawned for one client cannot turn up among another's children.
        pool->Init(s.arrows.get());
        p.room().objPool = pool;
        screens[&p] = s;
    }
    void StartMatch() { StartFour("hud", GetParam()); }
    // The soldier of `owner` as client `on` holds him: the owner's own soldier when both are the
    // same player, otherwise a remote copy. Null when `on` has no entry for him.
    static StatesManager* SoldierOf(Player& on, Player& owner) {
        auto p = on.room().GetPlayer(owner.actor());
        return p ? p->states.get() : nullptr;
    }
    // Requires `owner` to be in the room of `on`, because the lookup is dereferenced unchecked.
    // The reference points into the room's entry, so don't keep it past that player's removal.
    static PlayerContainer2& Entry(Player& on, Player& owner) {
        return *on.room().GetPlayer(owner.actor());
    }
    // Sides are read from the first client's room, whichever players are compared. A player counts
    // as being in his own team.
    bool Team(Player& a, Player& b) {
        return Entry(*ps[0], a).isGrimholde == Entry(*ps[0], b).isGrimholde;
    }
    Player* EnemyOf(Player& p) {
        for (Player* o : ps)
            if (!Team(*o, p)) return o;
        return nullptr;
    }
    // The test against `p` himself is needed here, since Team(p, p) is true; EnemyOf can do
    // without it for the same reason.
    Player* MateOf(Player& p) {
        for (Player* o : ps)
            if (o != &p && Team(*o, p)) return o;
        return nullptr;
    }
    // The side codes of the feed as `viewer` sees `who`.
    int Side(Player& viewer, Player& who) {
        // Identity comes first, because the viewer would otherwise pass as his own team-mate and
        // get 1. The codes are 2 for oneself, 1 for a mate and 0 for an enemy.
        if (&viewer == &who) return 2;
        return Team(viewer, who) ? 1 : 0;
    }
    // Takes the last active child as the newest line, so it depends on the feed keeping its lines
    // in order of arrival. Null when no line is showing.
    static killLine* Newest(const Screen& s) {
        Transform* feed = s.feed->transform();
        for (int i = feed->childCount() - 1; i >= 0; --i)
            if (feed->GetChild(i)->gameObject()->activeSelf())
                return feed->GetChild(i)->gameObject()->GetComponent<killLine>();
        return nullptr;
    }
    // Inactive markers are skipped, so an arrow that was switched off and kept for reuse doesn't
    // count as shown.
    static std::vector<DamageMarker*> Arrows(const Screen& s) {
        std::vector<DamageMarker*> shown;
        for (Transform* c : s.arrows->children())
            if (auto* m = c->gameObject()->GetComponent<DamageMarker>();
                m && c->gameObject()->activeSelf())
                shown.push_back(m);
        return shown;
    }
    static std::string Coloured(std::string_view name, int side) {
        return "<color=" + std::string(KillBar::TeamColour(side)) + ">" + std::string(name) +
               "</color>";
    }
    // Hits from `shooter` on `target` at the weapon's pace until the target is down everywhere.
    void KillWithHits(Player& shooter, Player& target) {
        // Health and armour are tracked in local copies, which ApplyDamage lowers as each hit goes
        // out. The loop can thus stop at the lethal hit without waiting for the network to report
        // it; the cap of 100 ends it if the damage never adds up.
        const auto& stats = SoldierOf(shooter, shooter)->w_manager.m_weapon->w_actual->stats;
        const float hit = BulletDamage(stats, 0, 5.0f, false);
        float health = SoldierOf(shooter, target)->health;
        float armour = SoldierOf(shooter, target)->brone;
        for (int sent = 0; health > 0.0f && sent < 100; ++sent) {
            ApplyDamage(health, armour, hit);
            shooter.entry.game->SendDamage(hit, shooter.actor(), kSlotMain, kKillBody,
                                           target.actor());
            RunFor(stats.fireRate);
        }
        // The last hits may still be travelling when the loop ends, so the death is awaited on all
        // the clients, the shooter's and the target's included.
        ASSERT_TRUE(RunUntil([&] {
            for (Player* p : ps)
                if (!SoldierOf(*p, target)->states.isDead) return false;
            return true;
        }));
    }

    // Belongs to ps[0] alone; the other clients are checked through `screens`.
    CombatHud hud;
    std::map<Player*, Screen> screens;
};

TEST_P(MatchHudTest, AHitPointsTheVictimsArrowAtTheShooterAndLightsTheShootersMarker) {
    StartMatch();
    Player& victim = *ps[0];
    Player* shooter = EnemyOf(victim);
    ASSERT_TRUE(shooter);
    // The victim faces +z; the shooter stands to his right.
    StatesManager* own = SoldierOf(victim, victim);
    // With no rotation his right is +x, which makes the offset of (6, 0, 0) below a shooter
    // exactly to his right.
    own->transform()->SetRotation(Quaternion::identity());
    const Vector3 at = own->transform()->position() + Vector3(6, 0, 0);
    SoldierOf(*shooter, *shooter)->transform()->SetPosition(at);
    // The move is made on the shooter's client and has to reach the victim's copy before the hit
    // is sent; otherwise the arrow could be aimed at the old position.
    ASSERT_TRUE(RunUntil([&] {
        return Vector3::Distance(SoldierOf(victim, *shooter)->transform()->position(), at) < 0.05f;
    }));
    const float hit = BulletDamage(
        SoldierOf(*shooter, *shooter)->w_manager.m_weapon->w_actual->stats, 0, 5.0f, false);
    shooter->entry.game->SendDamage(hit, shooter->actor(), kSlotMain, kKillBody, victim.actor());
    ASSERT_TRUE(RunUntil([&] {
        return !Arrows(screens[&victim]).empty() &&
               shooter->room().p_references->damage->value > 0.0f;
    })) << "an arrow on the victim's screen, the hit marker on the shooter's";
    const std::vector<DamageMarker*> arrows = Arrows(screens[&victim]);
    ASSERT_EQ(arrows.size(), 1u) << "one hit, one arrow";
    // Unturned the arrow sits below the centre; turned, it lies towards the shooter: the right.
    const Vector3 towards =
        arrows[0]->transform()->localRotation() * Vector3(0, -DamageMarker::kRadius, 0);
    // A quarter turn takes (0, -kRadius, 0) to (kRadius, 0, 0), whose normalized x is 1. The bound
    // of 0.95 leaves about 18 degrees of error either way.
    EXPECT_GT(towards.normalized().x, 0.95f) << towards.x << ", " << towards.y;
    for (Player* p : ps) {
        if (p == &victim) continue;
        EXPECT_TRUE(Arrows(screens[p]).empty()) << "an arrow only on the victim's screen";
        // The shooter is left out because his marker was lit by this very hit.
        if (p != shooter) {
            EXPECT_EQ(p->room().p_references->damage->value, 0.0f);
        }
    }
    // It lives two seconds.
    RunFor(DamageMarker::kLife + 0.5);
    EXPECT_TRUE(Arrows(screens[&victim]).empty());
}

TEST_P(MatchHudTest, AKillShowsOnEveryClientsFeedRowsAndPlates) {
    StartMatch();
    Player& shooter = *ps[0];
    Player* victim = EnemyOf(shooter);
    ASSERT_TRUE(victim);
    // Nicknames as they might arrive from the wire: formatting and a line break in them.
    const std::string rawKiller = "<color=#00ff00>Fox</color>";
    const std::string rawVictim = "Bear\n<b>big</b>";
    for (Player* p : ps) {
        // The names are set on every client's own copies, before the kill, because each client
        // writes its feed line from what it holds itself.
        SoldierOf(*p, shooter)->nikname = rawKiller;
        SoldierOf(*p, *victim)->nikname = rawVictim;
    }
    KillWithHits(shooter, *victim);
    const std::string killer = ChatManager::ClearTag(rawKiller);
    const std::string deather = ChatManager::ClearTag(rawVictim);
    // The expected names are checked first: if ClearTag let markup through, the comparisons below
    // could match with the formatting still in place.
    ASSERT_EQ(killer.find('<'), std::string::npos);
    ASSERT_EQ(deather.find('\n'), std::string::npos);
    for (Player* p : ps) {
        SCOPED_TRACE(p->actor());
        killLine* line = Newest(screens[p]);
        ASSERT_TRUE(line);
        // The colours depend on who is looking. The shooter sees killer 2 and victim 0, his mate 1
        // and 0, the victim 0 and 2, and the victim's mate 0 and 1.
        EXPECT_EQ(line->killer->text(), Coloured(killer, Side(*p, shooter)));
        EXPECT_EQ(line->deather->text(), Coloured(deather, Side(*p, *victim)));
        EXPECT_TRUE(line->weap->gameObject()->activeSelf()) << "the killer's weapon icon";
        EXPECT_FALSE(line->inHead->gameObject()->activeSelf()) << "a body kill";
        // Right to left from the edge, nothing overlapping: victim, weapon, killer.
        EXPECT_LT(line->weap->rectTransform()->anchoredPosition().x,
                  -line->deather->rectTransform()->size().x);
        // Further left means a smaller x. With a victim's name 80 wide, the weapon must lie below
        // -80 and the killer's name below the weapon's x.
        EXPECT_LT(line->killer->rectTransform()->anchoredPosition().x,
                  line->weap->rectTransform()->anchoredPosition().x);
        playerInfoTab* killerRow = Entry(*p, shooter).infoTab.get();
        playerInfoTab* victimRow = Entry(*p, *victim).infoTab.get();
        ASSERT_TRUE(killerRow && victimRow);
        // The text is kills, then deaths, so one kill reads "1 / 0" for the killer and "0 / 1" for
        // the victim.
        EXPECT_EQ(killerRow->killsText->text(), "1 / 0");
        EXPECT_EQ(victimRow->killsText->text(), "0 / 1");
        EXPECT_FLOAT_EQ(victimRow->nik->color.a, 0.5f) << "the victim's row greys";
        EXPECT_FLOAT_EQ(killerRow->nik->color.a, 1.0f);
        // The victim's client has no plate over its own soldier, so there is nothing to check
        // there.
        if (p == victim) continue;
        auto* plate = dynamic_cast<PlayerUI*>(SoldierOf(*p, *victim)->pUI.get());
        ASSERT_TRUE(plate);
        if (Team(*p, *victim)) {
            EXPECT_TRUE(Shown(plate->gameClassD->gameObject())) << "a mate's plate shows him dead";
            EXPECT_FALSE(Shown(plate->gameClass->gameObject()));
        } else {
            EXPECT_FALSE(Shown(plate->gameObject())) << "an enemy's plate stays hidden";
        }
    }
}

TEST_P(MatchHudTest, TheScoreboardHoldsEveryRowWithTheOwnTeamOnTheLeft) {
    StartMatch();
    Player& me = *ps[0];
    // Counts just the children that carry a playerInfoTab, so other elements in a column don't
    // disturb the number.
    auto rows = [](Transform* column) {
        int n = 0;
        for (Transform* c : column->children())
            n += c->gameObject()->GetComponent<playerInfoTab>() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(rows(hud.team1Rows.get()), 2);
    EXPECT_EQ(rows(hud.team2Rows.get()), 2);
    for (Player* p : ps)
        EXPECT_EQ(Entry(me, *p).infoTab->transform()->parent(),
                  (Entry(me, *p).isGrimholde ? hud.team2Rows : hud.team1Rows).get());
    // A side keeps its column, team2Rows for isGrimholde and team1Rows otherwise, while the
    // column's place on screen follows the viewer. If `me` is isGrimholde, team2Rows must
    // therefore be the one with negative x.
    Transform* own = (Entry(me, me).isGrimholde ? hud.team2Rows : hud.team1Rows).get();
    Transform* other = (Entry(me, me).isGrimholde ? hud.team1Rows : hud.team2Rows).get();
    EXPECT_LT(RectTransform::Of(own->gameObject())->anchoredPosition().x, 0.0f);
    EXPECT_GT(RectTransform::Of(other->gameObject())->anchoredPosition().x, 0.0f);
    for (const auto& e : me.room().all_players)
        if (e->netID != me.actor()) {
            EXPECT_EQ(e->states->pUI->transform()->parent(), hud.plates.get())
                << "plates on the HUD's plate layer";
        }
}

TEST_P(MatchHudTest, AFallShowsTheSuicideIconAndNoArrow) {
    StartMatch();
    Player& me = *ps[0];
    Player* faller = MateOf(me);
    ASSERT_TRUE(faller);
    // The faller is named as both the source and the target. The call is made once, so its 500
    // damage has to kill by itself.
    faller->entry.game->SendDamage(500.0f, faller->actor(), kSlotMain, kKillFall, faller->actor());
    ASSERT_TRUE(RunUntil([&] { return SoldierOf(me, *faller)->states.isDead; }));
    killLine* line = Newest(screens[&me]);
    ASSERT_TRUE(line);
    // The empty name still comes wrapped in colour tags, with side 1 because the faller is the
    // viewer's mate.
    EXPECT_EQ(line->killer->text(), Coloured("", 1)) << "a fall has no killer";
    EXPECT_TRUE(line->weap->gameObject()->activeSelf());
    EXPECT_EQ(line->weap->sprite, me.entry.game->suicideIcon);
    // Without this the comparison above would also hold if both sprites were unset.
    ASSERT_TRUE(me.entry.game->suicideIcon);
    EXPECT_TRUE(Arrows(screens[faller]).empty()) << "no arrow for a fall";
}

// Each test runs twice; the value reaches StartFour through GetParam, where true puts the relay
// between the clients and the server.
INSTANTIATE_TEST_SUITE_P(Links, MatchHudTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Lossy" : "Clean"; });

}  // namespace
}  // namespace kravix::test
