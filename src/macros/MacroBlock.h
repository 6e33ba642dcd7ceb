#pragma once
// The 128-byte macro block the mouse stores per macro slot, from the encoded
// bytes the macro editor produces.

#include "MouseBlocks.h"

#include <QVariant>
#include <QVariantList>

namespace macroblock {

using Block = Protocol::Block;

// Macros go to the slots of buttons 0 to 11 only.
inline constexpr unsigned lastButtonIndex = 11;

// Whether a macro for this button index is sent (low eight bits of the index
// taken as unsigned, 0 to 11).
bool isSentButton(const QVariant &buttonIndex);

// Zero-filled block with byte i = low eight bits of element i. A list longer
// than the block is cut so that the last two bytes stay the end marker 00 00.
Block fromEncoded(const QVariantList &encoded);

}  // namespace macroblock
