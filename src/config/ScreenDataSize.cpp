/*
 * Estimates how many bytes a screen's program data takes, then uses the estimate for a storage
 * check and for the text of the screen information pane. The tree overload gathers each program
 * node's areas into ProgramContent records. The vector overload sums a fixed header, a 4-byte slot
 * per program and, for each program with areas, that program's block. CheckStorage and
 * DescribeScreen weigh or show the estimate against the ROM megabytes that ProductTables gives for
 * the screen's controller.
 */
#include "config/ScreenDataSize.h"

#include "config/ChoiceTexts.h"
#include "config/ProductTables.h"
#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/MessageSink.h"

namespace kavet {

namespace {

constexpr int kMegabyte = 1048576;

// Block of one program: 4 bytes per area plus 11, the play-mode record, the border pattern block
// when Show is set, then each area's own estimate. For example, 2 timed areas with Show off give 8
// + 11 + 15 = 34 bytes before the area estimates.
int ProgramSize(int colors, const ProgramContent& content)
{
    const CProgramInfo& program = *content.program;
    int size = 4 * static_cast<int>(content.areas.size()) + 11;
    if (program.Type == CProgramInfo::kPlayTimed) {
        size += 15;
    } else if (program.Type == CProgramInfo::kPlayFixedLength) {
        size += 2;
    }
    if (program.Show) {
        const int b = program.Height;
        // k is the height rounded up to a multiple of 8, with 8 as the least: height 10 gives 16
        // and height 3 gives 8.
        const int k = std::max(8, (b + 7) / 8 * 8); // pattern rows padded to whole bytes
        // Example with colors 1 and Height 10: 10*2*4 = 80, plus 2*(16/8)*32 = 128, plus 7, gives
        // 215 bytes.
        size += b * (colors + 1) * 4 + (colors + 1) * (k / 8) * 32 + 7;
    }
    for (const CAreaInfo* area : content.areas) {
        size += area->EstimateAreaDataSize();
    }
    return size;
}

} // namespace

int EstimateScreenDataSize(int colors, const std::vector<ProgramContent>& programs)
{
    int total = 19 + 4 * static_cast<int>(programs.size());
    bool anyArea = false;
    for (const ProgramContent& content : programs) {
        // A program without areas adds only its 4-byte slot in the header and no block.
        if (!content.areas.empty()) {
            anyArea = true;
            total += ProgramSize(colors, content);
        }
    }
    // When no program has an area the whole estimate is 0, not the bare header; one program with a
    // 34-byte block gives 19 + 4 + 34 + 17 = 74.
    return anyArea ? total + 17 : 0;
}

int EstimateScreenDataSize(const ProjectTree& tree, NodeId screenNode)
{
    // A node that is not a screen yields 0.
    const CScreenInfo* screen = tree.ScreenOf(screenNode);
    if (!screen) {
        return 0;
    }
    std::vector<ProgramContent> programs;
    for (NodeId programNode : tree.Children(screenNode)) {
        ProgramContent content { tree.ProgramOf(programNode), {} };
        for (NodeId areaNode : tree.Children(programNode)) {
            // Children that are not areas are skipped.
            if (const CAreaInfo* area = tree.AreaOf(areaNode)) {
                content.areas.push_back(area);
            }
        }
        programs.push_back(std::move(content));
    }
    return EstimateScreenDataSize(screen->Colors, programs);
}

bool CheckStorage(
    const ProductTables& tables, const CScreenInfo& screen, int estimatedSize, MessageSink& messages)
{
    // The comparison is made in megabytes as a double, so 1572864 bytes count as 1.5 against the
    // ROM size.
    if (static_cast<double>(estimatedSize) / kMegabyte <= tables.RomSizeMegabytes(screen.Controller)) {
        return true;
    }
    Message message;
    message.key = QStringLiteral("TheProgramIsTooLargeToExceedTheInvalidStorageSpace");
    messages.Show(message);
    return false;
}

ScreenInfoText DescribeScreen(const ProductTables& tables, const LanguageDocument& texts,
    const CScreenInfo& screen, int zoom, int estimatedSize)
{
    const ChoiceTexts choices(texts);
    ScreenInfoText info;
    info.cardType = tables.CardTypeSection(screen.Controller).value_or(choices.AdaptiveCard());
    info.communication = choices.CommunicationMode(screen.Mode);
    const int scale = screen.PixelScale();
    // A zoom below 1 is treated as 1, which keeps the divisions below from dividing by zero.
    const int z = std::max(zoom, 1);
    // Width and height are turned back into LED pixels: a stored width of 128 at zoom 2 with scale
    // 1 shows as 64.
    info.size = QStringLiteral("%1*%2%3")
                    .arg(screen.Width / z * scale)
                    .arg(screen.Height / z * scale)
                    .arg(choices.ColorMode(screen.Colors));
    // Exactly 1048576 bytes still shows as "1024.00KB"; one byte more shows as "1.00MBytes".
    const QString used = estimatedSize <= kMegabyte
        ? QString::asprintf("%.2fKB", estimatedSize / 1024.0)
        : QString::asprintf("%.2fMBytes", static_cast<double>(estimatedSize) / kMegabyte);
    info.storage = used + u'/' + tables.RomSizeText(screen.Controller) + QStringLiteral("MBytes");
    return info;
}

} // namespace kavet
