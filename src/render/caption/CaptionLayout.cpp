#include "render/caption/CaptionLayout.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kavet::CaptionLayout {

QStringList Characters(const QString& text)
{
    QStringList characters;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype unit = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        characters.append(text.mid(i, unit));
        i += unit;
    }
    return characters;
}

QStringList LayoutPages(const QString& text, int effect, const Frame& frame, const Measure& measure)
{
    QStringList pages;
    if (IsSidewaysScrollEffect(effect)) {
        if (!text.isEmpty()) {
            pages.append(text);
        }
        return pages;
    }
    QString line;
    QString page;
    int lines = 1;
    for (const QString& ch : Characters(text)) {
        const QString longer = line + ch;
        const Size measured = measure(longer);
        // A character wider than the area on its own stays on its line: a
        // break before it would only add an empty line.
        if (measured.width <= frame.visibleWidth || line.isEmpty()) {
            line = longer;
            continue;
        }
        const QString finished = line;
        line = ch;
        if (IsSidewaysPagedEffect(effect)) {
            pages.append(finished);
        } else if (IsVerticalScrollEffect(effect)) {
            page += finished + u'\n';
        } else if (frame.fontHeight * lines + measured.height > frame.area.height) {
            pages.append(page + finished);
            page.clear();
            lines = 1;
        } else {
            page += finished + u'\n';
            ++lines;
        }
    }
    if (IsSidewaysPagedEffect(effect)) {
        if (!line.isEmpty()) {
            pages.append(line);
        }
    } else {
        page += line;
        if (!page.isEmpty()) {
            pages.append(page);
        }
    }
    return pages;
}

Size ContentSize(const QStringList& pages, int effect, Size area, const Measure& measure)
{
    const QString first = pages.isEmpty() ? QString() : pages.front();
    const int lineCount = static_cast<int>(first.count(u'\n')) + 1;
    // The first line, or the whole page when it opens with a line break.
    const QString firstLine = first.startsWith(u'\n') ? first : first.section(u'\n', 0, 0);
    const Size measured = measure(firstLine);

    int height = std::max(lineCount * measured.height, area.height);
    int width = std::max(measured.width, area.width);
    if (IsVerticalPagedEffect(effect) || IsVerticalScrollEffect(effect)) {
        width = std::min(width, area.width);
    } else if (IsSidewaysPagedEffect(effect) || IsSidewaysScrollEffect(effect)) {
        height = std::min(height, area.height);
    } else {
        width = area.width;
        height = area.height;
    }
    width = RoundToEight(width);

    // Very long texts may exceed any bitmap; the caller refuses those sizes.
    const int64_t pageCount = std::max<int64_t>(1, pages.size());
    const auto capped = [](int64_t v) { return static_cast<int>(std::min<int64_t>(v, INT_MAX)); };
    if (IsSidewaysPagedEffect(effect)) {
        return { capped(width * pageCount), height };
    }
    if (IsVerticalScrollEffect(effect) || IsSidewaysScrollEffect(effect)) {
        return { width, height };
    }
    return { width, capped(height * pageCount) };
}

} // namespace kavet::CaptionLayout
