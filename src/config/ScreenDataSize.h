#pragma once

#include "model/ProjectTree.h"

#include <QString>
#include <vector>

namespace kavet {

class CAreaInfo;
class CProgramInfo;
class CScreenInfo;
class LanguageDocument;
class MessageSink;
class ProductTables;

// A program with its areas, as the size estimate sees it.
struct ProgramContent {
    const CProgramInfo* program = nullptr;
    std::vector<const CAreaInfo*> areas;
};

// Estimated size in bytes of a screen's data: 0 when no program has an
// area; else 19 + 4 per program, per program with areas 4 per area + 11,
// the play mode's record (15 timed, 2 fixed length), the border pattern
// block, the areas' own estimates, and 17 for the trailer.
int EstimateScreenDataSize(int colors, const std::vector<ProgramContent>& programs);
// The same for a screen node of the project tree.
int EstimateScreenDataSize(const ProjectTree& tree, NodeId screenNode);

// The storage check before sending: the estimate must fit the card's
// "ROMSize" megabytes. Shows "TheProgramIsTooLargeToExceedTheInvalidStorageSpace"
// and returns false when it does not.
bool CheckStorage(
    const ProductTables& tables, const CScreenInfo& screen, int estimatedSize, MessageSink& messages);

// The screen information pane beside the project tree.
struct ScreenInfoText {
    QString cardType; // card section name, or the adaptive card text
    QString communication; // text of the communication mode
    QString size; // "%d*%d" in LED pixels and the colour mode's text
    QString storage; // "%.2fKB" or "%.2fMBytes", "/", ROMSize, "MBytes"
};
ScreenInfoText DescribeScreen(const ProductTables& tables, const LanguageDocument& texts,
    const CScreenInfo& screen, int zoom, int estimatedSize);

} // namespace kavet
