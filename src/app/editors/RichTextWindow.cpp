/*
 * Keeps a QTextEdit as the working copy of one rich text item's document. The constructor copies
 * the item's holder document into the edit box by an RTF round trip, and every contentsChanged
 * copies the edit box back into the holder the same way, redraws the item and marks the area
 * changed. Tool-row widgets write formats into the edit box, while ShowSelectionFormat reads the
 * cursor's format back into those widgets with showing_ raised so that those writes are
 * suppressed. The item is looked up again by area and index on each use, and it counts only while
 * its content still equals the value captured at construction. The document is written to the
 * item's file when the window is closed, and again in the destructor if no write has succeeded by
 * then.
 */
#include "app/editors/RichTextWindow.h"

#include "app/editors/FieldGroups.h"
#include "app/editors/NodeEditors.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "render/Color.h"
#include "render/richtext/CRichTextInfo.h"
#include "render/richtext/EditorChoices.h"
#include "render/richtext/RichTextEditing.h"
#include "render/richtext/RichTextUnits.h"
#include "render/richtext/RtfFile.h"
#include "render/richtext/RtfReader.h"
#include "render/richtext/RtfWriter.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

// Language sections that Text looks the window's captions up in.
constexpr const char* kSub = "TextDlg";
constexpr const char* kCommon = "Common";
// Indexed like align_, so button a sets and shows kAlignments[a]; ShowSelectionFormat also treats
// AlignLeading as index 0.
constexpr Qt::Alignment kAlignments[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
// Ordered like the Style enum, so styles_[s] and kEditingStyles[s] stand for the same style.
constexpr RichTextEditing::Style kEditingStyles[] = { RichTextEditing::Style::Bold,
    RichTextEditing::Style::Italic, RichTextEditing::Style::Underline, RichTextEditing::Style::Strikeout };

// Text-only tool button; the checkable ones show the on/off state of a style, alignment or
// placement.
QToolButton* MakeButton(QWidget* parent, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// The filter of the open and save dialogs as the file dialog takes it.
QString DialogFilter()
{
    // Keeps only the text before the first '|' of the filter; for "A|B" the dialog gets "A".
    return RtfFileFilter().section(QLatin1Char('|'), 0, 0);
}

} // namespace

RichTextWindow::RichTextWindow(
    EditSession& session, NodeId area, int index, const QString& path, bool singleLine, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , session_(session)
    , area_(area)
    , index_(index)
    , path_(path)
    , singleLine_(singleLine)
{
    // The window is deleted once a close is accepted, so the destructor runs right after
    // closeEvent has written the document back.
    setAttribute(Qt::WA_DeleteOnClose);
    const CAreaInfo* owner = session.Tree().AreaOf(area);
    if (owner && owner->Screen()) {
        // Without a screen, choices_ keeps its default value.
        choices_ = TextColorChoicesFor(*owner->Screen());
    }
    if (owner && index >= 0 && index < owner->ItemCount()) {
        // Captured so that Item() can tell whether the item at index_ is still the one being
        // edited.
        content_ = owner->Item(index)->content;
    }
    edit_ = new QTextEdit(this);
    edit_->setAcceptRichText(true);
    edit_->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, Qt::black);
    // The edit box draws on black, with the editor's default text colour for unformatted text.
    palette.setColor(QPalette::Text, QColor::fromRgb(ToPixel(EditorChoices::kDefaultTextColor)));
    edit_->setPalette(palette);
    const CRichTextInfo* item = Item();
    if (singleLine_) {
        edit_->setLineWrapMode(QTextEdit::NoWrap);
    } else {
        // Lines break where the item's lines break: at the area's width.
        edit_->setLineWrapMode(QTextEdit::FixedPixelWidth);
        // Wraps one pixel short of the item's width: a width of 128 wraps at 127, no item wraps at
        // 63, and any width of 1 or less wraps at 1.
        edit_->setLineWrapColumnOrWidth(std::max(1, (item ? item->itemRect.Width() : 64) - 1));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(MakeToolRow());
    layout->addWidget(MakeParagraphRow());
    layout->addWidget(edit_, 1);

    if (item) {
        // Undo is switched off while loading, so the loaded text is not an undoable step.
        edit_->document()->setUndoRedoEnabled(false);
        // The item's holder has the document as it was last drawn.
        Message failure;
        // Copies the holder's document into the edit box by writing and reading RTF; on failure
        // the reason is shown and the window stays open with whatever was read.
        if (!ReadRtf(QByteArrayView(WriteRtf(item->Holder().Document())), *edit_->document(), &failure)) {
            Show(failure);
        }
        edit_->document()->setUndoRedoEnabled(true);
    }
    // Text typed into an empty box starts in the default character format with the installed
    // default face.
    if (edit_->document()->isEmpty()) {
        edit_->setCurrentCharFormat(EditorChoices::DefaultCharFormat(EditorChoices::InstalledDefaultFace()));
    }
    if (!singleLine_) {
        // New paragraphs are single spaced unless the document says otherwise.
        QTextCursor cursor(edit_->document());
        // Only a fresh, empty, single-block document gets the explicit choice mode 0 at 1.0; an
        // existing document keeps its own spacing.
        if (RichTextUnits::SpacingOf(cursor.blockFormat()).mode == RichTextUnits::LineSpacing::Mode::Single
            && edit_->document()->blockCount() == 1 && edit_->document()->isEmpty()) {
            RichTextEditing::SetLineSpacing(cursor, { 0, 1.0 });
        }
    }
    // Connected after loading, so loading itself does not trigger DocumentChanged; the constructor
    // calls it explicitly at its end instead.
    connect(edit_->document(), &QTextDocument::contentsChanged, this, [this] { DocumentChanged(); });
    connect(edit_, &QTextEdit::cursorPositionChanged, this, [this] { ShowSelectionFormat(); });
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, [this] { ShowSelectionFormat(); });
    connect(edit_, &QTextEdit::customContextMenuRequested, this,
        [this](const QPoint& at) { ShowContextMenu(at); });
    // Brings the tool rows, placement buttons and captions in line with the loaded document before
    // the window is shown.
    ShowSelectionFormat();
    ShowPlacement();
    RetranslateUi();
    resize(720, singleLine_ ? 200 : 420);
    // An empty document is drawn at once.
    DocumentChanged();
}

RichTextWindow::~RichTextWindow()
{
    // Cuts the signals first, so nothing the edit box or its document emits during teardown
    // reaches the handlers of a window being destroyed.
    edit_->document()->disconnect(this);
    edit_->disconnect(this);
    // Writes only if no write has succeeded yet, for example when the window is destroyed without
    // a close event; a failure here is shown but cannot keep the window open.
    if (!written_) {
        Message failure;
        if (!WriteBack(&failure)) {
            Show(failure);
        }
    }
}

QWidget* RichTextWindow::MakeToolRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    new_ = MakeButton(row, false);
    open_ = MakeButton(row, false);
    save_ = MakeButton(row, false);
    face_ = new QFontComboBox(row);
    face_->setMinimumWidth(150);
    size_ = new QSpinBox(row);
    size_->setRange(EditorChoices::kMinFontSize, EditorChoices::kMaxFontSize);
    size_->setValue(EditorChoices::kDefaultFontSize);
    // Listed in Style order; each button's own font shows the style it toggles.
    const char* letters[] = { "B", "I", "U", "S" };
    for (int s = 0; s < kStyles; ++s) {
        styles_[s] = MakeButton(row, true);
        styles_[s]->setText(QString::fromLatin1(letters[s]));
        QFont font = styles_[s]->font();
        font.setBold(s == kBold);
        font.setItalic(s == kItalic);
        font.setUnderline(s == kUnderline);
        font.setStrikeOut(s == kStrikeout);
        styles_[s]->setFont(font);
    }
    colors_ = new QComboBox(row);
    for (size_t i = 0; i < choices_.colors.size(); ++i) {
        // Entries are numbered from 1, but entry i stands for choices_.colors[i]; the activated
        // handler and ShowSelectionFormat both rely on that index.
        colors_->addItem(ColorSwatch(choices_.colors[i]), QString::number(i + 1));
    }
    picker_ = new QPushButton(row);
    picker_->setIcon(ColorSwatch(EditorChoices::kDefaultTextColor));
    // Only one of the two is shown: the fixed colour list, or the free picker when choices_.picker
    // is set.
    colors_->setVisible(!choices_.picker);
    picker_->setVisible(choices_.picker);

    for (QWidget* w : { static_cast<QWidget*>(new_), static_cast<QWidget*>(open_),
             static_cast<QWidget*>(save_), static_cast<QWidget*>(face_), static_cast<QWidget*>(size_) }) {
        layout->addWidget(w);
    }
    for (QToolButton* button : styles_) {
        layout->addWidget(button);
    }
    layout->addWidget(colors_);
    layout->addWidget(picker_);
    layout->addStretch(1);

    connect(new_, &QToolButton::clicked, this, [this] {
        // Clearing changes the contents, so the item is drawn empty; typing then starts in the
        // face shown in face_.
        edit_->clear();
        edit_->setCurrentCharFormat(EditorChoices::DefaultCharFormat(face_->currentFont().family()));
    });
    connect(open_, &QToolButton::clicked, this, [this] {
        // An empty path means the dialog was cancelled.
        const QString path = QFileDialog::getOpenFileName(this, open_->text(), QString(), DialogFilter());
        if (!path.isEmpty()) {
            OpenFile(path);
        }
    });
    connect(save_, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, save_->text(), QString(), DialogFilter());
        if (!path.isEmpty()) {
            SaveFileAs(path);
        }
    });
    connect(face_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        // Only the family is merged, so the selection keeps its other attributes.
        QTextCharFormat format;
        RichTextUnits::SetFamily(format, font.family());
        MergeFormat(format);
    });
    // setValue from ShowSelectionFormat also emits this signal, which is why MergeFormat returns
    // while showing_ is set.
    connect(size_, &QSpinBox::valueChanged, this, [this](int pixels) {
        QTextCharFormat format;
        RichTextUnits::SetPixelSize(format, pixels);
        MergeFormat(format);
    });
    for (int s = 0; s < kStyles; ++s) {
        connect(styles_[s], &QToolButton::clicked, this, [this, s] { ToggleStyle(static_cast<Style>(s)); });
    }
    // activated fires only on a user choice, and the bound check ignores an index outside the
    // list.
    connect(colors_, &QComboBox::activated, this, [this](int at) {
        if (at >= 0 && at < static_cast<int>(choices_.colors.size())) {
            PickColor(choices_.colors[at]);
        }
    });
    connect(picker_, &QPushButton::clicked, this, [this] {
        // The dialog opens at the current text colour; a cancelled dialog returns an invalid
        // colour and changes nothing.
        const QColor start = edit_->currentCharFormat().foreground().color();
        const QColor chosen = QColorDialog::getColor(start, this);
        if (chosen.isValid()) {
            // FromPixel turns the dialog's colour into the integer form that PickColor and the
            // colour choices use.
            PickColor(static_cast<int32_t>(FromPixel(chosen.rgb())));
        }
    });
    return row;
}

