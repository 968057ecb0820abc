#pragma once
// The start scene: the session object, the profile load with its error panel, the loading bar.
namespace kravix {

class load;

load* BuildLoadScene();

}  // namespace kravix
