/*
 * Builds the combat HUD in code, without a prepared scene. BuildCombatHud makes a stretched root
 * and adds the layers in drawing order, giving the components pointers to the shared variables in
 * PlayerReferences. Listeners tie those components to the events there: game code writes a value,
 * raises the event, and the component redraws. The returned CombatHud holds the handles later code
 * needs, such as the scoreboard columns that TakeScoreRows fills. Score rows, name plates and the
 * world-space status bar are built one at a time by their own functions.
 */
#include "game/controls/hud/CombatHud.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/ClipAnimation.h"
#include "engine/anim/UiClip.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiFactory.h"
#include "game/common/GameEvent.h"
#include "game/common/Localized.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/hud/Crosshair.h"
#include "game/controls/hud/DamageManager.h"
#include "game/controls/hud/DamageMarker.h"
#include "game/controls/hud/KillBar.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/hud/UIHealthBar.h"
#include "game/controls/hud/UIUpdater.h"
#include "game/controls/hud/UI_UpdateText.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/controls/touch/ControlSprites.h"

namespace kravix {
namespace {

constexpr std::string_view kClips = "anim/ui";

RectTransform* Layer(const char* name, Transform* parent) {
    RectTransform* rt = UiFactory::CreateRect(name, parent, {}, {});
    rt->Stretch();
    return rt;
}

Image* Picture(const std::string& name, Transform* parent, std::string_view sprite, Vector2 pos,
               Vector2 size, Color c = Color::white()) {
    Image* img = UiFactory::CreateImage(name, parent, pos, size, ControlSprites::Load(sprite), c);
    // HUD pictures lie over the touch controls; with this off, a touch on one goes through to what
    // is beneath.
    img->raycastTarget = false;
    return img;
}

Text* Label(const char* name, Transform* parent, Vector2 pos, Vector2 size, std::string_view text,
            int fontSize, TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = UiFactory::CreateText(name, parent, pos, size, text, fontSize, align);
    t->color = Color::white();
    t->raycastTarget = false;
    return t;
}

// A player's nickname comes from the wire: shown as typed, never as formatting.
Text* NameLabel(const char* name, Transform* parent, Vector2 pos, Vector2 size, int fontSize,
                TextAnchor align) {
    Text* t = Label(name, parent, pos, size, "", fontSize, align);
    t->supportRichText = false;
    return t;
}

// Anchor and pivot are fractions of the parent and of the rectangle itself, and pos leads from the
// one to the other. Anchor {0, 1}, pivot {0, 0.5} and pos {40, -150} put the middle of the left
// edge 40 right of and 150 below the parent's top left corner.
void Pin(RectTransform* rt, Vector2 anchor, Vector2 pivot, Vector2 pos) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->SetAnchoredPosition(pos);
}

// A listener on `host` that calls `fn` when `event` is raised while `host` is active.
void Listen(GameObject* host, const std::shared_ptr<GameEvent>& event, std::function<void()> fn) {
    // The event pointers are null until CreateAssets fills them; without an event no listener is
    // added, and the rest of the HUD is still built.
    if (!event) return;
    auto* l = host->AddComponent<GameEventListener>();
    l->gameEvent = event;
    l->response.AddListener(std::move(fn));
    // It enabled before it knew its event: enabling again registers it.
    l->SetEnabled(false);
    l->SetEnabled(true);
}

// Lets a clip drive the group's alpha and scale. The callbacks test a Ref on each call, so a clip
// that outlasts the group writes nothing.
ClipTarget GroupTarget(CanvasGroup* group) {
    const Ref<CanvasGroup> g(group);
    ClipTarget t;
    t.alpha = [g](float a) {
        if (g) g->alpha = a;
    };
    t.scale = [g](const Vector3& s) {
        if (g) g->transform()->SetLocalScale(s);
    };
    return t;
}

ClipAnimation* Animate(GameObject* go, ClipTarget target,
                       std::initializer_list<std::string_view> clips) {
    auto* anim = go->AddComponent<ClipAnimation>();
    anim->SetTarget(std::move(target));
    // If the clip set does not load, the component is still returned, only without clips, so
    // callers need not test for null.
    if (auto set = UiClipSet::Load(kClips)) anim->AddClips(*set, clips);
    return anim;
}

void BuildCrosshair(CombatHud& hud, Transform* root, const PlayerReferences& refs) {
    RectTransform* panel = Layer("crosshairPanel", root);
    hud.crosshairPanel = panel->gameObject();
    RectTransform* cross = UiFactory::CreateRect("crosshair", panel->transform(), {}, {0, 0});
    hud.crosshair = cross->gameObject();
    auto* c = cross->gameObject()->AddComponent<Crosshair>();
    c->targetSpread = refs.targetSpread;
    c->defaultSpread = refs.defaultSpread;
    const Vector2 dirs[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (const Vector2& d : dirs) {
        Image* stroke = Picture("stroke", cross->transform(), "hud/stroke", {}, {10, 28});
        // The stroke picture stands upright, 10 wide and 28 high; the left and right strokes are
        // turned to lie flat and point at the centre.
        if (d.x != 0.0f) stroke->transform()->SetLocalEulerAngles({0, 0, 90});
        c->parts.push_back({stroke->rectTransform(), d});
    }
    // The dot is not put into c->parts, so the Crosshair gets no handle on it and it keeps its
    // place in the middle.
    Picture("dot", cross->transform(), "hud/stroke", {}, {4, 4});
    hud.spread = c;
    // A sibling of the crosshair, not its child: either can be shown with the other hidden, while
    // switching off the panel hides both.
    Image* aim = Picture("crosshairAim", panel->transform(), "controls/radial", {}, {60, 60});
    aim->gameObject()->SetActive(false);
    hud.crosshairAim = aim->gameObject();
}

void BuildDamage(CombatHud& hud, Transform* root, const PlayerReferences& refs) {
    RectTransform* layer = Layer("damageHud", root);
    auto* dm = layer->gameObject()->AddComponent<DamageManager>();
    // The two arrays go together. Starting at the top right, the corners run counter-clockwise and
    // each is turned 90 degrees more than the last, so one picture serves all four. Changing the
    // order of one array alone would turn the marks the wrong way.
    const float angles[] = {0, 90, 180, 270};
    const Vector2 offsets[] = {{26, 26}, {-26, 26}, {-26, -26}, {26, -26}};
    for (int i = 0; i < 4; ++i) {
        Image* part = Picture("hit", layer->transform(), "hud/hit", offsets[i], {40, 40});
        part->transform()->SetLocalEulerAngles({0, 0, angles[i]});
        part->type = ImageType::Filled;
        part->fillMethod = FillMethod::Horizontal;
        // At fill 0 an active picture draws nothing; raising the amount wipes the mark in from one
        // side.
        part->fillAmount = 0.0f;
        dm->parts.push_back({part});
    }
    // These are shared pointers to the variables themselves, so the manager reads what was last
    // written without being handed new values.
    dm->damage = refs.damage;
    dm->kills = refs.killsInRound;
    dm->inHead = refs.inHead;
    dm->isSlide = refs.isSlide;
    dm->isJump = refs.isJumping;
    dm->slideSprite = ControlSprites::Load("hud/slide");
    dm->headSprite = ControlSprites::Load("hud/head");
    dm->slideHeadSprite = ControlSprites::Load("hud/slideHead");
    dm->jumpSprite = ControlSprites::Load("hud/jump");
    dm->jumpHeadSprite = ControlSprites::Load("hud/jumpHead");

    // The banner: kill count and, for a special kill, its kind.
    RectTransform* banner =
        UiFactory::CreateRect("killBanner", layer->transform(), {0, 230}, {600, 220});
    // The kind of kill has a group of its own inside this one, so its text can run its appear clip
    // while the banner fades as a whole. Alpha 0 keeps the banner unseen until a clip raises it.
    auto* group = banner->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    dm->killT = Label("kills", banner->transform(), {0, -70}, {600, 50}, "", 36);
    RectTransform* kind = UiFactory::CreateRect("kind", banner->transform(), {0, 20}, {600, 140});
    auto* kindGroup = kind->gameObject()->AddComponent<CanvasGroup>();
    dm->icon = Picture("icon", kind->transform(), "hud/head", {0, 24}, {96, 96});
    dm->killModeText = Label("kindText", kind->transform(), {0, -46}, {600, 44}, "", 30);
    dm->kindGroup = kind->gameObject();
    dm->killAnim = Animate(banner->gameObject(), GroupTarget(group),
                           {DamageManager::kFadeIn, DamageManager::kFadeOut});
    dm->headAnim = Animate(kind->gameObject(), GroupTarget(kindGroup), {"text appear"});
    hud.damage = dm;
    // The events are shared and may outlive this HUD, so the callbacks hold a Ref and test it.
    const Ref<DamageManager> self(dm);
    Listen(layer->gameObject(), refs.localKiller, [self] {
        if (self) self->OnKill();
    });
    Listen(layer->gameObject(), refs.localDead, [self] {
        if (self) self->Death();
    });
}

// A bar growing from the left edge, over its dark track.
Image* Bar(const char* name, Transform* parent, float y, float height, Color c) {
    // The track is made before the bar because later siblings draw on top; the other way round it
    // would darken the bar.
    Image* back = Picture(std::string(name) + "Back", parent, "hud/bar", {},
                          {UIHealthBar::kWidth, height}, Color(0, 0, 0, 0.45f));
    Pin(back->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0, y});
    Image* bar = Picture(name, parent, "hud/bar", {}, {UIHealthBar::kWidth, height}, c);
    // With the pivot on the left edge, a change of width moves only the right end, and the bar
    // stays lined up with its track.
    Pin(bar->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0, y});
    return bar;
}

