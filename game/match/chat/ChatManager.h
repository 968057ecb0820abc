#pragma once
// The room's text chat: lines to everybody or to the own team go out as raised event 1, reliably
// to the whole room, the sender included; every client shows them in the chat area, an enemy's
// in red, announces players who leave, keeps the last eight lines and fades the area out after
// seven quiet seconds. Text from the wire is shown as text only, bounded in length, under the
// name the server stamped on the event.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "services/net/client/ClientListener.h"

namespace kravix {

class NetworkSystem;
struct MultiplayerRoomState;

class ChatManager : public MonoBehaviour, public net::ClientListener {
  public:
    static constexpr uint8_t kEventCode = 1;
    // Bytes of a message's text kept, cut at a character boundary.
    static constexpr size_t kMaxText = 160;
    static constexpr int32_t kMaxLines = 8;
    static constexpr float kShowTime = 7.0f;

    Ref<Image> but;
    Ref<InputField> textBox;
    Ref<Text> textArea;
    Ref<GameObject> chatPanel;
    Ref<CanvasGroup> cGroup;
    int32_t count = 0;
    std::shared_ptr<MultiplayerRoomState> m_room;
    // The room service the chat plays through; the shared one when none is set.
    NetworkSystem* network = nullptr;

    void OnEnable() override;
    void OnDisable() override;

    void Click();
    void SendChatMessage(bool all);
    void RemovePlayer(int32_t netID);
    void AddLine(bool yes);
    void OnEvent(const net::EventData& e) override;

    // Text from another player made safe to show: no "<" (so no formatting tags), no line breaks
    // or other control characters, at most kMaxText bytes, never a character cut in half.
    static std::string ClearTag(std::string_view input);

  private:
    Routine Invise();
    void Append(std::string_view s);

    bool listening_ = false;
};

}  // namespace kravix
