#pragma once

#include "app/editors/MediaFileRow.h"
#include "app/editors/NodeEditors.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

namespace kavet {
class CAnimationInfo;
}

namespace kavet::app {

// The animation of an area: its file, its frames, the time each frame
// stays and inversion.
class AnimationEditor : public NodeEditor {
public:
    AnimationEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    // Uses the file at `path` as if the user had chosen it.
    void ChooseFile(const QString& path);

    MediaFileRow* File() const { return file_; }
    QLabel* FrameCount() const { return frames_; }
    QLabel* CurrentFrame() const { return current_; }
    QSpinBox* FrameDelay() const { return delay_; }
    QCheckBox* Invert() const { return invert_; }

protected:
    void Load() override;

private:
    void Change(const QString& name, const std::function<void(CAnimationInfo&)>& change, int mergeKey = -1);

    QGroupBox* group_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    MediaFileRow* file_ = nullptr;
    QLabel* framesLabel_ = nullptr;
    QLabel* frames_ = nullptr;
    QLabel* currentLabel_ = nullptr;
    QLabel* current_ = nullptr;
    QLabel* delayLabel_ = nullptr;
    QSpinBox* delay_ = nullptr;
    QCheckBox* invert_ = nullptr;
};

} // namespace kavet::app
