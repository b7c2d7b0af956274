#pragma once

#include "app/editors/FieldGroups.h"
#include "app/editors/NodeEditors.h"
#include "app/editors/TableWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace kavet {
class CTableInfo;
}

namespace kavet::app {

// A table area: the table file with the button that opens the table
// editor (and, without a file, makes one and the item), the zoom mode,
// effect, speed and hold time.
class TableEditor : public NodeEditor {
public:
    TableEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    QLineEdit* PathField() const { return path_; }
    QPushButton* EditButton() const { return edit_; }
    QLabel* MissingFile() const { return missing_; }
    QComboBox* ZoomMode() const { return zoom_; }
    QComboBox* Effect() const { return displayGroup_->Effect(); }
    QComboBox* Speed() const { return displayGroup_->Speed(); }
    QSpinBox* HoldTime() const { return displayGroup_->HoldTime(); }
    // The open table editor, if any.
    TableWindow* Window() const { return window_; }

protected:
    void Load() override;

private:
    QWidget* MakeFileGroup();
    void Change(const QString& name, const std::function<void(CTableInfo&)>& change, int mergeKey = -1);
    // Opens the table editor on the area's table, first making a new file
    // (and the item, when the area has none) when no file is named.
    void EditTable();
    // A new empty table file in the media folder, as it is stored in the
    // project; empty (the reason shown) when none can be made.
    QString NewTableFile() const;

    QGroupBox* fileGroup_ = nullptr;
    QLabel* pathLabel_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* edit_ = nullptr;
    QLabel* missing_ = nullptr;
    EffectGroup* displayGroup_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QComboBox* zoom_ = nullptr;

    QPointer<TableWindow> window_;
};

} // namespace kavet::app
