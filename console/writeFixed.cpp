#include "console/formatFixed.h"

// The field is the caller's width, not the one held to 255: writeString puts
// any blanks beyond the text's own in front.
TextStream& writeFixed(TextStream& stream, Extended value, int32_t width, int32_t decimals)
{
    FixedText text = formatFixed(value, width, decimals);
    return writeString(stream, {text.text, text.length}, width);
}
