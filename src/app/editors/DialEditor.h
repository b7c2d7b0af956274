#pragma once

#include "app/editors/FieldGroups.h"
#include "app/editors/NodeEditors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <array>

namespace kavet {
class CDialInfo;
namespace dial {
struct TextUnit;
enum class UnitMove;
} // namespace dial
} // namespace kavet

namespace kavet::app {

// The analog clock of an area: the dial's shape, its marks and hands with
// their sizes and colours, and the three texts (fixed text, date, weekday)
// with their fonts, colours and places, beside a drawing of the dial that
// follows the clock.
class DialEditor : public NodeEditor {
public:
    enum Marks { kHourMarks, kQuarterMarks, kMarkKinds };
    enum Hand { kHourHand, kMinuteHand, kSecondHand, kHands };
    enum Unit { kFixedText, kDate, kWeek, kUnits };

    DialEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    QRadioButton* Round() const { return round_; }
    QRadioButton* Oval() const { return oval_; }
    QCheckBox* MinuteMarks() const { return minuteMarks_; }
    QComboBox* MarkShape(Marks marks) const { return marks_[marks].shape; }
    QSpinBox* MarkSize(Marks marks) const { return marks_[marks].size; }
    ColorChoice* MarkColor(Marks marks) const { return marks_[marks].color; }
    QSpinBox* HandWidth(Hand hand) const { return hands_[hand].width; }
    ColorChoice* HandColor(Hand hand) const { return hands_[hand].color; }
    QCheckBox* Shown(Unit unit) const { return units_[unit].shown; }
    QLineEdit* FixedText() const { return fixedText_; }
    QComboBox* Pattern(Unit unit) const { return units_[unit].pattern; }
    ColorChoice* UnitColor(Unit unit) const { return units_[unit].color; }
    // The unit whose font and place the controls below it change.
    QComboBox* SelectedUnit() const { return selected_; }
    FontRow* UnitFont() const { return unitFont_; }
    QPushButton* Move(int move) const { return moves_[move]; }
    // The dial as the canvas shows it now.
    QLabel* Drawing() const { return drawing_; }

protected:
    void Load() override;

private:
    struct MarkRow {
        QLabel* label = nullptr;
        QComboBox* shape = nullptr;
        QSpinBox* size = nullptr;
        ColorChoice* color = nullptr;
    };
    struct HandRow {
        QLabel* label = nullptr;
        QSpinBox* width = nullptr;
        ColorChoice* color = nullptr;
    };
    struct UnitRow {
        QCheckBox* shown = nullptr;
        QComboBox* pattern = nullptr; // none for the fixed text
        ColorChoice* color = nullptr;
    };
    QGroupBox* MakeDialGroup(const TextColorChoices& choices);
    QGroupBox* MakeHandGroup(const TextColorChoices& choices);
    QGroupBox* MakeTextGroup(const TextColorChoices& choices);
    void MakeMarkRow(Marks marks, const TextColorChoices& choices, int row);
    void MakeUnitRow(Unit unit, const TextColorChoices& choices, int row);
    void MoveSelected(dial::UnitMove move);
    void Change(const QString& name, const std::function<void(CDialInfo&)>& change, int mergeKey = -1);
    dial::TextUnit& UnitOf(CDialInfo& item, Unit unit) const;
    // Shows the item's drawing beside the fields; `redraw` draws it at the
    // current time first.
    void ShowDrawing(bool redraw);

    QGroupBox* dialGroup_ = nullptr;
    QGroupBox* handGroup_ = nullptr;
    QGroupBox* textGroup_ = nullptr;
    QLabel* shapeLabel_ = nullptr;
    QRadioButton* round_ = nullptr;
    QRadioButton* oval_ = nullptr;
    QCheckBox* minuteMarks_ = nullptr;
    std::array<MarkRow, kMarkKinds> marks_;
    std::array<HandRow, kHands> hands_;
    std::array<UnitRow, kUnits> units_;
    QLineEdit* fixedText_ = nullptr;
    QLabel* selectLabel_ = nullptr;
    QComboBox* selected_ = nullptr;
    int chosenUnit_ = kFixedText; // the unit the font row and the moves act on
    FontRow* unitFont_ = nullptr;
    std::array<QPushButton*, 5> moves_ {};
    QLabel* drawing_ = nullptr;
    QTimer tick_;
};

} // namespace kavet::app
