#pragma once

#include "kiln/core/String.h"

namespace Kiln {

// Append a number as printf writes it: "%i", "%u" and "%f" (six decimals).
void AppendInt(NarrowString& text, int value);
void AppendUnsigned(NarrowString& text, unsigned value);
void AppendFloat(NarrowString& text, float value);

} // namespace Kiln