QWidget* RichTextWindow::MakeParagraphRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int a = 0; a < 3; ++a) {
        align_[a] = MakeButton(row, true);
        layout->addWidget(align_[a]);
        // Clicking a checked button unchecks it, so ShowSelectionFormat checks the buttons again
        // from the paragraph's real alignment.
        connect(align_[a], &QToolButton::clicked, this, [this, a] {
            edit_->setAlignment(kAlignments[a]);
            ShowSelectionFormat();
        });
    }
    layout->addSpacing(12);
    for (int a = 0; a < 3; ++a) {
        placement_[a] = MakeButton(row, true);
        layout->addWidget(placement_[a]);
        // Placement is a property of the item, not of the document, so it goes through
        // SetPlacement.
        connect(placement_[a], &QToolButton::clicked, this, [this, a] { SetPlacement(a); });
    }
    layout->addSpacing(12);
    spacingLabel_ = new QLabel(row);
    spacingMode_ = new QComboBox(row);
    // Two items whose captions RetranslateUi sets; the current index is the spacing mode passed to
    // SetLineSpacing.
    spacingMode_->addItems({ QString(), QString() });
    spacingValue_ = new QDoubleSpinBox(row);
    spacingValue_->setDecimals(1);
    spacingValue_->setSingleStep(0.1);
    spacingValue_->setRange(0.0, 100.0);
    spacingValue_->setValue(1.0);
    layout->addWidget(spacingLabel_);
    layout->addWidget(spacingMode_);
    layout->addWidget(spacingValue_);
    layout->addStretch(1);
    // A single line has no line spacing.
    for (QWidget* w : { static_cast<QWidget*>(spacingLabel_), static_cast<QWidget*>(spacingMode_),
             static_cast<QWidget*>(spacingValue_) }) {
        w->setVisible(!singleLine_);
    }
    // activated reacts only to the user; valueChanged also fires on setValue, which SetSpacing
    // ignores while showing_ is set.
    connect(spacingMode_, &QComboBox::activated, this, [this] { SetSpacing(); });
    connect(spacingValue_, &QDoubleSpinBox::valueChanged, this, [this] { SetSpacing(); });
    return row;
}