void BuildHealth(CombatHud& hud, Transform* root, const PlayerReferences& refs) {
    // Hangs on the root and not on the small bar box, so that Stretch covers the whole view. It
    // starts with alpha 0 and stays invisible until the warning clip plays.
    Image* vignette = Picture("lowHealth", root, "hud/vignette", {}, {}, Color(0.8f, 0, 0, 0));
    vignette->rectTransform()->Stretch();
    RectTransform* bars = UiFactory::CreateRect("healthBar", root, {}, {UIHealthBar::kWidth, 40});
    Pin(bars, {0, 1}, {0, 0.5f}, {40, -150});
    auto* h = bars->gameObject()->AddComponent<UIHealthBar>();
    // Health covers -1 to 17 and armour -17 to -5, which leaves a gap of 4 and keeps both inside
    // the box, 20 either way from its middle.
    h->healthBar = Bar("health", bars->transform(), 8, 18, Color(0.35f, 0.9f, 0.4f, 1));
    h->broneBar = Bar("armour", bars->transform(), -11, 12, Color(0.45f, 0.7f, 1.0f, 1));
    h->curHealth = refs.currentHealth;
    h->curBrone = refs.currentBrone;
    const Ref<Image> v(vignette);
    ClipTarget warn;
    warn.alpha = [v](float a) {
        if (v) v->color.a = a;
    };
    // Takes the clip's colour but keeps the present alpha, which has its own callback. Copying c.a
    // as well would undo the fade whenever the colour is written after it.
    warn.color = [v](const Color& c) {
        if (v) v->color = {c.r, c.g, c.b, v->color.a};
    };
    h->damageAnim = Animate(vignette->gameObject(), std::move(warn), {UIHealthBar::kWarning});
    hud.health = h;
    const Ref<UIHealthBar> self(h);
    Listen(bars->gameObject(), refs.e_UpdateHealth, [self] {
        if (self) self->UpdateHealthBar();
    });
    Listen(bars->gameObject(), refs.localDead, [self] {
        if (self) self->Death();
    });
}

