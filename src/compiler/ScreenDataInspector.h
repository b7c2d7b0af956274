#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavet {

// Describes what a compiled screen data file holds, line by line: header
// fields, programs with their flags and schedules, areas, item headers,
// data sizes, borders, backgrounds, the archive section's texts, and
// whether lengths and checksums are consistent. The file is outside input:
// every position is checked before it is followed.
class ScreenDataInspector {
public:
    // False when the file is too short to hold a header or a position runs
    // outside it; the lines read so far are kept.
    bool Inspect(const QByteArray& file);
    const QStringList& Lines() const { return lines_; }
    const QString& Error() const { return error_; }
    // True when both length fields and both checksums agree with the bytes.
    bool Consistent() const { return consistent_; }

private:
    bool Program(int index, uint32_t position);
    bool Area(int index, uint32_t position, bool& framed);
    bool ItemHeader(int index, uint32_t position);
    void Trailer();
    void Archive(uint32_t start);
    bool Read(uint32_t at, int bytes, uint32_t& value);
    void Line(const QString& text) { lines_ << text; }
    // Records may point at each other many times over; the description
    // stops at this many lines.
    static constexpr int kMaxLines = 100000;
    bool Fail(const QString& reason);

    QByteArray file_;
    QStringList lines_;
    QString error_;
    bool consistent_ = false;
};

} // namespace kavet
