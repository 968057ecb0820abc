#pragma once
// The scene loader that survives scene changes: one per process, made by the start scene.
#include <memory>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace kravix {

struct MultiplayerRoomState;
struct AsyncOperation;

class SessionManager : public MonoBehaviour {
  public:
    std::shared_ptr<MultiplayerRoomState> roomState;
    bool firstPlay = false;

    // The living instance, or null.
    static SessionManager* singleton();

    // A second one (the start scene loaded again) destroys itself.
    void Awake() override;
    void OnDestroy() override;

    // Replaces every loaded scene with `lvl`.
    std::shared_ptr<AsyncOperation> LoadSceneAsyncSingle(std::string_view lvl);
    // Loads the match scene of the map the lobby chose; null (and a log line) when that map
    // cannot be read.
    std::shared_ptr<AsyncOperation> LoadLevelFromGameSettings();
};

}  // namespace kravix
