#pragma once
// The inventory scene "sclad".
namespace kravix {

class sclad;

// Builds the scene's objects and returns its controller.
sclad* BuildScladScene();

}  // namespace kravix
