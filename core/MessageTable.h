// The engine's 236 numbered message texts (Shift_JIS) and the argument slot
// whose text replaces the first "%0". User-interface thread only: a caller
// sets slot 0 and fetches its message with no other use in between.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

inline constexpr int kUiMessageCount = 236;

// The text of a number 0 to 235 as stored; empty for 236 to 255.
std::string GetUiMessageText(std::uint8_t id);

// Slots 0, 1 and 2 keep the text until it is set again; other indexes are
// ignored. Only slot 0 is ever read.
void SetUiMessageArg(std::int32_t slot, std::string text);

// The text with its first "%0" replaced literally by slot 0; the inserted
// text is not searched again, and "%1", "%2" and a second "%0" stay.
std::string GetUiMessage(std::uint8_t id);

}  // namespace tesk
