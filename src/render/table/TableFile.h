#pragma once

#include "model/MessageSink.h"
#include "render/table/CTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kavet {

class MediaCache;

// The ".tab" table file: little-endian, no header. Row and column counts,
// row heights, column widths, then one record per data cell, row by row.
// Strings are tagged UTF-16: FF FE FF, a length in UTF-16 units (one byte
// below 255, else FF and 16 bits below 0xFFFE, else FF FF FF and 32 bits),
// then the units without terminator.

// The bytes of `table` as a ".tab" file.
QByteArray SaveTable(const CTable& table);
// Writes the file atomically. False with a reason in `failure` on failure.
bool SaveTable(const CTable& table, const QString& path, Message* failure = nullptr);

// Far more than any table file takes (a cell's record is 60 bytes or
// more): a larger file is refused unread.
constexpr qsizetype kMaxTableFileBytes = qsizetype { 64 } << 20;

// Reads a ".tab" file from memory into `table`. On failure `table` is left
// unchanged and `failure` says what the reader found where.
bool LoadTable(QByteArrayView bytes, CTable& table, Message* failure = nullptr);
// The same from a file; `failure` names the file and holds what was found
// as its detail, or says why the file cannot be read. With `media`, the
// file's bytes come from that cache (read once while the file is unchanged).
bool LoadTable(const QString& path, CTable& table, Message* failure = nullptr, MediaCache* media = nullptr);

} // namespace kavet
