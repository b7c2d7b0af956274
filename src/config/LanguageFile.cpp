/*
 * Maps locale identifiers to language file names in the program's "Language" folder and finds the
 * file to load. SystemLcid turns the system locale into one of the identifiers that
 * LanguageFileName knows. EffectiveLcid settles a requested 0 through the configuration and then
 * the system locale. ResolveLanguageFile joins the result into a path and checks that a regular
 * file is there.
 */
#include "config/LanguageFile.h"

#include "config/LanguageDocument.h"
#include "config/LedConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace kavet {

QString LanguageFileName(int lcid)
{
    // Any identifier not listed, 2052 among them, falls to the default and gets "Chinese.xml".
    switch (lcid) {
    case 1028:
        return QStringLiteral("TChinese.xml");
    case 1036:
        return QStringLiteral("French.xml");
    case 1049:
        return QStringLiteral("Russian.xml");
    case 2057:
        return QStringLiteral("English.xml");
    case 2070:
        return QStringLiteral("Portuguese.xml");
    case 3082:
        return QStringLiteral("Spanish.xml");
    case 5121:
        return QStringLiteral("Arabic.xml");
    default:
        return QStringLiteral("Chinese.xml");
    }
}

int SystemLcid()
{
    const QLocale locale = QLocale::system();
    switch (locale.language()) {
    case QLocale::Chinese: {
        // Traditional script or one of the three territories gives 1028, which LanguageFileName
        // maps to "TChinese.xml"; any other Chinese locale gets 2052.
        const bool traditional = locale.script() == QLocale::TraditionalHanScript
            || locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong
            || locale.territory() == QLocale::Macao;
        return traditional ? 1028 : 2052;
    }
    case QLocale::English:
        return 2057;
    case QLocale::French:
        return 1036;
    case QLocale::Russian:
        return 1049;
    case QLocale::Spanish:
        return 3082;
    case QLocale::Portuguese:
        return 2070;
    case QLocale::Arabic:
        return 5121;
    default:
        return 2052;
    }
}

int EffectiveLcid(const LanguageSetup& setup, int lcid)
{
    // Example: lcid 0 with a configured LCID of 0 reaches the return as 0 and yields
    // setup.systemLcid; without a config, 0 becomes 2052.
    if (lcid == 0 && setup.config) {
        lcid = setup.config->ReadIniInt(QStringLiteral("Language"), QStringLiteral("LCID"), 2052);
    } else if (lcid == 0) {
        lcid = 2052;
    }
    return lcid == 0 ? setup.systemLcid : lcid;
}

std::optional<QString> ResolveLanguageFile(
    const LanguageSetup& setup, int lcid, const LanguageDocument* texts, MessageSink* report)
{
    const QString path
        = QDir(setup.programDir.isEmpty() ? QStringLiteral(".") : setup.programDir)
              .filePath(QStringLiteral("Language/") + LanguageFileName(EffectiveLcid(setup, lcid)));
    if (QFileInfo(path).isFile()) {
        return path;
    }
    if (report && texts) {
        Message message;
        message.key = QStringLiteral("TheDefaultLanguageFileDoesNotExist");
        ShowPrompt(*texts, *report, message);
    }
    return std::nullopt;
}

} // namespace kavet
