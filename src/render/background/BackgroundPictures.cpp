#include "render/background/BackgroundPictures.h"

#include "render/Surface.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kavet {

namespace {

const QString kBackgroundFolder = QStringLiteral("Project/BKFILE/");

QString ExistingInside(const QString& base, const QString& relative)
{
    const QString path = QDir::cleanPath(base + u'/' + relative);
    if (AppPaths::IsInside(base + QStringLiteral("/Project"), path) && QFileInfo(path).isFile()) {
        return path;
    }
    return {};
}

} // namespace

QString LocateBackgroundFile(const QString& path, const AppPaths& paths)
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.isEmpty()) {
        return {};
    }
    const qsizetype at = p.indexOf(kBackgroundFolder, 0, Qt::CaseInsensitive);
    if (at == 0 || (at > 0 && p[at - 1] == u'/')) {
        const QString relative = kBackgroundFolder + p.mid(at + kBackgroundFolder.size());
        QString found = ExistingInside(paths.Home(), relative);
        if (found.isEmpty()) {
            found = ExistingInside(paths.SharedDataDir(), relative);
        }
        return found;
    }
    const QString resolved = paths.Resolve(p);
    if (AppPaths::IsInside(paths.ProjectFolder(), resolved) && QFileInfo(resolved).isFile()) {
        return resolved;
    }
    return {};
}

void CopyImage(CSurface& surface, const QImage& image, const Rect& source, QPoint to)
{
    if (surface.IsNull() || image.isNull()) {
        return;
    }
    const QImage rgb
        = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const int left = std::max({ source.left, 0, source.left - to.x() });
    const int top = std::max({ source.top, 0, source.top - to.y() });
    const int right = std::min({ source.right, rgb.width(), source.left + surface.Width() - to.x() });
    const int bottom = std::min({ source.bottom, rgb.height(), source.top + surface.Height() - to.y() });
    for (int y = top; y < bottom; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        uint32_t* into = surface.Pixels() + static_cast<size_t>(to.y() + y - source.top) * surface.Width();
        for (int x = left; x < right; ++x) {
            into[to.x() + x - source.left] = from[x];
        }
    }
}

void DrawScaled(CSurface& surface, const QImage& image, const Rect& target, bool smooth)
{
    if (image.isNull() || target.Width() <= 0 || target.Height() <= 0) {
        return;
    }
    const QImage scaled = image.scaled(target.Width(), target.Height(), Qt::IgnoreAspectRatio,
        smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    CopyImage(surface, scaled, { 0, 0, scaled.width(), scaled.height() }, QPoint(target.left, target.top));
}

} // namespace kavet
