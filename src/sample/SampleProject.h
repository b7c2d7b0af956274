#pragma once

#include "model/MessageSink.h"
#include "model/ProjectTree.h"

#include <QString>

namespace kavet::sample {

// The shape of a generated reference project: one screen, `programs`
// programs of `areasPerProgram` areas laid out as a grid, every item kind
// in turn, `itemsPerArea` items in the areas of kinds that hold several,
// and every `frameEffectEvery`-th item on a frame-drawn effect.
// Each area is `areaWidth` x `areaHeight` (0: its whole grid cell) at the
// top left of its cell; the default keeps the compiled file within the
// 16 MB that a screen data file can hold.
struct ReferenceShape {
    int width = 512;
    int height = 128;
    int colors = 2; // three colours
    int programs = 50;
    int areasPerProgram = 8;
    int itemsPerArea = 10;
    int frameEffectEvery = 3;
    int areaWidth = 64;
    int areaHeight = 32;
    int controller = 7; // the shipped card with the most memory (32 MB)
};

// Adds sample screens to `tree`, writing their media (pictures, tables,
// rich texts, an animation) into the "Project" folder of the current
// program directory under names beginning with `mediaPrefix`. The
// animation is a copy of the first built-in animated background element.
// Each returns the new screen node, or 0 with `error` set.
class SampleProjectBuilder {
public:
    SampleProjectBuilder(ProjectTree& tree, const QString& mediaPrefix);

    // A 128 x 32 two-colour sign showing every item kind, a border, a
    // background and each play mode, in five programs.
    NodeId AddDemoScreen();
    // A large screen of the given shape.
    NodeId AddReferenceScreen(const ReferenceShape& shape);

    const Message& Error() const { return error_; }

private:
    struct ItemChoice {
        QString text; // subtitle text (media items get a file of their own)
        int effect = 1;
        int speed = 3;
        int holdTime = 3;
    };
    NodeId AddScreen(const QString& name, int width, int height, int colors);
    NodeId AddArea(NodeId program, int kind, const Rect& rect);
    CInfo* NewItem(NodeId area, const ItemChoice& choice);
    void RedrawItems(NodeId program);
    bool AddItem(NodeId area, const ItemChoice& choice);
    // The media file of a new item of `kind` ("" for kinds without one).
    bool MakeMedia(int kind, const Rect& rect, QString& content);
    QString NextMediaPath(const QString& extension);
    NodeId Fail(const char* key);

    ProjectTree& tree_;
    QString prefix_;
    int mediaCount_ = 0;
    Message error_;
};

} // namespace kavet::sample
