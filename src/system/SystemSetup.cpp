/*
 * Connects the model to this build. SystemEnvironment stores the paths and registers all item
 * kinds when it is constructed, and answers border queries from the border catalogue. SystemFiles
 * loads the settings, then the language texts those settings point to.
 */
#include "system/SystemSetup.h"

#include "config/LanguageFile.h"
#include "model/ItemFactory.h"
#include "render/border/BorderCatalogue.h"
#include "render/caption/CCaptionInfo.h"
#include "render/datetime/CDateInfo.h"
#include "render/datetime/CTimingInfo.h"
#include "render/dial/CDialInfo.h"
#include "render/lunar/CLunarInfo.h"
#include "render/picture/CImageInfo.h"
#include "render/richtext/CRichTextInfo.h"
#include "render/table/CTableInfo.h"

namespace kavet {

SystemEnvironment::SystemEnvironment(
    const AppPaths& paths, const LedConfig& config, const LanguageDocument& texts)
    : ConfigEnvironment(config, texts)
{
    SetPaths(paths);
    // Kinds are registered in the constructor, so items of every kind can be created as soon as
    // the environment exists.
    RegisterItemKinds(Items());
}

BorderMetrics SystemEnvironment::BorderPattern(const CScreenInfo& screen, int border) const
{
    const BorderEntry& entry = BorderCatalogue::EntryFor(screen, border);
    // Only the height and pattern length of the catalogue entry are passed on.
    return { entry.height, entry.patternLength };
}

void RegisterItemKinds(ItemFactory& factory)
{
    RegisterCaptionItem(factory);
    RegisterDateItem(factory);
    RegisterDialItem(factory);
    RegisterLunarItem(factory);
    RegisterPictureItems(factory);
    RegisterRichTextItem(factory);
    RegisterTableItem(factory);
    RegisterTimingItem(factory);
}

SystemFiles::SystemFiles(const AppPaths& paths)
    : paths(paths)
    , config(paths)
{
    // `config` is initialised before this body runs, so the language setup can read it.
    const LanguageSetup setup = LanguageSetupFor(paths, config);
    // If no language file resolves, `texts` stays as default-constructed.
    if (const auto file = ResolveLanguageFile(setup, 0)) {
        texts.Load(*file);
    }
}

} // namespace kavet
