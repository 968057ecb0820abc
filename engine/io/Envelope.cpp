/*
 * Encrypts and decrypts whole buffers with OpenSSL's EVP interface. Both directions meet in Run,
 * which checks the sizes, goes through init, update and final, and gives nullopt at the first step
 * that fails. SealText and OpenText lay texts over this, using the raw bytes of the key text as
 * the key, so a key text that is not exactly 32 bytes long makes both fail.
 */
#include "engine/io/Envelope.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace kravix {
namespace {

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// Fetched once: OpenSSL 3 would otherwise look the cipher up again on every file.
const EVP_CIPHER* Aes256Cbc() {
    // EVP_CIPHER_fetch may give null, and the built-in cipher object then takes its place. The
    // fetched object is kept for the life of the process.
    static const EVP_CIPHER* cipher = [] {
        const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        return fetched ? fetched : EVP_aes_256_cbc();
    }();
    return cipher;
}

// Out is a resizable byte container, which lets OpenText decrypt straight into a std::string.
template <class Out>
std::optional<Out> Run(bool encrypt, std::span<const uint8_t> in, std::span<const uint8_t> key,
                       std::span<const uint8_t> iv) {
    if (key.size() != kAesKeySize || iv.size() != kAesBlockSize) return std::nullopt;
    // EVP counts lengths in int; save files never come near that.
    if (in.size() > static_cast<size_t>(INT32_MAX) - kAesBlockSize) return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), Aes256Cbc(), nullptr, key.data(), iv.data(),
                          encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // One spare block leaves room for the padding: 16 plain bytes become 32, and 20 also become
    // 32. The resize at the end trims what was not used.
    Out out(in.size() + kAesBlockSize, 0);
    auto* data = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), data, &written, in.data(), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    int last = 0;
    // Final appends after the bytes Update wrote. When decrypting, it also checks the padding,
    // which is where a wrong key usually shows.
    if (EVP_CipherFinal_ex(ctx.get(), data + written, &last) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
    return out;
}

}  // namespace

std::optional<Bytes> AesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv) {
    return Run<Bytes>(true, plain, key, iv);
}

std::optional<Bytes> AesCbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv) {
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0) return std::nullopt;
    return Run<Bytes>(false, cipher, key, iv);
}

std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::span<const uint8_t> ZeroIv() {
    static constexpr std::array<uint8_t, kAesBlockSize> iv{};
    return iv;
}

std::string_view StripUtf8Bom(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.starts_with(bom)) text.remove_prefix(bom.size());
    return text;
}

std::optional<Bytes> SealText(std::string_view text, std::string_view keyText) {
    return AesCbcEncrypt(AsBytes(text), AsBytes(keyText), ZeroIv());
}

// An empty result means either a failure or a sealed text that was itself empty; the caller cannot
// tell the two apart.
std::string OpenText(std::span<const uint8_t> cipher, std::string_view keyText) {
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0) return {};
    auto text = Run<std::string>(false, cipher, AsBytes(keyText), ZeroIv());
    if (!text) return {};
    // The stripped view points into the same string, so only its length is used: 3 bytes are
    // erased with a mark, 0 without.
    text->erase(0, text->size() - StripUtf8Bom(*text).size());
    return std::move(*text);
}

}  // namespace kravix
