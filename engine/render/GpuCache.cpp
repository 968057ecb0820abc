/*
 * Hands out asset ids and queues those of destroyed assets while a backend is alive, all in one
 * state shared by the process.
 */
#include "engine/render/GpuCache.h"

namespace kravix {
namespace {

struct CacheState {
    // Starts at 1, leaving 0 unused.
    uint64_t nextId = 1;
    bool alive = false;
    std::vector<uint64_t> released;
};

CacheState& S() {
    static CacheState s;
    return s;
}

}  // namespace

uint64_t GpuCache::NewId() {
    return S().nextId++;
}

void GpuCache::Released(uint64_t id) {
    if (S().alive) S().released.push_back(id);
}

void GpuCache::SetBackendAlive(bool alive) {
    S().alive = alive;
    if (!alive) S().released.clear();
}

std::vector<uint64_t>& GpuCache::released() {
    return S().released;
}

}  // namespace kravix
