/*
 * Builds the end-of-match screen and runs it: two result columns, the reward bar, the podium and
 * the camera's flight to it. BuildEndGameUI makes everything with the panel hidden and hands the
 * column rows and the podium to an EndGameUI on its own object beside the panel. StartAnim orders
 * the columns and starts the camera, WaitForPanel shows the panel and then the exit button, and
 * PrintPrize fills in the amounts. Panel and bar are found again by parent and child position, so
 * the hierarchy and the creation order must hold. Update keeps the panel scaled to the canvas.
 */
#include "game/match/end/EndGameUI.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiFactory.h"
#include "game/common/Localized.h"
#include "game/common/MenuSprites.h"
#include "game/match/lobby/LobbySprites.h"

namespace kravix {
namespace {

const Color kAccent(1.0f, 68.0f / 255.0f, 0.0f, 1.0f);
const Color kVortane(0.35f, 0.62f, 1.0f, 1.0f);
const Color kGrimholde(1.0f, 0.45f, 0.3f, 1.0f);
constexpr float kPanelWidth = 1900.0f;
constexpr float kPanelHeight = 780.0f;
// What the panel leaves free at the top of the screen: the scores, the clock and the winner.
constexpr float kTopSpace = 260.0f;
// The result line's cells: revives, kills, deaths, head kills, mine kills, ratio.
constexpr float kCell = 52.0f;
// Two columns centred at -480 and 480 cover -920 to -40 and 40 to 920, which fits the panel's 950
// on either side.
constexpr float kColumnWidth = 880.0f;

void MoveX(RectTransform* rt, float x) {
    if (rt) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}

// Returns the rows holder and not the column: it is kept as vtP or ghP, and EndGameUI::panel
// climbs two parents from it.
RectTransform* Column(Transform* panel, const char* name, float x, std::string_view title,
                      const Color& c) {
    RectTransform* col = UiFactory::CreateRect(name, panel, {x, 0}, {kColumnWidth, 540});
    Text* head = UiFactory::CreateText("team", col->transform(), {-170, 245}, {520, 48}, title, 32,
                                       TextAnchor::MiddleLeft);
    head->color = c;
    static constexpr std::string_view ru[] = {"Рев.", "Уб.", "См.", "Гол.", "Мин.", "У/С"};
    static constexpr std::string_view en[] = {"Rev", "Kil", "Dth", "Hd", "Mn", "K/D"};
    // The six cells end flush with the column's right edge: their centres run from 440 - 52 * 5.5
    // = 154 to 440 - 26 = 414. Their order must match the cells of AddResultLine.
    for (size_t i = 0; i < 6; ++i)
        UiFactory::CreateText(
            "h" + std::to_string(i), col->transform(),
            {kColumnWidth / 2 - kCell * (6.0f - static_cast<float>(i) - 0.5f), 245}, {kCell, 40},
            Tr(ru[i], en[i]), 20);
    RectTransform* rows =
        UiFactory::CreateRect("rows", col->transform(), {0, -25}, {kColumnWidth, 470});
    auto* layout = rows->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->childControlHeight = layout->childControlWidth = false;
    layout->childForceExpandHeight = layout->childForceExpandWidth = false;
    layout->childAlignment = TextAnchor::UpperLeft;
    layout->spacing = 8.0f;
    return rows;
}

void Block(Transform* parent, const Vector3& at, const Vector3& size, const Color& c) {
    GameObject* go = GameObject::Create("step", parent);
    // Lifted by half its height, so `at` is the foot of the block and not its middle.
    go->transform()->SetLocalPosition(at + Vector3(0, size.y * 0.5f, 0));
    auto m = std::make_shared<Material>();
    m->color = c;
    go->AddComponent<MeshRenderer>(Meshes::RoundedBox(size, 0.05f), std::move(m));
}

}  // namespace

GameObject* EndGameUI::panel() const {
    // vtP is the rows of a column; the column's parent is the panel.
    RectTransform* v = vtP.get();
    Transform* col = v ? v->transform()->parent() : nullptr;
    Transform* p = col ? col->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

Transform* EndGameUI::bottom() const {
    GameObject* p = panel();
    // The bar is the panel's fourth child, after the title and the two columns; a child inserted
    // before it would shift it.
    return p && p->transform()->childCount() > 3 ? p->transform()->GetChild(3) : nullptr;
}

void EndGameUI::Update() {
    // The panel is made for a 1920-wide screen; narrower ones see it whole, smaller.
    GameObject* p = panel();
    auto* canvas = p ? p->transform()->parent() : nullptr;
    auto* rt = canvas ? canvas->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    const Vector2 size = rt->size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    // The tighter of width and height wins, and the 1 stops any enlarging. On a 1280 by 720
    // canvas, 1280 / 1940 = 0.66 and (720 - 280) / 780 = 0.56, so the scale is 0.56.
    const float s = std::min(
        {1.0f, size.x / (kPanelWidth + 40.0f), (size.y - kTopSpace - 20.0f) / kPanelHeight});
    p->transform()->SetLocalScale({s, s, 1.0f});
}

// Sets fixed places rather than exchanging the current ones, so a second call changes nothing. The
// rows' parent is the column to move.
void EndGameUI::SwapColumns() {
    RectTransform* v = vtP.get();
    RectTransform* g = ghP.get();
    MoveX(v ? v->transform()->parent()->gameObject()->GetComponent<RectTransform>() : nullptr,
          480.0f);
    MoveX(g ? g->transform()->parent()->gameObject()->GetComponent<RectTransform>() : nullptr,
          -480.0f);
}

void EndGameUI::StartAnim(bool vt) {
    // The panel is built with Vortane on the left; false puts Grimholde there.
    if (!vt) SwapColumns();
    StartCoroutine(CamAnim(), "camAnim");
}

Routine EndGameUI::CamAnim() {
    Transform* podium = winPos.get();
    Camera* cam = Camera::main();
    if (!podium || !cam) co_return;
    Transform* ct = cam->transform();
    const Vector3 from = ct->position();
    const Quaternion fromRot = ct->rotation();
    // The camera ends 7 units in front of the podium and 2.2 above its base, looking at a point
    // 1.2 above the base.
    const Vector3 to = podium->position() + podium->forward() * 7.0f + Vector3(0, 2.2f, 0);
    const Quaternion toRot =
        Quaternion::LookRotation(podium->position() + Vector3(0, 1.2f, 0) - to, Vector3::up());
    // Counted in frames, not seconds: at 60 frames a second the flight takes 1.5 seconds. At i =
    // 90 `t` is 1, so it ends on the target itself.
    constexpr int kFrames = 90;
    for (int i = 1; i <= kFrames; ++i) {
        const float t = static_cast<float>(i) / kFrames;
        // Eases in and out: t = 0.25 gives 0.16, 0.5 gives 0.5 and 0.75 gives 0.84.
        const float e = t * t * (3.0f - 2.0f * t);
        ct->SetPositionAndRotation(Vector3::Lerp(from, to, e),
                                   Quaternion::Slerp(fromRot, toRot, e));
        co_await NextFrame{};
    }
}

void EndGameUI::PrintPrize(int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    Transform* b = bottom();
    // Ten children are needed: the exit button, the caption, four marks, then the amounts at 6 to
    // 9.
    if (!b || b->childCount() < 10) return;
    const int32_t values[] = {p1, p2, p3, p4};
    for (int i = 0; i < 4; ++i)
        if (auto* t = b->GetChild(6 + i)->gameObject()->GetComponent<Text>())
            t->SetText("+" + std::to_string(values[i]));
}

// exitDelay counts from the moment the panel appears, not from the start. The exit button is the
// bar's first child and stays inactive until then.
Routine EndGameUI::WaitForPanel() {
    co_await WaitForSeconds{panelDelay};
    if (GameObject* p = panel()) p->SetActive(true);
    co_await WaitForSeconds{exitDelay};
    if (Transform* b = bottom(); b && b->childCount() > 0)
        b->GetChild(0)->gameObject()->SetActive(true);
}

void EndGameUI::AddResultLine(Transform* row, const ResultCounters& c) {
    if (!row) return;
    RectTransform* line = UiFactory::CreateRect("PlayerInfoEndGame", row, {}, {6 * kCell, 44});
    // Anchored to the row's right edge with its own left edge as pivot, so the line hangs outside
    // the row, 6 units past it.
    line->anchorMin = line->anchorMax = {1.0f, 0.5f};
    line->pivot = {0.0f, 0.5f};
    line->SetAnchoredPosition({6.0f, 0.0f});
    UiFactory::CreateImage("back", line->transform(), {}, {6 * kCell, 44}, LobbyPanel());
    const int32_t counts[] = {c.countRes, c.killsForGame, c.death, c.killsInHead, c.killsMina};
    for (int i = 0; i < 6; ++i) {
        // Cell centres from the line's middle: 26 - 156 = -130 for the first, 130 for the last.
        const float x = kCell * (static_cast<float>(i) + 0.5f) - 3 * kCell;
        // A counter that is 0 keeps the template's dash.
        std::string text = "-";
        if (i < 5 && counts[i] != 0) text = std::to_string(counts[i]);
        if (i == 5) text = KillRatio(c.killsForGame, c.death);
        UiFactory::CreateText(std::to_string(i), line->transform(), {x, 0}, {kCell, 40}, text,
                              i == 5 ? 20 : 24);
    }
}

// `canvas` needs a RectTransform, otherwise Update leaves the panel's scale alone. The podium is
// made in the world, outside the canvas, at `podiumAt` with its front along `facing`.
EndGameUI* BuildEndGameUI(Transform* canvas, const Vector3& podiumAt, const Vector3& facing) {
    // At the bottom of the screen, under the score display and the winner's announcement.
    Image* panel = UiFactory::CreateImage("resultPanel", canvas, {}, {kPanelWidth, kPanelHeight},
                                          LobbyPanel());
    panel->rectTransform()->anchorMin = panel->rectTransform()->anchorMax = {0.5f, 0.0f};
    panel->rectTransform()->pivot = {0.5f, 0.0f};
    panel->rectTransform()->SetAnchoredPosition({0.0f, 20.0f});
    // 0 the title, 1 and 2 the columns, 3 the bottom bar.
    UiFactory::CreateText("title", panel->transform(), {0, 335}, {1200, 60},
                          Tr("Итоги матча", "Match results"), 40);
    RectTransform* vt = Column(panel->transform(), "vortane", -480, "Vortane", kVortane);
    RectTransform* gh = Column(panel->transform(), "grimholde", 480, "Grimholde", kGrimholde);
    RectTransform* bar =
        UiFactory::CreateRect("bottom", panel->transform(), {0, -325}, {1700, 100});
    Button* exit =
        UiFactory::CreateButton("exit", bar->transform(), {650, 0}, {300, 84}, Tr("Выход", "Exit"));
    if (auto* img = exit->gameObject()->GetComponent<Image>()) img->color = kAccent;
    exit->gameObject()->SetActive(false);
    // 1 to 5: the caption and the four currency marks; 6 to 9 the amounts.
    UiFactory::CreateText("caption", bar->transform(), {-700, 0}, {260, 60},
                          Tr("Награда:", "Reward:"), 30, TextAnchor::MiddleLeft);
    // Experience as a mark, the three currencies as the coins the menus show them with.
    static constexpr std::string_view marks[] = {"XP", "VB", "KR", "CR"};
    static constexpr std::string_view coins[] = {"", "menu/coin0", "menu/coin1", "menu/coin2"};
    const Color tints[] = {Color(0.55f, 0.85f, 1.0f, 1), Color(1.0f, 0.82f, 0.2f, 1),
                           Color(0.6f, 1.0f, 0.55f, 1), Color(1.0f, 0.55f, 0.9f, 1)};
    for (int i = 0; i < 4; ++i) {
        const Vector2 at(-470.0f + 250.0f * i, 0);
        // Without a sprite the mark falls back to its letters on a small panel. Either way one
        // child is added to the bar, which keeps the amounts at 6 to 9.
        std::shared_ptr<Sprite> coin = i > 0 ? MenuSprite(coins[i]) : nullptr;
        if (coin) {
            UiFactory::CreateImage(std::string(marks[i]), bar->transform(), at, {60, 60}, coin,
                                   Color::white());
            continue;
        }
        Image* mark = UiFactory::CreateImage(std::string(marks[i]), bar->transform(), at, {64, 64},
                                             LobbyPanel());
        Text* t = UiFactory::CreateText("m", mark->transform(), {}, {64, 60}, marks[i], 22);
        t->color = tints[i];
    }
    for (int i = 0; i < 4; ++i)
        UiFactory::CreateText("prize" + std::to_string(i), bar->transform(),
                              {-350.0f + 250.0f * i, 0}, {160, 60}, "+0", 32,
                              TextAnchor::MiddleLeft);
    panel->gameObject()->SetActive(false);

    GameObject* podium = GameObject::Create("winPos");
    podium->transform()->SetPosition(podiumAt);
    podium->transform()->SetRotation(Quaternion::LookRotation(facing, Vector3::up()));
    // Places 0 .. 4 from the outer low steps to the middle high one.
    const float xs[] = {-3.0f, 3.0f, -1.5f, 1.5f, 0.0f};
    const float hs[] = {0.2f, 0.2f, 0.45f, 0.45f, 0.7f};
    for (int i = 0; i < 5; ++i) {
        GameObject* place = GameObject::Create("place" + std::to_string(i), podium->transform());
        place->transform()->SetLocalPosition({xs[i], hs[i], 0});
        // The winners face the camera, which stands in front of the podium.
        place->transform()->SetLocalRotation(Quaternion::identity());
    }
    // The blocks come after the places, so the podium's children 0 to 4 stay the places. Each
    // block is as high as its place stands, from 0.2 to 0.7.
    for (int i = 0; i < 5; ++i)
        Block(podium->transform(), {xs[i], 0, 0}, {1.4f, hs[i], 1.4f},
              i == 4 ? Color(0.85f, 0.68f, 0.25f, 1) : Color(0.55f, 0.57f, 0.6f, 1));
    // The routines run on an object that stays active while the panel is hidden.
    auto* ui = GameObject::Create("EndGameUI", canvas)->AddComponent<EndGameUI>();
    ui->vtP = vt;
    ui->ghP = gh;
    ui->winPos = podium->transform();
    ui->exit = exit;
    return ui;
}

}  // namespace kravix