void RichTextWindow::RetranslateUi()
{
    setWindowTitle(Text(kSub, singleLine_ ? "Single-lineText" : "Multi-lineText"));
    new_->setText(Text(kSub, "New"));
    open_->setText(Text(kSub, "Open"));
    save_->setText(Text(kSub, "Save"));
    // Style tooltips come from the Common section, the other captions from kSub.
    const char* styleKeys[] = { "Bold", "Italic", "Underline", "Strikeout" };
    for (int s = 0; s < kStyles; ++s) {
        styles_[s]->setToolTip(Text(kCommon, styleKeys[s]));
    }
    const char* alignKeys[] = { "HorLeft", "HorCenter", "HorRight" };
    const char* placementKeys[] = { "VerTop", "VerCenter", "VerBottom" };
    for (int a = 0; a < 3; ++a) {
        align_[a]->setText(Text(kSub, alignKeys[a]));
        placement_[a]->setText(Text(kSub, placementKeys[a]));
    }
    spacingLabel_->setText(Text(kSub, "LineSpacing"));
    spacingMode_->setItemText(0, Text(kSub, "MulitSpace"));
    spacingMode_->setItemText(1, Text(kSub, "UDSpace"));
}

CRichTextInfo* RichTextWindow::Item() const
{
    const CAreaInfo* area = session_.Tree().AreaOf(area_);
    if (!area || index_ < 0 || index_ >= area->ItemCount()) {
        return nullptr;
    }
    // Another item may stand there after items were added or deleted.
    auto* item = dynamic_cast<CRichTextInfo*>(area->Item(index_));
    // Returns null when the area is gone, the index is out of range, the item is not rich text, or
    // its content differs from content_; every caller must handle null.
    return item && item->content == content_ ? item : nullptr;
}

