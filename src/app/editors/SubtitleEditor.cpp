/*
 * Builds the subtitle panel for one area node. It shows a list of the area's items with add,
 * delete and move buttons, a group for the current subtitle's text, font, colour and character
 * spacing, an effect group and the area's frame group. Field edits go through Change, which passes
 * a mutation to the session's ChangeItem for the current item. List operations go through
 * ChangeNode and then Changed. Load refills the widgets from the tree, and Change and SelectItem
 * return at once while Loading() is true, so refilling the widgets never writes back into the
 * model.
 */
#include "app/editors/SubtitleEditor.h"

#include "app/editors/AreaFrameGroup.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemKind.h"
#include "render/caption/CCaptionInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

// Section of the text tables that every label set in RetranslateUi is read from.
constexpr const char* kSub = "CaptionDlg";
// Typing in one field makes one step.
enum MergeKey { kNoMerge = -1, kMergeText = 1, kMergeSpacing = 3 };

// Null for items of any other kind. Load uses that to disable the text and effect groups, and
// Change uses it to skip the mutation.
CCaptionInfo* AsCaption(CInfo* item)
{
    return dynamic_cast<CCaptionInfo*>(item);
}

} // namespace

SubtitleEditor::SubtitleEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    // The colour choices depend on the area's screen. With no area or no screen, choices_ keeps
    // its default. This must run before MakeTextGroup, which hands choices_ to the ColorChoice.
    if (const CAreaInfo* area = session.Tree().AreaOf(node); area && area->Screen()) {
        choices_ = TextColorChoicesFor(*area->Screen());
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(MakeListGroup());
    layout->addWidget(MakeTextGroup(), 1);
    // Unlike the frame group below, this group is refreshed directly by Load and RetranslateUi.
    effectGroup_ = new EffectGroup(session, node, this);
    layout->addWidget(effectGroup_);
    layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));
}

QWidget* SubtitleEditor::MakeListGroup()
{
    listGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(listGroup_);
    list_ = new QListWidget(listGroup_);
    list_->setMinimumWidth(120);
    add_ = new QPushButton(listGroup_);
    delete_ = new QPushButton(listGroup_);
    up_ = new QPushButton(listGroup_);
    down_ = new QPushButton(listGroup_);
    grid->addWidget(list_, 0, 0, 1, 2);
    grid->addWidget(add_, 1, 0);
    grid->addWidget(delete_, 1, 1);
    grid->addWidget(up_, 2, 0);
    grid->addWidget(down_, 2, 1);
    connect(add_, &QPushButton::clicked, this, [this] { AddItem(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteItem(); });
    // Each move button passes itself so that its current caption names the step.
    connect(up_, &QPushButton::clicked, this, [this] { MoveItem(up_, -1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveItem(down_, 1); });
    // This also fires when Load clears and refills the list; SelectItem ignores those calls
    // through Loading().
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { SelectItem(row); });
    return listGroup_;
}

QWidget* SubtitleEditor::MakeTextGroup()
{
    textGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(textGroup_);
    text_ = new QLineEdit(textGroup_);
    // FontRow reports a step name, a merge key and a change to a FontDescription. The outer lambda
    // applies that change to the caption's font field.
    fontRow_ = new FontRow(
        [this](const QString& name, int mergeKey, const std::function<void(FontDescription&)>& change) {
            Change(
                name, [&change](CCaptionInfo& c) { change(c.font); }, mergeKey);
        },
        textGroup_);
    // A picked colour is stored as is. The random switch is stored as 1 or 0, and Load turns it
    // back into a bool with != 0. Both steps are named after the text group's title.
    colorChoice_ = new ColorChoice(
        choices_,
        [this](int32_t color) { Change(textGroup_->title(), [color](CCaptionInfo& c) { c.color = color; }); },
        [this](
            bool on) { Change(textGroup_->title(), [on](CCaptionInfo& c) { c.randomColors = on ? 1 : 0; }); },
        textGroup_);
    spacingLabel_ = new QLabel(textGroup_);
    spacing_ = new QSpinBox(textGroup_);
    spacing_->setRange(0, kMaxEditorCharSpacing);

    grid->addWidget(text_, 0, 0, 1, 3);
    grid->addWidget(fontRow_, 1, 0, 1, 2);
    grid->addWidget(colorChoice_, 1, 2);
    grid->addWidget(spacingLabel_, 2, 0);
    grid->addWidget(spacing_, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    // textEdited fires only for user input, not for setText in Load.
    connect(text_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        QString text = typed;
        // Removes CR and LF, so a pasted line break never reaches the single-line content. The
        // shared merge key folds consecutive keystrokes into one step.
        text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        Change(
            textGroup_->title(), [text](CCaptionInfo& c) { c.content = text; }, kMergeText);
    });
    // The text keeps no trailing white space once the field is left.
    connect(text_, &QLineEdit::editingFinished, this, [this] {
        // Uses the same merge key as typing, so this normalisation joins the typing step that came
        // just before it.
        const QString text = CCaptionInfo::SingleLineText(text_->text());
        Change(
            textGroup_->title(), [text](CCaptionInfo& c) { c.content = text; }, kMergeText);
    });
    // valueChanged also fires when Load calls setValue; Change drops those because Loading() is
    // true.
    connect(spacing_, &QSpinBox::valueChanged, this, [this](int value) {
        Change(
            spacingLabel_->text(), [value](CCaptionInfo& c) { c.charSpacing = value; }, kMergeSpacing);
    });
    return textGroup_;
}

void SubtitleEditor::RetranslateUi()
{
    listGroup_->setTitle(Text(kSub, "CaptionList"));
    add_->setText(Text(kSub, "AddCaption"));
    delete_->setText(Text(kSub, "DelCaption"));
    up_->setText(Text(kSub, "MoveUp"));
    down_->setText(Text(kSub, "MoveDown"));
    textGroup_->setTitle(Text(kSub, "Caption"));
    fontRow_->RetranslateUi(session_.Texts(), textGroup_->title());
    spacingLabel_->setText(Text(kSub, "CharacterSpacing"));
    effectGroup_->RetranslateUi();
}

void SubtitleEditor::PickColor(int32_t rgb)
{
    colorChoice_->Pick(rgb);
}

void SubtitleEditor::Load()
{
    const CAreaInfo* area = session_.Tree().AreaOf(node_);
    if (!area) {
        return;
    }
    // The current index is read before the list is cleared. Clearing emits currentRowChanged(-1),
    // which SelectItem ignores.
    const int current = session_.CurrentItemIndex(node_);
    list_->clear();
    for (const auto& item : area->Items()) {
        list_->addItem(item->content);
    }
    list_->setCurrentRow(current);
    // Example with 3 items and current 2: delete and up are enabled, but down is not, since 3 < 3
    // fails. With current -1, all three are disabled.
    delete_->setEnabled(current >= 0);
    up_->setEnabled(current > 0);
    down_->setEnabled(current >= 0 && current + 1 < area->ItemCount());
    const CCaptionInfo* caption = AsCaption(session_.CurrentItem(node_));
    for (QWidget* widget : { static_cast<QWidget*>(textGroup_), static_cast<QWidget*>(effectGroup_) }) {
        widget->setEnabled(caption != nullptr);
    }
    if (!caption) {
        return;
    }
    // Skips setText when the content already matches, so the line edit's cursor and undo state are
    // not reset.
    if (text_->text() != caption->content) {
        text_->setText(caption->content);
    }
    fontRow_->Load(caption->font);
    colorChoice_->Load(caption->color, caption->randomColors != 0);
    spacing_->setValue(caption->charSpacing);
    effectGroup_->Load(*caption);
}

void SubtitleEditor::Change(
    const QString& name, const std::function<void(CCaptionInfo&)>& change, int mergeKey)
{
    if (Loading()) {
        return;
    }
    // The mutation targets whatever item is current now. If that item is not a caption, the step
    // runs with nothing changed.
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, [&](CInfo& item) {
        if (CCaptionInfo* caption = AsCaption(&item)) {
            change(*caption);
        }
    });
}

