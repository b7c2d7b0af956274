// Lays out and draws whatever document the RTF reader accepts, in both line
// modes and a few area sizes: every page must stay within its bitmaps.
#include "../driver/GuiApp.h"
#include "render/Surface.h"
#include "render/richtext/RichTextLayout.h"
#include "render/richtext/RichTextPaging.h"
#include "render/richtext/RtfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kavet::fuzz::EnsureGuiApp();
    kavet::RichTextLayout layout;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!kavet::ReadRtf(bytes, layout.Document()) || layout.TextLength() > 4000) {
        return 0;
    }
    const int effect = size > 0 ? 1 + data[0] % 59 : 1;
    for (const bool singleLine : { false, true }) {
        kavet::RichTextPaging::Frame frame;
        frame.area = { 40, 24 };
        frame.visible = { 3, 0, 37, 24 };
        frame.effect = effect;
        frame.singleLine = singleLine;
        const kavet::Size content = kavet::RichTextPaging::ContentSize(layout, frame);
        if (int64_t { content.width } * content.height > (int64_t { 1 } << 22)) {
            continue;
        }
        kavet::CSurface contentBitmap;
        kavet::CSurface page(40, 24);
        if (contentBitmap.Create(content.width, content.height)) {
            kavet::RichTextPaging::DrawPages(layout, frame, size % 3, contentBitmap, page);
        }
    }
    return 0;
}
