/*
 * Reads the text back out of laid-out pages and moves draw commands by an offset; the layout
 * engine uses translate to move band-relative commands onto a sheet.
 */
#include "LaidOutDocument.h"

namespace velmora::report {

QStringList LaidOutDocument::pageTexts(int page) const
{
    QStringList out;
    // An out-of-range page index returns an empty list.
    if (page < 0 || page >= int(pages.size()))
        return out;
    for (const DrawCommand& c : pages[page].commands)
        if (const auto* t = std::get_if<TextCommand>(&c))
            for (const TextLine& l : t->lines)
                out << l.text;
    return out;
}

void translate(DrawCommand& command, QPointF by)
{
    std::visit([&](auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, LineCommand>) {
            c.line.translate(by);
        } else if constexpr (std::is_same_v<T, TextCommand>) {
            c.rect.translate(by);
            // For rotated text only the rect moves; the line origins and textLeft are left
            // unchanged.
            if (c.rotation == 0) {
                for (TextLine& l : c.lines)
                    l.origin += by;
                c.textLeft += by.x();
            }
        } else if constexpr (std::is_same_v<T, ImageCommand>) {
            c.rect.translate(by);
            c.clip.translate(by);
        } else {
            c.rect.translate(by);
        }
    }, command);
}

}  // namespace velmora::report
