#pragma once

#include "app/editors/NodeEditors.h"

#include <QLabel>
#include <vector>

namespace kavet::app {

// The screen's information: name, size in LED pixels, colours,
// communication and controller type. The screen parameters window edits
// them; this panel shows them.
class ScreenInfoPanel : public NodeEditor {
public:
    ScreenInfoPanel(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;
    // The value shown in row `row` (tests).
    QString Value(int row) const { return values_.at(static_cast<size_t>(row))->text(); }

protected:
    void Load() override;

private:
    std::vector<QLabel*> labels_;
    std::vector<QLabel*> values_;
};

} // namespace kavet::app
