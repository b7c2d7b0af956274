#pragma once

#include "render/Surface.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class QIODevice;

namespace kavet {

class MediaCache;

// Reads picture and animation files (BMP, JPEG, PNG, GIF, TIFF and whatever
// else the installed image plug-ins read) into RGB32 images. Files are
// outside input: sizes are checked before anything is decoded, so a file
// that announces an absurd size is refused instead of allocated.
namespace PictureDecoder {

// Largest side and largest number of pixels of one decoded picture.
constexpr int kMaxSide = CSurface::kMaxSide;
constexpr qint64 kMaxPixels = qint64(1) << 26;
// Largest number of frames of an animation and of pixels of all its frames.
constexpr int kMaxFrames = 4096;
constexpr qint64 kMaxAnimationPixels = qint64(1) << 26;

// One picture: the first image of the file. False with `error` when the
// file cannot be opened or decoded or is too large.
// With `media`, the file's bytes come from that cache (read once while the
// file is unchanged); what they do not decode by their content is read from
// the file as without it.
bool DecodePicture(const QString& path, QImage& image, QString* error = nullptr, MediaCache* media = nullptr);
bool DecodePicture(QIODevice& device, QImage& image, QString* error = nullptr);

// Every frame along the time dimension, each as the whole canvas with
// earlier frames composed in. False with `error` when nothing can be
// decoded or the animation is too large. `media` as for DecodePicture.
bool DecodeFrames(
    const QString& path, std::vector<QImage>& frames, QString* error = nullptr, MediaCache* media = nullptr);
bool DecodeFrames(QIODevice& device, std::vector<QImage>& frames, QString* error = nullptr);

} // namespace PictureDecoder

} // namespace kavet
