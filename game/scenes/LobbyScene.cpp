/*
 * Builds the lobby: quick play with a choice of map, the room list, room creation, and the panels
 * for loading and errors. MultiplayerLauncher runs the screen and gets its widgets through fields,
 * while MapsSelected handles the quick play maps. The launcher's object stays inactive until the
 * screen is complete, because waking it starts work that uses those fields. Missing lobby data
 * does not stop the build: fallback choices are used and the error panel is shown. The returned
 * LobbyScreen gathers the controllers and buttons for the caller.
 */
#include "game/scenes/LobbyScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFactory.h"
#include "game/controls/touch/IconPainter.h"
#include "game/match/lobby/LobbyData.h"
#include "game/match/lobby/LobbySprites.h"
#include "game/match/lobby/LobbyTexts.h"
#include "game/match/lobby/MapsSelected.h"
#include "game/match/lobby/MultiplayerLauncher.h"
#include "game/match/maps/Map.h"
#include "game/match/scenes/SessionManager.h"
#include "game/match/scenes/loading.h"
#include "game/profile/gameData.h"
#include "game/scenes/GameScenes.h"

namespace kravix {
namespace {

const Color kOrange(1.0f, 68.0f / 255.0f, 0.0f, 1.0f);
const Color kButton(0.16f, 0.17f, 0.2f, 0.92f);

Image* Panel(const char* name, Transform* parent, Vector2 at, Vector2 size) {
    return UiFactory::CreateImage(name, parent, at, size, LobbyPanel());
}

Text* Label(const char* name, Transform* parent, Vector2 at, Vector2 size, std::string_view ru,
            std::string_view en, int fontSize = 28, TextAnchor align = TextAnchor::MiddleCenter) {
    // Lang picks the string while the screen is being built, so a later change of language does
    // not reach these texts.
    return UiFactory::CreateText(name, parent, at, size, Lang(ru, en), fontSize, align);
}

Button* Action(const char* name, Transform* parent, Vector2 at, Vector2 size, std::string_view ru,
               std::string_view en, bool primary = false) {
    Button* b = UiFactory::CreateButton(name, parent, at, size, Lang(ru, en));
    // Image and label are both looked up and may be absent; in that case the button is returned
    // with its default look. The label is expected as the first child.
    if (auto* img = b->gameObject()->GetComponent<Image>())
        img->color = primary ? kOrange : kButton;
    if (Transform* t = b->transform(); t->childCount() > 0)
        if (auto* label = t->GetChild(0)->gameObject()->GetComponent<Text>()) {
            label->fontSize = 28;
            label->color = Color::white();
        }
    return b;
}

// Dropdowns and fields in the lobby's dark style.
void Style(Dropdown* d) {
    if (auto* img = d->gameObject()->GetComponent<Image>()) img->color = kButton;
    if (Text* t = d->captionText.get()) t->color = Color::white();
    d->style.textColor = Color::white();
}

void Style(InputField* f) {
    if (auto* img = f->gameObject()->GetComponent<Image>()) img->color = kButton;
    if (auto* t = f->textComponent.get()) t->color = Color::white();
    f->caretColor = Color::white();
}

// Pins an element to the top edge of the screen, `y` below it.
void PinTop(RectTransform* rt, float x, float y) {
    // Both anchors are at the middle of the top edge, so x counts from the centre and y must be
    // negative to move down: -56 puts the pivot 56 below the edge on a screen of any height.
    rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
    rt->SetAnchoredPosition({x, y});
}

std::shared_ptr<Sprite> FrameSprite(Vector2 size) {
    // The picture is drawn at one pixel per layout unit, so the outline is not stretched when the
    // image has the same size. The shape is pulled in by 4 from the edges to leave room for the
    // line.
    IconPainter p(static_cast<int>(size.x), static_cast<int>(size.y));
    const Vector2 half = size * 0.5f;
    p.Fill(shapes::Outline(shapes::Box(half, half - Vector2(4, 4), 10), 5), kOrange);
    return p.ToSprite();
}

template <class F>
void OnClick(Button* b, F&& f) {
    b->onClick.AddListener(std::forward<F>(f));
}

// A map button: its minimap and name.
Button* MapButton(Transform* parent, Vector2 at, Vector2 size, const Map& map) {
    Button* b = UiFactory::CreateButton("map " + std::to_string(map.mapCode), parent, at, size, "");
    if (auto* img = b->gameObject()->GetComponent<Image>()) img->color = kButton;
    Transform* t = b->transform();
    // The button comes with a text label of its own, which is removed because the minimap and the
    // name take its place.
    if (t->childCount() > 0) Object::Destroy(t->GetChild(0)->gameObject());
    // The picture leaves the lower part free for the name. At 220 by 230 it is 204 by 174 and ends
    // at 16 - 87 = -71, while the name begins at -95 + 18 = -77.
    UiFactory::CreateImage("minimap", t, {0, 16}, {size.x - 16, size.y - 56}, LobbyMinimap(map));
    UiFactory::CreateText("name", t, {0, -size.y / 2 + 20}, {size.x - 8, 36}, map.mapName, 24);
    return b;
}

}  // namespace

LobbyScreen BuildLobby(NetworkSystem* network) {
    LobbyScreen s;
    // Must come before the LoadMap calls below, which rely on the registered loader.
    RegisterMapLoader();
    RegisterRoomItemTemplate();
    // The session object may already exist when the lobby is entered from another scene, so it is
    // created only when there is none.
    if (!SessionManager::singleton())
        GameObject::Create("SessionManager")->AddComponent<SessionManager>();
    std::string dataError;
    const std::optional<LobbyData> data = LoadLobbyData(dataError);
    // A failed read is logged and the build goes on; every later use of data checks it, and the
    // error panel is shown at the end.
    if (!data) Log::Error("lobby: " + dataError);
    std::vector<std::shared_ptr<Map>> maps;
    if (data)
        for (int code : data->maps)
            if (std::shared_ptr<Map> m = LoadMap(code)) maps.push_back(m);

    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    Transform* root = canvas->transform();
    Image* back =
        UiFactory::CreateImage("backdrop", root, Vector2::zero(), {1920, 1080}, LobbyBackdrop());
    back->rectTransform()->Stretch();
    Transform* ui = back->transform();

    // The launcher wakes into its room service, so it is given it before it wakes; it wakes
    // when the screen is complete.
    GameObject* holder = GameObject::Create("MultiplayerLauncher", ui);
    // Has to come before AddComponent, otherwise the launcher would wake at once with its fields
    // still empty.
    holder->SetActive(false);
    RectTransform::Of(holder)->Stretch();
    auto* l = holder->AddComponent<MultiplayerLauncher>();
    // The service is passed on as given and stored before waking.
    l->network = network;
    l->playMode[0] = LobbyPlayMode(0);
    l->playMode[1] = LobbyPlayMode(1);
    s.launcher = l;

    // The top line: the way back, the region and the online count, the region choice.
    Button* exit = Action("back", ui, {0, 0}, {200, 64}, "Назад", "Back");
    PinTop(RectTransform::Of(exit->gameObject()), -600, -56);
    // The session object and the scene list are looked up at the time of the click. Where no
    // "main" scene is registered, the way back leads to the training scene.
    OnClick(exit, [] {
        if (SessionManager* sm = SessionManager::singleton())
            sm->LoadSceneAsyncSingle(SceneManager::HasScene("main") ? "main"
                                                                    : std::string(kTrainingScene));
    });
    s.back = exit;
    Text* region =
        UiFactory::CreateText("regionText", ui, {0, 0}, {300, 48}, "", 26, TextAnchor::MiddleLeft);
    PinTop(region->rectTransform(), -320, -56);
    l->regionText = region;
    Text* online =
        UiFactory::CreateText("onlineCount", ui, {0, 0}, {240, 48}, "", 26, TextAnchor::MiddleLeft);
    PinTop(online->rectTransform(), -20, -56);
    l->onlineCount = online;
    RectTransform* regionBox = UiFactory::CreateRect("regionBox", ui, {0, 0}, {360, 64});
    PinTop(regionBox, 480, -56);
    Dropdown* regionDrop = UiFactory::CreateDropdown(
        "regionDrop", regionBox->transform(), Vector2::zero(), {360, 60},
        data ? (gameData::local != 0 ? data->regionsEn : data->regionsRu)
             : std::vector<std::string>{std::string(Lang("Лучший", "Best"))});
    Style(regionDrop);
    l->regionDrop = regionDrop;
    l->regionBox = regionBox->gameObject();
    // The handlers below copy this reference, so a click after the launcher is gone has no effect.
    const Ref<MultiplayerLauncher> launcher(l);
    regionDrop->onValueChanged.AddListener([launcher](int c) {
        if (MultiplayerLauncher* m = launcher.get()) m->RegionChange(c);
    });

    // The tabs: each text is its own button, so a hidden tab cannot be clicked.
    auto tab = [&](const char* name, float x, std::string_view ru, std::string_view en) {
        Text* t = UiFactory::CreateText(name, ui, {x, 360}, {420, 70}, Lang(ru, en), 34);
        auto* b = t->gameObject()->AddComponent<Button>();
        b->targetGraphic = t;
        return b;
    };
    Button* fast = tab("fastGame", -250, "БЫСТРАЯ ИГРА", "QUICK PLAY");
    Button* rooms = tab("roomList", 250, "СПИСОК КОМНАТ", "ROOM LIST");
    l->fastGame = fast->gameObject()->GetComponent<Text>();
    l->roomList = rooms->gameObject()->GetComponent<Text>();
    OnClick(fast, [launcher] {
        if (MultiplayerLauncher* m = launcher.get()) m->FastGameActivate();
    });
    OnClick(rooms, [launcher] {
        if (MultiplayerLauncher* m = launcher.get()) m->RoomListActivate();
    });
    s.fastTab = fast;
    s.roomTab = rooms;

    // The map panel behind both tabs, growing down from under them.
    Image* mapPanel = Panel("mapPanel", ui, {0, 310}, {1000, 364});
    // With the pivot on the top edge, y = 310 is the height of that edge: the panel reaches down
    // to 310 - 364 = -54, and a change of height moves the lower edge alone.
    mapPanel->rectTransform()->pivot = {0.5f, 1.0f};
    mapPanel->rectTransform()->SetAnchoredPosition({0, 310});
    l->mapPanel = mapPanel->rectTransform();

    // Quick play: the title, the map buttons (child 1), then the frame and the description.
    RectTransform* mapListRect = UiFactory::CreateRect("mapList", ui, {0, 128}, {1000, 364});
    GameObject* mapList = mapListRect->gameObject();
    auto* ms = mapList->AddComponent<MapsSelected>();
    s.maps = ms;
    l->mapList = mapList;
    // The title is made first so that the map buttons become child 1; anything added between the
    // two would shift that index.
    Label("title", mapListRect->transform(), {0, 145}, {960, 50}, "Выберите карту", "Choose a map",
          28);
    constexpr Vector2 kMapButton{220, 230};
    RectTransform* buttons =
        UiFactory::CreateRect("buttons", mapListRect->transform(), {10, -10}, {1000, 300});
    for (size_t i = 0; i < maps.size(); ++i) {
        // Centres the row for any number of maps: three give -235, 0 and 235, four give -352.5,
        // -117.5, 117.5 and 352.5. The casts matter, as with unsigned integers i minus half the
        // count would wrap round and the half would be lost. The 10 taken off below cancels the
        // parent's offset of 10.
        const float x = (static_cast<float>(i) - (static_cast<float>(maps.size()) - 1) / 2) * 235;
        Button* b = MapButton(buttons->transform(), {x - 10, -10}, kMapButton, *maps[i]);
        const int code = maps[i]->mapCode;
        const Ref<MapsSelected> sel(ms);
        // The map is passed on by its code and not by its place in the row, since places shift
        // when a map fails to load.
        OnClick(b, [sel, code] {
            if (MapsSelected* m = sel.get()) m->Sel(code);
        });
        s.mapButtons.emplace_back(b);
    }
    Image* frame = UiFactory::CreateImage("frame", mapListRect->transform(), Vector2::zero(),
                                          kMapButton + Vector2(12, 12),
                                          FrameSprite(kMapButton + Vector2(12, 12)));
    // The frame lies over the buttons, so it must let the pointer through or the chosen map's
    // button could not be clicked.
    frame->raycastTarget = false;
    ms->frame = frame->rectTransform();
    // Made a child of the map list, so the description and the play button are hidden together
    // with the quick play tab.
    Image* pan = Panel("pan", mapListRect->transform(), {0, -330}, {1000, 260});
    ms->pan = pan->gameObject();
    ms->minimap = UiFactory::CreateImage("minimap", pan->transform(), {-390, 0}, {200, 200});
    ms->mainT = UiFactory::CreateText("mainT", pan->transform(), {-20, 50}, {500, 120}, "", 28,
                                      TextAnchor::UpperLeft);
    ms->tt = UiFactory::CreateText("tt", pan->transform(), {-20, -60}, {500, 110}, "", 22,
                                   TextAnchor::UpperLeft);
    Button* play = Action("play", pan->transform(), {370, -70}, {220, 80}, "ИГРАТЬ", "PLAY", true);
    const Ref<MapsSelected> sel(ms);
    // While clikTrue is set, further clicks are ignored, which keeps one search from starting a
    // second load. SearchClick() runs before the load, because the level is taken from the game
    // settings.
    OnClick(play, [sel] {
        MapsSelected* m = sel.get();
        if (!m || m->clikTrue) return;
        m->SearchClick();
        if (SessionManager* sm = SessionManager::singleton()) sm->LoadLevelFromGameSettings();
    });
    s.play = play;

    // The room list: the column heads, the lines, joining and creating.
    RectTransform* listRect = UiFactory::CreateRect("roomListPanel", ui, {0, -30}, {1000, 680});
    GameObject* listPanel = listRect->gameObject();
    l->roomListPanel = listPanel;
    Transform* lt = listRect->transform();
    for (const RoomColumn& c : kRoomColumns) {
        // A column's x is its left edge while the text is placed by its centre, hence the added
        // half width: a column at x 100 and 80 wide gets its head at 140 from the start of the
        // cells.
        Text* head = UiFactory::CreateText(std::string("head ") + c.name, lt,
                                           {kRoomCellsX + c.x + c.width / 2.0f, 290}, {c.width, 40},
                                           Lang(c.ru, c.en), 22, c.align);
        head->color = Color(0.75f, 0.77f, 0.8f, 1.0f);
    }
    ScrollRect* scroll = UiFactory::CreateScrollView("rooms", lt, {0, 20}, {kRoomLineWidth, 480},
                                                     {kRoomLineWidth, 0});
    scroll->horizontal = false;
    RectTransform* content = scroll->content.get();
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The layout stacks the lines but leaves their sizes alone, so each room line keeps its own
    // width and height.
    column->childControlHeight = false;
    column->childControlWidth = false;
    column->childForceExpandHeight = false;
    l->roomContent = content;
    // Under the lines while the shared room registry cannot be read: this server's own rooms
    // still show, the others' come back with it.
    Text* unavailable = Label("listUnavailable", lt, {0, -236}, {900, 30},
                              "Список комнат недоступен", "The room list is unavailable", 24);
    unavailable->color = Color(1.0f, 0.35f, 0.25f, 1.0f);
    unavailable->gameObject()->SetActive(false);
    l->listUnavailable = unavailable;
    Button* createOpen =
        Action("createRoomPanel", lt, {-250, -290}, {380, 76}, "СОЗДАТЬ КОМНАТУ", "CREATE ROOM");
    OnClick(createOpen, [launcher] {
        if (MultiplayerLauncher* m = launcher.get()) m->CreateRoomPanelActivate();
    });
    s.createOpen = createOpen;
    Button* join = Action("connectBut", lt, {300, -290}, {300, 76}, "ВОЙТИ", "JOIN", true);
    // Works like the play button, but the guard and the search belong to the launcher.
    OnClick(join, [launcher] {
        MultiplayerLauncher* m = launcher.get();
        if (!m || m->clikTrue) return;
        m->SearchClick();
        if (SessionManager* sm = SessionManager::singleton()) sm->LoadLevelFromGameSettings();
    });
    l->connectBut = join->gameObject();
    s.join = join;
    listPanel->SetActive(false);
    // Hidden on its own besides the panel, so opening the room list does not bring up the join
    // button; that needs a separate switch through connectBut.
    join->gameObject()->SetActive(false);

    // Room creation, over the room list. Child 10 holds the map buttons, the footer (the error
    // text's parent) holds the two buttons first.
    Image* create =
        UiFactory::CreateImage("createPanel", ui, {0, -30}, {1000, 680}, LobbyPanel(true));
    Transform* ct = create->transform();
    l->createPanel = create->gameObject();
    // From here on the order in which children are added to the panel matters, because the map
    // buttons are found by their index.
    Label("title", ct, {0, 295}, {900, 50}, "Создание комнаты", "Create a room", 32);
    Label("name label", ct, {-330, 225}, {260, 48}, "Название", "Name", 26, TextAnchor::MiddleLeft);
    InputField* field = UiFactory::CreateInputField("roomName", ct, {120, 225}, {620, 60});
    field->characterLimit = 30;
    Style(field);
    l->roomNameField = field;
    Label("players label", ct, {-330, 150}, {260, 48}, "Игроков", "Players", 26,
          TextAnchor::MiddleLeft);
    Dropdown* size =
        UiFactory::CreateDropdown("maxPlayersDrop", ct, {-60, 150}, {200, 60},
                                  data ? data->maxPlayers : std::vector<std::string>{"10"});
    // The default is set without notifying listeners, so it does not count as a choice by the
    // player.
    if (data) size->SetValueWithoutNotify(data->maxPlayersChosen);
    Style(size);
    l->maxPlayersDrop = size;
    Label("view label", ct, {100, 150}, {140, 48}, "Вид", "View", 26, TextAnchor::MiddleRight);
    Dropdown* view = UiFactory::CreateDropdown(
        "viewPersonDrop", ct, {310, 150}, {260, 60},
        {std::string(Lang("Любой", "Any")), std::string(Lang("1-е лицо", "First person")),
         std::string(Lang("3-е лицо", "Third person"))});
    Style(view);
    l->viewPersonDrop = view;
    Label("map label", ct, {-330, 20}, {260, 48}, "Карта", "Map", 26, TextAnchor::MiddleLeft);
    // The footer is one child of the panel, however many elements it holds, so its contents do not
    // shift the index of the map row.
    RectTransform* footer = UiFactory::CreateRect("footer", ct, {0, -290}, {1000, 80});
    // Create and cancel must stay the first and second child, ahead of the error text.
    Button* doCreate =
        Action("create", footer->transform(), {330, 0}, {280, 76}, "СОЗДАТЬ", "CREATE", true);
    Button* cancel = Action("cancel", footer->transform(), {30, 0}, {240, 76}, "Отмена", "Cancel");
    Text* err = UiFactory::CreateText("errorText", footer->transform(), {-255, 0}, {330, 76}, "",
                                      22, TextAnchor::MiddleLeft);
    err->color = Color(1.0f, 0.45f, 0.35f, 1.0f);
    err->gameObject()->SetActive(false);
    l->errorText = err;
    // Creation is left to the launcher, which reads the name, size and view from the widgets
    // stored in its fields.
    OnClick(doCreate, [launcher] {
        if (MultiplayerLauncher* m = launcher.get()) m->CreateRoom();
    });
    const Ref<GameObject> createRef(create->gameObject());
    // Cancelling just hides the panel, without going through the launcher, so what was typed and
    // chosen stays in the widgets.
    OnClick(cancel, [createRef] {
        if (GameObject* g = createRef.get()) g->SetActive(false);
    });
    s.create = doCreate;
    constexpr Vector2 kSmallMap{200, 190};
    // This frame is made before the map row and is drawn behind it, unlike the one in quick play.
    // It shows because it is 6 larger than a button on every side: 212 by 202 against 200 by 190.
    Image* createFrame =
        UiFactory::CreateImage("frame", ct, Vector2::zero(), kSmallMap + Vector2(12, 12),
                               FrameSprite(kSmallMap + Vector2(12, 12)));
    createFrame->raycastTarget = false;
    l->frame = createFrame->rectTransform();
    // Child 10, counted from 0: the title, the name label and field, the size label and dropdown,
    // the view label and dropdown, the map label, the footer and the frame take 0 to 9. A new
    // element added above this line would move it.
    RectTransform* createMaps = UiFactory::CreateRect("maps", ct, {10, -220}, {1000, 220});
    for (size_t i = 0; i < maps.size(); ++i) {
        // The same centring as in quick play with a step of 215, so the gap between buttons is
        // again 15.
        const float x = (static_cast<float>(i) - (static_cast<float>(maps.size()) - 1) / 2) * 215;
        Button* b = MapButton(createMaps->transform(), {x - 10, 95}, kSmallMap, *maps[i]);
        const int code = maps[i]->mapCode;
        OnClick(b, [launcher, code] {
            if (MultiplayerLauncher* m = launcher.get()) m->MapSelect(code);
        });
        s.createMapButtons.emplace_back(b);
    }
    // Starts hidden, as a sibling created after the room list, so it covers the list when it is
    // opened.
    create->gameObject()->SetActive(false);

    // The loading indicator and the connection error panel.
    GameObject* spinner = BuildLoading(ui, {0, 60})->gameObject();
    l->loadingIndicator = spinner;
    // Created near the end, so the panel lies over the tabs and lists.
    Image* errorPanel = Panel("errorPanel", ui, {0, 40}, {900, 340});
    l->errorPanel = errorPanel->gameObject();
    l->errorPanelText =
        UiFactory::CreateText("text", errorPanel->transform(), {0, 50}, {840, 180}, "", 34);
    Button* retry =
        Action("retry", errorPanel->transform(), {0, -110}, {320, 80}, "Повторить", "Retry", true);
    OnClick(retry, [launcher] {
        if (MultiplayerLauncher* m = launcher.get()) m->Restart();
    });
    s.retry = retry;
    errorPanel->gameObject()->SetActive(false);

    // Until connected, only the indicator shows.
    for (GameObject* g :
         {mapList, regionBox->gameObject(), fast->gameObject(), rooms->gameObject()})
        g->SetActive(false);
    // The indicator is switched off here as well and is left to the launcher, which holds it as
    // loadingIndicator.
    spinner->SetActive(false);
    // Having data is not enough: if every map failed to load there is nothing to play, so that
    // case shows the same error.
    if (!data || maps.empty()) {
        l->errorPanelText->SetText(Lang("Ошибка загрузки данных", "Data could not be loaded"));
        errorPanel->gameObject()->SetActive(true);
    }
    // Must stay the last step of the build. The launcher wakes here and finds its widgets, play
    // modes and network service already in place; a field set after this line would come too late
    // for its start.
    holder->SetActive(true);
    return s;
}

}  // namespace kravix
