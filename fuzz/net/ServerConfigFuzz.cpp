// Any text as a server settings file: parsing and checking never crash, and a refusal always
// names the file and the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/net/server/ServerConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kravix::net;
    if (size > kMaxServerConfigBytes) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ServerConfig config;
    std::string error;
    if (!ParseServerConfigText(text, "fuzz.conf", config, error)) {
        if (error.rfind("fuzz.conf:", 0) != 0) std::abort();
        return 0;
    }
    std::string why;
    if (!ValidateServerConfig(config, why) && why.empty()) std::abort();
    return 0;
}
