/*
 * Declares the editor of a lunar date area: a font row and a colour choice in one group, reachable
 * through Font and Color, with Change applying edits only to lunar items.
 */
#pragma once

#include "app/editors/FieldGroups.h"
#include "app/editors/NodeEditors.h"

#include <QGroupBox>

namespace kavet {
class CLunarInfo;
}

namespace kavet::app {

// The lunar date of an area: its font and colour.
class LunarEditor : public NodeEditor {
public:
    LunarEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    FontRow* Font() const { return fontRow_; }
    ColorChoice* Color() const { return color_; }

protected:
    void Load() override;

private:
    void Change(const QString& name, const std::function<void(CInfo&)>& change, int mergeKey = -1);

    QGroupBox* group_ = nullptr;
    FontRow* fontRow_ = nullptr;
    ColorChoice* color_ = nullptr;
};

} // namespace kavet::app
