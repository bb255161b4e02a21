// The check value beside each time stamp of the native description: the MD5
// digest of the stamp's "time" text followed directly by a fixed 12-character
// constant, as 32 lower-case hexadecimal digits.
//
// It only tells a stamp this program wrote from one written otherwise: the
// constant ships inside the program, anyone can recompute the hash, and a
// mismatch is reported, never refused. Nothing relies on it for security.
// Any thread.
#pragma once

#include <string>
#include <string_view>

namespace tesk {

inline constexpr std::string_view kTimeHashSuffix = "KwZelStamp01";
static_assert(kTimeHashSuffix.size() == 12);

// The hash of the exact text (its characters, not the number they name).
std::string MakeTimeHash(const std::string& timeText);
// True when the stored text is MakeTimeHash of the time text, byte for byte:
// an upper-case copy of the same digest does not match, nor does an empty one.
bool VerifyTimeHash(const std::string& timeText, const std::string& storedHash);

}  // namespace tesk
