#pragma once

#include "model/AppPaths.h"
#include "model/Geometry.h"

#include <QImage>
#include <QPoint>
#include <QString>

namespace kavet {

class CSurface;

// The file a background setting names. Paths under "Project/BKFILE/"
// (either separator, any folder before it) are looked up in the program's
// directory and then among the shipped data; any other path must lie in
// the program's "Project" folder. Empty when no such file exists.
QString LocateBackgroundFile(const QString& path, const AppPaths& paths);

// Copies `image` (any format) scaled to `target` into `surface`: nearest
// pixels keep pure colours, `smooth` averages.
void DrawScaled(CSurface& surface, const QImage& image, const Rect& target, bool smooth);

// Copies the part `source` of `image` unscaled to `to`.
void CopyImage(CSurface& surface, const QImage& image, const Rect& source, QPoint to);

} // namespace kavet
