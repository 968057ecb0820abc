// The culture readers behind every date and number a save file holds (a bonus date, an item's
// expiry day): any text in either culture. What they read must be a real date that writes back
// to a text read as the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/Culture.h"

using namespace kravix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Culture culture = data[0] & 1 ? Culture::English : Culture::Russian;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (auto t = ParseDateTime(text, culture)) {
        if (!IsValid(*t)) std::abort();
        if (ParseDateTime(FormatDateTime(*t, culture), culture) != t) std::abort();
    }
    ParseDecimal(text, culture);
    return 0;
}
