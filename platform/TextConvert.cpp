// Character-set conversion over iconv, through UTF-32 so that a character that
// does not convert is skipped whole and replaced by one "?".
#include "platform/TextConvert.h"

#include "platform/internal/Iso2022Jp.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <vector>

namespace tesk::platform {
namespace {

constexpr std::size_t kCharsetCount = 6;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

constexpr const char* kPivot = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// JIS is shifted by hand over EUC-JP; every other charset is iconv's own.
// "CP932" and "EUC-JP-MS", not "SHIFT_JIS" and "EUC-JP": only these map
// 81 60 to U+FF5E and keep the NEC and IBM extensions.
TCharset WireCharset(TCharset c) { return c == TCharset::Iso2022Jp ? TCharset::EucJp : c; }

const char* IconvName(TCharset c) {
  switch (c) {
    case TCharset::Cp932: return "CP932";
    case TCharset::Utf8: return "UTF-8";
    case TCharset::Utf16LE: return "UTF-16LE";
    case TCharset::Utf16BE: return "UTF-16BE";
    case TCharset::EucJp:
    case TCharset::Iso2022Jp: return "EUC-JP-MS";
  }
  return "UTF-8";
}

bool IsUtf16(TCharset c) { return c == TCharset::Utf16LE || c == TCharset::Utf16BE; }

// iconv handles are not shareable between threads: each thread opens its own, once.
class CConverterCache {
public:
  CConverterCache() {
    decoders_.fill(kNoConverter);
    encoders_.fill(kNoConverter);
  }
  ~CConverterCache() {
    for (iconv_t cd : decoders_) Close(cd);
    for (iconv_t cd : encoders_) Close(cd);
  }
  CConverterCache(const CConverterCache&) = delete;
  CConverterCache& operator=(const CConverterCache&) = delete;

  // A converter reset to its initial state, or kNoConverter.
  iconv_t Decoder(TCharset c) { return Get(decoders_, c, kPivot, IconvName(c)); }
  iconv_t Encoder(TCharset c) { return Get(encoders_, c, IconvName(c), kPivot); }

private:
  static void Close(iconv_t cd) {
    if (cd != kNoConverter) iconv_close(cd);
  }
  static iconv_t Get(std::array<iconv_t, kCharsetCount>& slots, TCharset c, const char* to,
                     const char* from) {
    iconv_t& cd = slots[static_cast<std::size_t>(c)];
    if (cd == kNoConverter) cd = iconv_open(to, from);
    if (cd != kNoConverter) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }

  std::array<iconv_t, kCharsetCount> decoders_;
  std::array<iconv_t, kCharsetCount> encoders_;
};

CConverterCache& Converters() {
  thread_local CConverterCache cache;
  return cache;
}

// Bytes of the wire charset to code points. A byte sequence that does not
// decode costs one "?" per code unit.
bool Decode(std::string_view in, TCharset wire, bool strict, std::u32string& out) {
  iconv_t cd = Converters().Decoder(wire);
  if (cd == kNoConverter) return false;
  // Every charset here spends at least one byte per code point, and a
  // replaced unit gives one code point, so the output never outgrows this.
  out.assign(in.size(), U'\0');
  char* src = const_cast<char*>(in.data());  // iconv's signature; it does not write
  std::size_t srcLeft = in.size();
  char* dst = reinterpret_cast<char*>(out.data());
  std::size_t dstLeft = out.size() * sizeof(char32_t);
  const std::size_t unit = IsUtf16(wire) ? 2 : 1;
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) break;
    if ((errno != EILSEQ && errno != EINVAL) || strict) return false;
    const std::size_t skip = std::min(unit, srcLeft);
    src += skip;
    srcLeft -= skip;
    const char32_t replacement = U'?';
    std::copy_n(reinterpret_cast<const char*>(&replacement), sizeof replacement, dst);
    dst += sizeof replacement;
    dstLeft -= sizeof replacement;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(reinterpret_cast<char32_t*>(dst) - out.data());
  return true;
}

// Code points to bytes of the wire charset. A code point the charset lacks
// becomes "?".
bool Encode(std::u32string_view in, TCharset wire, bool strict, std::string& out) {
  iconv_t cd = Converters().Encoder(wire);
  if (cd == kNoConverter) return false;
  static constexpr std::size_t kMaxBytesPerCodePoint = 4;
  out.assign(in.size() * kMaxBytesPerCodePoint, '\0');
  char* src = reinterpret_cast<char*>(const_cast<char32_t*>(in.data()));
  std::size_t srcLeft = in.size() * sizeof(char32_t);
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::string_view replacement = wire == TCharset::Utf16LE   ? std::string_view("?\0", 2)
                                       : wire == TCharset::Utf16BE ? std::string_view("\0?", 2)
                                                                   : std::string_view("?");
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ || strict) return false;
    src += sizeof(char32_t);
    srcLeft -= sizeof(char32_t);
    dst = std::copy(replacement.begin(), replacement.end(), dst);
    dstLeft -= replacement.size();
  }
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
  out.resize(dst - out.data());
  return true;
}

