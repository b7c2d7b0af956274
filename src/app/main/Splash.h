#pragma once

#include <QPixmap>
#include <QString>

namespace kavet::app {

// The start-up picture: "Splash.bmp" in the program's folder when it
// exists, else a drawn one.
QPixmap SplashPicture(const QString& home);

} // namespace kavet::app
