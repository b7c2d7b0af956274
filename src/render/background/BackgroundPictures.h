#pragma once

#include "model/AppPaths.h"
#include "model/Geometry.h"

#include <QImage>
#include <QImageReader>
#include <QPoint>
#include <QString>
#include <memory>

namespace kavet {

class CSurface;

// The file a background setting names. Paths under "Project/BKFILE/"
// (either separator, any folder before it) are looked up in the program's
// directory and then among the shipped data; any other path must lie in
// the program's "Project" folder. Empty when no such file exists.
QString LocateBackgroundFile(const QString& path, const AppPaths& paths);

// The frames of a picture file, decoded one at a time in the order they are
// asked for, so that a long animation never sits in memory whole.
class PictureFrames {
public:
    // Opens `file` and counts its frames (at most `maxFrames` are decoded to
    // count them when the format does not say). False, with the decoder's
    // error, when not even the first frame can be read.
    bool Open(const QString& file, int maxFrames);
    void Close();
    int Count() const { return count_; }
    QSize FrameSize() const { return size_; }
    // Frame `index` as RGB32; a null image when it cannot be decoded.
    const QImage& Frame(int index);
    // 1 + QImageReader::ImageReaderError of the failed Open.
    int Error() const { return error_; }
    const QString& ErrorText() const { return errorText_; }

private:
    void Restart();

    QString file_;
    std::unique_ptr<QImageReader> reader_;
    int next_ = 0; // index the reader decodes next
    int currentIndex_ = -1;
    QImage current_;
    int count_ = 0;
    QSize size_;
    int error_ = 0;
    QString errorText_;
};

// Copies `image` (any format) scaled to `target` into `surface`: nearest
// pixels keep pure colours, `smooth` averages.
void DrawScaled(CSurface& surface, const QImage& image, const Rect& target, bool smooth);

// Copies the part `source` of `image` unscaled to `to`.
void CopyImage(CSurface& surface, const QImage& image, const Rect& source, QPoint to);

} // namespace kavet
