/*
 * Builds the panel for a table area. It shows the current table item's stored file path read-only,
 * a red notice when that file could not be read, a zoom-mode list, an effect group with a
 * table-specific name order and the area's frame group. Zoom edits go through Change to the
 * session's ChangeItem for the current item. The edit button opens a TableWindow on the current
 * item. When no file is named, it first makes an empty table file, stores it in the item and adds
 * a table item if the area has none. window_ is a QPointer, so it empties once the window is
 * deleted, and while the window exists another click only raises it.
 */
#include "app/editors/TableEditor.h"

#include "app/editors/AreaFrameGroup.h"
#include "app/editors/TableWindow.h"
#include "model/AppPaths.h"
#include "model/CAreaInfo.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/ModelEnvironment.h"
#include "render/EffectCatalogue.h"
#include "render/picture/MediaFile.h"
#include "render/picture/PictureLayout.h"
#include "render/richtext/MediaFileName.h"
#include "render/table/CTableInfo.h"
#include "render/table/TableFile.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>

namespace kavet::app {

namespace {

constexpr const char* kSub = "TableDlg";

// Null for items of any other kind, which Load and Change treat as "no table".
CTableInfo* AsTable(CInfo* item)
{
    return dynamic_cast<CTableInfo*>(item);
}

// These numbers serve as default names for the zoom list. The combo's index is stored directly as
// the zoom mode, and Load shows zoomMode as the index, so the list has to run in mode order.
QStringList ZoomModeNumbers()
{
    QStringList names;
    for (int mode = PictureLayout::kOwnSize; mode <= PictureLayout::kFitArea; ++mode) {
        names << QString::number(mode);
    }
    return names;
}

} // namespace

TableEditor::TableEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(MakeFileGroup(), 1);
    displayGroup_ = new EffectGroup(session_, node_, this);
    // Reorders the effect names the group shows for tables, using TableEffectNames.
    displayGroup_->SetNameOrder([](QStringList names) { return TableEffectNames(std::move(names)); });
    layout->addWidget(displayGroup_);
    layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));
}

QWidget* TableEditor::MakeFileGroup()
{
    fileGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(fileGroup_);
    pathLabel_ = new QLabel(fileGroup_);
    path_ = new QLineEdit(fileGroup_);
    path_->setReadOnly(true);
    path_->setMinimumWidth(220);
    edit_ = new QPushButton(fileGroup_);
    missing_ = new QLabel(fileGroup_);
    missing_->setWordWrap(true);
    missing_->setStyleSheet(QStringLiteral("color: #c00000;"));
    zoomLabel_ = new QLabel(fileGroup_);
    zoom_ = new QComboBox(fileGroup_);
    grid->addWidget(pathLabel_, 0, 0);
    grid->addWidget(path_, 0, 1);
    grid->addWidget(edit_, 0, 2);
    grid->addWidget(missing_, 1, 0, 1, 3);
    grid->addWidget(zoomLabel_, 2, 0);
    grid->addWidget(zoom_, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    connect(edit_, &QPushButton::clicked, this, [this] { EditTable(); });
    // A new zoom mode lays the drawn table out again.
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this](int at) {
        // The range check keeps out indexes such as -1, so zoomMode only takes a listed mode.
        Change(zoomLabel_->text(), [at](CTableInfo& t) {
            if (at >= PictureLayout::kOwnSize && at <= PictureLayout::kFitArea) {
                t.zoomMode = at;
            }
        });
    });
    return fileGroup_;
}

void TableEditor::RetranslateUi()
{
    fileGroup_->setTitle(Text(kSub, "Table"));
    pathLabel_->setText(Text(kSub, "TheFilePathOfTable"));
    edit_->setText(Text(kSub, "EditTable"));
    zoomLabel_->setText(ListTitle(kSub, "ZoomMode"));
    {
        // The blocker stops clearing and refilling the list from emitting currentIndexChanged,
        // which would record a zoom change. The previous index is then restored.
        const QSignalBlocker blocker(zoom_);
        const int at = zoom_->currentIndex();
        zoom_->clear();
        zoom_->addItems(List(kSub, "ZoomMode", ZoomModeNumbers()));
        zoom_->setCurrentIndex(at);
    }
    displayGroup_->RetranslateUi();
    // window_ is null once the table window has been deleted.
    if (window_) {
        window_->RetranslateUi();
    }
    // The message about a missing file is in the language too.
    Reload();
}

