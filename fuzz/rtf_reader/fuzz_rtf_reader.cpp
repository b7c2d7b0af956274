// Feeds arbitrary bytes to the RTF reader; whatever it accepts must write
// back and read again to the same text.
#include "render/richtext/RtfReader.h"
#include "render/richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void EnsureApp()
{
    if (QGuiApplication::instance()) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "fuzz_rtf_reader";
    static char* argv[] = { name, nullptr };
    static QGuiApplication app(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureApp();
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
