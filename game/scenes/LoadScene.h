#pragma once
// The start scene: the session object, the profile load with its error panel, the loading bar.
#include <string>
#include <string_view>

namespace kravix {

class load;

load* BuildLoadScene();

// The scene the start scene goes on to once the profile is read: "main" unless the command line
// names another (--after-load, for screenshots and tests of one screen). Empty restores "main".
void SetSceneAfterLoad(std::string_view scene);
std::string SceneAfterLoad();

}  // namespace kravix
