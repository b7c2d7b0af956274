#pragma once

#include "app/editors/EditorRules.h"
#include "app/editors/FieldGroups.h"
#include "app/editors/NodeEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace kavet {
class CCaptionInfo;
}

namespace kavet::app {

// The subtitles of an area: the list with add, delete and moving, the
// area's frame, and the current
// subtitle's text, font, colour, spacing, effect, speed and hold time.
class SubtitleEditor : public NodeEditor {
public:
    SubtitleEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    QListWidget* Items() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* UpButton() const { return up_; }
    QPushButton* DownButton() const { return down_; }
    QLineEdit* TextField() const { return text_; }
    QFontComboBox* Face() const { return fontRow_->Face(); }
    QSpinBox* FontHeight() const { return fontRow_->FontHeight(); }
    QToolButton* Bold() const { return fontRow_->Bold(); }
    QToolButton* Italic() const { return fontRow_->Italic(); }
    QToolButton* Underline() const { return fontRow_->Underline(); }
    QComboBox* Colors() const { return colorChoice_->Colors(); }
    QPushButton* ColorPicker() const { return colorChoice_->Picker(); }
    QCheckBox* RandomColors() const { return colorChoice_->Random(); }
    QSpinBox* Spacing() const { return spacing_; }
    QComboBox* Effect() const { return effectGroup_->Effect(); }
    QComboBox* Speed() const { return effectGroup_->Speed(); }
    QSpinBox* HoldTime() const { return effectGroup_->HoldTime(); }

    // Sets the picker's colour as if the user had chosen it (RGB, red in
    // the low byte).
    void PickColor(int32_t rgb);

protected:
    void Load() override;

private:
    QWidget* MakeListGroup();
    QWidget* MakeTextGroup();
    // Changes the current subtitle as one step; steps with the same merge
    // key (>= 0) in a row make one.
    void Change(const QString& name, const std::function<void(CCaptionInfo&)>& change, int mergeKey = -1);
    void AddItem();
    void DeleteItem();
    // Moves the current subtitle one place up (-1) or down (+1) the list.
    void MoveItem(QPushButton* button, int delta);
    void SelectItem(int index);

    TextColorChoices choices_;
    QGroupBox* listGroup_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QGroupBox* textGroup_ = nullptr;
    QLineEdit* text_ = nullptr;
    FontRow* fontRow_ = nullptr;
    ColorChoice* colorChoice_ = nullptr;
    QLabel* spacingLabel_ = nullptr;
    QSpinBox* spacing_ = nullptr;
    EffectGroup* effectGroup_ = nullptr;
};

} // namespace kavet::app
