#include "render/picture/PictureDecoder.h"

#include "model/MediaCache.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace kavet::PictureDecoder {

namespace {

void SetError(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
}

qint64 Pixels(const QSize& size)
{
    return static_cast<qint64>(size.width()) * size.height();
}

// Refuses a size beyond the limits; an unknown size (some formats only know
// it after decoding) passes and is checked again on the decoded image.
bool SizeAllowed(const QSize& size, qint64 maxPixels, QString* error)
{
    if (!size.isValid()) {
        return true;
    }
    if (size.width() > kMaxSide || size.height() > kMaxSide || Pixels(size) > maxPixels) {
        SetError(error,
            QStringLiteral("the picture is %1 x %2 pixels, larger than %3 pixels")
                .arg(size.width())
                .arg(size.height())
                .arg(maxPixels));
        return false;
    }
    return true;
}

void PrepareReader(QImageReader& reader)
{
    // The decoder's own bound (in MiB of decoded pixels) for formats whose
    // size is not known before decoding.
    reader.setAllocationLimit(static_cast<int>(kMaxAnimationPixels * 4 / (1024 * 1024)));
    reader.setAutoTransform(false);
}

bool ReadOne(QImageReader& reader, QImage& image, qint64 maxPixels, QString* error)
{
    if (!SizeAllowed(reader.size(), maxPixels, error)) {
        return false;
    }
    QImage read;
    if (!reader.read(&read) || read.isNull()) {
        SetError(error, QStringLiteral("the picture cannot be decoded: %1").arg(reader.errorString()));
        return false;
    }
    if (!SizeAllowed(read.size(), maxPixels, error)) {
        return false;
    }
    image = read.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        SetError(error, QStringLiteral("not enough memory for the picture"));
        return false;
    }
    return true;
}

template<class Decode> bool WithFile(const QString& path, QString* error, Decode&& decode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("cannot open \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    return decode(file);
}

// Decodes the file's bytes kept in `media` when their content tells the
// format; else (no cache, a format only the suffix names, a file too large
// to keep) the file itself.
template<class Decode>
bool WithKeptOrFile(const QString& path, MediaCache* media, QString* error, Decode&& decode)
{
    if (media != nullptr) {
        const MediaCache::File kept = media->Read(path);
        if (kept.isFile && kept.size <= MediaCache::kMaxBytes) {
            QBuffer buffer;
            buffer.setData(kept.bytes);
            buffer.open(QIODevice::ReadOnly);
            if (decode(buffer, nullptr)) {
                return true;
            }
        }
    }
    return WithFile(path, error, [&](QIODevice& device) { return decode(device, error); });
}

} // namespace

bool DecodePicture(QIODevice& device, QImage& image, QString* error)
{
    QImageReader reader(&device);
    PrepareReader(reader);
    return ReadOne(reader, image, kMaxPixels, error);
}

bool DecodePicture(const QString& path, QImage& image, QString* error, MediaCache* media)
{
    return WithKeptOrFile(path, media, error,
        [&](QIODevice& device, QString* failure) { return DecodePicture(device, image, failure); });
}

bool DecodeFrames(QIODevice& device, std::vector<QImage>& frames, QString* error)
{
    QImageReader reader(&device);
    PrepareReader(reader);
    std::vector<QImage> read;
    qint64 pixels = 0;
    QImage frame;
    if (!ReadOne(reader, frame, kMaxAnimationPixels, error)) {
        return false;
    }
    do {
        pixels += Pixels(frame.size());
        if (pixels > kMaxAnimationPixels || read.size() >= static_cast<size_t>(kMaxFrames)) {
            SetError(error,
                QStringLiteral("the animation has more than %1 frames or %2 pixels")
                    .arg(kMaxFrames)
                    .arg(kMaxAnimationPixels));
            return false;
        }
        read.push_back(std::move(frame));
        frame = QImage();
        // A frame that does not decode ends the animation with the frames
        // before it.
    } while (reader.canRead() && ReadOne(reader, frame, kMaxAnimationPixels, nullptr));
    frames = std::move(read);
    return true;
}

bool DecodeFrames(const QString& path, std::vector<QImage>& frames, QString* error, MediaCache* media)
{
    return WithKeptOrFile(path, media, error,
        [&](QIODevice& device, QString* failure) { return DecodeFrames(device, frames, failure); });
}

} // namespace kavet::PictureDecoder
