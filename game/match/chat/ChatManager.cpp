/*
 * Sends chat lines as room events and shows the ones that arrive. A sent line is not added
 * locally: it comes back through OnEvent, which checks its shape, finds the sender in the room,
 * cleans name and text and appends the line. AddLine then restarts the fade and trims the oldest
 * line. Appended lines start with a line break, which the trimming relies on. OnEnable and
 * OnDisable keep the listener's registration paired.
 */
#include "game/match/chat/ChatManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/character/state/StatesManager.h"
#include "game/common/Localized.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/room/NetworkSystem.h"

namespace kravix {
namespace {

constexpr std::string_view kEnemy = "<color=#ed0000>";

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx.
bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

void ChatManager::OnEnable() {
    if (!network) network = &NetworkSystem::Shared();
    // `listening_` keeps a repeated call from registering twice.
    if (!listening_) network->client().AddListener(this);
    listening_ = true;
}

void ChatManager::OnDisable() {
    if (listening_ && network) network->client().RemoveListener(this);
    listening_ = false;
}

void ChatManager::Click() {
    // A fade still running would dim the area while the panel is open.
    StopCoroutine("Invise");
    GameObject* panel = chatPanel.get();
    if (!panel) return;
    const bool open = !panel->activeSelf();
    panel->SetActive(open);
    if (Image* b = but.get()) b->color = Color(1, 1, 1, open ? 1.0f : 0.6f);
    if (CanvasGroup* g = cGroup.get()) g->alpha = open ? 1.0f : 0.0f;
}

void ChatManager::SendChatMessage(bool all) {
    InputField* box = textBox.get();
    if (box && !box->text().empty() && network) {
        network->client().RaiseEvent(kEventCode, net::ValueArray{box->text(), all},
                                     net::ReceiverGroup::All, true);
        box->SetText("");
    }
    if (GameObject* panel = chatPanel.get()) panel->SetActive(false);
    if (Image* b = but.get()) b->color.a = 0.6f;
}

void ChatManager::OnEvent(const net::EventData& e) {
    if (e.code != kEventCode || !m_room || !m_room->localPlayer) return;
    if (e.content.type() != net::ValueType::Array) return;
    const net::ValueArray& a = e.content.AsArray();
    // The content must be exactly what SendChatMessage packs, text then flag; other shapes are
    // dropped before an element is read as its type.
    if (a.size() != 2 || a[0].type() != net::ValueType::String ||
        a[1].type() != net::ValueType::Bool)
        return;
    std::shared_ptr<PlayerContainer2> from = m_room->GetPlayer(e.sender);
    const StatesManager* st = from ? from->states.get() : nullptr;
    if (!st) return;
    const bool all = a[1].AsBool();
    const std::string name = ClearTag(st->nikname);
    const std::string text = ClearTag(a[0].AsString());
    if (from->isGrimholde != m_room->localPlayer->isGrimholde) {
        // An enemy's team line is not for us.
        if (!all) return AddLine(false);
        Append("\n" + std::string(kEnemy) + name + ":</color> " + text);
    } else {
        Append("\n" + name + std::string(all ? ": " : Tr(" (КОМАНДА): ", " (TEAM): ")) + text);
    }
    AddLine(true);
}

// Name and side come from the room's record, so this has to run before the player is taken out of
// it.
void ChatManager::RemovePlayer(int32_t netID) {
    if (!m_room || !m_room->localPlayer) return;
    std::shared_ptr<PlayerContainer2> p = m_room->GetPlayer(netID);
    const StatesManager* st = p ? p->states.get() : nullptr;
    if (!st) return;
    const std::string name = ClearTag(st->nikname);
    const std::string_view left = Tr(" покинул игру", " left the game");
    if (p->isGrimholde != m_room->localPlayer->isGrimholde)
        Append("\n" + std::string(kEnemy) + name + "</color>" + std::string(left));
    else
        Append("\n" + name + std::string(left));
    AddLine(true);
}

void ChatManager::AddLine(bool yes) {
    if (!yes) return;
    count += 1;
    StopCoroutine("Invise");
    StartCoroutine(Invise(), "Invise");
    Text* area = textArea.get();
    // With the area empty at first, the eighth line's call cuts only the leading line break; from
    // the ninth on a whole line goes, so eight stay.
    if (!area || count < kMaxLines) return;
    const std::string& t = area->text();
    const size_t cut = t.find('\n');
    if (cut != std::string::npos) area->SetText(std::string_view(t).substr(cut + 1));
}

void ChatManager::Append(std::string_view s) {
    if (Text* area = textArea.get()) area->SetText(area->text() + std::string(s));
}

Routine ChatManager::Invise() {
    if (CanvasGroup* g = cGroup.get()) g->alpha = 1.0f;
    co_await WaitForSeconds{kShowTime};
    while (cGroup && cGroup->alpha > 0.0f) {
        // Two units a second: the area goes from full to hidden in half a second.
        cGroup->alpha = Mathf::Max(0.0f, cGroup->alpha - 2.0f * Time::deltaTime);
        co_await NextFrame{};
    }
}

std::string ChatManager::ClearTag(std::string_view input) {
    std::string out;
    out.reserve(std::min(input.size(), kMaxText));
    for (const char ch : input) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '<') continue;
        out.push_back(c < 0x20 || c == 0x7F ? ' ' : ch);
    }
    if (out.size() > kMaxText) {
        // out[cut] is the first byte dropped. If a two-byte character fills 159 and 160, `cut`
        // steps back to 159 and the whole character goes.
        size_t cut = kMaxText;
        while (cut > 0 && Continuation(static_cast<unsigned char>(out[cut])))
            --cut;
        out.resize(cut);
    }
    return out;
}

}  // namespace kravix
