#pragma once
// The case screen "keys".
namespace kravix {

class keyses;
keyses* BuildKeysScene();

}  // namespace kravix
