#pragma once
// Reads the members of the soldier's data files (weapons, skins, pools) and keeps the first
// problem found, with the file and member it is about, so a bad file is refused with one clear
// line instead of being half used.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace kravix {

using DataJson = nlohmann::ordered_json;

class DataReader {
  public:
    explicit DataReader(std::string file) : file_(std::move(file)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Keeps the first problem only: later ones usually follow from it.
    void Fail(std::string_view member, std::string_view problem);

    // Each reader leaves `out` as it is when the member is absent and not required.
    void Int(const DataJson& o, const char* key, int32_t& out, bool required = false,
             int32_t min = std::numeric_limits<int32_t>::min(),
             int32_t max = std::numeric_limits<int32_t>::max());
    void Float(const DataJson& o, const char* key, float& out, bool required = false,
               float min = -std::numeric_limits<float>::max(),
               float max = std::numeric_limits<float>::max());
    void Bool(const DataJson& o, const char* key, bool& out, bool required = false);
    void Text(const DataJson& o, const char* key, std::string& out, bool required = false);
    void Vec3(const DataJson& o, const char* key, Vector3& out, bool required = false);
    void Rgb(const DataJson& o, const char* key, Color& out, bool required = false);
    // Three or four numbers 0..1; alpha 1 when left out.
    void Rgba(const DataJson& o, const char* key, Color& out, bool required = false);
    void Floats(const DataJson& o, const char* key, std::vector<float>& out, bool required = false);
    void Vec2s(const DataJson& o, const char* key, std::vector<Vector2>& out,
               bool required = false);
    // The member as an object (null when absent, or not an object: then it fails).
    const DataJson* Object(const DataJson& o, const char* key, bool required = false);
    const DataJson* Array(const DataJson& o, const char* key, bool required = false);

    // One JSON value read from its own file type, or null after a failure.
    static std::optional<Vector3> AsVec3(const DataJson& v);
    static std::optional<Color> AsRgb(const DataJson& v);

  private:
    const DataJson* Member(const DataJson& o, const char* key, bool required);

    std::string file_;
    std::string error_;
};

// The JSON object in the data file at `path` (".json" added), or null with the reason in
// `error`.
std::optional<DataJson> ReadDataObject(std::string_view path, std::string& error);
// The asset `parse` makes of the data object at `path`, or null with the reason logged. Out of
// line, so that the loaders' header needs only the JSON library's declarations.
std::shared_ptr<void> LoadDataAsset(
    std::string_view path,
    const std::function<std::shared_ptr<void>(const DataJson&, std::string&)>& parse);

// Teaches Resources::Load<T> to read T from its JSON data file with
// `parse(doc, path, error)`, logging why a file is refused; once per T, however often called.
template <class T, class Parse>
void RegisterDataLoader(Parse parse) {
    static const bool registered = [&] {
        Resources::RegisterLoader<T>([parse](std::string_view path) -> std::shared_ptr<T> {
            return std::static_pointer_cast<T>(LoadDataAsset(
                path, [&](const DataJson& doc, std::string& error) -> std::shared_ptr<void> {
                    return parse(doc, std::string(path), error);
                }));
        });
        return true;
    }();
    (void)registered;
}

}  // namespace kravix
