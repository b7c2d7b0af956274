#include "render/caption/CaptionDrawing.h"

#include "render/Surface.h"
#include "render/caption/CaptionLayout.h"

namespace kavet::CaptionDrawing {

void DrawLine(CSurface& surface, const QString& line, QPoint at, CharacterColors& colors)
{
    if (!colors.IsRandom()) {
        surface.DrawTextLine(line, at);
        return;
    }
    int x = at.x();
    for (const QString& ch : CaptionLayout::Characters(line)) {
        surface.SetTextColor(colors.Next());
        surface.DrawTextLine(ch, QPoint(x, at.y()));
        x += surface.TextWidth(ch);
    }
}

} // namespace kavet::CaptionDrawing
