// Time stamp texts over localtime_r.
#include "core/TimeStamp.h"

#include "core/StringConvert.h"

namespace tesk {

// Builds date and time text out of zero-padded fields. FormatTimeStamp has localtime_r split the
// time into local calendar fields, then joins FormatDate and FormatTime with a "T"; both pad
// through ZeroPad, whose tests add up: 7 at width 4 passes all three and becomes "0007".
std::string ZeroPad(int value, int width) {
  std::string text = IntToString(value);
  if (value < 1000 && width >= 4) text.insert(0, "0");
  if (value < 100 && width >= 3) text.insert(0, "0");
  if (value < 10 && width >= 2) text.insert(0, "0");
  return text;
}

std::string FormatDate(int year, int month, int day, const std::string& separator) {
  return ZeroPad(year, 4) + separator + ZeroPad(month, 2) + separator + ZeroPad(day, 2);
}

std::string FormatTime(int hour, int minute, int second, const std::string& separator) {
  return ZeroPad(hour, 2) + separator + ZeroPad(minute, 2) + separator + ZeroPad(second, 2);
}

std::string FormatTimeStamp(std::time_t time) {
  std::tm local{};
  if (!localtime_r(&time, &local)) return {};
  // tm_year counts from 1900; a year past the int range has no text.
  if (local.tm_year > 2147483647 - 1900) return {};
  // tm_mon counts from 0, so January needs the + 1 to read "01"; tm_mday already counts from 1.
  return FormatDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, "-") + "T" +
         FormatTime(local.tm_hour, local.tm_min, local.tm_sec, ":");
}

}  // namespace tesk
