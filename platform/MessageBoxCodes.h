// The code numbers of the system's one message box: the icon and button set a
// caller asks for, and the answer it gets back.
#pragma once

#include <cstdint>
#include <span>

namespace tesk::platform::msgbox {

// Icons; any other value shows none.
inline constexpr std::uint8_t kIconNone = 0;
inline constexpr std::uint8_t kIconInformation = 1;
inline constexpr std::uint8_t kIconWarning = 2;
inline constexpr std::uint8_t kIconQuestion = 3;

// Button sets; any other value shows OK alone.
inline constexpr std::uint8_t kButtonsOk = 0;
inline constexpr std::uint8_t kButtonsOkCancel = 1;
inline constexpr std::uint8_t kButtonsYesNo = 2;
inline constexpr std::uint8_t kButtonsYesNoCancel = 3;
inline constexpr std::uint8_t kButtonsRetryCancel = 4;

// Answers: the button pressed, or kAnswerNone for anything else (a box that
// could not be shown, or one closed without a button of its set).
inline constexpr std::uint8_t kAnswerNone = 0;
inline constexpr std::uint8_t kAnswerOk = 1;
inline constexpr std::uint8_t kAnswerCancel = 2;
inline constexpr std::uint8_t kAnswerYes = 3;
inline constexpr std::uint8_t kAnswerNo = 4;
inline constexpr std::uint8_t kAnswerRetry = 5;

// The answers of a button set's buttons, left to right; the first is the
// default button.
std::span<const std::uint8_t> ButtonAnswers(std::uint8_t buttons);

}  // namespace tesk::platform::msgbox
