/*
 * Builds an in-memory zip from name and data pairs using libarchive, so tests can make workbook
 * files without touching disk. Each pair becomes a regular file entry with mode 0644, written in
 * the given order.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <archive.h>
#include <archive_entry.h>
#include <utility>
#include <vector>

// Builds a zip container in memory, for workbooks made by the tests.
inline QByteArray MakeZip(const std::vector<std::pair<QString, QByteArray>>& files)
{
    // Writes into a fixed 1 MiB buffer; archive_write_open_memory records in used how many bytes
    // it filled, and the buffer is cut to that count at the end.
    QByteArray out(1 << 20, '\0');
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_memory(a, out.data(), static_cast<size_t>(out.size()), &used);
    for (const auto& [name, data] : files) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.toUtf8().constData());
        // The size is set before the header is written so the entry records it.
        archive_entry_set_size(e, data.size());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_write_header(a, e);
        archive_write_data(a, data.constData(), static_cast<size_t>(data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    out.resize(static_cast<qsizetype>(used));
    return out;
}
