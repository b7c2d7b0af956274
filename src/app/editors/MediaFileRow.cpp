/*
 * Shows and replaces the media file of a picture or animation item. MediaFileRow displays the
 * item's path and a message naming an unreadable file. Its open button asks for a file through a
 * replaceable asker and then hands the path to its owner. ChooseMediaFile puts that file into the
 * area's current item, or into a new item, as one recorded step.
 */
#include "app/editors/MediaFileRow.h"

#include "app/editors/FieldGroups.h"
#include "config/LanguageDocument.h"
#include "model/CAreaInfo.h"
#include "model/CInfo.h"
#include "model/MessageKeys.h"

#include <QFileDialog>
#include <QGridLayout>

namespace kavet::app {

namespace {

MediaFileAsker& Asker()
{
    // One asker for the whole program; it stays empty until SetMediaFileAsker fills it.
    static MediaFileAsker asker;
    return asker;
}

QString AskForFile(QWidget* parent, const QString& title, const QString& filter)
{
    // An empty std::function converts to false, which falls back to the file dialog.
    if (const MediaFileAsker& asker = Asker()) {
        return asker(parent, title, filter);
    }
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

} // namespace

void SetMediaFileAsker(MediaFileAsker asker)
{
    Asker() = std::move(asker);
}

MediaFileRow::MediaFileRow(
    const LanguageDocument& texts, QString filter, std::function<void(const QString&)> open, QWidget* parent)
    : QWidget(parent)
    , texts_(texts)
    , filter_(std::move(filter))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    path_ = new QLineEdit(this);
    path_->setReadOnly(true);
    path_->setMinimumWidth(160);
    open_ = new QPushButton(this);
    missing_ = new QLabel(this);
    missing_->setWordWrap(true);
    missing_->setStyleSheet(QStringLiteral("color: #c00000"));
    missing_->hide();
    grid->addWidget(path_, 0, 0);
    grid->addWidget(open_, 0, 1);
    grid->addWidget(missing_, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    connect(open_, &QPushButton::clicked, this, [this, open = std::move(open)] {
        const QString chosen = AskForFile(this, open_->text(), filter_);
        // A cancelled choice gives an empty path, and open is not called.
        if (!chosen.isEmpty()) {
            open(chosen);
        }
    });
}

void MediaFileRow::RetranslateUi()
{
    open_->setText(PaneText(texts_, "TableDlg", "Open"));
    // The message quotes the file's name and is rebuilt here so that it follows a language change.
    missing_->setText(unreadable_.isEmpty()
            ? QString()
            : MessageTextOf(texts_,
                Message { QString::fromLatin1(keys::kMediaFileUnreadable), u'"' + unreadable_ + u'"' }));
}

void MediaFileRow::Load(const CInfo* item)
{
    path_->setText(item ? item->content : QString());
    unreadable_ = item ? item->unreadableMedia : QString();
    missing_->setVisible(!unreadable_.isEmpty());
    // Refreshes the message text for the newly loaded item.
    RetranslateUi();
}

void ChooseMediaFile(EditSession& session, NodeId area, int kind, const QString& name,
    const std::function<std::optional<Message>(CInfo&)>& use)
{
    std::optional<Message> refused;
    const int index = session.CurrentItemIndex(area);
    // A negative index means the area has no current item, so an item of `kind` is added instead.
    if (index >= 0) {
        session.ChangeItem(area, index, name, -1, [&](CInfo& item) {
            // The previous file stays in the folder, so that undoing the
            // choice shows it again: the item forgets it before the choice.
            const QString previous = item.content;
            item.content.clear();
            refused = use(item);
            if (refused) {
                item.content = previous;
            }
        });
    } else {
        ProjectTree& tree = session.Tree();
        // The new item, and its removal on refusal, happen inside one node change; the lambda
        // returns false on refusal, and only a true `added` leads to Changed.
        const bool added = session.ChangeNode(area, name, [&] {
            CInfo* item = tree.AddItem(area, kind);
            if (!item) {
                return false;
            }
            refused = use(*item);
            if (refused) {
                tree.AreaOf(area)->RemoveItem(item);
            }
            return !refused;
        });
        if (added) {
            session.Changed(area);
        }
    }
    // The refusal message is shown only after the change call has returned.
    if (refused) {
        session.Tree().Messages().Show(*refused);
    }
}

} // namespace kavet::app
