#pragma once

#include "app/editors/FieldGroups.h"
#include "app/editors/NodeEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <array>

namespace kavet {
class CDateInfo;
namespace date {
struct DateSettings;
}
} // namespace kavet

namespace kavet::app {

// The clock of an area: one line or one line per part, the font, and for
// the date, the weekday and the time whether it is shown, its pattern and
// its colour.
class DateEditor : public NodeEditor {
public:
    enum Part { kDate, kWeek, kTime, kParts };

    DateEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    QRadioButton* SingleLine() const { return single_; }
    QRadioButton* MultiLine() const { return multi_; }
    FontRow* Font() const { return fontRow_; }
    QCheckBox* Shown(Part part) const { return parts_[part].shown; }
    QComboBox* Pattern(Part part) const { return parts_[part].pattern; }
    ColorChoice* Color(Part part) const { return parts_[part].color; }

protected:
    void Load() override;

private:
    struct PartRow {
        QCheckBox* shown = nullptr;
        QComboBox* pattern = nullptr;
        ColorChoice* color = nullptr;
    };
    void MakePart(Part part, const QStringList& patterns, int row);
    void Change(const QString& name, const std::function<void(CDateInfo&)>& change, int mergeKey = -1);

    TextColorChoices choices_;
    QGroupBox* group_ = nullptr;
    QRadioButton* single_ = nullptr;
    QRadioButton* multi_ = nullptr;
    FontRow* fontRow_ = nullptr;
    std::array<PartRow, kParts> parts_;
};

// Shows `stored` in `combo` among the `offered` patterns; a stored pattern
// that is not offered is listed after them.
void ShowPattern(QComboBox& combo, const QStringList& offered, const QString& stored);

} // namespace kavet::app
