#pragma once
// The shop scene "shop".
namespace kravix {

class shop;

// Builds the scene's objects and returns its controller.
shop* BuildShopScene();

}  // namespace kravix