UI_UpdateText* BoundText(const char* name, Transform* parent, Vector2 pos, Vector2 size,
                         int fontSize, TextAnchor align) {
    Text* t = Label(name, parent, pos, size, "", fontSize, align);
    // The pivot is on the right edge, so pos names the text's right end, measured from the
    // parent's lower right corner.
    Pin(t->rectTransform(), {1, 0}, {1, 0.5f}, pos);
    auto* bound = t->gameObject()->AddComponent<UI_UpdateText>();
    bound->target = t;
    return bound;
}

void BuildAmmo(CombatHud& hud, Transform* root, const PlayerReferences& refs) {
    RectTransform* box = UiFactory::CreateRect("ammoPanel", root, {}, {420, 120});
    Pin(box, {0.5f, 0}, {0.5f, 0}, {0, 20});
    Transform* t = box->transform();
    hud.ammo = BoundText("ammo", t, {-220, 40}, {200, 60}, 48, TextAnchor::MiddleRight);
    // The ammo ends at -220, the slash is centred on -205 and the carried rounds begin at -190, so
    // both numbers stay 15 from the slash however many digits they have.
    Text* slash = Label("slash", t, {}, {30, 60}, "/", 40);
    Pin(slash->rectTransform(), {1, 0}, {0.5f, 0.5f}, {-205, 40});
    hud.carrying = BoundText("carrying", t, {-60, 40}, {130, 60}, 34, TextAnchor::MiddleRight);
    // BoundText pins by the right edge, but this number has to grow rightwards from the slash. Its
    // box does not move: a left edge at -190 plus the width of 130 gives the -60 passed above.
    hud.carrying->target->alignment = TextAnchor::MiddleLeft;
    hud.carrying->target->rectTransform()->pivot = {0, 0.5f};
    hud.carrying->target->rectTransform()->SetAnchoredPosition({-190, 40});
    hud.weaponName =
        BoundText("weaponName", t, {-210, 96}, {420, 36}, 26, TextAnchor::MiddleCenter);
    // Half of the panel's 420 is 210, so x -210 is the panel's middle; the pivot goes to the
    // text's own middle to centre it there.
    hud.weaponName->target->rectTransform()->pivot = {0.5f, 0.5f};
    hud.ammo->intVariable = refs.curAmmo;
    hud.carrying->intVariable = refs.curCarrying;
    hud.weaponName->stringVariable = refs.currentWeapon;
    const Ref<UI_UpdateText> a(hud.ammo), c(hud.carrying), w(hud.weaponName);
    // One raise refreshes the three texts, so code that changes several values can write them all
    // first and raise the event once.
    Listen(box->gameObject(), refs.e_UpdateUI, [a, c, w] {
        if (a) a->UpdateTextFromIntVariable();
        if (c) c->UpdateTextFromIntVariable();
        if (w) w->UpdateFromStringVariable();
    });
}

