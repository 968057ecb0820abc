// The lobby against a real server: regions, the live room list, selection and room creation.
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/lobby/MapsSelected.h"
#include "game/match/lobby/MultiplayerLauncher.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerConnecter.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/profile/gameData.h"
#include "tests/integration/RoomHarness.h"

namespace kravix::test {
namespace {

// Drives one client's lobby screen against rooms that other clients open on the same server. A
// test calls OpenLobby first, since it fills the screen and the lobby player that the other
// helpers and checks read. Rooms are then opened through Host or QuickHost, and the launcher's
// list is followed with Lines and Line. Changes made by another client take time to arrive, so
// tests wait for them with RunUntil, while the effects of direct calls on the launcher are mostly
// checked at once.
class LobbyTest : public RoomHarness {
  protected:
    // The lobby screen of a player of its own, connected.
    MultiplayerLauncher* OpenLobby(const std::string& region = "") {
        Player& p = AddPlayer(region);
        lobbyPlayer = &p;
        screen = BuildLobby(p.net.get());
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // pointer. A failed connection is recorded here and the test still goes on with the
        // launcher.
        EXPECT_TRUE(RunUntil([&] { return p.client().IsConnectedAndReady(); }));
        return screen.launcher.get();
    }
    // A player in a room of his own making.
    Player& Host(const std::string& name, uint8_t size, uint8_t map = 0) {
        Player& p = AddPlayer();
        EXPECT_TRUE(Connect({&p}));
        Choose(name, true, size, map);
        Enter(p);
        EXPECT_TRUE(RunUntil([&] { return p.client().InRoom(); }));
        return p;
    }
    Player& QuickHost(uint8_t size, uint8_t map = 0) {
        Player& p = AddPlayer();
        EXPECT_TRUE(Connect({&p}));
        Choose("", false, size, map);
        Enter(p);
        EXPECT_TRUE(RunUntil([&] { return p.client().InRoom(); }));
        return p;
    }
    // Waits for exactly n lines, so a surplus line fails it just as a missing one does.
    bool Lines(size_t n) {
        return RunUntil([&] { return screen.launcher->roomItems.size() == n; });
    }
    // Looks the name up with find, because operator[] would add an empty entry and upset the count
    // that Lines waits for. Gives null when no line has that name; fetch the line again after the
    // list has changed.
    RoomItem* Line(const std::string& name) {
        auto it = screen.launcher->roomItems.find(name);
        return it == screen.launcher->roomItems.end() ? nullptr : it->second.get();
    }

