#pragma once
// The rewards screen "contract".
namespace kravix {

class Constracts;
Constracts* BuildContractScene();

}  // namespace kravix
