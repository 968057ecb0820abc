#pragma once
// Plays one soldier the way a person at the screen does: each frame it gathers what that person
// could see (his own soldier and view, the HUD's ammunition, the enemies his camera has in view
// with nothing solid in between), lets the bot's brain decide, and works the on-screen controls
// with the result: holds the stick, drags the look pad, presses fire, aim, crouch, reload, jump
// and the weapon slots. The input controller and the soldier then run as for anyone.
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "game/bots/BotBrain.h"
#include "game/character/camera/LookPad.h"
#include "game/controls/touch/TouchControls.h"

namespace kravix {

class InputHandler;
class CameraHandler;
class MatchController;
class StatesManager;
struct MultiplayerRoomState;

// Nothing of the level stands between the eye and the point: what a player at the screen sees.
bool BotCanSee(const Vector3& eye, const Vector3& point);

// The look control a bot drags: what the camera reads of a finger on the look pad.
class BotLookPad : public LookPad {};

class BotPilot : public MonoBehaviour {
  public:
    Ref<InputHandler> input;
    Ref<CameraHandler> camera;
    TouchControls controls;
    std::shared_ptr<MultiplayerRoomState> room;
    Ref<BotLookPad> look;
    // A layer that only this bot's rays leave out (-1: none); see BotSquad.
    int ownLayer = -1;

    // The brain it follows; set before the first frame.
    void SetBrain(std::unique_ptr<BotBrain> brain) { brain_ = std::move(brain); }
    BotBrain* brain() const { return brain_.get(); }

    void Update() override;
    void OnDisable() override { LetGo(); }

  private:
    bool Perceive(StatesManager& st);
    void See(StatesManager& st);
    void Apply(const BotControls& c);
    void Stick(const Vector2& move);
    void PlantButton(bool hold);
    // The damage arrows on its HUD.
    void SeeHit(const MultiplayerRoomState& r);
    void SeeBomb(const MultiplayerRoomState& r);
    // The tools in its slots and the team mates they serve (BotToolSight.cpp).
    void SeeTools(StatesManager& st);
    void LetGo();

    std::unique_ptr<BotBrain> brain_;
    BotSenses senses_;
    struct Track {
        int32_t netID = 0;
        Vector3 position;
        Vector3 velocity;
    };
    std::vector<Track> tracks_;
    PointerEventData stick_;
    bool holding_ = false;
    bool firing_ = false;
    bool planting_ = false;
    bool wasDead_ = true;
    float tapAt_ = -100.0f;
    float fireUpAt_ = -100.0f;
    Ref<StatesManager> soldier_;
};

}  // namespace kravix
