// The byte form of TPackerHeader, shared by the block writer and reader.
#pragma once

#include "core/CoreTypes.h"

#include <cstdint>
#include <span>

namespace tesk::internal {

inline constexpr std::array<char, 4> kPackerTag{'P', 'A', 'C', ' '};

void EncodePackerHeader(const TPackerHeader& header, std::span<std::uint8_t, kPackerHeaderSize> out);
TPackerHeader DecodePackerHeader(std::span<const std::uint8_t, kPackerHeaderSize> in);

}  // namespace tesk::internal
