/*
 * Checks the AES-256-CBC layer and the text sealing built on it. The cipher is compared with a
 * published vector, then sealed text is exchanged with the openssl command in both directions. The
 * remaining tests cover bad input: the byte-level calls and SealText return an empty optional,
 * while OpenText returns an empty string. Hex helpers convert between test strings and bytes.
 */
#include "engine/io/Envelope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kravix {
namespace {

// Exactly 32 characters, whose bytes serve directly as the 256-bit key.
constexpr std::string_view kKey = "TqwNfvZeRmcxUoyPalKgiHbsDtwEnrQm";

Bytes FromHex(std::string_view hex) {
    Bytes out;
    // Takes two digits at a time, so an odd last digit is dropped: "abc" gives the single byte
    // 0xab.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Writes the high half of each byte first, so 0x2f becomes "2f".
std::string ToHex(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt): our padded output starts with its ciphertext.
TEST(Envelope, MatchesNistCbcVector) {
    Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    Bytes plain = FromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    auto cipher = AesCbcEncrypt(plain, key, iv);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 80u);  // a whole block of padding follows 64 bytes
    // The published vector has no padding, so the fifth block is left out here. The decryption
    // below covers it, since it must strip the padding to return the plain text.
    EXPECT_EQ(ToHex(std::span(*cipher).first(64)),
              "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
              "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    EXPECT_EQ(AesCbcDecrypt(*cipher, key, iv), plain);
}

// The files must read and write the same bytes as the standard openssl tool.
TEST(Envelope, AgreesWithOpensslCommand) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir =
        std::filesystem::temp_directory_path() / ("kravix-envelope-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string text = "{\"_nikname\":\"Волк\",\"_xp\":120,\"local\":0}";
    { std::ofstream(dir / "plain", std::ios::binary) << text; }
    // The -K option takes the raw key in hex, so openssl derives nothing from a passphrase and
    // both sides use the same 32 bytes.
    std::string keyHex = ToHex(AsBytes(kKey));
    std::string command = "openssl enc -aes-256-cbc -K " + keyHex +
                          " -iv 00000000000000000000000000000000 -in '" + (dir / "plain").string() +
                          "' -out '" + (dir / "cipher").string() + "'";
    // Needs openssl on the search path; any status other than zero ends the test and prints the
    // command.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Bytes expected = ReadAll(dir / "cipher");

    auto ours = SealText(text, kKey);
    ASSERT_TRUE(ours);
    // Equality byte for byte holds only while SealText adds nothing random and no header of its
    // own.
    EXPECT_EQ(*ours, expected);
    EXPECT_EQ(OpenText(expected, kKey), text);

    {
        std::ofstream out(dir / "ours", std::ios::binary);
        out.write(reinterpret_cast<const char*>(ours->data()),
                  static_cast<std::streamsize>(ours->size()));
    }
    std::string back = "openssl enc -d -aes-256-cbc -K " + keyHex +
                       " -iv 00000000000000000000000000000000 -in '" + (dir / "ours").string() +
                       "' -out '" + (dir / "back").string() + "'";
    ASSERT_EQ(std::system(back.c_str()), 0) << back;
    Bytes decrypted = ReadAll(dir / "back");
    EXPECT_EQ(std::string(decrypted.begin(), decrypted.end()), text);
    std::filesystem::remove_all(dir);
}

TEST(Envelope, DamagedOrForeignDataOpensAsEmptyText) {
    auto cipher = SealText("<stats />", kKey);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(OpenText(*cipher, kKey), "<stats />");
    EXPECT_EQ(OpenText(*cipher, "AqwNfvZeRmcxUoyPalKgiHbsDtwEnrQm"), "");
    // The text of 9 bytes is padded to one block of 16. Cutting a byte leaves 15, which is not a
    // whole number of blocks.
    Bytes truncated(cipher->begin(), cipher->end() - 1);
    EXPECT_EQ(OpenText(truncated, kKey), "");
    Bytes blockShort(cipher->begin(), cipher->end() - 16);
    EXPECT_EQ(OpenText(blockShort, kKey), "");
    EXPECT_EQ(OpenText({}, kKey), "");
    Bytes flipped = *cipher;
    // Changing one cipher byte garbles its whole block on decryption, padding included.
    flipped.back() ^= 0x55;
    EXPECT_EQ(OpenText(flipped, kKey), "");
}

TEST(Envelope, WrongKeyOrIvSizeIsRefused) {
    Bytes iv(16, 0);
    EXPECT_FALSE(AesCbcEncrypt(AsBytes("x"), AsBytes("short"), iv));
    EXPECT_FALSE(AesCbcEncrypt(AsBytes("x"), AsBytes(kKey), Bytes(8, 0)));
    // A key that is too long is refused as well, not cut down to 32 bytes.
    EXPECT_FALSE(SealText("x", "a key that is longer than thirty-two bytes"));
    EXPECT_FALSE(AesCbcDecrypt(Bytes(16, 0), AsBytes("short"), iv));
}

TEST(Envelope, ByteOrderMarkIsHonouredOnRead) {
    // The mark is sealed with the text and removed only on opening, so callers get the content
    // without it.
    auto cipher = SealText("\xEF\xBB\xBF<boxes />", kKey);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(OpenText(*cipher, kKey), "<boxes />");
    // Only the full three-byte mark is removed; two of its bytes stay as ordinary content.
    EXPECT_EQ(StripUtf8Bom("\xEF\xBB<a/>"), "\xEF\xBB<a/>");
    EXPECT_EQ(StripUtf8Bom(""), "");
}

}  // namespace
}  // namespace kravix
