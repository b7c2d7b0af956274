// Loads arbitrary style text into a subtitle as the project loader does,
// then draws it and asks for its data. The first two bytes choose the area
// (up to 64 x 32) and the screen's colour and scan mode; the rest is the
// style field list joined with "{)&(}".
#include "../driver/GuiApp.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"
#include "render/caption/CCaptionInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Looking up a face that is not installed leaves font patterns in the font
// configuration library's caches that it never frees; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096) {
        return 0;
    }
    kavet::fuzz::EnsureGuiApp();
    kavet::ModelEnvironment env;
    kavet::CScreenInfo screen(env);
    screen.Colors = data[1] % 3;
    screen.ScanMode = (data[1] >> 2) % 4 == 3 ? 15 : (data[1] >> 2) % 4 == 2 ? 16 : 1;
    kavet::CAreaInfo area(2, &screen, env);
    area.SetRect({ 0, 0, 8 + (data[0] & 7) * 8, 8 + (data[0] >> 3 & 3) * 8 }, 1);
    kavet::CCaptionInfo item;
    item.area = &area;
    item.itemRect = { 0, 0, area.rect.Width(), area.rect.Height() };
    item.styleFields
        = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2))
              .split(QStringLiteral("{)&(}"));
    item.ExchangeStyle(false);
    // Keep each run short: large fonts and spacings are valid but slow.
    item.font.height = std::min(item.font.height, 64);
    item.Draw();
    std::vector<uint8_t> out;
    item.GenerateData(out);
    item.EstimateDataSize();
    item.ExchangeStyle(true);
    return 0;
}
