#pragma once
// The mouse-button messages that are reported, with the codes the mouse and
// the scene use for the buttons. Double-clicks, movement, the wheel and the
// side buttons are not reported.

#include <QtGlobal>

#include <optional>
#include <span>

struct MouseButtonRow {
    quint32 message;
    quint8 mouseCode;  // 0: the message is ignored
    bool isDown;
};

namespace MouseButtons {

constexpr quint8 Left = 0xF0;
constexpr quint8 Right = 0xF1;
constexpr quint8 Middle = 0xF2;

// The button messages in message order, ignored ones included.
std::span<const MouseButtonRow> rows();

// The row of a message, or nothing when the message is not reported.
std::optional<MouseButtonRow> forMessage(quint32 message);

}  // namespace MouseButtons
