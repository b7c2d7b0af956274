#pragma once

#include <QString>

namespace kavet::sample {

// Media files for sample projects, each written to `path` (replaced);
// false with `error` set when the file cannot be written.

// A colourful picture of `width` x `height` pixels; `seed` varies it.
bool WritePicture(const QString& path, int width, int height, int seed, QString* error);
// A table of `rows` x `columns` data cells with a heading row and a merged
// title cell.
bool WriteTable(const QString& path, int rows, int columns, int seed, QString* error);
// A rich text of a few paragraphs in several colours, sizes and styles.
bool WriteRichText(const QString& path, int seed, QString* error);
// Copies the animated picture `source` to `path`.
bool CopyAnimation(const QString& source, const QString& path, QString* error);

} // namespace kavet::sample
