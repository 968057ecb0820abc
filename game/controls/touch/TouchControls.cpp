/*
 * Builds the on-screen control tree and returns a TouchControls record that points into it. The
 * builders fill the shared record c group by group, with small helpers for pictures, placement and
 * labels. Order matters: siblings made earlier lie under later ones, which keeps the look pad at
 * the bottom, and Wire follows the builders because it links components across groups through the
 * record. DesktopControls is bound last, when the record is filled and linked. Movable controls
 * take their start position from UISettings, the others from fixed offsets.
 */
#include "game/controls/touch/TouchControls.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"
#include "game/common/Localized.h"
#include "game/controls/layout/UISettings.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/BombActivatorManager.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/ControlSprites.h"
#include "game/controls/touch/DesktopControls.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/InfoTextBar.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/controls/touch/ZoneButtons.h"
#include "game/controls/touch/pauseBut.h"
#include "game/controls/touch/playerRotating.h"

namespace kravix {
namespace {

const Color kDim{1.0f, 1.0f, 1.0f, kDimAlpha};

RectTransform* Panel(const char* name, Transform* parent) {
    RectTransform* rt = UiFactory::CreateRect(name, parent, {}, {});
    rt->Stretch();
    return rt;
}

// A picture at its sprite's native size (or `size` when given), dimmed like a control at rest.
Image* Picture(const char* name, Transform* parent, const char* sprite, Vector2 pos = {},
               Vector2 size = {}) {
    std::shared_ptr<Sprite> s = ControlSprites::Load(sprite);
    // Only the width decides whether a size was given. Without one, a sprite that failed to load
    // still yields a 100 by 100 control instead of an empty rectangle. The size is read here
    // because the sprite pointer is moved away on the next line.
    if (size.x <= 0.0f) size = s ? s->nativeSize() : Vector2{100.0f, 100.0f};
    return UiFactory::CreateImage(name, parent, pos, size, std::move(s), kDim);
}

// SlotOf names the layout field by pointer to member, so one function serves every movable
// control. The anchor is set first because the anchored position is measured from it.
void Place(RectTransform* rt, LayoutControl control, const UISettings& layout) {
    AnchorForLayout(rt, control);
    rt->SetAnchoredPosition(ToAnchored(layout.*SlotOf(control).pos));
}

// Both anchors meet in one point, so pos is an offset from that point of the parent. Anchor {0, 1}
// with pos {70, -70} puts the pivot 70 right of and 70 below the top left corner.
void Corner(RectTransform* rt, Vector2 anchor, Vector2 pos) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->SetAnchoredPosition(pos);
}

// Makes a dimmed picture at its layout slot and attaches the control to the same object, so
// pointer events on the picture reach it. T must have a spr field that accepts an Image pointer.
template <class T>
T* Movable(const char* name, Transform* parent, const char* sprite, LayoutControl control,
           const UISettings& layout) {
    Image* img = Picture(name, parent, sprite);
    Place(img->rectTransform(), control, layout);
    T* c = img->gameObject()->AddComponent<T>();
    c->spr = img;
    return c;
}

Text* Label(const char* name, Transform* parent, Vector2 pos, Vector2 size, std::string_view text,
            int fontSize) {
    Text* t = UiFactory::CreateText(name, parent, pos, size, text, fontSize);
    t->color = Color::white();
    // Text takes no touches, so a label on a button does not block the button under it.
    t->raycastTarget = false;
    return t;
}

void BuildJoystick(TouchControls& c, Transform* panel) {
    // The stick's touch area: the lower left of the screen.
    Image* area =
        UiFactory::CreateImage("joystick", panel, {}, {800.0f, 780.0f}, nullptr, Color(0, 0, 0, 0));
    RectTransform* art = area->rectTransform();
    // Pivot and anchor are both the lower left corner, so the 800 by 780 area grows right and up
    // from the corner of the screen.
    art->pivot = {0.0f, 0.0f};
    Corner(art, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto* joy = area->gameObject()->AddComponent<FloatingJoystick>();
    c.joysMove = joy;

    // Zones first: the ring and its handle draw over them.
    Image* slide = Picture("slideZone", area->transform(), "controls/slide");
    Image* run = Picture("runZone", area->transform(), "controls/run");
    auto* slideB = slide->gameObject()->AddComponent<slideBut>();
    slideB->im = slide;
    slideB->joy = joy;
    auto* runB = run->gameObject()->AddComponent<runBut>();
    runB->im = run;
    runB->joy = joy;
    Image* ring = Picture("background", area->transform(), "controls/ring", {}, {240, 240});
    ring->color = Color::white();
    ring->raycastTarget = false;
    Image* handle = Picture("handle", ring->transform(), "controls/handle", {}, {110, 110});
    handle->color = Color::white();
    handle->raycastTarget = false;
    // Zones and ring are anchored to the area's lower left corner, so their positions count from
    // the same origin. They start hidden, and the handle is hidden with the ring because it is its
    // child.
    for (Image* img : {slide, run, ring}) {
        img->rectTransform()->anchorMin = img->rectTransform()->anchorMax = {0.0f, 0.0f};
        img->gameObject()->SetActive(false);
    }
    joy->background = ring->rectTransform();
    joy->handle = handle->rectTransform();
    joy->butRun = runB;
    joy->butSlide = slideB;
    joy->runPos = run->rectTransform();
    joy->slidePos = slide->rectTransform();
}

void BuildSlots(TouchControls& c, Transform* panel) {
    // Slot i sits 330 + 160 * i from the left edge: the first at 330, the sixth at 1130. The array
    // index starts at 0 while the object name and the key label start at 1.
    for (int i = 0; i < 6; ++i) {
        const std::string name = "switch" + std::to_string(i + 1);
        Image* bg = Picture(name.c_str(), panel, "controls/slot");
        // Along the top, right of the pause and scoreboard buttons, clear of the kill feed.
        Corner(bg->rectTransform(), {0.0f, 1.0f}, {330.0f + 160.0f * static_cast<float>(i), -60});
        Image* icon = UiFactory::CreateImage("icon", bg->transform(), {}, {120, 60});
        // Touches pass through the icon to the slot background, which carries the switchBut.
        icon->raycastTarget = false;
        icon->preserveAspect = true;
        Label("key", bg->transform(), {-60, 26}, {30, 30}, std::to_string(i + 1), 20);
        auto* s = bg->gameObject()->AddComponent<switchBut>();
        s->img = bg;
        s->weapIcon = icon;
        // The first slot starts selected. This comes after img and weapIcon are set, because Act
        // and Deact tint both.
        if (i == 0)
            s->Act();
        else
            s->Deact();
        c.switches[static_cast<size_t>(i)] = s;
    }
}

// The layout position goes to an enclosing group, not to the button image, so the icon and the
// progress overlay stretch over the same rectangle and move together. The group takes its size
// from the sprite; without a sprite that size is zero.
void BuildReload(TouchControls& c, Transform* panel, const UISettings& layout) {
    std::shared_ptr<Sprite> sprite = ControlSprites::Load("controls/reload");
    RectTransform* group =
        UiFactory::CreateRect("reloadGroup", panel, {}, sprite ? sprite->nativeSize() : Vector2{});
    Place(group, LayoutControl::reload, layout);
    Image* img = UiFactory::CreateImage("reload", group->transform(), {}, {}, sprite, kDim);
    img->rectTransform()->Stretch();
    auto* r = img->gameObject()->AddComponent<reloadBut>();
    r->spr = img;
    RectTransform* progress = UiFactory::CreateRect("progress", group->transform(), {}, {});
    progress->Stretch();
    Image* fill = UiFactory::CreateImage("fill", progress->transform(), {}, {},
                                         ControlSprites::Load("controls/radial"),
                                         Color(1.0f, 0.78f, 0.2f, 1.0f));
    fill->rectTransform()->Stretch();
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Radial360;
    fill->fillOrigin = 2;
    fill->raycastTarget = false;
    // The countdown on a dark pill: the icon behind it is lit white while reloading.
    Image* pill = UiFactory::CreateImage("timeBack", progress->transform(), {}, {96, 46},
                                         ControlSprites::Load("controls/bar"),
                                         Color(0.0f, 0.0f, 0.0f, 0.65f));
    pill->raycastTarget = false;
    Text* time = Label("time", progress->transform(), {}, {120, 50}, "", 30);
    // Hiding the progress object also hides its children: the radial fill, the pill and the time
    // text. The button gets the object to switch them together, and the fill and text to update
    // them.
    progress->gameObject()->SetActive(false);
    r->progressBar = progress->gameObject();
    r->barImg = fill;
    r->progressT = time;
    c.reload = r;
}

void BuildActions(TouchControls& c, Transform* panel, const UISettings& layout) {
    // Mind the crossed names: fire takes the layout slot fire2, while the button called fire1
    // takes slot fire1. Only this one is marked isRight, and it is the one the look pad shows and
    // moves. Both start hidden.
    c.fire = Movable<fireBut>("fire", panel, "controls/fire", LayoutControl::fire2, layout);
    c.fire->frames = ControlSprites::FireFrames();
    c.fire->isRight = true;
    c.fire->gameObject()->SetActive(false);
    c.fire1 = Movable<fireBut>("fire1", panel, "controls/fire", LayoutControl::fire1, layout);
    c.fire1->frames = ControlSprites::FireFrames();
    c.fire1->gameObject()->SetActive(false);
    c.aim = Movable<aimBut>("aim", panel, "controls/aim", LayoutControl::aim, layout);
    c.aim->frames = ControlSprites::AimFrames();
    BuildReload(c, panel, layout);
    c.sit = Movable<sitBut>("crouch", panel, "controls/crouch", LayoutControl::crouch, layout);
    c.jump = Movable<jumpBut>("jump", panel, "controls/jump", LayoutControl::jump, layout);
    c.jump2 = Movable<jumpBut>("jump2", panel, "controls/jump", LayoutControl::jump2, layout);
    // Hidden until it is put to use; sitBut checks isEnabled before showing it again after a
    // crouch.
    c.jump2->gameObject()->SetActive(false);
    // pivotBut and switchPersonBut have no spr field, so Movable cannot build them and its steps
    // are written out for both.
    Image* pivot = Picture("pivot", panel, "controls/pivot");
    Place(pivot->rectTransform(), LayoutControl::pivot, layout);
    c.pivot = pivot->gameObject()->AddComponent<pivotBut>();
    Image* view = Picture("view", panel, "controls/view");
    Place(view->rectTransform(), LayoutControl::switchView, layout);
    c.switchView = view->gameObject()->AddComponent<switchPersonBut>();
}

// The bomb buttons hang under the root, not under the action panel, so switching that panel off
// leaves their own active state in charge. Both start hidden.
void BuildBombButtons(TouchControls& c, Transform* root, const UISettings& layout) {
    Image* drop = Picture("bombDrop", root, "controls/bombDrop");
    Place(drop->rectTransform(), LayoutControl::bombDrop, layout);
    // The record keeps just the object, so code that binds onClick has to fetch this component
    // from it.
    drop->gameObject()->AddComponent<bombDropBut>();
    drop->gameObject()->SetActive(false);
    c.dropBut = drop->gameObject();

    Image* setup = Picture("bombSetup", root, "controls/plant");
    Place(setup->rectTransform(), LayoutControl::bombSetup, layout);
    auto* b = setup->gameObject()->AddComponent<BombActivatorManager>();
    b->img = setup;
    // The order is fixed by index: 0 is the plant icon, 1 the defuse icon.
    b->icons = {ControlSprites::Load("controls/plant"), ControlSprites::Load("controls/defuse")};
    setup->gameObject()->SetActive(false);
    c.bombActivateBut = b;
}

void BuildInfoBar(TouchControls& c, Transform* root) {
    RectTransform* bar = UiFactory::CreateRect("infoBar", root, {0, -190}, {420, 90});
    Text* caption = Label("caption", bar->transform(), {0, 24}, {420, 40}, "", 28);
    Image* back = UiFactory::CreateImage("back", bar->transform(), {0, -10},
                                         {InfoTextBar::kWidth, 8}, nullptr, Color(0, 0, 0, 0.5f));
    back->raycastTarget = false;
    Image* fill = UiFactory::CreateImage("bar", back->transform(), {}, {0, 8}, nullptr,
                                         Color(1.0f, 0.78f, 0.2f, 1.0f));
    RectTransform* frt = fill->rectTransform();
    // Anchor and pivot sit at the left middle of the track, so the fill, which starts at width 0,
    // keeps its left edge in place and grows to the right up to InfoTextBar::kWidth.
    frt->anchorMin = frt->anchorMax = {0.0f, 0.5f};
    frt->pivot = {0.0f, 0.5f};
    frt->SetAnchoredPosition({});
    fill->raycastTarget = false;
    Text* time = Label("time", bar->transform(), {0, -36}, {200, 34}, "", 24);
    auto* info = bar->gameObject()->AddComponent<InfoTextBar>();
    info->textName = caption;
    info->progressT = time;
    info->bar2Img = fill;
    bar->gameObject()->SetActive(false);
    c.infoBar = info;
}

// Builds a dark track with a coloured fill stretched over it. The fill shows its share through
// fillAmount, not through its width, and starts empty at 0. The barUI sits on the track and points
// at the fill.
barUI* TargetBar(const char* name, Transform* group, float y, Color colour) {
    Image* back = UiFactory::CreateImage(
        name, group, {0, y}, {300, 14}, ControlSprites::Load("controls/bar"), Color(0, 0, 0, 0.5f));
    back->raycastTarget = false;
    Image* fill = UiFactory::CreateImage("fill", back->transform(), {}, {},
                                         ControlSprites::Load("controls/bar"), colour);
    fill->rectTransform()->Stretch();
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    fill->raycastTarget = false;
    auto* b = back->gameObject()->AddComponent<barUI>();
    b->bar = fill;
    return b;
}

void BuildTargetBars(TouchControls& c, Transform* root) {
    RectTransform* group = UiFactory::CreateRect("targetBars", root, {0, 170}, {320, 60});
    // Made before the bars, so it is drawn behind them. The line and the group are switched off
    // separately: activating the group alone still leaves the line hidden.
    Image* line = UiFactory::CreateImage("bline", group->transform(), {}, {320, 56}, nullptr,
                                         Color(0, 0, 0, 0.35f));
    line->raycastTarget = false;
    line->gameObject()->SetActive(false);
    c.bline = line->gameObject();
    // The bars are 14 high and centred at 10 and -10, so health covers 3 to 17, armour -17 to -3,
    // with a gap of 6 between them.
    c.hb = TargetBar("health", group->transform(), 10, Color(0.4f, 0.95f, 0.45f, 1));
    c.bb = TargetBar("armour", group->transform(), -10, Color(0.45f, 0.7f, 1.0f, 1));
    group->gameObject()->SetActive(false);
}

void BuildMenuButtons(TouchControls& c, Transform* root, GameObject* scoreboard) {
    Image* pauseImg = Picture("pause", root, "controls/pause");
    Corner(pauseImg->rectTransform(), {0.0f, 1.0f}, {70, -70});
    Image* tabImg = Picture("tab", root, "controls/tab");
    Corner(tabImg->rectTransform(), {0.0f, 1.0f}, {180, -70});
    auto* tab = tabImg->gameObject()->AddComponent<tabBut>();
    tab->spr = tabImg;
    tab->panel = scoreboard;
    c.tab = tab;

    // The class panel: the four classes, the current one marked.
    Image* panel = UiFactory::CreateImage("pausePanel", root, {}, {900, 360}, nullptr,
                                          Color(0.02f, 0.03f, 0.05f, 0.85f));
    Label("title", panel->transform(), {0, 130}, {800, 50}, Tr("Выбор класса", "Choose a class"),
          34);
    RectTransform* row = UiFactory::CreateRect("classes", panel->transform(), {0, -20}, {800, 200});
    auto* pause = pauseImg->gameObject()->AddComponent<pauseBut>();
    pause->spr = pauseImg;
    pause->panel = panel->gameObject();
    // The icons stand 180 apart around the middle of the row, at x = -270, -90, 90 and 270. Index
    // 0 loads UI/1 and index 3 loads UI/4, the numbering pauseBut::StartRound uses when it swaps
    // the sprites.
    for (int i = 0; i < 4; ++i) {
        const std::string path = "UI/" + std::to_string(i + 1);
        Image* icon = UiFactory::CreateImage("class" + std::to_string(i + 1), row->transform(),
                                             {-270.0f + 180.0f * static_cast<float>(i), 20},
                                             {128, 128}, ControlSprites::Load(path));
        icon->gameObject()->AddComponent<Button>()->targetGraphic = icon;
        pause->clases[static_cast<size_t>(i)] = icon;
    }
    Image* line = UiFactory::CreateImage("line", row->transform(), {}, {96, 12},
                                         ControlSprites::Load("controls/line"));
    // Anchored to the middle of the row's bottom edge, so the x that StartRound copies from an
    // icon is measured from the row's centre.
    line->rectTransform()->anchorMin = line->rectTransform()->anchorMax = {0.5f, 0.0f};
    line->raycastTarget = false;
    pause->line = line->rectTransform();
    // Starts closed; pauseBut::Click opens it by flipping this active state.
    panel->gameObject()->SetActive(false);
    c.pause = pause;
}

// Links the controls that act on one another. It dereferences the joystick, look pad, fire, aim,
// reload, crouch and bomb references without checks, so their builders must have run before it.
void Wire(TouchControls& c) {
    FloatingJoystick* j = c.joysMove.get();
    playerRotating* look = c.look.get();
    j->butAim = c.aim;
    // The numbering is crossed here: the joystick's butFire is the record's fire1, and its
    // butFire1 is the record's fire.
    j->butFire = c.fire1;
    j->butFire1 = c.fire;
    j->butSit = c.sit;
    j->rotate = c.look;
    j->butJump = c.jump;
    // The look pad gets the same fire button twice: as an object to show, hide and move under the
    // finger, and as a component to ask whether it is static.
    look->butFire = c.fire->gameObject();
    look->fireS = c.fire;
    look->joysMove = c.joysMove;
    for (fireBut* f : {c.fire.get(), c.fire1.get()}) {
        f->rotate = c.look;
        f->joys = c.joysMove;
    }
    c.aim->joys = c.joysMove;
    c.aim->rotate = c.look;
    c.reload->joys = c.joysMove;
    c.sit->joys = c.joysMove;
    c.sit->jump = c.jump;
    c.sit->jump2 = c.jump2;
    c.bombActivateBut->rotate = c.look;
}

}  // namespace

// Creates the look pad first and the panels after it, so a touch on a control meets that control
// before the pad beneath it. The returned record holds references only; the objects themselves
// live in the tree under parent.
TouchControls BuildTouchControls(Transform* parent, const UISettings& layout,
                                 GameObject* scoreboard) {
    TouchControls c;
    RectTransform* root = Panel("controls", parent);
    c.root = root->gameObject();
    Image* pad =
        UiFactory::CreateImage("lookPad", root->transform(), {}, {}, nullptr, Color(0, 0, 0, 0));
    // The pad fills the root and is fully transparent, giving playerRotating a touch area without
    // drawing anything.
    pad->rectTransform()->Stretch();
    c.look = pad->gameObject()->AddComponent<playerRotating>();

    RectTransform* joystickPanel = Panel("joystickPanel", root->transform());
    c.joystickPanel = joystickPanel->gameObject();
    BuildJoystick(c, joystickPanel->transform());
    BuildTargetBars(c, root->transform());
    BuildInfoBar(c, root->transform());
    RectTransform* weaponPanel = Panel("weaponPanel", root->transform());
    c.weaponPanel = weaponPanel->gameObject();
    BuildSlots(c, weaponPanel->transform());
    RectTransform* actionPanel = Panel("actionPanel", root->transform());
    c.actionPanel = actionPanel->gameObject();
    BuildActions(c, actionPanel->transform(), layout);
    BuildBombButtons(c, root->transform(), layout);
    BuildMenuButtons(c, root->transform(), scoreboard);
    Wire(c);
    c.desktop = root->gameObject()->AddComponent<DesktopControls>();
    // Bind receives the record after Wire, with the desktop reference itself already set.
    c.desktop->Bind(c);
    return c;
}

}  // namespace kravix