QString RichTextWindow::Text(const char* sub, const char* key) const
{
    return PaneText(session_.Texts(), sub, key);
}

void RichTextWindow::Show(const Message& message) const
{
    // A message without a key stands for no failure and is not shown.
    if (!message.key.isEmpty()) {
        session_.Tree().Messages().Show(message);
    }
}

void RichTextWindow::MergeFormat(const QTextCharFormat& format)
{
    // Formats are written only for user changes, never while ShowSelectionFormat is filling the
    // widgets.
    if (showing_) {
        return;
    }
    edit_->mergeCurrentCharFormat(format);
    // Focus goes back to the edit box, so typing continues after using a tool-row widget.
    edit_->setFocus();
}

void RichTextWindow::ToggleStyle(Style style)
{
    QTextCursor cursor = edit_->textCursor();
    // Toggle changes the copied cursor and returns the new state; the cursor is set back so that
    // the edit box takes the change.
    const bool on = RichTextEditing::Toggle(cursor, kEditingStyles[style]);
    edit_->setTextCursor(cursor);
    if (!cursor.hasSelection()) {
        // Nothing selected: the style applies to what is typed next.
        QTextCharFormat format = edit_->currentCharFormat();
        // Merges the format at the cursor after the toggle into the format for the next typed
        // text.
        format.merge(cursor.charFormat());
        edit_->setCurrentCharFormat(format);
    }
    styles_[style]->setChecked(on);
}

