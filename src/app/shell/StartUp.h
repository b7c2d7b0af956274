#pragma once

#include <QString>
#include <QStringList>

namespace kavet::app {

// The style sheet of skin 1 to 6 (skin 1, the default, is the desktop's own
// look); another number gives skin 1's.
QString SkinStyleSheet(int skin);

// The Song face that item texts ask for is "宋体" (also "宋體", "SimSun").
// When none of these is installed they are mapped onto the installed faces
// that stand in for them, with crisp bitmap strikes. Returns the face that
// "宋体" now resolves to.
QString EnsureSongFont();
// The faces tried in order for a missing Song face.
const QStringList& SongSubstitutes();

// Makes the icons and skins of the window available.
void InitShellResources();

} // namespace kavet::app
