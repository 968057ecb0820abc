#pragma once
// The save-file envelope: AES-256-CBC with PKCS#7 padding, nothing else in the file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kravix {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kAesKeySize = 32;
inline constexpr size_t kAesBlockSize = 16;

// Encrypts with a 32-byte key and a 16-byte IV; nullopt when a size is wrong or OpenSSL fails.
std::optional<Bytes> AesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv);
// Decrypts and checks the padding; nullopt on a wrong size, wrong key or damaged data.
std::optional<Bytes> AesCbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv);

// A text's UTF-8 bytes as the cipher wants them (key texts included).
std::span<const uint8_t> AsBytes(std::string_view text);
// Sixteen zero bytes: every save file uses the same IV.
std::span<const uint8_t> ZeroIv();

// Text without a leading UTF-8 byte-order mark.
std::string_view StripUtf8Bom(std::string_view text);

// Encrypts a text with the key text and the zero IV.
std::optional<Bytes> SealText(std::string_view text, std::string_view keyText);
// Decrypts a file's bytes into its text; a file that does not decrypt gives the empty text.
std::string OpenText(std::span<const uint8_t> cipher, std::string_view keyText);

}  // namespace kravix