void RichTextWindow::PickColor(int32_t rgb)
{
    QTextCharFormat format;
    EditorChoices::SetTextColor(format, rgb);
    MergeFormat(format);
    picker_->setIcon(ColorSwatch(rgb));
}

void RichTextWindow::SetPlacement(int align)
{
    // One undoable step on the item, named by the button's caption, with mergeKey -1.
    session_.ChangeItem(area_, index_, placement_[align]->text(), -1, [align](CInfo& item) {
        if (auto* text = dynamic_cast<CRichTextInfo*>(&item)) {
            text->SetVerticalAlign(align);
        }
    });
    // The step drew the item from its file: draw the edited document again.
    DocumentChanged();
    ShowPlacement();
}

void RichTextWindow::ShowPlacement()
{
    const CRichTextInfo* item = Item();
    // The buttons are enabled only when VerticalAlignApplies to this kind of item and its effect,
    // but they still show the item's placement when disabled; with no item all are disabled and
    // unchecked.
    const bool applies = item && EditorChoices::VerticalAlignApplies(singleLine_, item->effect);
    for (int a = 0; a < 3; ++a) {
        placement_[a]->setEnabled(applies);
        placement_[a]->setChecked(item && item->VerticalAlign() == a);
    }
}

void RichTextWindow::SetSpacing()
{
    if (showing_) {
        return;
    }
    QTextCursor cursor = edit_->textCursor();
    // Applies the mode index and value from the widgets to the paragraphs under the cursor.
    RichTextEditing::SetLineSpacing(cursor, { spacingMode_->currentIndex(), spacingValue_->value() });
    edit_->setTextCursor(cursor);
    ShowSelectionFormat();
}

void RichTextWindow::ShowSelectionFormat()
{
    // Raised for the whole method, so the widget updates below do not write formats back into the
    // document.
    showing_ = true;
    const QTextCursor cursor = edit_->textCursor();
    const QTextCharFormat format = edit_->currentCharFormat();
    const QString family = RichTextUnits::Family(format);
    // An empty family or a size of 0 leaves face_ and size_ showing their previous values.
    if (!family.isEmpty()) {
        const QSignalBlocker blocker(face_);
        face_->setCurrentFont(QFont(family));
    }
    if (const int pixels = RichTextUnits::PixelSize(format); pixels > 0) {
        size_->setValue(pixels);
    }
    for (int s = 0; s < kStyles; ++s) {
        styles_[s]->setChecked(RichTextEditing::SelectionHas(cursor, kEditingStyles[s]));
    }
    const int32_t color = EditorChoices::TextColorOf(format);
    if (choices_.picker) {
        picker_->setIcon(ColorSwatch(color));
    } else {
        const auto at = std::find(choices_.colors.begin(), choices_.colors.end(), color);
        // A colour that is not in the list leaves the combo with no entry selected (index -1).
        colors_->setCurrentIndex(
            at == choices_.colors.end() ? -1 : static_cast<int>(at - choices_.colors.begin()));
    }
    const Qt::Alignment alignment = cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    for (int a = 0; a < 3; ++a) {
        // Only the horizontal bits count; justified text, for instance, checks none of the three
        // buttons.
        align_[a]->setChecked(alignment == kAlignments[a] || (a == 0 && alignment == Qt::AlignLeading));
    }
    const RichTextEditing::SpacingChoice spacing = RichTextEditing::LineSpacingAt(cursor);
    spacingMode_->setCurrentIndex(spacing.mode);
    spacingValue_->setValue(spacing.value);
    showing_ = false;
}

