#pragma once

#include "kiln/core/String.h"
#include "textformat/Tokens.h"

#include <vector>

namespace Echowood::TextFormat {

// The colours that texts may name and the paragraph geometry of the story log, from one file:
//   <text_format>                      root, any name
//     <left_indent>18</left_indent>       pixels; later lines of a "[pre]" paragraph
//     <bottom_margin>8</bottom_margin>    pixels after a paragraph
//     <color_list>
//       <color><name>amber</name><r>255</r><g>196</g><b>96</b></color>
//     </color_list>
//   </text_format>
// Values are child elements. A file without it has no colours and both numbers 0; a file that
// lacks either number takes 10 and 5 for both. A colour missing a component takes 0 for it (the
// reader reports it); a colour with a component outside 0..255, or without a name, is left out
// with a "CLIENT CONFIGURATION ERROR" line, so that its tag shows as text.
struct TextFormatFile {
    static constexpr int kDefaultIndent = 10;
    static constexpr int kDefaultBottomMargin = 5;

    static TextFormatFile Read(const Kiln::NarrowString& path);

    int leftIndent = 0;
    int bottomMargin = 0;
    std::vector<NamedColour> colours;
};

} // namespace Echowood::TextFormat
