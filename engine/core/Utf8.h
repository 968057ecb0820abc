#pragma once
#include <string>
#include <string_view>

namespace kravix {

// Decodes the code point at `pos` and moves `pos` past it; a broken sequence gives U+FFFD and
// moves one byte on.
char32_t NextCodePoint(std::string_view s, size_t& pos);
// Well-formed UTF-8: no broken, overlong or surrogate sequences, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t cp);
// Number of code points.
size_t CodePointCount(std::string_view s);
// Byte offset of the code point number `index` (the end when past it).
size_t ByteOffsetOf(std::string_view s, size_t index);

}  // namespace kravix
