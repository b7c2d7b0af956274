/*
 * Startup helpers for the window: loading a skin's style sheet from resources, mapping the Song
 * font names onto installed substitutes, and registering the shell resource bundle once.
 */
#include "app/shell/StartUp.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace kavet::app {

QString SkinStyleSheet(int skin)
{
    // Any out-of-range number, 0 included, falls back to skin 1. An unreadable resource gives an
    // empty sheet.
    if (skin < 1 || skin > 6) {
        skin = 1;
    }
    QFile file(QStringLiteral(":/kavet/skins/skin%1.qss").arg(skin));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

const QStringList& SongSubstitutes()
{
    static const QStringList faces { QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
        QStringLiteral("WenQuanYi Zen Hei Sharp"), QStringLiteral("WenQuanYi Zen Hei") };
    return faces;
}

QString EnsureSongFont()
{
    static const QStringList songNames { QStringLiteral("宋体"), QStringLiteral("宋體"),
        QStringLiteral("SimSun") };
    const QStringList families = QFontDatabase::families();
    const bool installed = std::any_of(songNames.begin(), songNames.end(),
        [&](const QString& name) { return families.contains(name, Qt::CaseInsensitive); });
    // Substitutions are added only when none of the three names is installed, compared
    // case-insensitively.
    if (!installed) {
        for (const QString& name : songNames) {
            QFont::insertSubstitutions(name, SongSubstitutes());
        }
    }
    // Returns the family Qt actually resolves for the first name once the substitutions are in
    // place.
    return QFontInfo(QFont(songNames.front())).family();
}

} // namespace kavet::app

// Resources of a static library are registered by a call at global scope.
static void InitShellResourcesOnce()
{
    Q_INIT_RESOURCE(shell);
}

void kavet::app::InitShellResources()
{
    // The static's initializer runs only on the first call, so repeated calls register the
    // resources once.
    static const bool done = (InitShellResourcesOnce(), true);
    (void)done;
}
