#pragma once

#include "app/editors/EditSession.h"
#include "app/editors/EditorRules.h"
#include "model/MessageSink.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <array>

namespace kavet {
class CRichTextInfo;
}

namespace kavet::app {

// The multi-line or single-line editor of one rich text item: the item's
// document in an edit box with the face, size, styles, colour and
// alignment of the selection, the item's top/centre/bottom placement, the
// line spacing (multi-line only) and new, open and save. Every change
// draws the item from the edited document; closing writes the document
// back to the item's file. A single-line document never keeps a break.
class RichTextWindow : public QWidget {
public:
    enum Style { kBold, kItalic, kUnderline, kStrikeout, kStyles };

    // Edits item `index` of the area at `area`, whose document is the file
    // `path` (resolved).
    RichTextWindow(EditSession& session, NodeId area, int index, const QString& path, bool singleLine,
        QWidget* parent = nullptr);
    ~RichTextWindow() override;

    void RetranslateUi();

    NodeId Area() const { return area_; }
    bool SingleLine() const { return singleLine_; }
    const QString& Path() const { return path_; }
    QTextEdit* Edit() const { return edit_; }
    QFontComboBox* Face() const { return face_; }
    QSpinBox* FontSize() const { return size_; }
    QToolButton* StyleButton(Style style) const { return styles_[style]; }
    QComboBox* Colors() const { return colors_; }
    QPushButton* ColorPicker() const { return picker_; }
    // Left, centre, right.
    QToolButton* Alignment(int at) const { return align_[at]; }
    // Top, centre, bottom of the item's pages.
    QToolButton* Placement(int at) const { return placement_[at]; }
    QComboBox* SpacingMode() const { return spacingMode_; }
    QDoubleSpinBox* SpacingValue() const { return spacingValue_; }
    QToolButton* NewButton() const { return new_; }
    QToolButton* OpenButton() const { return open_; }
    QToolButton* SaveButton() const { return save_; }

    // Sets the colour of the selection as if picked (RGB, red in the low byte).
    void PickColor(int32_t rgb);
    // Loads another document into the editor; false, and the reason shown,
    // when it cannot be read.
    bool OpenFile(const QString& path);
    // Writes the edited document to `path` ("*.rtf" added when it has no
    // suffix); false, and the reason shown, when it cannot be written.
    bool SaveFileAs(const QString& path);
    // Draws the item from the edited document again and shows whether its
    // placement applies (after its effect changed).
    void Redraw();
    // Writes the edited document back to the item's file, atomically.
    bool WriteBack(Message* failure = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* MakeToolRow();
    QWidget* MakeParagraphRow();
    CRichTextInfo* Item() const;
    QString Text(const char* sub, const char* key) const;
    // Merges `format` into the selection (or the format typed next).
    void MergeFormat(const QTextCharFormat& format);
    void ToggleStyle(Style style);
    void SetPlacement(int align);
    void SetSpacing();
    void ShowContextMenu(const QPoint& at);
    // The document changed: a single line loses its breaks, the item is
    // drawn from the edited document and the canvas repainted.
    void DocumentChanged();
    // Shows the format of the selection in the tool rows.
    void ShowSelectionFormat();
    void ShowPlacement();
    void Show(const Message& message) const;

    EditSession& session_;
    NodeId area_;
    int index_;
    QString content_;
    QString path_;
    bool singleLine_;
    bool showing_ = false;
    bool changing_ = false;
    bool written_ = false;
    TextColorChoices choices_;
    QTextEdit* edit_ = nullptr;
    QToolButton* new_ = nullptr;
    QToolButton* open_ = nullptr;
    QToolButton* save_ = nullptr;
    QFontComboBox* face_ = nullptr;
    QSpinBox* size_ = nullptr;
    std::array<QToolButton*, kStyles> styles_ {};
    QComboBox* colors_ = nullptr;
    QPushButton* picker_ = nullptr;
    std::array<QToolButton*, 3> align_ {};
    std::array<QToolButton*, 3> placement_ {};
    QLabel* spacingLabel_ = nullptr;
    QComboBox* spacingMode_ = nullptr;
    QDoubleSpinBox* spacingValue_ = nullptr;
};

} // namespace kavet::app
