// The time-stamp hash over core's MD5.
#include "docfile/TimeHash.h"

#include "core/CMD5Hash.h"

namespace tesk {

std::string MakeTimeHash(const std::string& timeText) { return Md5Hex(timeText + std::string(kTimeHashSuffix)); }

bool VerifyTimeHash(const std::string& timeText, const std::string& storedHash) {
  return MakeTimeHash(timeText) == storedHash;
}

}  // namespace tesk
