#pragma once

#include <QString>

namespace kavet {
class CProgramInfo;
}

namespace kavet::app {

// Which settings of the background design window a background kind uses.
struct BackgroundFieldStates {
    bool design = false; // the window at all
    bool elements = false; // the element list
    bool checkedElements = false; // elements ticked into a list
    bool colors = false;
    bool grid = false; // cells per row and column, positions
    bool file = false; // a picture file is chosen
    bool import = false; // element pictures are imported
    bool movement = false;
};
BackgroundFieldStates BackgroundFieldStatesFor(int kind);

// Background kinds: none and five.
inline constexpr int kBackgroundKinds = 6;
// Random elements move by one of the first 24 display modes.
inline constexpr int kBackgroundMovements = 24;
// The design window works on at most this much of the screen.
inline constexpr int kBackgroundWindowWidth = 256;
inline constexpr int kBackgroundWindowHeight = 128;

// Sets the program's background kind; a file setting that does not suit
// the new kind is emptied.
void SetBackgroundKind(CProgramInfo& program, int kind);

// Every background setting of two programs is the same.
bool SameBackground(const CProgramInfo& a, const CProgramInfo& b);

// Splits a language text "行:%1" into what goes before and after the number.
struct Affixes {
    QString prefix;
    QString suffix;
};
Affixes NumberAffixes(const QString& text);

} // namespace kavet::app
