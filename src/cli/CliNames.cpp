/*
 * Turns the numeric codes of screens, areas and items into display names. Each one tries the
 * language file's choice texts first, then for some codes the configuration's product tables.
 * "code n" from Unnamed comes last.
 */
#include "cli/CliNames.h"

#include "cli/CliTexts.h"
#include "config/LanguageKeys.h"
#include "model/ModelEnvironment.h"
#include "render/EffectCatalogue.h"
#include "system/SystemSetup.h"

namespace kavet::cli {

CliNames::CliNames(const SystemFiles& files, const CliTexts& texts)
    : files_(files)
    , texts_(texts)
    , choices_(files.texts)
    , tables_(files.config)
{
}

QString CliNames::Unnamed(int code) const
{
    return texts_.Text("Unnamed").arg(code);
}

QString CliNames::ColourMode(int colors) const
{
    const QString name = choices_.ColorMode(colors);
    return name.isEmpty() ? Unnamed(colors) : name;
}

QString CliNames::ScanMode(int mode) const
{
    const QString name = choices_.ScanMode(mode);
    if (!name.isEmpty()) {
        return name;
    }
    // The configuration's scan name is used when the language file has none; "code n" comes only
    // after both fail.
    return tables_.ScanName(mode).value_or(Unnamed(mode));
}

QString CliNames::Card(int code) const
{
    // Code 0 is never looked up in the card table.
    if (code == 0) {
        return choices_.AdaptiveCard();
    }
    return tables_.CardTypeSection(code).value_or(Unnamed(code));
}

QString CliNames::CommunicationMode(int mode) const
{
    // The name is returned as is, with no "code n" fallback.
    return choices_.CommunicationMode(mode);
}

QString CliNames::ItemKind(int kind) const
{
    // A kind with no key gets "code n". A key with no text is shown as the key itself.
    const QString key = TreeNameKey(kind);
    if (key.isEmpty()) {
        return Unnamed(kind);
    }
    const ConfigEnvironment environment(files_.config, files_.texts);
    const QString name = environment.TreeNameText(key);
    return name.isEmpty() ? key : name;
}

QString CliNames::Effect(int code) const
{
    const auto names = files_.texts.SectionList(
        { LanguageSections::kMyBottomView, QStringLiteral("Common") }, QStringLiteral("DisplayMode"));
    // The language file's list is used only with exactly kEffectNames entries; otherwise the
    // built-in names are used.
    const QStringList& list = names && names->items.size() == kEffectNames ? names->items : EffectNames();
    // Codes are 1-based: code 1 names list[0].
    return IsValidEffect(code) ? list[code - 1] : Unnamed(code);
}

} // namespace kavet::cli