Text* FeedText(const char* name, Transform* row) {
    Text* t = Label(name, row, {}, {10, 40}, "", 26, TextAnchor::MiddleRight);
    t->Reserve(KillBar::kLineChars);
    // Overflow and the fitter work together: the text starts only 10 wide and would wrap at that
    // width before the fitter has widened it to the preferred size.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    Pin(t->rectTransform(), {1, 0.5f}, {1, 0.5f}, {});
    t->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    return t;
}

Image* FeedIcon(const char* name, Transform* row, std::string_view sprite) {
    Image* img = Picture(name, row, sprite, {}, {64, 64});
    Pin(img->rectTransform(), {1, 0.5f}, {1, 0.5f}, {});
    // Scaling leaves the rectangle at 64, so code that places icons side by side must multiply the
    // width by kIconScale to get the drawn width.
    img->transform()->SetLocalScale({KillBar::kIconScale, KillBar::kIconScale, 1});
    return img;
}

}  // namespace

KillBar* BuildKillFeed(Transform* root) {
    // Under the settings gear in the corner, its last row above the controls along the right.
    RectTransform* feed = UiFactory::CreateRect("killBar", root, {}, {900, 190});
    Pin(feed, {1, 1}, {1, 1}, {-20, -140});
    auto* layout = feed->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The height of 190 holds four rows: 4 times 44 plus 3 gaps of 4 make 188. More rows than that
    // need a taller feed.
    layout->spacing = 4;
    layout->childAlignment = TextAnchor::UpperRight;
    // The rows keep their own size of 900 by 44; the layout only stacks them.
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    for (int i = 0; i < kKillFeedRows; ++i) {
        RectTransform* row = UiFactory::CreateRect("killLine", feed->transform(), {}, {900, 44});
        auto* line = row->gameObject()->AddComponent<killLine>();
        line->cg = row->gameObject()->AddComponent<CanvasGroup>();
        line->cg->blocksRaycasts = false;
        // The row's four parts all start at the middle of its right edge and so lie on one another
        // until they are given offsets, which depend on the width of the texts.
        line->deather = FeedText("deather", row->transform());
        line->inHead = FeedIcon("inHead", row->transform(), "hud/headshot");
        line->weap = FeedIcon("weap", row->transform(), "hud/headshot");
        line->killer = FeedText("killer", row->transform());
        // Rows are made once, hidden, to be shown when needed; a hidden row takes no space in the
        // layout.
        row->gameObject()->SetActive(false);
    }
    // Nothing passes the rows to the KillBar, so it is added only when they are already children
    // of its object.
    return feed->gameObject()->AddComponent<KillBar>();
}

