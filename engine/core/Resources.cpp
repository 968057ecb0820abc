/*
 * Finds, reads and caches game data behind the type-erased calls that the header's templates wrap.
 * A load looks in the cache first, then runs the loader registered for the type, which usually
 * comes back through ReadText and Locate to reach the disk. All of it shares one state object,
 * which also tracks scene loading so that late reads can be counted.
 */
#include "engine/core/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"

#ifndef KRAVIX_SOURCE_DATA
#define KRAVIX_SOURCE_DATA "data"
#endif

namespace kravix {
namespace {

// Compares a cached asset's key with a looked-up one without building a string.
struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        // The type is compared first, so one path can hold a TextAsset and a JsonAsset as separate
        // entries.
        if (a.first != b.first) return a.first < b.first;
        return std::string_view(a.second) < std::string_view(b.second);
    }
};

struct ResourceState {
    std::filesystem::path root;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>, KeyLess> cache;
    std::map<std::type_index, std::function<std::shared_ptr<void>(std::string_view)>> loaders;
    bool sceneLoading = false;
    bool sceneLoaded = false;
    // Reads inside a loader belong to that loader's one load.
    int loaderDepth = 0;
    long lateLoads = 0;
};

ResourceState& R() {
    // Built on first use, so KRAVIX_DATA is read once; later changes of folder go through
    // SetDataRoot.
    static ResourceState s = [] {
        ResourceState st;
        const char* env = std::getenv("KRAVIX_DATA");
        st.root =
            env && *env ? std::filesystem::path(env) : std::filesystem::path(KRAVIX_SOURCE_DATA);
        st.loaders[typeid(TextAsset)] = [](std::string_view p) -> std::shared_ptr<void> {
            // The order of endings is the order of preference: with both a .xml and a .txt file
            // present, the .xml one is read.
            auto text = Resources::ReadText(p, {".xml", ".txt", ".json"});
            if (!text) return nullptr;
            return std::make_shared<TextAsset>(TextAsset{std::move(*text)});
        };
        st.loaders[typeid(JsonAsset)] = [](std::string_view p) -> std::shared_ptr<void> {
            auto text = Resources::ReadText(p, {".json"});
            if (!text) return nullptr;
            // With exceptions turned off, bad JSON comes back as a discarded value, which is
            // logged and treated as a failed load.
            auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
            if (parsed.is_discarded()) {
                Log::Error("resource " + std::string(p) + " is not valid JSON");
                return nullptr;
            }
            return std::make_shared<JsonAsset>(JsonAsset{std::move(parsed)});
        };
        return st;
    }();
    return s;
}

// Resource paths stay inside the data folder.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    const std::filesystem::path p{std::string(path)};
    // Any ".." part is refused, even in a path such as "a/../b" that would end up inside the
    // folder.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Counts a read from disk made after a scene's load ended.
void NoteRead(std::string_view path) {
    ResourceState& s = R();
    // Nothing counts before the first scene load has ended, nor during a later one.
    if (s.loaderDepth > 0 || s.sceneLoading || !s.sceneLoaded) return;
    ++s.lateLoads;
    Log::Debug("resource read after the scene's load: " + std::string(path));
}

}  // namespace

const std::filesystem::path& Resources::DataRoot() {
    return R().root;
}

void Resources::SetDataRoot(std::filesystem::path root) {
    R().root = std::move(root);
    // Cached assets came from the old folder. Registered ones are dropped with them and must be
    // registered again.
    R().cache.clear();
}

std::optional<std::filesystem::path> Resources::Locate(
    std::string_view path, std::initializer_list<std::string_view> endings) {
    if (!SafePath(path)) return std::nullopt;
    // Counted once per call and before the search, so a lookup that finds no file counts too.
    NoteRead(path);
    for (std::string_view ending : endings) {
        std::filesystem::path full = R().root / (std::string(path) + std::string(ending));
        // With an error code, a failed file system query reads as "no such file" instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(full, ec)) return full;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view path,
                                               std::initializer_list<std::string_view> endings) {
    auto full = Locate(path, endings);
    if (!full) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::shared_ptr<void> Resources::FindErased(std::type_index type, std::string_view path) {
    ResourceState& s = R();
    auto it = s.cache.find(std::make_pair(type, path));
    return it != s.cache.end() ? it->second : nullptr;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
    ResourceState& s = R();
    if (auto it = s.cache.find(std::make_pair(type, path)); it != s.cache.end()) return it->second;
    // Must come before the depth is raised, or this load would not be counted at all; the loader's
    // own reads then stay silent.
    NoteRead(path);
    std::shared_ptr<void> loaded;
    if (auto l = s.loaders.find(type); l != s.loaders.end()) {
        ++s.loaderDepth;
        try {
            loaded = l->second(path);
        } catch (...) {
            // The depth is restored on a throw as well, or every later read would pass as part of
            // a loader.
            --s.loaderDepth;
            throw;
        }
        --s.loaderDepth;
    }
    // A failure is not cached, so the next call for this path tries again and logs again.
    if (!loaded) {
        Log::Warning("resource not found: " + std::string(path));
        return nullptr;
    }
    s.cache.emplace(std::make_pair(type, std::string(path)), loaded);
    return loaded;
}

void Resources::RegisterErased(std::type_index type, std::string path,
                               std::shared_ptr<void> asset) {
    // Replaces an earlier entry; code that already holds the old asset keeps it alive through its
    // own pointer.
    R().cache[std::make_pair(type, std::move(path))] = std::move(asset);
}

void Resources::RegisterLoaderErased(std::type_index type, ErasedLoader loader) {
    R().loaders[type] = std::move(loader);
}

void Resources::UnloadAll() {
    R().cache.clear();
}

void Resources::BeginSceneLoad() {
    R().sceneLoading = true;
}

void Resources::EndSceneLoad() {
    ResourceState& s = R();
    // An end without a matching begin is ignored, so it cannot start the counting.
    if (!s.sceneLoading) return;
    s.sceneLoading = false;
    s.sceneLoaded = true;
}

long Resources::loadsAfterLoadEnd() {
    return R().lateLoads;
}

}  // namespace kravix
