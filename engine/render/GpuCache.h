#pragma once
// Meshes and textures live on the CPU; the GL backend keeps GPU copies keyed by their ids. When
// an asset goes, its id is listed here so the backend can free the copy at its next frame.
#include <cstdint>
#include <vector>

namespace kravix {

struct GpuCache {
    static uint64_t NewId();
    // Noted only while a GPU backend is alive; otherwise there is nothing to free.
    static void Released(uint64_t id);
    static void SetBackendAlive(bool alive);
    // Ids released since the last call; the caller empties the list.
    static std::vector<uint64_t>& released();
};

}  // namespace kravix
