#pragma once

#include "app/editors/NodeEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace kavet {
class CAreaInfo;
}

namespace kavet::app {

// The frame of an area: whether it has one, its colour and its movement.
// Every area kind's editor holds one; it loads and translates with it:
//     layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));
// Each change is one step of the project.
class AreaFrameGroup : public NodeEditor {
public:
    AreaFrameGroup(EditSession& session, NodeId area, QWidget* parent = nullptr);
    void RetranslateUi() override;

    QCheckBox* ShowFrame() const { return show_; }
    QComboBox* FrameColor() const { return color_; }
    QComboBox* Movement() const { return movement_; }

protected:
    void Load() override;

private:
    void Change(const QString& name, const std::function<void(CAreaInfo&)>& change);

    QGroupBox* group_ = nullptr;
    QCheckBox* show_ = nullptr;
    QLabel* colorLabel_ = nullptr;
    QComboBox* color_ = nullptr;
    QLabel* movementLabel_ = nullptr;
    QComboBox* movement_ = nullptr;
};

} // namespace kavet::app
