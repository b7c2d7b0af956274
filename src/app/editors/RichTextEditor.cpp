/*
 * Edits a rich-text area: a list of its items with buttons to add a multi-line or single-line
 * item, edit the current one in a RichTextWindow, or delete it, beside an effect group and an area
 * frame group. Load rebuilds the list from the area. It also shows a warning when the current
 * item's document file is missing. Adding and deleting go through ChangeNode on the area.
 * Selecting a row sets each item's selected flag and reloads. The open window for this area is
 * found among WindowOwner's children and is redrawn or retranslated along with the editor.
 */
#include "app/editors/RichTextEditor.h"

#include "app/editors/AreaFrameGroup.h"
#include "model/AppPaths.h"
#include "model/CAreaInfo.h"
#include "model/MessageKeys.h"
#include "model/ModelEnvironment.h"
#include "render/EffectCatalogue.h"
#include "render/richtext/CRichTextInfo.h"
#include "render/richtext/EditorChoices.h"
#include "render/richtext/RichTextItems.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>

namespace kavet::app {

namespace {

constexpr const char* kSub = "TextDlg";
constexpr const char* kFileNotExist = "FileNotExist";

CRichTextInfo* AsRichText(CInfo* item)
{
    return dynamic_cast<CRichTextInfo*>(item);
}

} // namespace

RichTextEditor::RichTextEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(MakeListGroup(), 1);
    effectGroup_ = new EffectGroup(session_, node_, this);
    // The content size depends on the effect: an open window draws again.
    effectGroup_->SetEffectChanged([this] {
        if (RichTextWindow* open = Window()) {
            open->Redraw();
        }
    });
    layout->addWidget(effectGroup_);
    layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));
}

