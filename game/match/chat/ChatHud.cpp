/*
 * Builds the chat's widgets under the HUD and wires them to one ChatManager. The root stays
 * inactive while the manager gets its network, room and widgets, and is switched on last, which is
 * when OnEnable registers it for events. From then on the chat button goes to Click, and the two
 * send buttons go to SendChatMessage, with true for everybody and false for the team.
 */
#include "game/match/chat/ChatHud.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"
#include "game/common/Localized.h"
#include "game/controls/touch/ControlSprites.h"
#include "game/match/chat/ChatManager.h"

namespace kravix {
namespace {

const Color kPanel(0.02f, 0.03f, 0.05f, 0.7f);
const Color kAccent(1.0f, 68.0f / 255.0f, 0.0f, 1.0f);

// Both anchors on one point keep the size fixed. With anchor and pivot at {0, 1}, `pos` runs from
// the parent's top left corner, y negative downwards.
void Pin(RectTransform* rt, Vector2 anchor, Vector2 pivot, Vector2 pos) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->SetAnchoredPosition(pos);
}

Button* SendButton(const char* name, Transform* panel, float x, std::string_view label,
                   const Color& c) {
    Button* b = UiFactory::CreateButton(name, panel, {x, 0}, {170, 64}, label);
    if (auto* img = b->gameObject()->GetComponent<Image>()) {
        img->sprite = ControlSprites::Load("hud/bar");
        img->color = c;
    }
    if (auto* t = b->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<Text>()) {
        t->fontSize = 28;
        t->color = Color::white();
    }
    return b;
}

}  // namespace

ChatManager* BuildChatHud(Transform* parent, NetworkSystem* network,
                          std::shared_ptr<MultiplayerRoomState> room) {
    RectTransform* root = UiFactory::CreateRect("chat", parent, {}, {});
    root->Stretch();
    // Off before the component is added: OnEnable would otherwise run with `network` still null
    // and pick the shared service.
    root->gameObject()->SetActive(false);
    auto* chat = root->gameObject()->AddComponent<ChatManager>();
    chat->network = network;
    chat->m_room = std::move(room);

    // The area: the last lines, over a dark strip, faded as a group.
    Image* area = UiFactory::CreateImage("chatArea", root->transform(), {}, {640, 300}, nullptr,
                                         Color(0, 0, 0, 0.25f));
    area->raycastTarget = false;
    Pin(area->rectTransform(), {0, 1}, {0, 1}, {40, -250});
    auto* group = area->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    // The area is only for reading, so touches pass through it to what lies beneath, even while it
    // is faded out.
    group->blocksRaycasts = false;
    Text* lines = UiFactory::CreateText("textArea", area->transform(), {0, 0}, {610, 280}, "", 26,
                                        TextAnchor::LowerLeft);
    lines->color = Color::white();
    lines->raycastTarget = false;
    lines->supportRichText = true;
    chat->textArea = lines;
    chat->cGroup = group;

    Button* open =
        UiFactory::CreateButton("chatButton", root->transform(), {}, {120, 56}, Tr("Чат", "Chat"));
    Pin(open->gameObject()->GetComponent<RectTransform>(), {0, 1}, {0, 1}, {40, -180});
    auto* openImg = open->gameObject()->GetComponent<Image>();
    openImg->sprite = ControlSprites::Load("hud/bar");
    openImg->color = Color(1, 1, 1, 0.6f);
    if (auto* t = open->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<Text>())
        t->color = Color(0.05f, 0.06f, 0.08f, 1);
    chat->but = openImg;

    Image* panel = UiFactory::CreateImage("chatPanel", root->transform(), {}, {1000, 90},
                                          ControlSprites::Load("hud/bar"), kPanel);
    Pin(panel->rectTransform(), {0, 1}, {0, 1}, {40, -560});
    // Measured from the panel's middle, the field covers -480 to 100 and the buttons 115 to 285
    // and 300 to 470, inside the panel's 500 either way.
    InputField* box = UiFactory::CreateInputField("textBox", panel->transform(), {-190, 0},
                                                  {580, 64}, Tr("Сообщение", "Message"));
    // Half the byte limit: 80 characters of two bytes each, as Cyrillic takes in UTF-8, fill the
    // 160 bytes that ClearTag keeps.
    box->characterLimit = static_cast<int>(ChatManager::kMaxText / 2);
    chat->textBox = box;
    Button* toAll = SendButton("sendAll", panel->transform(), 200, Tr("Всем", "All"), kAccent);
    Button* toTeam = SendButton("sendTeam", panel->transform(), 385, Tr("Команде", "Team"),
                                Color(0.26f, 0.59f, 0.77f, 1));
    panel->gameObject()->SetActive(false);
    chat->chatPanel = panel->gameObject();

    // The listeners hold a Ref and not the raw pointer, so a tap after the manager is gone finds
    // null and does nothing.
    const Ref<ChatManager> self(chat);
    open->onClick.AddListener([self] {
        if (ChatManager* c = self.get()) c->Click();
    });
    toAll->onClick.AddListener([self] {
        if (ChatManager* c = self.get()) c->SendChatMessage(true);
    });
    toTeam->onClick.AddListener([self] {
        if (ChatManager* c = self.get()) c->SendChatMessage(false);
    });
    // Given its service, it wakes and registers.
    root->gameObject()->SetActive(true);
    return chat;
}

}  // namespace kravix
