// Shifting between EUC-JP bytes and JIS escape sequences.
//   EUC-JP          JIS
//   00-7F           ESC ( B  then the byte                 (ASCII)
//   8E xx           ESC ( I  then xx - 80                  (half-width katakana)
//   A1-FE A1-FE     ESC $ B  then both bytes - 80          (JIS X 0208, NEC row 13, user rows)
//   8F A1-FE A1-FE  ESC $ ( D  then the last two - 80      (JIS X 0212 area: IBM extensions)
// Reading also takes ESC ( J (as ASCII), ESC $ @ (as JIS X 0208), ESC & @ (ignored)
// and SO/SI around katakana, which other writers use.
#include "platform/internal/Iso2022Jp.h"

#include <cstdint>

namespace tesk::platform::internal {
namespace {

enum class TJisMode : std::uint8_t { Ascii, Jis0208, Kana, Jis0212 };

constexpr char kEsc = 0x1B;
constexpr char kShiftOut = 0x0E;
constexpr char kShiftIn = 0x0F;

constexpr bool InRange(unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

std::string_view EscapeFor(TJisMode mode) {
  switch (mode) {
    case TJisMode::Ascii: return "\x1B(B";
    case TJisMode::Jis0208: return "\x1B$B";
    case TJisMode::Kana: return "\x1B(I";
    case TJisMode::Jis0212: return "\x1B$(D";
  }
  return {};
}

// The escape sequence at the start of text: its length and the mode it selects
// (length 0 when it is not one we know).
struct TEscape {
  std::size_t length = 0;
  bool changesMode = false;
  TJisMode mode = TJisMode::Ascii;
};

TEscape ParseEscape(std::string_view text) {
  static constexpr struct {
    std::string_view bytes;
    bool changesMode;
    TJisMode mode;
  } kKnown[] = {
      {"\x1B(B", true, TJisMode::Ascii},   {"\x1B(J", true, TJisMode::Ascii},
      {"\x1B$@", true, TJisMode::Jis0208}, {"\x1B$B", true, TJisMode::Jis0208},
      {"\x1B(I", true, TJisMode::Kana},    {"\x1B$(D", true, TJisMode::Jis0212},
      {"\x1B&@", false, TJisMode::Ascii},
  };
  for (const auto& e : kKnown) {
    if (text.starts_with(e.bytes)) return {e.bytes.size(), e.changesMode, e.mode};
  }
  return {};
}

}  // namespace

bool EucToIso2022Jp(std::string_view euc, bool strict, std::string& out) {
  TJisMode mode = TJisMode::Ascii;
  auto shift = [&](TJisMode to) {
    if (mode != to) {
      out += EscapeFor(to);
      mode = to;
    }
  };
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(euc[i]); };
  const std::size_t n = euc.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = byte(i);
    if (b < 0x80) {
      char c = static_cast<char>(b);
      if (c == kEsc || c == kShiftOut || c == kShiftIn) {
        if (strict) return false;  // would be read back as a shift
        c = '?';
      }
      shift(TJisMode::Ascii);
      out += c;
      i += 1;
    } else if (b == 0x8E && i + 1 < n && InRange(byte(i + 1), 0xA1, 0xDF)) {
      shift(TJisMode::Kana);
      out += static_cast<char>(byte(i + 1) - 0x80);
      i += 2;
    } else if (b == 0x8F && i + 2 < n && InRange(byte(i + 1), 0xA1, 0xFE) &&
               InRange(byte(i + 2), 0xA1, 0xFE)) {
      shift(TJisMode::Jis0212);
      out += static_cast<char>(byte(i + 1) - 0x80);
      out += static_cast<char>(byte(i + 2) - 0x80);
      i += 3;
    } else if (InRange(b, 0xA1, 0xFE) && i + 1 < n && InRange(byte(i + 1), 0xA1, 0xFE)) {
      shift(TJisMode::Jis0208);
      out += static_cast<char>(b - 0x80);
      out += static_cast<char>(byte(i + 1) - 0x80);
      i += 2;
    } else {
      if (strict) return false;
      shift(TJisMode::Ascii);
      out += '?';
      i += 1;
    }
  }
  shift(TJisMode::Ascii);
  return true;
}

bool Iso2022JpToEuc(std::string_view iso, bool strict, std::string& out) {
  TJisMode mode = TJisMode::Ascii;
  bool shiftedOut = false;  // SO: katakana until SI
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(iso[i]); };
  const std::size_t n = iso.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = byte(i);
    if (b == kEsc) {
      const TEscape e = ParseEscape(iso.substr(i));
      if (e.length != 0) {
        if (e.changesMode) mode = e.mode;
        i += e.length;
        continue;
      }
    } else if (b == kShiftOut || b == kShiftIn) {
      shiftedOut = b == kShiftOut;
      i += 1;
      continue;
    } else if (b < 0x21) {
      // Controls and space mean themselves in every mode.
      out += static_cast<char>(b);
      i += 1;
      continue;
    } else if (b < 0x80) {
      if (shiftedOut || mode == TJisMode::Kana) {
        if (b <= 0x5F) {
          out += '\x8E';
          out += static_cast<char>(b | 0x80);
          i += 1;
          continue;
        }
      } else if (mode == TJisMode::Ascii) {
        out += static_cast<char>(b);
        i += 1;
        continue;
      } else if (b != 0x7F && i + 1 < n && InRange(byte(i + 1), 0x21, 0x7E)) {
        if (mode == TJisMode::Jis0212) out += '\x8F';
        out += static_cast<char>(b | 0x80);
        out += static_cast<char>(byte(i + 1) | 0x80);
        i += 2;
        continue;
      }
    }
    // An unknown escape, an 8-bit byte, or half a character.
    if (strict) return false;
    out += '?';
    i += 1;
  }
  return true;
}

}  // namespace tesk::platform::internal