namespace {

Transform* TeamColumn(const char* name, Transform* board, float x, std::string_view title) {
    RectTransform* column = UiFactory::CreateRect(name, board, {x, -30}, {560, 560});
    // Created before any row, the title is the column's first child, and the layout puts the rows
    // below it.
    Label("title", column->transform(), {0, 300}, {560, 50}, title, 32);
    auto* layout = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 4;
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    return column->transform();
}

void BuildScoreboard(CombatHud& hud, Transform* root) {
    Image* board = UiFactory::CreateImage("scoreboard", root, {}, {1240, 700}, nullptr,
                                          Color(0.02f, 0.03f, 0.05f, 0.85f));
    // This panel does not go through Picture, so it has to switch off raycasts itself.
    board->raycastTarget = false;
    // Columns 560 wide centred on -305 and 305 leave 50 between them and stay inside the board's
    // 1240.
    hud.team1Rows = TeamColumn("team1", board->transform(), -305, "Vortane");
    hud.team2Rows = TeamColumn("team2", board->transform(), 305, "Grimholde");
    board->gameObject()->SetActive(false);
    hud.scoreboard = board->gameObject();
}

}  // namespace

CombatHud BuildCombatHud(Transform* parent, const PlayerReferences& refs) {
    DamageMarker::RegisterTemplate();
    CombatHud hud;
    RectTransform* root = Layer("hud", parent);
    // One updater ticks every HUD of the scene (bots in one process each have theirs): a second
    // one would take its whole HUD down with it, crosshair and all.
    hud.updater = UIUpdater::singleton();
    if (!hud.updater) hud.updater = root->gameObject()->AddComponent<UIUpdater>();
    // A soft darkening of the view's corners, under every plate, marker and control.
    hud.vignette = Picture("vignette", root->transform(), "hud/shade", {}, {});
    hud.vignette->rectTransform()->Stretch();
    // From here on the order of creation is the order of drawing: plates and damage markers lie
    // under the bars, crosshair and ammo, and the scoreboard, made last, covers them all. Moving a
    // call changes what hides what.
    hud.plates = Layer("plates", root->transform())->transform();
    hud.damageParent = Layer("damageMarkers", root->transform())->transform();
    BuildHealth(hud, root->transform(), refs);
    BuildCrosshair(hud, root->transform(), refs);
    BuildDamage(hud, root->transform(), refs);
    BuildAmmo(hud, root->transform(), refs);
    hud.killBar = BuildKillFeed(root->transform());
    BuildScoreboard(hud, root->transform());
    return hud;
}

playerInfoTab* BuildScoreRow(Transform* rows) {
    RectTransform* row = UiFactory::CreateRect("playerInfoTab", rows, {}, {560, 44});
    // Both backs come before the icons and texts, which would otherwise be drawn beneath them.
    Image* back = Picture("back", row->transform(), "hud/row", {}, {});
    back->rectTransform()->Stretch();
    Image* cell = Picture("killsBack", row->transform(), "hud/row", {}, {110, 44});
    Pin(cell->rectTransform(), {1, 0.5f}, {1, 0.5f}, {});
    auto* tab = row->gameObject()->AddComponent<playerInfoTab>();
    tab->local = ControlSprites::Load("hud/local");
    // Rank1 and class 1 only fill the places until the player's own are set. From the left, the
    // rank covers 8 to 48, the class 56 to 96 and the name 106 to 426; the kills cell starts at
    // 450.
    tab->rank = Picture("rank", row->transform(), "rank/Rank1", {}, {40, 40});
    Pin(tab->rank->rectTransform(), {0, 0.5f}, {0.5f, 0.5f}, {28, 0});
    tab->gClass = Picture("class", row->transform(), "teamIcon/1", {}, {40, 40});
    Pin(tab->gClass->rectTransform(), {0, 0.5f}, {0.5f, 0.5f}, {76, 0});
    tab->nik = NameLabel("nik", row->transform(), {}, {320, 40}, 26, TextAnchor::MiddleLeft);
    Pin(tab->nik->rectTransform(), {0, 0.5f}, {0, 0.5f}, {106, 0});
    tab->killsText = Label("kills", row->transform(), {}, {110, 40}, "0 / 0", 26);
    Pin(tab->killsText->rectTransform(), {1, 0.5f}, {1, 0.5f}, {});
    return tab;
}

