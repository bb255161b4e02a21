// Which answers each button set offers.
#include "platform/MessageBoxCodes.h"

#include <array>

namespace tesk::platform::msgbox {
namespace {

// Maps a button-set code to a constant array of answers, handed out as a span; the arrays have
// static storage, so the span stays valid.
constexpr std::array<std::uint8_t, 1> kOk{kAnswerOk};
constexpr std::array<std::uint8_t, 2> kOkCancel{kAnswerOk, kAnswerCancel};
constexpr std::array<std::uint8_t, 2> kYesNo{kAnswerYes, kAnswerNo};
constexpr std::array<std::uint8_t, 3> kYesNoCancel{kAnswerYes, kAnswerNo, kAnswerCancel};
constexpr std::array<std::uint8_t, 2> kRetryCancel{kAnswerRetry, kAnswerCancel};

}  // namespace

std::span<const std::uint8_t> ButtonAnswers(std::uint8_t buttons) {
  switch (buttons) {
    case kButtonsOkCancel: return kOkCancel;
    case kButtonsYesNo: return kYesNo;
    case kButtonsYesNoCancel: return kYesNoCancel;
    case kButtonsRetryCancel: return kRetryCancel;
    // kButtonsOk lands here with the unknown codes, so the span has a first element for any input.
    default: return kOk;
  }
}

}  // namespace tesk::platform::msgbox
