#pragma once

#include "model/MessageSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace kavet {

// One piece of a listing line: the key of its text among the command line's
// texts (section "CommandLine") and the values filled into it. A line is one
// or more pieces in a row.
struct ListingPart {
    const char* key;
    QStringList args = {};
};
using ListingLine = std::vector<ListingPart>;

// Describes what a compiled screen data file holds, line by line: header
// fields, programs with their flags and schedules, areas, item headers,
// data sizes, borders, backgrounds, the archive section's texts, and
// whether lengths and checksums are consistent. The file is outside input:
// every position is checked before it is followed.
class ScreenDataInspector {
public:
    // False when the file is too short to hold a header or a position runs
    // outside it; the lines read so far are kept and Error() says why.
    bool Inspect(const QByteArray& file);
    // The description as text keys and values, for any language.
    const std::vector<ListingLine>& Listing() const { return lines_; }
    // The description in the built-in English texts.
    QStringList Lines() const;
    const Message& Error() const { return error_; }
    // True when both length fields and both checksums agree with the bytes.
    bool Consistent() const { return consistent_; }

    // The English text of every listing key, sorted by key.
    static const std::vector<std::pair<const char*, const char*>>& ListingTexts();
    // `line` with each piece's text given by `textOf(key)`.
    template<typename TextOf> static QString LineText(const ListingLine& line, const TextOf& textOf)
    {
        QString text;
        for (const ListingPart& part : line) {
            text += FillArgs(textOf(part.key), part.args);
        }
        return text;
    }

private:
    bool Program(int index, uint32_t position);
    bool Area(int index, uint32_t position, bool& framed);
    bool ItemHeader(int index, uint32_t position);
    void Trailer();
    void Archive(uint32_t start);
    bool Read(uint32_t at, int bytes, uint32_t& value);
    void Line(ListingLine line) { lines_.push_back(std::move(line)); }
    // Records may point at each other many times over; the description
    // stops at this many lines.
    static constexpr int kMaxLines = 100000;
    bool Fail(Message reason);

    QByteArray file_;
    std::vector<ListingLine> lines_;
    Message error_;
    bool consistent_ = false;
};

} // namespace kavet
