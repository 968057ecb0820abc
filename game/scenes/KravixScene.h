#pragma once
// The loot-box screen "kravix" with its machine.
namespace kravix {

class kravixMain;
kravixMain* BuildKravixScene();

}  // namespace kravix
