// The message table against its listing, and the literal "%0" substitution.
#include "core/MessageTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace tesk {
namespace {

// Checks the message texts byte for byte and then the insertion of an argument into them. The
// first test reads each stored text and compares its length and hash with the listing, so a
// difference is found without repeating the texts here. The other tests store arguments in
// numbered slots and read the finished message, where slot 0 replaces the placeholder. The slots
// are program-wide and keep their content, so a test has to set slot 0 before it reads a message.
struct TTextCheck {
  // Counts bytes, not characters: a double-byte character adds 2. The placeholder is counted as
  // its two plain characters, because the listing describes the text before substitution. Text 17
  // is "%0" plus an 8-byte suffix, which gives the 10 in its row.
  std::size_t bytes;    // length of the code page 932 text
  // Equal texts have equal rows, so a repeated hash is no mistake in itself: rows 72 and 124 are
  // the same, and so are 221 and 229.
  std::uint64_t fnv1a;  // FNV-1a 64 of those bytes
};

// Made once from the listing the texts were copied from, by an independent
// encoder (not from this table): a wrong, missing, shifted or badly converted
// character changes the row.
constexpr std::array<TTextCheck, kUiMessageCount> kListing = {{
    {21, 0x0B60ED64FDB3A2B0ULL},  // 0
    {22, 0x8ECB119AAFB57A27ULL},  // 1
    {20, 0xA8C043161802176DULL},  // 2
    {18, 0xCF90F07EEBE10D12ULL},  // 3
    {38, 0x5AD729A823695B21ULL},  // 4
    {24, 0xDDB933F5B20AB412ULL},  // 5
    {18, 0xC4E945BD6801BD0BULL},  // 6
    {34, 0x2677272A32C1E2A6ULL},  // 7
    {48, 0x521FA9B1DCBCCC9CULL},  // 8
    {9, 0x6540630D8B205F72ULL},  // 9
    {20, 0xD34A83A2BC648972ULL},  // 10
    {111, 0xDEE9C13A4B73C10DULL},  // 11
    {128, 0xE03ACE5778481AAAULL},  // 12
    {61, 0xE5E52AA8DBD19340ULL},  // 13
    {28, 0x93D2C8CD666BBF4AULL},  // 14
    {32, 0xEBB397532011A768ULL},  // 15
    {38, 0x3E0C0A49A9DF8EC2ULL},  // 16
    {10, 0x0EBCEAAD89B7B395ULL},  // 17
    {8, 0xE3D2B942CDCF8E74ULL},  // 18
    {12, 0x18B9B03F32B3A181ULL},  // 19
    {28, 0xC5C443FD05F228FBULL},  // 20
    {24, 0x1C878F149D2564B2ULL},  // 21
    {24, 0x87F0E30854DF5206ULL},  // 22
    {44, 0x0DF45D8971ED4331ULL},  // 23
    {16, 0xDCF76052417EA2C5ULL},  // 24
    {16, 0xC52143A934D7AAFBULL},  // 25
    {18, 0x1D5033620C976971ULL},  // 26
    {26, 0xE964474BA8E7CCD9ULL},  // 27
    {30, 0xCB9E8C57F2C65A5AULL},  // 28
    {14, 0xCB4A8824620C0D73ULL},  // 29
    {24, 0x145FDC0D38DD327DULL},  // 30
    {4, 0x4671370E780478FBULL},  // 31
    {14, 0xEB2E09BBC4796DA6ULL},  // 32
    {10, 0xF8148D3A6F32C16BULL},  // 33
    {4, 0x450FBC266B16805EULL},  // 34
    {4, 0x6C5A11F3C5BAC27DULL},  // 35
    {11, 0x76B4A076A6D11BCFULL},  // 36
    {4, 0xE3F88F23EF0D75C3ULL},  // 37
    {6, 0x46DCEC0A18FAB265ULL},  // 38
    {6, 0x89F44295C787A285ULL},  // 39
    {6, 0xC8BCB0779BF86B22ULL},  // 40
    {10, 0x31E506AC51EC1A41ULL},  // 41
    {4, 0xDA7E92E6E2F7768BULL},  // 42
    {8, 0x6874D4C5874258AEULL},  // 43
    {12, 0xD1C5DD5C7A26AA86ULL},  // 44
    {10, 0x66B873967B6C47C6ULL},  // 45
    {8, 0xFE7206193622B302ULL},  // 46
    {6, 0xCDFE1AF0D6823FD0ULL},  // 47
    {8, 0x7459952266CC16DDULL},  // 48
    {8, 0x6FDB8109B8888690ULL},  // 49
    {6, 0x5F3B330917F68B99ULL},  // 50
    {29, 0x23E78D534B74779CULL},  // 51
    {26, 0x2056CDA0E963EF09ULL},  // 52
    {14, 0x00E11509A1A14994ULL},  // 53
    {4, 0x3EBECF313710B14DULL},  // 54
    {4, 0xA571C432033D65EAULL},  // 55
    {4, 0x760890E98C8698A6ULL},  // 56
    {4, 0x7B9EDCE73D403C8BULL},  // 57
    {4, 0x9DB5D8B495ECA145ULL},  // 58
    {4, 0x33C0B10794DD60E8ULL},  // 59
    {8, 0x84F8E3D74453C22BULL},  // 60
    {8, 0xC771E7D8089211F6ULL},  // 61
    {8, 0x46E0532C51E6E909ULL},  // 62
    {8, 0x45389B1E315FE791ULL},  // 63
    {8, 0xAC7DDD7040360CCDULL},  // 64
    {4, 0x3CE0143CA635421DULL},  // 65
    {10, 0x322A16F073B9BB6EULL},  // 66
    {14, 0xA8CA411024BDF69FULL},  // 67
    {8, 0x56F3FDDA23E79ADDULL},  // 68
    {14, 0x55A7EF82DAEF4853ULL},  // 69
    {4, 0xFDAA7BE9D882C64EULL},  // 70
    {8, 0x8AB8025A76D5D2A2ULL},  // 71
    {4, 0xA89A290B49A2C551ULL},  // 72
    {6, 0x049C17133D5E1780ULL},  // 73
    {2, 0x0A1F4607B68E0C8EULL},  // 74
    {7, 0xB446D33E3E18B741ULL},  // 75
    {12, 0x950AF1E829473140ULL},  // 76
    {20, 0xF232C801FC51420CULL},  // 77
    {20, 0xA9F8DE8682589154ULL},  // 78
    {26, 0x86769D9B5068948CULL},  // 79
    {8, 0x54BB76B4DA3576E3ULL},  // 80
    {30, 0x77B35731C6033361ULL},  // 81
    {6, 0xFEC27CFCFA4EE14DULL},  // 82
    {6, 0x843C9A78A06965CFULL},  // 83
    {6, 0x5317DA1A61B31FE6ULL},  // 84
    {6, 0x8DF6BF8F301118A0ULL},  // 85
    {24, 0x41F89C828E5A2689ULL},  // 86
    {32, 0xF4D770FE7DBE52ABULL},  // 87
    {36, 0x3F1992D14AE84087ULL},  // 88
    {22, 0x645E098A838ED287ULL},  // 89
    {23, 0xD191A2BFDAC7D951ULL},  // 90
    {86, 0xB96F5E8DA0175F0BULL},  // 91
    {14, 0x01649E121296932DULL},  // 92
    {14, 0x54F9E1ECA97F9A80ULL},  // 93
    {22, 0xBCC8A2A32727C18DULL},  // 94
    {14, 0x2253593111AECF5DULL},  // 95
    {14, 0x6F93350AEDCEEF04ULL},  // 96
    {14, 0x0E85B0E9A560BDD1ULL},  // 97
    {22, 0x5C0790C8D1CF81BBULL},  // 98
    {42, 0x53574F9D195AC358ULL},  // 99
    {12, 0xFED135D84C880A6BULL},  // 100
    {32, 0x850DEC5B5CEA8249ULL},  // 101
    {18, 0xB3C2EA64B3FCA057ULL},  // 102
    {18, 0x2F5D6D07CF7A4DD0ULL},  // 103
    {8, 0xEA65621F523B06CFULL},  // 104
    {8, 0x4F3FD45153B02351ULL},  // 105
    {14, 0xE77BF8D9863FD590ULL},  // 106
    {4, 0xB9E1F63D7DF9E6CCULL},  // 107
    {6, 0xDFC0FAB2E880AB03ULL},  // 108
    {8, 0x078EC20E33306370ULL},  // 109
    {2, 0x0A0B6707B67D9B97ULL},  // 110
    {4, 0xD8EF903D8E8C8689ULL},  // 111
    {8, 0x870343295793727BULL},  // 112
    {13, 0x60AA31BB4FCCD02CULL},  // 113
    {10, 0xED275D1A59A9F116ULL},  // 114
    {22, 0x3FFF79360B4DFCFFULL},  // 115
    {4, 0x63454EFA8403041EULL},  // 116
    {4, 0x632AE43D4CD4EEB1ULL},  // 117
    {4, 0xDB7C2BE65172BF3BULL},  // 118
    {4, 0xCE277ED13AB61258ULL},  // 119
    {4, 0x7606690D71E9B3E2ULL},  // 120
    {32, 0xB784EAF44A6D1F93ULL},  // 121
    {30, 0xC852FEDCE12220A3ULL},  // 122
    {6, 0x0AE832100AE449CBULL},  // 123
    {4, 0xA89A290B49A2C551ULL},  // 124
    {4, 0x388D60F3A87058A9ULL},  // 125
    {4, 0xEBF138FD2C801CFCULL},  // 126
    {2, 0x0A1F4607B68E0C8EULL},  // 127
    {9, 0x635D6D9687E52762ULL},  // 128
    {19, 0x92582472E073314FULL},  // 129
    {17, 0x012BC839C39610FEULL},  // 130
    {17, 0x61A85A7043E8FE85ULL},  // 131
    {28, 0x28459A3420FFBE13ULL},  // 132
    {25, 0xC2EC42444A32706CULL},  // 133
    {73, 0x222F5F1F4F3F4AA1ULL},  // 134
    {50, 0xA664A0CB0EAF1E5AULL},  // 135
    {61, 0xC7C012E553362B31ULL},  // 136
    {64, 0xC36AEB4B15A81564ULL},  // 137
    {25, 0xA2DA7CE41F832935ULL},  // 138
    {44, 0xB85E1CFABA7084C5ULL},  // 139
    {40, 0x473805F18BDEAEA8ULL},  // 140
    {31, 0x462411D83A044778ULL},  // 141
    {32, 0x7AE0FC68D5262F8DULL},  // 142
    {39, 0x52913D4AB2DCAAF6ULL},  // 143
    {62, 0x2DF0288A7EA41B83ULL},  // 144
    {53, 0x58C195D89FB7DC57ULL},  // 145
    {59, 0x9F558A7FA3A66BE7ULL},  // 146
    {23, 0x0096942A544456DBULL},  // 147
    {26, 0xEFD9D350775E02C8ULL},  // 148
    {70, 0x83C370544EDAAC6CULL},  // 149
    {24, 0xDF4F6B7B31B28A15ULL},  // 150
    {66, 0x00CE928F2955FF1AULL},  // 151
    {26, 0xB151E4C00ABF4EA1ULL},  // 152
    {24, 0xE9D2235AFD5B704BULL},  // 153
    {18, 0xEA18B18AEF6D390AULL},  // 154
    {30, 0xD1E36D2238AF3417ULL},  // 155
    {38, 0x69A810C5D0C0149FULL},  // 156
    {67, 0x46A26FCD12E33C2CULL},  // 157
    {16, 0x5C54985AF9A511FBULL},  // 158
    {16, 0xDEB3BE5E3B16F9ABULL},  // 159
    {23, 0xF470B8FD31068848ULL},  // 160
    {22, 0x9C35E859D0A5112EULL},  // 161
    {14, 0x4E21BEEB2D74FF87ULL},  // 162
    {20, 0x1D22D562D2B636C6ULL},  // 163
    {6, 0xB2AAFE9DC8B014CBULL},  // 164
    {4, 0x4E5226D3C755F3B1ULL},  // 165
    {8, 0xFE7206193622B302ULL},  // 166
    {6, 0x8A4C9034226001DBULL},  // 167
    {6, 0xAF98958340544BDDULL},  // 168
    {4, 0x79248AF45E0D617AULL},  // 169
    {8, 0x62569C891DE43BC8ULL},  // 170
    {12, 0x10E8E988DECE55E0ULL},  // 171
    {12, 0xDDC99788C217434EULL},  // 172
    {6, 0xCDFE1AF0D6823FD0ULL},  // 173
    {8, 0x7459952266CC16DDULL},  // 174
    {12, 0x227007D606DECDE4ULL},  // 175
    {8, 0x6FDB8109B8888690ULL},  // 176
    {8, 0x4AD60CAD0B6C306FULL},  // 177
    {8, 0xF7E540CD1624A3C1ULL},  // 178
    {10, 0x9604AF9351A1DC47ULL},  // 179
    {10, 0x42A43D6427CE9567ULL},  // 180
    {12, 0xE756476DD01B9558ULL},  // 181
    {16, 0x9CD70AD08E2EC860ULL},  // 182
    {16, 0xF9FB0C69CC753C69ULL},  // 183
    {10, 0xF8148D3A6F32C16BULL},  // 184
    {14, 0xA8CA411024BDF69FULL},  // 185
    {14, 0x1846ACC0573B95F4ULL},  // 186
    {4, 0x760890E98C8698A6ULL},  // 187
    {4, 0x7B9EDCE73D403C8BULL},  // 188
    {8, 0x2DC2E1CF2D4D1466ULL},  // 189
    {8, 0x830ED9AA0FA217CCULL},  // 190
    {10, 0x158B34B65C515C9EULL},  // 191
    {12, 0x602473D7BC37FE3AULL},  // 192
    {8, 0x68C9A5C00C1346C6ULL},  // 193
    {8, 0x7EE01D641E817CD6ULL},  // 194
    {8, 0x1F303A446085EC38ULL},  // 195
    {8, 0x127D9BE1BA21681BULL},  // 196
    {8, 0x46E0532C51E6E909ULL},  // 197
    {4, 0x3CE0143CA635421DULL},  // 198
    {8, 0x8DBE5EF7B1CC8160ULL},  // 199
    {15, 0xC3A8E10170972DFDULL},  // 200
    {8, 0x45389B1E315FE791ULL},  // 201
    {8, 0xAC7DDD7040360CCDULL},  // 202
    {26, 0xD2758F58DCCDEF30ULL},  // 203
    {26, 0x8083AE55CBC9C680ULL},  // 204
    {37, 0x91201B625A224112ULL},  // 205
    {8, 0x533DEE72962B1AD9ULL},  // 206
    {19, 0xFCD94A1D5F8D2E2AULL},  // 207
    {10, 0x805421E4ABCC3A38ULL},  // 208
    {3, 0xA0660419FF0F4C9CULL},  // 209
    {6, 0xF321B77CD4634B21ULL},  // 210
    {4, 0xBDB45FC653440911ULL},  // 211
    {4, 0xDB7C2BE65172BF3BULL},  // 212
    {4, 0x4D86B0CE0E4C024DULL},  // 213
    {10, 0x8C41B0E058CFA0A0ULL},  // 214
    {8, 0x7CB9F897D05A1211ULL},  // 215
    {14, 0xC0020CCF0F359C12ULL},  // 216
    {16, 0x523B1F8039167F92ULL},  // 217
    {20, 0xF9506D0E7CC6FD61ULL},  // 218
    {14, 0xDE679D06BEC94B67ULL},  // 219
    {12, 0x5420726586CBC7A3ULL},  // 220
    {15, 0x95A2F65656289664ULL},  // 221
    {15, 0x484BC11A50FCF354ULL},  // 222
    {15, 0x0D92345D58C1C0DEULL},  // 223
    {19, 0x30016948CE8A1B2BULL},  // 224
    {17, 0x840F2B7D61D9BA18ULL},  // 225
    {17, 0x4A6C146689FCDB4AULL},  // 226
    {15, 0xC38A39A338435753ULL},  // 227
    {21, 0x60A6849A21F0F8FEULL},  // 228
    {15, 0x95A2F65656289664ULL},  // 229
    {19, 0x0F2859F2FDC3B235ULL},  // 230
    {22, 0x907492D752E8FC2DULL},  // 231
    {22, 0xC67204D7720FD487ULL},  // 232
    {10, 0xD7CF12CFAF2A9128ULL},  // 233
    {9, 0xB89B11A75DD78942ULL},  // 234
    {40, 0xD807D2C70421A97AULL},  // 235
}};

// Hashes the bytes in order, so two swapped characters change the result although the length stays
// the same. The loop follows the string's size and does not stop at a zero byte. An empty string
// returns the start value, which is not 0.
std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // The byte must be unsigned. With a signed char, 0x83 would be sign-extended and flip the upper
  // 56 bits of the hash as well. FNV-1a requires the XOR before the multiplication; the reverse
  // order is a different hash. The product wraps modulo 2^64, which is well defined for unsigned
  // types and part of the algorithm.
  for (unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ULL;
  return h;
}

TEST(MessageTable, EveryTextMatchesTheListing) {
  // kUiMessageCount also sizes the listing. Extra rows would not compile, and a row left out at
  // the end would be filled with zeros. Such a row fails here whatever the text is, since even an
  // empty text has a non-zero hash. When a message is added, the count, the text and its row must
  // change together.
  for (int id = 0; id < kUiMessageCount; ++id) {
    SCOPED_TRACE(id);
    // This reads the stored text without substitution, so the result does not depend on what an
    // earlier test left in the slots. The cast loses nothing, as the ids checked here end at 235.
    const std::string text = GetUiMessageText(static_cast<std::uint8_t>(id));
    // Length and hash are both non-fatal checks, so one run lists each differing id. A wrong
    // length points to missing or extra bytes, while a wrong hash alone means the same number of
    // bytes with other content or order.
    EXPECT_EQ(text.size(), kListing[id].bytes);
    EXPECT_EQ(Fnv1a(text), kListing[id].fnv1a);
  }
  // Spelled out: the full-width plus, a tab and the placeholder.
  EXPECT_EQ(GetUiMessageText(137),
            "Shift\x81{\x83N\x83\x8A\x83" "b\x83N\x82\xC5\x92\xBC\x90\xFC\x95`\x89\xE6\x81" "A"
            "Ctrl\x81{" "Alt\x81{\x83h\x83\x89\x83" "b\x83O\x82\xC5\x83u\x83\x89\x83V\x83T\x83"
            "C\x83Y\x95\xCF\x8DX");
  // The literals are split because a hex escape takes in every hex digit after it: "\x83E" would
  // be read as one escape, not as byte 0x83 followed by the letter E. Joining the pieces would
  // break the text. The \t counts as one byte, so the total is 32, as in row 121.
  EXPECT_EQ(GetUiMessageText(121), "\x83" "E\x83" "B\x83\x93\x83h\x83" "E\x82\xF0\x88\xEA\x8E\x9E"
                                   "\x93I\x82\xC9\x89" "B\x82\xB7(&T)\tTab");
  // 236 is the first id past the table and 255 the largest an 8-bit id can hold. Both must give an
  // empty string rather than read beyond the last text.
  EXPECT_EQ(GetUiMessageText(236), "");
  EXPECT_EQ(GetUiMessageText(255), "");
}

TEST(MessageTable, SubstitutionIsLiteral) {
  const std::string layer = "\x83\x8C\x83\x43\x83\x84\x81\x5B";  // レイヤー
  // R, s and [ are the second bytes of double-byte characters here, not separate letters. None of
  // them is a hex digit, so they can follow an escape without splitting the literal.
  const std::string copySuffix = "\x82\xCC\x83R\x83s\x81[";      // のコピー
  const struct {
    // Names the defect that a failing row would point to, not the behaviour expected. It is
    // printed as the trace, so it has to make sense on its own.
    const char* fault;
    std::string arg;
    std::uint8_t id;
    // The complete message after substitution. For id 17 with the 8-byte layer name, the two
    // placeholder bytes give way to 8, so 10 bytes become 16. An empty argument leaves just the
    // suffix. With "%0%0" the inserted text must not be searched again, or the placeholders it
    // brings along would be replaced too. Ids 0 and 235 contain no placeholder and must come back
    // unchanged even though slot 0 is filled.
    std::string expected;
  } rows[] = {
      {"argument not inserted", layer, 17, layer + copySuffix},
      {"empty slot leaves the placeholder", "", 17, copySuffix},
      {"argument expanded again", "%0%0", 17, "%0%0" + copySuffix},
      {"argument used as a format", "%s%n%d", 17, "%s%n%d" + copySuffix},
      {"placeholder in the middle", "12", 233, "\x8E" "c\x82\xE8 12 \x95" "b"},
      {"placeholder at the start", "3", 234, "3 \x95" "b\x8C\x6F\x89\xDF"},
      {"text without a placeholder changed", layer, 0, GetUiMessageText(0)},
      {"text without a placeholder changed", layer, 235, GetUiMessageText(235)},
      {"number past the table", layer, 240, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Every row sets slot 0 itself, because the argument of the row before would otherwise still
    // be there. This matters most for the row with the empty argument, which has to overwrite the
    // earlier text.
    SetUiMessageArg(0, row.arg);
    EXPECT_EQ(GetUiMessage(row.id), row.expected);
  }
}

// The slots get different letters, so the first byte of message 17 shows which one was used. Slot
// 0 is written first and the others after it; a write that spilled into slot 0 would therefore
// replace the A.
TEST(MessageTable, OnlySlotZeroIsRead) {
  SetUiMessageArg(0, "A");
  SetUiMessageArg(1, "B");
  SetUiMessageArg(2, "C");
  SetUiMessageArg(3, "D");
  // An index below or above the valid range must be ignored. Clamping -1 to 0 would put E into the
  // message, and taking the index modulo the number of slots could also hit slot 0.
  SetUiMessageArg(-1, "E");
  SetUiMessageArg(2147483647, "F");
  EXPECT_EQ(GetUiMessage(17).substr(0, 1), "A") << "slots 1, 2 and invalid ones never reach the text";
  const std::string kept = GetUiMessage(17);
  // Building a message does not use up the argument: two reads in a row give the same text.
  // Callers can therefore fetch a message repeatedly, but an argument also stays for later
  // messages until it is overwritten.
  EXPECT_EQ(GetUiMessage(17), kept) << "a slot keeps its text after use";
}

}  // namespace
}  // namespace tesk
