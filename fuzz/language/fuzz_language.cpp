// Loads arbitrary bytes as a language file and runs every lookup the
// program makes: all window walks, direct lookups and message texts.
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kavet;
    LanguageDocument texts;
    texts.LoadBytes(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const WindowWalk& walk : WindowWalks()) {
        RunWalk(texts, walk);
    }
    for (const KeyLookup& lookup : KeyLookups()) {
        texts.SectionText(lookup.path, lookup.key.name);
        texts.SectionList(lookup.path, lookup.key.name, lookup.key.itemName);
    }
    Message message;
    message.key = QStringLiteral("FileNotExist");
    ResolveMessage(texts, message);
    LanguageWalk walk = texts.Walk();
    walk.EnterSubSection(QStringLiteral("MyBottomView"), QStringLiteral("Common"));
    walk.EnterNextSubSection(QStringLiteral("TableDlg"));
    walk.PromptText(QStringLiteral("Prompt"));
    walk.Popup(QStringLiteral("ZoomMode"));
    return 0;
}
