// Zero padding and the document's local-time stamp.
#include "core/TimeStamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tesk {
namespace {

// Checks zero padding, date and time formatting, and the stamp made from a time value in the local
// zone. CTimeZone switches the process's zone for one scope, so each stamp row runs under its own
// zone and leaves the old one behind.
TEST(TimeStamp, ZeroPad) {
  const struct {
    // Widths above 4 act like 4, and longer numbers are not cut. A minus sign ends up behind the
    // zeros: -5 with width 2 gives "0-5".
    int value, width;
    const char* text;
  } rows[] = {
      {7, 2, "07"}, {7, 4, "0007"}, {50, 4, "0050"}, {2012, 4, "2012"}, {12345, 4, "12345"},
      {7, 1, "7"}, {7, 6, "0007"}, {-5, 2, "0-5"}, {0, 3, "000"}, {999, 4, "0999"}, {10, 2, "10"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.value << ", " << row.width);
    EXPECT_EQ(ZeroPad(row.value, row.width), row.text);
  }
  EXPECT_EQ(FormatDate(2012, 3, 4, "/"), "2012/03/04");
  EXPECT_EQ(FormatTime(9, 5, 3, ""), "090503");
}

// Sets TZ for the test's lifetime and puts the old value back.
class CTimeZone {
public:
  explicit CTimeZone(const char* zone) {
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~CTimeZone() {
    // Unset and empty are different settings, hence the optional.
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

private:
  std::optional<std::string> previous_;
};

TEST(TimeStamp, LocalTimeStamp) {
  const struct {
    const char* zone;
    std::time_t time;
    const char* text;
  } rows[] = {
      {"UTC", 1330851903, "2012-03-04T09:05:03"},
      {"Asia/Tokyo", 1330819503, "2012-03-04T09:05:03"},  // local time, 9 hours ahead
      {"UTC", 1330819503, "2012-03-04T00:05:03"},
      {"UTC", 0, "1970-01-01T00:00:00"},
      {"UTC", -30610224001, "0999-12-31T23:59:59"},  // past the 19-character years
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zone);
    CTimeZone zone(row.zone);
    EXPECT_EQ(FormatTimeStamp(row.time), row.text);
  }
  CTimeZone utc("UTC");
  // 2^62 seconds is over 100 billion years, more than the int year of std::tm can hold.
  EXPECT_EQ(FormatTimeStamp(static_cast<std::time_t>(1) << 62), "") << "no calendar form";
}

}  // namespace
}  // namespace tesk
