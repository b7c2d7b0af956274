// Feeds arbitrary bytes to the RTF reader; whatever it accepts must write
// back and read again to the same text.
#include "../driver/GuiApp.h"
#include "render/richtext/RtfReader.h"
#include "render/richtext/RtfWriter.h"

#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kavet::fuzz::EnsureGuiApp();
    QTextDocument doc;
    if (!kavet::ReadRtf(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), doc)) {
        return 0;
    }
    const QByteArray written = kavet::WriteRtf(doc);
    QTextDocument again;
    if (!kavet::ReadRtf(QByteArrayView(written), again) || again.toRawText() != doc.toRawText()) {
        std::abort();
    }
    return 0;
}