void SubtitleEditor::AddItem()
{
    ProjectTree& tree = session_.Tree();
    const NodeId node = node_;
    // The lambda's result tells ChangeNode whether anything happened. Changed is signalled only
    // when an item was actually added and drawn.
    if (session_.ChangeNode(node, add_->text(), [&] {
            CInfo* item = tree.AddItem(node, kKindSubtitle);
            if (item) {
                item->Draw();
            }
            return item != nullptr;
        })) {
        session_.Changed(node);
    }
}

void SubtitleEditor::DeleteItem()
{
    ProjectTree& tree = session_.Tree();
    const NodeId node = node_;
    // The index is captured before the step, because the step's lambda changes the area.
    const int index = session_.CurrentItemIndex(node);
    if (session_.ChangeNode(node, delete_->text(), [&] {
            CAreaInfo* area = tree.AreaOf(node);
            if (!area || index < 0) {
                return false;
            }
            // After a removal, the item now at the same position is selected, or the last item
            // when the removed one was last. Example: deleting index 2 of 3 leaves 2 items and
            // selects min(2, 1) = 1.
            area->RemoveItem(area->Item(index));
            if (area->ItemCount() > 0) {
                area->Item(std::min(index, area->ItemCount() - 1))->selected = 1;
            }
            return true;
        })) {
        session_.Changed(node);
    }
}

void SubtitleEditor::MoveItem(QPushButton* button, int delta)
{
    ProjectTree& tree = session_.Tree();
    const NodeId node = node_;
    const int index = session_.CurrentItemIndex(node);
    if (session_.ChangeNode(node, button->text(), [&] {
            CAreaInfo* area = tree.AreaOf(node);
            // The step fails when the area is gone or when area->MoveItem returns false.
            return area && area->MoveItem(index, delta);
        })) {
        session_.Changed(node);
    }
}

void SubtitleEditor::SelectItem(int index)
{
    // Reloads only when the session accepts the new selection. Row changes caused by Load are
    // skipped through Loading().
    if (!Loading() && session_.SelectItem(node_, index)) {
        Reload();
    }
}

} // namespace kavet::app
