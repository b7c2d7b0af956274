// Builds a program background from arbitrary settings, as a project file
// may hold them, and generates its data block. The first eight bytes are
// the kind, the screen size, the colours in use, the cells per row and
// column, the alignments and the scan mode; the rest is FilePath.
// Element files come from the shipped data.
#include "../driver/GuiApp.h"
#include "model/AppPaths.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"
#include "render/background/CProgramBackground.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 4096) {
        return 0;
    }
    kavet::fuzz::EnsureGuiApp();
    kavet::ModelEnvironment env;
    kavet::CScreenInfo screen(env);
    screen.Colors = data[7] % 3;
    const int scanMode = (data[7] >> 2) % 3 == 2 ? 15 : (data[7] >> 2) % 3 == 1 ? 16 : 1;
    screen.ScanMode = static_cast<uint8_t>(scanMode);
    kavet::CProgramInfo program;
    program.backgroundKind = data[0] % 7;
    for (int c = 0; c < 7; ++c) {
        program.bgColors[c] = (data[3] >> c) & 1;
    }
    program.elementsPerRow = static_cast<int8_t>(data[4]);
    program.elementsPerColumn = static_cast<int8_t>(data[5]);
    program.bgHorizontalAlign = data[6] & 3;
    program.bgVerticalAlign = data[6] >> 2 & 3;
    program.FilePath
        = QString::fromUtf8(reinterpret_cast<const char*>(data + 8), static_cast<qsizetype>(size - 8));
    // The program folder is empty; the shipped elements stand behind it.
    static QTemporaryDir home;
    const kavet::AppPaths paths(home.path(), home.path(), QStringLiteral(KAVET_DATA_DIR));
    kavet::CProgramBackground background(program, screen, 1 + data[1] % 128, 1 + data[2] % 64, paths);
    std::vector<uint8_t> out;
    background.GenerateBackgroundData(scanMode, out);
    return 0;
}
