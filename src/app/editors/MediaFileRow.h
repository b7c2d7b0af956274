#pragma once

#include "app/editors/EditSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

namespace kavet {
class CInfo;
class LanguageDocument;
struct Message;
} // namespace kavet

namespace kavet::app {

// The media file of a picture or animation item: its path, the button that
// opens another one, and the message of a file that has gone missing.
class MediaFileRow : public QWidget {
public:
    // `filter` is the file dialog's filter; `open` gets the chosen path.
    MediaFileRow(const LanguageDocument& texts, QString filter, std::function<void(const QString&)> open,
        QWidget* parent = nullptr);
    void RetranslateUi();
    // Shows the item's file; nullptr when the area has no item yet.
    void Load(const CInfo* item);

    QLineEdit* Path() const { return path_; }
    QPushButton* OpenButton() const { return open_; }
    // Empty unless the item's file is missing or cannot be read.
    QLabel* Missing() const { return missing_; }

private:
    const LanguageDocument& texts_;
    QString filter_;
    QString unreadable_;
    QLineEdit* path_ = nullptr;
    QPushButton* open_ = nullptr;
    QLabel* missing_ = nullptr;
};

// Asks the user for a media file, `title` and `filter` as the file dialog
// shows them; empty when none was chosen.
using MediaFileAsker = std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;
// Puts `asker` in place of the file dialog (tests answer with a file); an
// empty asker brings the dialog back.
void SetMediaFileAsker(MediaFileAsker asker);

// Puts a chosen media file into the area's current item, creating an item
// of `kind` when the area has none, as one step named `name`. `use` reads
// the file into the item and returns the message when it refuses it; the
// message is shown and nothing changes. The item's previous file is kept.
void ChooseMediaFile(EditSession& session, NodeId area, int kind, const QString& name,
    const std::function<std::optional<Message>(CInfo&)>& use);

} // namespace kavet::app
