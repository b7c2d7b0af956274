#pragma once

#include "app/editors/FieldGroups.h"
#include "app/editors/NodeEditors.h"
#include "app/editors/RichTextWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace kavet {
class CRichTextInfo;
}

namespace kavet::app {

// The rich text items of an area: the list of their documents with new
// multi-line and single-line texts, delete and edit, and the current
// item's effect, speed and hold time. Editing opens the item's multi-line
// or single-line editor window.
class RichTextEditor : public NodeEditor {
public:
    RichTextEditor(EditSession& session, NodeId node, QWidget* parent = nullptr);
    void RetranslateUi() override;

    QListWidget* Items() const { return list_; }
    QPushButton* MultiLineButton() const { return multi_; }
    QPushButton* SingleLineButton() const { return single_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* EditButton() const { return edit_; }
    // Shows the "file does not exist" message for an item whose document is gone.
    QLabel* MissingFile() const { return missing_; }
    QComboBox* Effect() const { return effectGroup_->Effect(); }
    QComboBox* Speed() const { return effectGroup_->Speed(); }
    QSpinBox* HoldTime() const { return effectGroup_->HoldTime(); }
    // The editor window open on an item of the area, if any. It belongs to
    // the pane, so that it stays open while the pane makes its editor anew.
    RichTextWindow* Window();

    // Opens the editor window of the current item; refused with a message
    // when its document is gone.
    RichTextWindow* OpenWindow();

protected:
    void Load() override;

private:
    QWidget* MakeListGroup();
    void Change(const QString& name, const std::function<void(CRichTextInfo&)>& change, int mergeKey = -1);
    void AddItem(bool singleLine);
    void DeleteItem();
    void SelectItem(int index);
    // The resolved path of the item's document; empty without the paths.
    QString DocumentPath(const CInfo& item) const;
    QWidget* WindowOwner();

    QGroupBox* listGroup_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* multi_ = nullptr;
    QPushButton* single_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* edit_ = nullptr;
    QLabel* missing_ = nullptr;
    EffectGroup* effectGroup_ = nullptr;
};

} // namespace kavet::app
