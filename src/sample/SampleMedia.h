#pragma once

#include "model/MessageSink.h"

#include <QString>

namespace kavet::sample {

// Media files for sample projects, each written to `path` (replaced);
// atomically; false with `failure` set when the file cannot be written.

// A colourful picture of `width` x `height` pixels; `seed` varies it.
bool WritePicture(const QString& path, int width, int height, int seed, Message* failure);
// A table of `rows` x `columns` data cells with a heading row and a merged
// title cell.
bool WriteTable(const QString& path, int rows, int columns, int seed, Message* failure);
// A rich text of a few paragraphs in several colours, sizes and styles.
bool WriteRichText(const QString& path, int seed, Message* failure);
// Copies the animated picture `source` to `path`.
bool CopyAnimation(const QString& source, const QString& path, Message* failure);

} // namespace kavet::sample
