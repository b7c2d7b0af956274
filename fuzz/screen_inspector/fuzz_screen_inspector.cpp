// Describes arbitrary bytes as a compiled screen data file: every position
// in it is outside input and must be checked before it is followed.
#include "compiler/ScreenDataInspector.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kavet::ScreenDataInspector inspector;
    inspector.Inspect(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
