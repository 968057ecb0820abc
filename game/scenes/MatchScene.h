#pragma once
// The match scenes: one per map, registered under the map's `targetLevel`.

namespace kravix {

// Registers a scene for every map description "0", "1", ... found in the data; safe to call
// often. A match scene whose layout cannot be read goes back to the start scene.
void RegisterMatchScenes();

}  // namespace kravix
