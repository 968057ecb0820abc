/*
 * Builds and checks a signed text ticket: five fields joined by dots, then a MAC over exactly that
 * text. Signing and checking share Mac and Hex, so a change to the body's layout has to be made on
 * both sides. The check goes from shape to signature to decoding to comparison with the caller's
 * values, and the first step that fails decides the result.
 */
#include "services/net/registry/HandoffToken.h"

#include "services/net/registry/Fields.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>
#include <chrono>
#include <vector>

namespace kravix::net {
namespace {

constexpr std::string_view kVersion = "k1";

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type keeps the table index in 0 to 15; a signed char above 127 would shift to a
    // negative one. Byte 0x2f becomes "2f".
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

bool Unhex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        // Both digits must be consumed: "4g" parses as 4 but stops at the g and is refused. On
        // failure `out` may hold the bytes decoded so far.
        if (ec != std::errc() || end != hex.data() + i + 2) return false;
        out.push_back(static_cast<char>(v));
    }
    return true;
}

std::string Mac(std::string_view body, std::string_view secret) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(body.data()), body.size(), mac, &length);
    return Hex(std::string_view(reinterpret_cast<const char*>(mac), length));
}

}  // namespace

const char* TokenCheckText(TokenCheck check) {
    switch (check) {
        case TokenCheck::Valid:
            return "valid";
        case TokenCheck::Malformed:
            return "malformed";
        case TokenCheck::Forged:
            return "bad signature";
        case TokenCheck::Expired:
            return "expired";
        case TokenCheck::OtherProcess:
            return "for another server";
        case TokenCheck::OtherRoom:
            return "for another room";
    }
    return "unknown";
}

int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string SignHandoffToken(const HandoffClaim& claim, std::string_view secret) {
    // Names are hex-encoded so that no room name can shift the fields.
    std::string body = std::string(kVersion) + "." + Hex(claim.process) + "." + Hex(claim.region) +
                       "." + Hex(claim.room) + "." + std::to_string(claim.expiresAtMs);
    // Hex digits and numbers contain no dot, so the last dot is the one before the MAC. Process
    // "a", region "eu", room "b.c" and time 5000 give "k1.61.6575.622e63.5000." and 64 hex digits.
    return body + "." + Mac(body, secret);
}

TokenCheck CheckHandoffToken(std::string_view token, std::string_view secret,
                             std::string_view process, std::string_view region,
                             std::string_view room, int64_t nowMs) {
    const size_t last = token.rfind('.');
    if (last == std::string_view::npos) return TokenCheck::Malformed;
    const std::string_view body = token.substr(0, last);
    const std::string_view mac = token.substr(last + 1);
    const std::vector<std::string_view> parts = SplitFields(body, '.');
    if (parts.size() != 5 || parts[0] != kVersion) return TokenCheck::Malformed;
    const std::string expected = Mac(body, secret);
    // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both
    // sides. Its running time does not depend on where the bytes differ.
    if (mac.size() != expected.size() ||
        CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) != 0)
        return TokenCheck::Forged;
    HandoffClaim claim;
    const auto [end, ec] =
        std::from_chars(parts[4].data(), parts[4].data() + parts[4].size(), claim.expiresAtMs);
    if (ec != std::errc() || end != parts[4].data() + parts[4].size() ||
        !Unhex(parts[1], claim.process) || !Unhex(parts[2], claim.region) ||
        !Unhex(parts[3], claim.room))
        return TokenCheck::Malformed;
    if (claim.process != process) return TokenCheck::OtherProcess;
    if (claim.region != region || claim.room != room) return TokenCheck::OtherRoom;
    // The last millisecond still counts: a ticket for 5000 passes at 5000 and is expired at 5001.
    if (nowMs > claim.expiresAtMs) return TokenCheck::Expired;
    return TokenCheck::Valid;
}

}  // namespace kravix::net
