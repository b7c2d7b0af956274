#pragma once

#include <cstdint>
#include <span>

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

constexpr int kFirstItemKind = kKindSubtitle;
constexpr int kLastItemKind = kKindLunar;

constexpr bool IsAreaKind(int kind)
{
    return kind >= kFirstItemKind && kind <= kLastItemKind;
}

// Height in LED pixels of a one-line area (date, timing, lunar).
constexpr int kTextLineHeight = 16;

// How much of its area an item's content must fit before it is sent.
enum class AreaFit : uint8_t { Any, Width, WidthAndHeight };

// Everything the model, the packing and the compiler ask about an item kind,
// in one row a kind (the table in ItemKind.cpp).
struct ItemKindTraits {
    // The kind's name in the language files' tree texts ("Subtitle", ...).
    const char* treeName = nullptr;
    // Area type byte of the controller data.
    uint8_t areaType = 0xFF;
    // Suffix of the media file the item's content names; nullptr when the
    // content is not a file.
    const char* mediaSuffix = nullptr;
    // The item makes and edits its media file in the "Project" folder (an
    // animation only refers to a file it never changes).
    bool ownsMediaFile = false;
    // The area holds a list of items; the others hold exactly one.
    bool holdsSeveralItems = false;
    // The area's one item is made together with the area.
    bool itemWithArea = false;
    // Width of a new area in LED pixels (it keeps the screen's height unless
    // `oneLine`).
    int defaultWidth = 144;
    // A new area is one text line (16 LED pixels) high; the screen must be
    // at least `minScreenWidth` x 16 to take one (`tooSmallKey` says not).
    bool oneLine = false;
    int minScreenWidth = 0;
    const char* tooSmallKey = nullptr;
    AreaFit fit = AreaFit::Any;
    // Packing lights a pixel from grey 128 on (and may invert it) instead of
    // from grey 1.
    bool thresholdPacking = false;
    // Packing keeps the content whole instead of laying pages side by side.
    bool packsWhole = false;
    // A new item starts with the environment's default text as its content.
    bool startsWithDefaultText = false;
    // A new item starts with this effect or colour instead of its class's
    // (-1 keeps the class's).
    int newItemEffect = -1;
    int newItemColor = -1;
    // Offsets of the 32-bit fields of the item's data that hold offsets
    // into it and move with the item's place in the data section.
    std::span<const uint32_t> relocatedFields {};
};

// The row of `kind`; content that is no item (a program background) gets
// a row of its own, which packs whole.
const ItemKindTraits& KindTraits(int kind);

// Text, picture and table items own a media file in the "Project" folder.
inline bool HasMediaFile(int kind)
{
    return KindTraits(kind).ownsMediaFile;
}

// Kinds whose content names a media file (the owning kinds and
// animations): "save as" copies it beside itself, the archive carries it.
inline bool UsesMediaFile(int kind)
{
    return KindTraits(kind).mediaSuffix != nullptr;
}

} // namespace kavet
