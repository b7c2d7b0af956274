/*
 * Finds the picture file a background setting names, decodes picture files one frame at a time,
 * and copies images into a surface's pixels. LocateBackgroundFile accepts a file only if it lies
 * inside an allowed "Project" folder. PictureFrames keeps one QImageReader and the index it will
 * decode next. A request for a later frame reads forward to it. A request for an earlier frame
 * reopens the file and reads again from the start. DrawScaled scales an image and hands it to
 * CopyImage, which clips the copy to both the image and the surface.
 */
#include "render/background/BackgroundPictures.h"

#include "render/Surface.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>

namespace kavet {

namespace {

// Matched without regard to case. The part after it is rebuilt from this exact spelling.
const QString kBackgroundFolder = QStringLiteral("Project/BKFILE/");

// cleanPath folds any ".." first, so the inside check sees the final location. The result must be
// a regular file under base + "/Project", or the function returns an empty string.
QString ExistingInside(const QString& base, const QString& relative)
{
    const QString path = QDir::cleanPath(base + u'/' + relative);
    if (AppPaths::IsInside(base + QStringLiteral("/Project"), path) && QFileInfo(path).isFile()) {
        return path;
    }
    return {};
}

} // namespace

// Backslashes become slashes first, so both separators match. indexOf finds only the first
// occurrence of the marker. Example: "D:\old\project\bkfile\B\x.bmp" becomes
// "D:/old/project/bkfile/B/x.bmp"; the marker starts right after a '/', so
// "Project/BKFILE/B/x.bmp" is tried in Home and then in SharedDataDir.
QString LocateBackgroundFile(const QString& path, const AppPaths& paths)
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.isEmpty()) {
        return {};
    }
    const qsizetype at = p.indexOf(kBackgroundFolder, 0, Qt::CaseInsensitive);
    // The marker must start the path or follow a '/'. In "myProject/BKFILE/..." it starts after
    // 'y', so that path falls through to the general case.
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

// Close runs first, so an earlier file's frames and error never survive a new Open.
bool PictureFrames::Open(const QString& file, int maxFrames)
{
    Close();
    file_ = file;
    if (file.isEmpty()) {
        // Errors are stored plus one, so an error of 0 means none.
        error_ = 1 + QImageReader::FileNotFoundError;
        errorText_ = QStringLiteral("no background picture file");
        return false;
    }
    Restart();
    const QImage& first = Frame(0);
    if (first.isNull()) {
        // The reader's error is copied before Close, because Close drops the reader and clears the
        // error fields.
        const int error = 1 + reader_->error();
        const QString text = reader_->errorString();
        Close();
        error_ = error;
        errorText_ = text;
        return false;
    }
    size_ = first.size();
    count_ = reader_->imageCount();
    if (count_ <= 0) {
        // The format does not say: decode to the end.
        count_ = 1;
        while (count_ < maxFrames && reader_->canRead() && !reader_->read().isNull()) {
            ++count_;
        }
        // After counting, the reader is reopened so the next read is frame 0 again. Frame 0 stays
        // cached in current_.
        Restart();
    }
    return true;
}

void PictureFrames::Close()
{
    reader_.reset();
    file_.clear();
    next_ = 0;
    currentIndex_ = -1;
    current_ = QImage();
    count_ = 0;
    size_ = {};
    error_ = 0;
    errorText_.clear();
}

// Replaces the reader on file_. It leaves the cached frame alone.
void PictureFrames::Restart()
{
    reader_ = std::make_unique<QImageReader>(file_);
    next_ = 0;
}

// Example: frame 3 is cached and next_ is 4. A request for 2 reopens the file, reads frames 0 and
// 1 and discards them, and keeps only frame 2, converted to RGB32. currentIndex_ is set before
// decoding, so asking again for an index that failed returns the cached null image at once.
const QImage& PictureFrames::Frame(int index)
{
    if (index == currentIndex_ || !reader_) {
        return current_;
    }
    if (index < next_) {
        Restart();
    }
    current_ = QImage();
    currentIndex_ = index;
    while (next_ <= index) {
        QImage frame = reader_->read();
        ++next_;
        if (frame.isNull()) {
            current_ = QImage();
            // INT_MAX is above every index, so the next request for a different index takes the
            // Restart branch.
            next_ = INT_MAX; // the reader is spent: restart on the next request
            return current_;
        }
        if (next_ > index) {
            current_ = frame.convertToFormat(QImage::Format_RGB32);
        }
    }
    return current_;
}

// The image is converted to RGB32 unless it already is. Pixels are then written straight into the
// surface, with rows Width() apart.
void CopyImage(CSurface& surface, const QImage& image, const Rect& source, QPoint to)
{
    if (surface.IsNull() || image.isNull()) {
        return;
    }
    const QImage rgb
        = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    // Each bound is the tightest of the source rect, the image, and the part that lands on the
    // surface. Example: source {0,0,100,100}, to (-10,5), a 50x50 surface. Columns 10..59 go to x
    // 0..49, and rows 0..44 go to y 5..49.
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

// The whole scaled image is anchored at the target's top-left corner. CopyImage clips whatever
// falls outside the surface.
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
