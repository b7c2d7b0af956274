/*
 * Declares the counter editor: widgets built in two groups, accessors that hand them out, and the
 * private Change through which every widget edit reaches the item.
 */
#pragma once

#include "app/editors/FieldGroups.h"
#include "app/editors/NodeEditors.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

namespace kavet {
class CTimingInfo;
}

namespace kavet::app {

// The counter of an area: the target moment, the layout of title and
// value, the font, the title and its colour, the units shown with their
// texts, and the value's colour.
class TimingEditor : public NodeEditor {
public:
    // kUnits counts the four units and sizes units_. The order must match kUnitFields.
    enum Unit { kDays, kHours, kMinutes, kSeconds, kUnits };

    TimingEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    QRadioButton* SingleLine() const { return single_; }
    QRadioButton* TwoLines() const { return two_; }
    // align must be 0, 1 or 2, since aligns_ holds three buttons.
    QRadioButton* TitleAlign(int align) const { return aligns_[align]; }
    FontRow* Font() const { return fontRow_; }
    QLineEdit* Title() const { return title_; }
    ColorChoice* TitleColor() const { return titleColor_; }
    QDateTimeEdit* Target() const { return target_; }
    QCheckBox* Shown(Unit unit) const { return units_[unit].shown; }
    QLineEdit* UnitText(Unit unit) const { return units_[unit].text; }
    QCheckBox* HideUnits() const { return hideUnits_; }
    ColorChoice* ValueColor() const { return valueColor_; }

protected:
    void Load() override;

private:
    // One unit's check box for showing it and its line edit for its text.
    struct UnitRow {
        QCheckBox* shown = nullptr;
        QLineEdit* text = nullptr;
    };
    QWidget* MakeLayoutGroup();
    QWidget* MakeValueGroup();
    // The default mergeKey of -1 is passed for edits that carry no merge key, such as toggles and
    // colours.
    void Change(const QString& name, const std::function<void(CTimingInfo&)>& change, int mergeKey = -1);

    // Filled in the constructor before any ColorChoice is built.
    TextColorChoices choices_;
    QGroupBox* layoutGroup_ = nullptr;
    QRadioButton* single_ = nullptr;
    QRadioButton* two_ = nullptr;
    std::array<QRadioButton*, 3> aligns_ {};
    FontRow* fontRow_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLineEdit* title_ = nullptr;
    ColorChoice* titleColor_ = nullptr;
    QGroupBox* valueGroup_ = nullptr;
    QLabel* targetLabel_ = nullptr;
    QDateTimeEdit* target_ = nullptr;
    QLabel* formatLabel_ = nullptr;
    std::array<UnitRow, kUnits> units_;
    QCheckBox* hideUnits_ = nullptr;
    ColorChoice* valueColor_ = nullptr;
};

} // namespace kavet::app
