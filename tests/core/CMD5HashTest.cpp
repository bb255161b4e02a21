// MD5 against the RFC 1321 suite and messages around the padding boundaries
// (digests of the boundary messages from coreutils' md5sum).
#include "core/CMD5Hash.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk {
namespace {

TEST(CMD5Hash, Rfc1321Suite) {
  // The rows also cover both block counts: the messages of up to 26 bytes are padded to one
  // 64-byte block, while those of 62 and 80 bytes need two.
  const struct {
    std::string message;
    const char* digest;
  } rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(Md5Hex(row.message), row.digest);
  }
}

TEST(CMD5Hash, PaddingBoundaries) {
  // Padding adds the byte 0x80 and an 8-byte length, so at least 9 bytes. 55 + 9 = 64 just fills
  // one block, while 56 + 9 = 65 forces a second. The rows 119 and 120 repeat this edge after a
  // full block, 64 + 55 and 64 + 56.
  const struct {
    std::size_t length;
    const char* digest;
    const char* fault;
  } rows[] = {
      {55, "ef1772b6dff9a122358552954ad0df65", "the longest message with its length in one block"},
      {56, "3b0c8ac703f828b04c6c197006d17218", "the shortest that needs a second block"},
      {57, "652b906d60af96844ebd21b674f35e93", "a second block"},
      {63, "b06521f39153d618550606be297466d5", "0x80 as the last byte of a block"},
      {64, "014842d480b571495a4a0363793f7367", "one whole block, padding alone in the next"},
      {65, "c743a45e0d2e6a95cb859adae0248435", "one byte into the second block"},
      {119, "8a7bd0732ed6a28ce75f6dabc90e1613", "55 bytes after a whole block"},
      {120, "5f61c0ccad4cac44c75ff505e1f1e537", "56 bytes after a whole block"},
      {128, "e510683b3f5ffe4093d021808bc6ff70", "two whole blocks"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(Md5Hex(std::string(row.length, 'a')), row.digest);
  }
}

TEST(CMD5Hash, DigestIsTheChainingWordsBytesInOrder) {
  CMD5Hash hash;
  const std::string abc = "abc";
  EXPECT_TRUE(hash.Transform({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}));
  std::uint32_t a = 0, b = 0, c = 0, d = 0;
  hash.GetState(a, b, c, d);
  // The digest starts with the bytes 90 01 50 98, and the lowest byte comes first, so the word is
  // 0x98500190. The last four bytes, 28 e1 7f 72, give 0x727fe128 in the same way.
  EXPECT_EQ(a, 0x98500190u) << "900150983cd24fb0... read as little-endian words";
  EXPECT_EQ(d, 0x727fe128u);
  EXPECT_EQ(hash.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
  // The same object hashes again here. Had the state of "abc" been carried over, the result would
  // not be the digest of the empty message.
  EXPECT_TRUE(hash.Transform({}));
  EXPECT_EQ(hash.HexDigest(), "d41d8cd98f00b204e9800998ecf8427e") << "each call starts afresh";
  // The two bytes are hashed without any conversion, so the same text in another encoding has
  // another digest.
  EXPECT_EQ(Md5Hex("\x95\x5C"), "44f271193e8cc8ad3b12be44bc69245d") << "Shift_JIS bytes as they stand";
}

}  // namespace
}  // namespace tesk
