#pragma once
// Game data by resource path ("weapons/1/0"), relative to the data folder and without the file
// ending. Loads are cached per type and path; a missing resource gives null and one log line.
// Shared data objects made in code are registered under a path and handed out the same way.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace kravix {

// A text file: XML documents and other text data.
struct TextAsset {
    std::string text;
};

class Resources {
  public:
    // The data folder: KRAVIX_DATA when set, else the source tree's data/ folder.
    static const std::filesystem::path& DataRoot();
    static void SetDataRoot(std::filesystem::path root);

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }

    // What is already loaded or registered under `path`, without reading files or logging.
    template <class T>
    static std::shared_ptr<T> Find(std::string_view path) {
        return std::static_pointer_cast<T>(FindErased(typeid(T), path));
    }

    // Makes `asset` what Load<T>(path) returns from now on.
    template <class T>
    static void Register(std::string path, std::shared_ptr<T> asset) {
        RegisterErased(typeid(T), std::move(path), std::move(asset));
    }

    // Teaches Load<T> to read files: `loader` gets the path and returns null when it cannot.
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(std::string_view path)> loader) {
        RegisterLoaderErased(typeid(T), [loader = std::move(loader)](std::string_view p) {
            return std::static_pointer_cast<void>(loader(p));
        });
    }

    // The first existing file for `path` with one of the endings, read whole.
    static std::optional<std::string> ReadText(std::string_view path,
                                               std::initializer_list<std::string_view> endings);
    static std::optional<std::filesystem::path> Locate(
        std::string_view path, std::initializer_list<std::string_view> endings);

    // Forgets cached loads and registered assets (loaders stay).
    static void UnloadAll();

    // A scene reads what it needs while it loads and in its first frame; the scene loader marks
    // both ends. A read from disk later is a hitch in play, counted here and logged.
    static void BeginSceneLoad();
    static void EndSceneLoad();
    // Reads from disk (loads of assets not yet cached, and direct reads) since a scene's load
    // ended, over the whole run.
    static long loadsAfterLoadEnd();

  private:
    using ErasedLoader = std::function<std::shared_ptr<void>(std::string_view)>;
    static std::shared_ptr<void> FindErased(std::type_index type, std::string_view path);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    static void RegisterErased(std::type_index type, std::string path, std::shared_ptr<void> asset);
    static void RegisterLoaderErased(std::type_index type, ErasedLoader loader);
};

}  // namespace kravix