    // Null until OpenLobby has run.
    Player* lobbyPlayer = nullptr;
    LobbyScreen screen;
};

TEST_F(LobbyTest, ConnectedTheLobbyShowsTheRegionTheOnlineCountAndTheMaps) {
    MultiplayerLauncher* l = OpenLobby();
    RunFor(0.1);
    EXPECT_FALSE(Shown(l->loadingIndicator.get()));
    EXPECT_TRUE(Shown(l->mapList.get()));
    EXPECT_TRUE(Shown(l->regionBox.get()));
    EXPECT_EQ(l->regionText->text(), "Регион: " + lobbyPlayer->client().CurrentRegion());
    // rfind with position 0 can match only at the very start, which makes this a prefix check. The
    // number after the prefix is left open.
    EXPECT_EQ(l->onlineCount->text().rfind("Онлайн: ", 0), 0u);
    EXPECT_EQ(l->fastGame->color, Color(1.0f, 68.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(l->mapPanel->sizeDelta, Vector2(1000, 364));
    EXPECT_FALSE(Shown(l->errorPanel.get()));
    // A server that cannot read the shared room registry says so; the note goes when it can.
    ASSERT_NE(l->listUnavailable.get(), nullptr);
    EXPECT_FALSE(l->listUnavailable->gameObject()->activeSelf());
    // The notice is raised by hand, so the note can be tested in both directions without a failing
    // server.
    l->OnRoomListAvailability(false);
    EXPECT_TRUE(l->listUnavailable->gameObject()->activeSelf());
    l->OnRoomListAvailability(true);
    EXPECT_FALSE(l->listUnavailable->gameObject()->activeSelf());
}

TEST_F(LobbyTest, TheFixedRegionPicksItsDropdownLineAndUnknownOnesPickTheFirst) {
    MultiplayerLauncher* l = OpenLobby();
    struct Case {
        const char* region;
        int index;
    };
    const Case cases[] = {{"", 0}, {"eu", 4}, {"usw", 13}, {"mars", 0}, {"EU", 0}, {"asia", 1}};
    for (const Case& c : cases) {
        lobbyPlayer->client().SetFixedRegion(c.region);
        l->SetRegDrop();
        EXPECT_EQ(l->regionDrop->value(), c.index) << c.region;
    }
    EXPECT_EQ(MultiplayerLauncher::reg(0), "");
    EXPECT_EQ(MultiplayerLauncher::reg(7), "ru");
    // Indices on both sides of the list are asked for: 14 is one past the line that "usw" picks,
    // and -1 lies before the first.
    EXPECT_EQ(MultiplayerLauncher::reg(14), "");
    EXPECT_EQ(MultiplayerLauncher::reg(-1), "");
}

TEST_F(LobbyTest, AQuickPlayRoomIsListedLastAndCannotBeChosen) {
    MultiplayerLauncher* l = OpenLobby();
    // Opened before the two named rooms, so its place at the end of the list cannot come from the
    // order of creation.
    QuickHost(4);
    Host("alpha", 4);
    Host("beta", 6, 2);
    l->RoomListActivate();
    ASSERT_TRUE(Lines(3));
    Transform* content = l->roomContent->transform();
    ASSERT_EQ(content->childCount(), 3);
    // Taken by its position, the third of three children, because the test has no name of its own
    // for this room.
    auto* last = content->GetChild(2)->gameObject()->GetComponent<RoomItem>();
    EXPECT_EQ(last->roomName->text(), "БЫСТРАЯ ИГРА");
    EXPECT_FALSE(last->canEnter);
    EXPECT_EQ(l->roomContent->sizeDelta.y, 3 * kRoomLineHeight);
    RoomItem* beta = Line("beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->modeName->text(), "ПОДРЫВ");
    EXPECT_EQ(beta->view->text(), "ЛЮБОЙ");
    // The host himself is the one player, and 6 is the size given to Host.
    EXPECT_EQ(beta->players->text(), "1/6");
    EXPECT_TRUE(beta->canEnter);

    beta->Click();
    EXPECT_EQ(l->oldRoomName, "beta");
    EXPECT_TRUE(Shown(l->connectBut.get()));
    EXPECT_EQ(MultiplayerRoomData::roomName, "beta");
    EXPECT_EQ(MultiplayerRoomData::maxPlayers, 6);
    EXPECT_EQ(MultiplayerRoomData::mapCode, 2);
    EXPECT_FALSE(MultiplayerRoomData::createRoom);
    // Clicked while beta is chosen, so there is a highlight to clear and a stored choice that a
    // wrong click would overwrite.
    last->Click();
    EXPECT_EQ(beta->gameObject()->GetComponent<Image>()->color.a, 0.0f)
        << "only the old highlight goes";
    EXPECT_EQ(MultiplayerRoomData::roomName, "beta") << "the quick-play line selects nothing";
}

TEST_F(LobbyTest, TheJoinButtonHidesWhenTheChosenRoomClosesOrGoes) {
    MultiplayerLauncher* l = OpenLobby();
    Player& alpha = Host("alpha", 4);
    Player& beta = Host("beta", 4);
    l->RoomListActivate();
    ASSERT_TRUE(Lines(2));
    Line("alpha")->Click();
    ASSERT_TRUE(Shown(l->connectBut.get()));
    // A closed room keeps its line but can no longer be entered. A room whose only player leaves,
    // as beta's does below, loses both its line and its cache entry.
    alpha.client().SetRoomOpen(false);
    ASSERT_TRUE(RunUntil([&] { return !Shown(l->connectBut.get()); }));
    EXPECT_EQ(l->oldRoomName, "") << "closing forgets the choice";
    EXPECT_FALSE(Line("alpha")->canEnter);
    EXPECT_EQ(Line("alpha")->playMode->sprite, l->playMode[1]);

    // The button has to be showing again before beta goes; otherwise the next wait would be met at
    // once by the hiding that alpha caused.
    Line("beta")->Click();
    ASSERT_TRUE(Shown(l->connectBut.get()));
    beta.entry.connecter->ExitRoom();
    ASSERT_TRUE(RunUntil([&] { return !Shown(l->connectBut.get()); }));
    // Checked without another wait, so the line and the cache entry must be gone by the time the
    // button hides.
    EXPECT_EQ(Line("beta"), nullptr);
    EXPECT_FALSE(l->cachedRoomList.contains("beta"));
}

TEST_F(LobbyTest, ReopenedTheListIsRebuiltAndTheCacheStillRefusesItsNames) {
    MultiplayerLauncher* l = OpenLobby();
    Host("alpha", 2);
    Player& full = Host("full", 2);
    Player& guest = AddPlayer();
    ASSERT_TRUE(Connect({&guest}));
    // Joins the room that Host made instead of creating one; host and guest together fill its two
    // places.
    Choose("full", false, 2, 0);
    Enter(guest);
    ASSERT_TRUE(RunUntil([&] { return guest.client().InRoom(); }));
    (void)full;
    l->RoomListActivate();
    ASSERT_TRUE(Lines(2));
    // Two lines can be there before the guest is counted, so the player count needs a wait of its
    // own. The lookup is tested for null first because the condition runs repeatedly while the
    // list may change.
    ASSERT_TRUE(RunUntil([&] { return Line("full") && Line("full")->players->text() == "2/2"; }));

    l->FastGameActivate();
    // Gives the client time to leave the server's lobby, so that opening the list again really
    // starts afresh.
    RunFor(0.2);
    EXPECT_FALSE(lobbyPlayer->client().InLobby());
    l->RoomListActivate();
    // No frame runs between the call and this check, so RoomListActivate must clear the lines
    // itself and not leave it to a later update.
    EXPECT_TRUE(l->roomItems.empty()) << "every line goes at once";
    EXPECT_EQ(l->cachedRoomList.size(), 2u) << "the cache stays";
    // A name of the cache is refused while the lines are rebuilt, a full room's too.
    l->CreateRoomPanelActivate();
    // The map is checked before the name, so without this choice the error would be about the map.
    l->MapSelect(0);
    l->roomNameField->SetText("full");
    l->CreateRoom();
    EXPECT_EQ(l->errorText->text(), "Комната с таким названием уже существует!");
    EXPECT_TRUE(Shown(l->errorText->gameObject()));
    EXPECT_FALSE(l->clikTrue);
    ASSERT_TRUE(Lines(2)) << "the next update lists them again";
}

TEST_F(LobbyTest, RoomCreationChecksTheMapTheNameAndTheListInThatOrder) {
    MultiplayerLauncher* l = OpenLobby();
    Host("taken", 4);
    l->RoomListActivate();
    ASSERT_TRUE(Lines(1));
    // Set before the panel opens, because opening it fills the name field with the player's
    // nickname.
    gameData::nikname = "Ivan";
    l->CreateRoomPanelActivate();
    EXPECT_EQ(l->roomNameField->text(), "Комната игрока Ivan");
    // Each CreateRoom call here gets one check further than the last: no map, then an empty name,
    // then a taken name, and finally a request that is accepted.
    l->CreateRoom();
    EXPECT_EQ(l->errorText->text(), "Выберите карту");
    l->MapSelect(1);
    EXPECT_FALSE(Shown(l->errorText->gameObject()));
    EXPECT_TRUE(Shown(l->frame->gameObject()));
    l->roomNameField->SetText("");
    l->CreateRoom();
    EXPECT_EQ(l->errorText->text(), "Введите название комнаты");
    l->roomNameField->SetText("taken");
    l->CreateRoom();
    EXPECT_EQ(l->errorText->text(), "Комната с таким названием уже существует!");
    l->roomNameField->SetText("new room");
    l->viewPersonDrop->SetValue(2);
    l->CreateRoom();
    EXPECT_TRUE(l->clikTrue);
    EXPECT_TRUE(MultiplayerRoomData::createRoom);
    EXPECT_EQ(MultiplayerRoomData::roomName, "new room");
    EXPECT_EQ(MultiplayerRoomData::mapCode, 1);
    EXPECT_EQ(MultiplayerRoomData::viewPerson, 2);
    // The player limit is the number written in the chosen option, not the option's index.
    EXPECT_EQ(MultiplayerRoomData::maxPlayers,
              std::stoi(l->maxPlayersDrop->options[l->maxPlayersDrop->value()].text));
    EXPECT_FALSE(Shown(l->fastGame->gameObject()));
}

TEST_F(LobbyTest, EnglishTextsFollowTheProfileFlag) {
    // Set before the lobby is built, so that the texts made while it connects are English too.
    gameData::local = 1;
    MultiplayerLauncher* l = OpenLobby();
    QuickHost(4);
    l->RoomListActivate();
    ASSERT_TRUE(Lines(1));
    EXPECT_EQ(l->roomItems.begin()->second->roomName->text(), "QUICK PLAY");
    EXPECT_EQ(l->roomItems.begin()->second->modeName->text(), "TEAM DEATHMATCH");
    EXPECT_EQ(l->regionText->text().rfind("Region: ", 0), 0u);
    l->CreateRoomPanelActivate();
    l->CreateRoom();
    EXPECT_EQ(l->errorText->text(), "Select a map");
    screen.maps->Sel(0);
    const std::shared_ptr<Map> map = LoadMap(0);
    EXPECT_EQ(screen.maps->mainT->text(), map->mapName + "\nDestroy the enemy squad");
    EXPECT_EQ(screen.maps->tt->text().rfind("Team deathmatch\n", 0), 0u);
    // " min." is five characters long. The text must have at least that many, since a smaller size
    // would wrap around in the subtraction and make substr throw.
    EXPECT_EQ(screen.maps->tt->text().substr(screen.maps->tt->text().size() - 5), " min.");
}

TEST_F(LobbyTest, AfterARegionChangeADisconnectionReconnectsSilently) {
    MultiplayerLauncher* l = OpenLobby();
    l->RegionChange(4);
    EXPECT_TRUE(l->regCode);
    // Being ready is not enough, as the old connection may still report it; the region must have
    // changed as well.
    ASSERT_TRUE(RunUntil([&] {
        return lobbyPlayer->client().IsConnectedAndReady() &&
               lobbyPlayer->client().CurrentRegion() == "eu";
    }));
    EXPECT_EQ(l->regionText->text(), "Регион: eu");
    EXPECT_EQ(l->regionDrop->value(), 4);
    lobbyPlayer->client().Disconnect();
    // Lets the disconnection be handled before the wait for a ready connection begins.
    RunFor(0.05);
    ASSERT_TRUE(RunUntil([&] { return lobbyPlayer->client().IsConnectedAndReady(); }));
    EXPECT_FALSE(Shown(l->errorPanel.get())) << "no error panel after a region change";
    EXPECT_TRUE(Shown(l->mapList.get()));
}

TEST_F(LobbyTest, WithoutARegionChangeADisconnectionShowsTheError) {
    MultiplayerLauncher* l = OpenLobby();
    lobbyPlayer->client().Disconnect();
    ASSERT_TRUE(RunUntil([&] { return Shown(l->errorPanel.get()); }));
    EXPECT_EQ(l->errorPanelText->text(), "Ошибка подключения");
    EXPECT_FALSE(Shown(l->mapList.get()));
    EXPECT_FALSE(Shown(l->fastGame->gameObject()));
    // Restart has to bring the lobby back from the error: the map list returns and the panel goes.
    l->Restart();
    ASSERT_TRUE(RunUntil([&] { return Shown(l->mapList.get()); }));
    EXPECT_FALSE(Shown(l->errorPanel.get()));
}

TEST_F(LobbyTest, AChosenMapIsDescribedAndBecomesTheQuickPlayChoice) {
    MultiplayerLauncher* l = OpenLobby();
    (void)l;
    MapsSelected* m = screen.maps.get();
    m->Sel(2);
    EXPECT_TRUE(Shown(m->pan.get()));
    EXPECT_TRUE(Shown(m->frame->gameObject()));
    const std::shared_ptr<Map> map = LoadMap(2);
    EXPECT_EQ(m->mainT->text(), map->mapName + "\nВзорвите стратегически важный объект врага");
    // Built from the loaded map, so the test follows changes to the map's data; the round time is
    // divided by 60 to give minutes.
    EXPECT_EQ(m->tt->text(), "Подрыв\n" + std::to_string(map->maxPlayers) + "\n" +
                                 std::to_string(map->maxRounds) + "\n" +
                                 std::to_string(map->roundTime / 60) + " мин.");
    EXPECT_EQ(MultiplayerRoomData::mapCode, 2);
    EXPECT_EQ(MultiplayerRoomData::roomName, "");
    EXPECT_FALSE(MultiplayerRoomData::createRoom);
    // Commits map 2. Choosing map 0 afterwards must leave the stored code alone, and the two
    // differ, so an overwrite would show.
    m->SearchClick();
    m->Sel(0);
    EXPECT_EQ(MultiplayerRoomData::mapCode, 2) << "once committed the choice stays";
}

}  // namespace
}  // namespace kravix::test
