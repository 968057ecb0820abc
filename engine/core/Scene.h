#pragma once
#include <string>
#include <vector>

namespace kravix {

class GameObject;
class Transform;

// A loaded scene: its name and its root objects in sibling order.
class Scene {
  public:
    std::string name;
    int handle = 0;
    bool isLoaded = true;

    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots.size()); }

  private:
    friend class World;
    friend class Transform;
    std::vector<Transform*> roots;
};

}  // namespace kravix
