#include "engine/text/TextStyle.h"

#include <sstream>

namespace Engine {

std::string TextStyle::Key() const {
    std::ostringstream out;
    out << std::hexfloat; // exact, so two colours never share a key
    // The font set name is length-prefixed so no name can imitate the fields after it.
    out << fontSet.size() << ':' << fontSet << '|' << size << '|' << bold << '|' << color.r << ',' << color.g
        << ',' << color.b << ',' << color.a << '|' << outline.color.r << ',' << outline.color.g << ','
        << outline.color.b << ',' << outline.color.a << ',' << outline.width << '|'
        << int32_t(horizontalAlign) << int32_t(verticalAlign) << int32_t(direction) << '|' << lineSpacing
        << '|' << wrap << richText << '|' << spriteSize;
    return out.str();
}

} // namespace Engine
