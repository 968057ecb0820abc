#pragma once
// Explosives and their markers made once and used again. A match throws and lays them all the
// time, and one made from its template costs about a thousand allocations in the frame its call
// arrives. An object given back stays as it is (the remains of a blast) until its time is up,
// then hides until it is taken again.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace kravix {

struct MultiplayerRoomState;
class WayPoints;
class mina;

class ExplosivePool : public MonoBehaviour {
  public:
    // Makes objects of the template, hidden, until `count` of them are free.
    void Prewarm(std::string_view path, int count, Transform* parent);
    // An object of the template under `parent` (none: the scene) at the pose, shown; null
    // without the template.
    GameObject* Take(std::string_view path, const Vector3& position, const Quaternion& rotation,
                     Transform* parent);
    // Hidden and free again after `delay` seconds; one the pool did not make is destroyed then.
    void Give(GameObject* go, float delay = 0.0f);
    // How many objects of the template the pool holds, in use or not.
    int Made(std::string_view path) const;

    void Update() override;

  private:
    struct Item {
        Ref<GameObject> go;
        size_t kind = 0;
        bool busy = false;
        double freeAt = 0.0;
    };
    size_t Kind(std::string_view path);
    Item* Free(size_t kind);
    GameObject* Make(size_t kind, Transform* parent);

    std::vector<std::string> paths_;
    std::vector<Item> items_;
    double now_ = 0.0;
};

// An explosive of the template from the room's pool, set up afresh at the pose; null without it.
mina* SpawnExplosive(MultiplayerRoomState& room, std::string_view prefab, const Vector3& position,
                     const Quaternion& rotation);
// A marker of the template beside the damage markers, following nothing yet; null without them.
WayPoints* SpawnMarker(MultiplayerRoomState& room, std::string_view path);
// Enough explosives and markers made for a round's first throws and mines.
void PrewarmExplosives(MultiplayerRoomState& room);

}  // namespace kravix
