#pragma once

#include "model/Geometry.h"
#include "model/MessageSink.h"
#include "render/richtext/RichTextUnits.h"

#include <QString>
#include <QTextDocument>

namespace kavet {

class CSurface;
class MediaCache;

// The result of laying out part of a document: `end` is the index of the
// first character not laid out (the text length when everything fitted),
// `bottom` the bottom edge of the last laid-out line, in twips; `width` the
// width of the widest laid-out line, in twips.
struct LaidOutRange {
    int end = 0;
    int bottom = 0;
    int width = 0;
};

// The layout engine of a rich text item: one document, laid out into
// rectangles in twips (15 twips to an LED pixel) and drawn into render
// surfaces. Character indexes count every paragraph break as one
// character. Lines break at the rectangle's width (at word boundaries, or
// anywhere in a word longer than the line), lines sit on whole pixels, and
// text is drawn without anti-aliasing; text without a colour of its own is
// red, the editors' default.
class RichTextLayout {
public:
    static constexpr int kTwipsPerPixel = RichTextUnits::kTwipsPerPixel;
    // Size of text whose format names none: the editors' default.
    static constexpr int kDefaultPixelSize = 13;

    RichTextLayout();

    // Replaces the document by the RTF file's contents (through `media`
    // when given); false (document unchanged) with a reason when the file
    // cannot be read.
    bool Load(const QString& path, Message* failure = nullptr, MediaCache* media = nullptr);
    // Writes the document as an RTF file, replacing it.
    bool Save(const QString& path, Message* failure = nullptr) const;

    // The number of characters of the document.
    int TextLength() const;

    // Lays out the characters from `start` into `rect` (twips): lines are
    // broken at the rectangle's width and added while they fit its height,
    // but there is always at least one. With a target the lines are also
    // drawn into it, on black, at the rectangle's position (clipped to it).
    LaidOutRange LayOutRange(int start, const Rect& rect, CSurface* target = nullptr) const;

    QTextDocument& Document() { return doc_; }
    const QTextDocument& Document() const { return doc_; }

private:
    QTextDocument doc_;
};

} // namespace kavet
