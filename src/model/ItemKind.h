#pragma once

#include <cstdint>

namespace kavet {

// Node kinds of the project tree; 2 to 10 also name the area kind and the
// item class.
enum ItemKind : uint8_t {
    kKindScreen = 0,
    kKindProgram = 1,
    kKindSubtitle = 2,
    kKindRichText = 3,
    kKindPicture = 4,
    kKindTable = 5,
    kKindDial = 6,
    kKindDate = 7,
    kKindAnimation = 8,
    kKindTiming = 9,
    kKindLunar = 10,
};

constexpr bool IsAreaKind(int kind)
{
    return kind >= kKindSubtitle && kind <= kKindLunar;
}

// Text, picture and table items own a media file in the "Project" folder.
constexpr bool HasMediaFile(int kind)
{
    return kind == kKindRichText || kind == kKindPicture || kind == kKindTable;
}

// Kinds whose media file "save as" copies beside itself: the media kinds
// and animations.
constexpr bool CopiesMediaOnSaveAs(int kind)
{
    return HasMediaFile(kind) || kind == kKindAnimation;
}

} // namespace kavet