QWidget* RichTextEditor::MakeListGroup()
{
    listGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(listGroup_);
    list_ = new QListWidget(listGroup_);
    list_->setMinimumWidth(220);
    multi_ = new QPushButton(listGroup_);
    single_ = new QPushButton(listGroup_);
    edit_ = new QPushButton(listGroup_);
    delete_ = new QPushButton(listGroup_);
    missing_ = new QLabel(listGroup_);
    missing_->setStyleSheet(QStringLiteral("color: #c00000;"));
    grid->addWidget(list_, 0, 0, 5, 1);
    grid->addWidget(multi_, 0, 1);
    grid->addWidget(single_, 1, 1);
    grid->addWidget(edit_, 2, 1);
    grid->addWidget(delete_, 3, 1);
    grid->addWidget(missing_, 5, 0, 1, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);
    // false asks for a multi-line item, true for a single-line one.
    connect(multi_, &QPushButton::clicked, this, [this] { AddItem(false); });
    connect(single_, &QPushButton::clicked, this, [this] { AddItem(true); });
    connect(edit_, &QPushButton::clicked, this, [this] { OpenWindow(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteItem(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { SelectItem(row); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OpenWindow(); });
    return listGroup_;
}

void RichTextEditor::RetranslateUi()
{
    listGroup_->setTitle(Text(kSub, "TextList"));
    multi_->setText(Text(kSub, "NewMulti-lineText"));
    single_->setText(Text(kSub, "NewSingle-lineText"));
    edit_->setText(Text(kSub, "EditText"));
    delete_->setText(Text(kSub, "DeleteText"));
    missing_->setText(session_.Tree().Environment().MessageText(MessageOf(kFileNotExist)));
    effectGroup_->RetranslateUi();
    if (RichTextWindow* open = Window()) {
        open->RetranslateUi();
    }
}

// Windows are parented to the editor's parent if it has one, else to the editor. Window searches
// the same owner, so both must use this method.
QWidget* RichTextEditor::WindowOwner()
{
    return parentWidget() ? parentWidget() : this;
}

RichTextWindow* RichTextEditor::Window()
{
    // The window class has no meta-object of its own: found by its C++ type.
    for (QObject* child : WindowOwner()->children()) {
        auto* window = dynamic_cast<RichTextWindow*>(child);
        // Only a visible window for this area counts; a hidden one is ignored.
        if (window && window->Area() == node_ && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QString RichTextEditor::DocumentPath(const CInfo& item) const
{
    const AppPaths* paths = session_.Paths();
    // Empty content or no paths gives an empty path. QFileInfo reports that as not a file, so the
    // item counts as missing.
    return paths && !item.content.isEmpty() ? paths->Resolve(item.content) : QString();
}

void RichTextEditor::Load()
{
    const CAreaInfo* area = session_.Tree().AreaOf(node_);
    if (!area) {
        return;
    }
    const int current = session_.CurrentItemIndex(node_);
    list_->clear();
    for (const auto& item : area->Items()) {
        list_->addItem(item->content);
    }
    // Shows the session's current item. The row change reaches SelectItem, which ignores it while
    // Loading().
    list_->setCurrentRow(current);
    const CRichTextInfo* item = AsRichText(session_.CurrentItem(node_));
    delete_->setEnabled(item != nullptr);
    edit_->setEnabled(item != nullptr);
    effectGroup_->setEnabled(item != nullptr);
    const QString path = item ? DocumentPath(*item) : QString();
    // The warning shows only for an item whose resolved path is not a file.
    missing_->setVisible(item && !QFileInfo(path).isFile());
    if (!item) {
        return;
    }
    effectGroup_->Load(*item);
}

void RichTextEditor::Change(
    const QString& name, const std::function<void(CRichTextInfo&)>& change, int mergeKey)
{
    if (Loading()) {
        return;
    }
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, [&](CInfo& item) {
        if (CRichTextInfo* text = AsRichText(&item)) {
            change(*text);
        }
    });
}

RichTextWindow* RichTextEditor::OpenWindow()
{
    const int index = session_.CurrentItemIndex(node_);
    const CRichTextInfo* item = AsRichText(session_.CurrentItem(node_));
    if (!item) {
        return nullptr;
    }
    const QString path = DocumentPath(*item);
    // A missing document shows a message and opens nothing.
    if (!QFileInfo(path).isFile()) {
        session_.Tree().Messages().Show(MessageOf(kFileNotExist));
        return nullptr;
    }
    if (RichTextWindow* open = Window()) {
        // The same document only raises the open window. A window on a different document is
        // closed before a new one is made.
        if (open->Path() == path) {
            open->raise();
            return open;
        }
        open->close();
    }
    auto* window = new RichTextWindow(
        session_, node_, index, path, EditorChoices::EditsAsSingleLine(item->LineMode()), WindowOwner());
    window->show();
    return window;
}

void RichTextEditor::AddItem(bool singleLine)
{
    ProjectTree& tree = session_.Tree();
    const NodeId node = node_;
    QPushButton* button = singleLine ? single_ : multi_;
    if (!session_.ChangeNode(node, button->text(), [&] {
            CAreaInfo* area = tree.AreaOf(node);
            if (!area) {
                return false;
            }
            Message failure;
            CRichTextInfo* made
                = RichTextItems::Create(*area, singleLine, QDateTime::currentDateTime(), &failure);
            if (!made) {
                tree.Messages().Show(failure);
                return false;
            }
            for (int i = 0; i < area->ItemCount(); ++i) {
                // The new item becomes the only selected item in the area.
                area->Item(i)->selected = area->Item(i) == made ? 1 : 0;
            }
            return true;
        })) {
        return;
    }
    session_.Changed(node);
    // Opens the new item's document right after the step is recorded.
    OpenWindow();
}

void RichTextEditor::DeleteItem()
{
    ProjectTree& tree = session_.Tree();
    const NodeId node = node_;
    // The index is taken before the window closes and the item is removed.
    const int index = session_.CurrentItemIndex(node);
    // Any open window for this area is closed before its item is removed.
    if (RichTextWindow* open = Window()) {
        open->close();
    }
    if (session_.ChangeNode(node, delete_->text(), [&] {
            CAreaInfo* area = tree.AreaOf(node);
            // Index -1 means there is no current item, so nothing is removed.
            if (!area || index < 0) {
                return false;
            }
            area->RemoveItem(area->Item(index));
            if (area->ItemCount() > 0) {
                // Selects the item now at the same position, or the last one. Example: deleting
                // index 2 of 3 items leaves 2 and selects index 1.
                area->Item(std::min(index, area->ItemCount() - 1))->selected = 1;
            }
            return true;
        })) {
        session_.Changed(node);
    }
}

void RichTextEditor::SelectItem(int index)
{
    CAreaInfo* area = session_.Tree().AreaOf(node_);
    // Ignores changes while loading and rows outside the area, such as -1 when the list is
    // cleared.
    if (Loading() || !area || index < 0 || index >= area->ItemCount()) {
        return;
    }
    // Selection is set on the area directly, not through ChangeNode. Reload then refreshes the
    // editor from it.
    for (int i = 0; i < area->ItemCount(); ++i) {
        area->Item(i)->selected = i == index ? 1 : 0;
    }
    Reload();
}

} // namespace kavet::app
