// Zero-padded numbers and the date and time texts of the native document's
// time stamp: "YYYY-MM-DDTHH:MM:SS" in local time, without a zone.
#pragma once

#include <ctime>
#include <string>

namespace tesk {

// The decimal text with a "0" in front while value < 1000 (width >= 4), then
// < 100 (width >= 3), then < 10 (width >= 2): widths above 4 act as 4, and a
// negative value gets its zeros before the sign ("0-5").
std::string ZeroPad(int value, int width);

std::string FormatDate(int year, int month, int day, const std::string& separator);
std::string FormatTime(int hour, int minute, int second, const std::string& separator);

// Seconds since 1970 as local calendar time; 19 characters for the years 1000
// to 9999. Empty when the time has no calendar form.
std::string FormatTimeStamp(std::time_t time);

}  // namespace tesk