// Moves the rows gathered elsewhere into this HUD's scoreboard and puts the player's own team on
// the left.
void TakeScoreRows(const CombatHud& hud, Transform* team1, Transform* team2, bool ownIsTeam2) {
    Transform* to1 = hud.team1Rows.get();
    Transform* to2 = hud.team2Rows.get();
    if (!to1 || !to2) return;
    for (auto [from, to] : {std::pair{team1, to1}, std::pair{team2, to2}}) {
        // A column must not be emptied into itself: each row would come straight back as a child,
        // and the loop below would never end.
        if (!from || from == to) continue;
        while (from->childCount() > 0)
            from->GetChild(0)->SetParent(to, false);
    }
    auto* r1 = RectTransform::Of(to1->gameObject());
    auto* r2 = RectTransform::Of(to2->gameObject());
    // Taking the distance without its sign makes repeated calls give the same result. With 305 and
    // ownIsTeam2, team 1 goes to 305 and team 2 to -305, even if they are already swapped.
    const float x = std::fabs(r1->anchoredPosition().x);
    r1->SetAnchoredPosition({ownIsTeam2 ? x : -x, r1->anchoredPosition().y});
    r2->SetAnchoredPosition({ownIsTeam2 ? -x : x, r2->anchoredPosition().y});
}

PlayerUI* BuildNamePlate(Transform* plates) {
    RectTransform* plate = UiFactory::CreateRect("PlayerUI", plates, {}, {240, 80});
    // Anchored at the parent's lower left corner, the plate can be given a position counted from
    // there; the pivot at its bottom middle makes it stand on that point.
    Pin(plate, {0, 0}, {0.5f, 0}, {});
    auto* ui = plate->gameObject()->AddComponent<PlayerUI>();
    // The visible parts hang on a child, so they can be hidden while the PlayerUI above them stays
    // active.
    RectTransform* content = UiFactory::CreateRect("child", plate->transform(), {}, {240, 80});
    content->Stretch();
    ui->child = content->gameObject();
    ui->nik =
        NameLabel("nik", content->transform(), {20, 16}, {200, 34}, 24, TextAnchor::MiddleLeft);
    ui->gameClass = Picture("class", content->transform(), "teamIcon/1", {-100, 16}, {32, 32});
    // Lies exactly over the living icon, so one of the two should be shown at a time; the plate
    // starts with the living one.
    ui->gameClassD =
        Picture("classDead", content->transform(), "teamIcon/1kill", {-100, 16}, {32, 32});
    ui->gameClassD->gameObject()->SetActive(false);
    ui->timerD = Label("timer", content->transform(), {0, -16}, {200, 30}, "", 22);
    Image* mark = Picture("killer", content->transform(), "hud/killer", {0, 58}, {36, 36});
    mark->gameObject()->SetActive(false);
    ui->killer = mark->gameObject();
    return ui;
}

StatusBar* BuildStatusBar(Transform* character, float height) {
    GameObject* board = GameObject::Create("StatusBar", character);
    RectTransform* rt = RectTransform::Of(board);
    rt->sizeDelta = {260, 70};
    auto* canvas = board->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    board->transform()->SetLocalPosition({0, height, 0});
    // A canvas unit becomes a hundredth of a world unit, so the 260 by 70 board is 2.6 by 0.7 in
    // the character's space. As its child, the board follows the character.
    board->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* bar = board->AddComponent<StatusBar>();
    // The name's left edge, 24 - 100 = -76, meets the right edge of the rank picture, -100 + 24;
    // widening either makes them overlap.
    bar->nikname =
        NameLabel("nik", board->transform(), {24, 0}, {200, 40}, 28, TextAnchor::MiddleLeft);
    bar->rank = Picture("rank", board->transform(), "rank/Rank1", {-100, 0}, {48, 48});
    return bar;
}

}  // namespace kravix
