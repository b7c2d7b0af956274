/*
 * Declares an adapter that shows a ProjectTree, held by reference, through the ScreenProject
 * overrides.
 */
#pragma once

#include "config/ScreenProject.h"

namespace kavet {

class ProjectTree;

// The project tree as the screen parameters window sees it.
class TreeScreenProject : public ScreenProject {
public:
    // Only a reference is stored, so the tree must outlive this object.
    explicit TreeScreenProject(ProjectTree& tree)
        : tree_(tree)
    {
    }

    int Zoom() const override;
    std::vector<const CScreenInfo*> Screens() const override;
    int CurrentScreen() const override;
    bool AppendScreen(const CScreenInfo& screen) override;
    bool DeleteScreen(int index) override;
    void DeletePrograms(int index) override;
    void ApplyScreen(int index, const CScreenInfo& values) override;

private:
    int NodeAt(int index) const;

    ProjectTree& tree_;
};

} // namespace kavet
