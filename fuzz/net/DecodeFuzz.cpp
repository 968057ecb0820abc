// Any bytes, either direction: decoding never crashes, and whatever decodes is a valid message
// that encodes back to exactly the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "services/net/protocol/MessageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kravix::net;
    for (Direction direction : {Direction::ToServer, Direction::ToClient}) {
        Decoded decoded = Decode(std::span<const uint8_t>(data, size), direction);
        if (!decoded.ok()) continue;
        std::vector<uint8_t> again;
        std::visit(
            [&]<class M>(const M& m) {
                if constexpr (Message<M>) {
                    if (!Encode(m, again)) std::abort();
                }
            },
            decoded.message);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    return 0;
}