// Plain ASCII (without the JIS shift bytes) reads the same in every charset
// but UTF-16, so most attribute texts need no converter at all.
bool IsAsciiCompatible(TCharset c) { return !IsUtf16(c); }
bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 && b != 0x1B && b != 0x0E && b != 0x0F;
  });
}

std::optional<std::string> Convert(std::string_view text, TCharset from, TCharset to, bool strict) {
  if (IsAsciiCompatible(from) && IsAsciiCompatible(to) && IsPlainAscii(text)) {
    return std::string(text);
  }
  std::string euc;
  if (from == TCharset::Iso2022Jp) {
    if (!internal::Iso2022JpToEuc(text, strict, euc)) return std::nullopt;
    text = euc;
  }
  std::u32string chars;
  if (!Decode(text, WireCharset(from), strict, chars)) return std::nullopt;
  std::string out;
  if (!Encode(chars, WireCharset(to), strict, out)) return std::nullopt;
  if (to == TCharset::Iso2022Jp) {
    std::string jis;
    if (!internal::EucToIso2022Jp(out, strict, jis)) return std::nullopt;
    return jis;
  }
  return out;
}

}  // namespace

std::string ConvertText(std::string_view text, TCharset from, TCharset to) {
  // Fails only when the system lacks the converter itself.
  return Convert(text, from, to, false).value_or(std::string());
}

std::optional<std::string> ConvertTextStrict(std::string_view text, TCharset from, TCharset to) {
  return Convert(text, from, to, true);
}

char32_t Cp932CodeToUnicode(std::uint16_t code) {
  // Every code converted once into a table: text drawing asks per character.
  static const std::vector<char32_t> table = [] {
    std::vector<char32_t> codes(0x10000, 0);
    iconv_t cd = iconv_open(kPivot, "CP932");
    if (cd == kNoConverter) return codes;
    auto convert = [&](unsigned value, int bytes) {
      char in[2] = {static_cast<char>(bytes == 2 ? value >> 8 : value), static_cast<char>(value & 0xFF)};
      char* inPtr = bytes == 2 ? in : in + 1;
      std::size_t inLeft = static_cast<std::size_t>(bytes);
      char32_t out[2] = {0, 0};
      char* outPtr = reinterpret_cast<char*>(out);
      std::size_t outLeft = sizeof(out);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0 &&
          outLeft == sizeof(out) - sizeof(char32_t)) {
        codes[value] = out[0];
      }
    };
    for (unsigned b = 1; b < 0x100; ++b)
      if (!IsCp932LeadByte(static_cast<unsigned char>(b))) convert(b, 1);
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) convert(lead << 8 | trail, 2);
    }
    iconv_close(cd);
    return codes;
  }();
  return table[code];
}

std::string RepairCp932Text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsCp932LeadByte(byte)) {
      out += Cp932CodeToUnicode(byte) != 0 ? text[i] : '?';
      continue;
    }
    if (i + 1 == text.size() || text[i + 1] == '\0') break;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) {
      out += '?';
      continue;
    }
    if (Cp932CodeToUnicode(static_cast<std::uint16_t>(byte << 8 | trail)) != 0) {
      out.append(text.substr(i, 2));
    } else {
      out += '?';
    }
    ++i;
  }
  return out;
}

}  // namespace tesk::platform