void TableEditor::Load()
{
    // With no table item, the path is empty, the notice is hidden and the zoom and effect controls
    // are disabled.
    const CTableInfo* table = AsTable(session_.CurrentItem(node_));
    path_->setText(table ? table->content : QString());
    const bool missing = table && !table->unreadableMedia.isEmpty();
    missing_->setVisible(missing);
    if (missing) {
        // The name of the unreadable file goes in as the message prefix, and the environment turns
        // the message into text in the current language.
        Message message = MessageOf(keys::kMediaFileUnreadable);
        message.prefix = table->unreadableMedia;
        missing_->setText(session_.Tree().Environment().MessageText(message));
    }
    zoom_->setEnabled(table != nullptr);
    displayGroup_->setEnabled(table != nullptr);
    if (!table) {
        return;
    }
    zoom_->setCurrentIndex(table->zoomMode);
    displayGroup_->Load(*table);
}

void TableEditor::Change(const QString& name, const std::function<void(CTableInfo&)>& change, int mergeKey)
{
    if (Loading()) {
        return;
    }
    // The mutation targets the current item; a non-table item is left unchanged.
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, [&](CInfo& item) {
        if (CTableInfo* table = AsTable(&item)) {
            change(*table);
        }
    });
}

QString TableEditor::NewTableFile() const
{
    // Without paths, no file can be placed, and an empty result is returned without a message.
    const AppPaths* paths = session_.Paths();
    if (!paths) {
        return {};
    }
    Message failure;
    // Creates an empty file in the project folder, named from the current time with the "tab"
    // suffix. Any failure lands in the failure message.
    const QString path = MediaFileName::CreateEmpty(
        paths->ProjectFolder(), QDateTime::currentDateTime(), QStringLiteral("tab"), &failure);
    // The file holds a new table at once, so that it reads back whatever
    // happens before the editor closes.
    if (path.isEmpty() || !SaveTable(CTable(), path, &failure)) {
        session_.Tree().Messages().Show(failure);
        return {};
    }
    // Returns the path in the form the project stores, not the absolute path.
    return MediaFile::Stored(path, *paths);
}

void TableEditor::EditTable()
{
    if (window_) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    CTableInfo* item = AsTable(session_.CurrentItem(node_));
    if (!item || item->content.isEmpty()) {
        const QString file = NewTableFile();
        if (file.isEmpty()) {
            return;
        }
        // Stores the new file in the item and draws an empty table, so the item's picture matches
        // the empty file.
        const auto name = [&](CTableInfo& t) {
            t.content = file;
            t.RenderTable(CTable());
        };
        // An existing item gets a normal Change step. Otherwise, adding the item and naming the
        // file happen in one node step.
        if (item) {
            Change(edit_->text(), name);
        } else {
            ProjectTree& tree = session_.Tree();
            const NodeId node = node_;
            if (session_.ChangeNode(node, edit_->text(), [&] {
                    CTableInfo* added = AsTable(tree.AddItem(node, kKindTable));
                    if (added) {
                        name(*added);
                    }
                    return added != nullptr;
                })) {
                session_.Changed(node);
            }
        }
        // Looks up the current item again and checks that it names the new file. If the step did
        // not take, for example because Loading() was true or the add failed, no window is opened.
        item = AsTable(session_.CurrentItem(node_));
        if (!item || item->content != file) {
            return;
        }
    }
    CTable table;
    item->LoadTableFile(item->content, table);
    const NodeId node = node_;
    // The window receives the node's path and item index rather than the item itself, so it can
    // look the item up again on every use. It is application-modal.
    window_ = new TableWindow(
        session_, PathOf(session_.Tree(), node), session_.CurrentItemIndex(node), std::move(table), window());
    window_->setWindowModality(Qt::ApplicationModal);
    window_->show();
}

} // namespace kavet::app