void RichTextWindow::ShowContextMenu(const QPoint& at)
{
    // Rebuilt on every request, with each entry enabled from the edit box's current state.
    QMenu menu(this);
    menu.addAction(Text(kSub, "Undo"), edit_, &QTextEdit::undo)
        ->setEnabled(edit_->document()->isUndoAvailable());
    menu.addSeparator();
    const bool selected = edit_->textCursor().hasSelection();
    menu.addAction(Text(kSub, "Cut"), edit_, &QTextEdit::cut)->setEnabled(selected);
    menu.addAction(Text(kSub, "Copy"), edit_, &QTextEdit::copy)->setEnabled(selected);
    menu.addAction(Text(kSub, "Paste"), edit_, &QTextEdit::paste)->setEnabled(edit_->canPaste());
    menu.addSeparator();
    menu.addAction(Text(kSub, "SelectAll"), edit_, &QTextEdit::selectAll);
    // The request position is in viewport coordinates, so it is mapped from the viewport.
    menu.exec(edit_->viewport()->mapToGlobal(at));
}

void RichTextWindow::DocumentChanged()
{
    // RemoveLineBreaks edits the document and emits contentsChanged again; this guard stops that
    // nested call.
    if (changing_) {
        return;
    }
    changing_ = true;
    if (singleLine_) {
        // Typed, pasted or dropped: a single line keeps no break.
        RichTextEditing::RemoveLineBreaks(*edit_->document());
    }
    if (CRichTextInfo* item = Item()) {
        Message failure;
        // Copies the edit box into the item's holder by an RTF round trip and draws the item only
        // if that copy succeeded; the area is reported changed whenever the item exists.
        if (ReadRtf(QByteArrayView(WriteRtf(*edit_->document())), item->Holder().Document(), &failure)) {
            item->Render();
            if (const auto message = item->DrawMessage()) {
                Show(*message);
            }
        }
        session_.Changed(area_);
    }
    changing_ = false;
}

void RichTextWindow::Redraw()
{
    // Called from outside after the item's effect changed; it draws the item again and updates
    // whether placement applies.
    DocumentChanged();
    ShowPlacement();
}

bool RichTextWindow::OpenFile(const QString& path)
{
    Message failure;
    // On failure the reason is shown and the edit box keeps its document.
    if (!LoadRtfFile(path, *edit_->document(), &failure)) {
        Show(failure);
        return false;
    }
    // The item is drawn from the loaded document, and the tool rows show its format.
    DocumentChanged();
    ShowSelectionFormat();
    return true;
}

bool RichTextWindow::SaveFileAs(const QString& path)
{
    // "notes" becomes "notes.rtf", while "notes.txt" is kept as given.
    const QString target = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".rtf") : path;
    Message failure;
    if (!SaveRtfFile(target, *edit_->document(), &failure)) {
        Show(failure);
        return false;
    }
    // path_ is unchanged, so closing still writes the document to the item's own file.
    return true;
}

bool RichTextWindow::WriteBack(Message* failure)
{
    // With no file there is nothing to write; this counts as success, but written_ stays false.
    if (path_.isEmpty()) {
        return true;
    }
    // written_ records success so that the destructor does not write a second time; a failed write
    // leaves it false.
    written_ = SaveRtfFile(path_, *edit_->document(), failure);
    return written_;
}

void RichTextWindow::closeEvent(QCloseEvent* event)
{
    Message failure;
    if (!WriteBack(&failure)) {
        // The document stays open so that nothing typed is lost.
        Show(failure);
        event->ignore();
        return;
    }
    // Accepted only after a successful write; WA_DeleteOnClose then deletes the window.
    event->accept();
}

} // namespace kavet::app
