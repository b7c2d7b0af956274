/*
 * Edits an animation item: it shows its file row, frame count and current frame, edits the
 * per-frame delay and inversion, and hosts an AreaFrameGroup for the area's frame. Load fills the
 * widgets from the session's current item for the node. Widget signals go through Change, which
 * does nothing while loading and otherwise applies the edit to the current item as a named step.
 * Choosing a file goes through ChooseMediaFile with a callback that loads the animation and
 * returns a message when that fails.
 */
#include "app/editors/AnimationEditor.h"

#include "app/editors/AreaFrameGroup.h"
#include "model/ItemKind.h"
#include "render/picture/CAnimationInfo.h"
#include "render/picture/CImageInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace kavet::app {

namespace {

constexpr const char* kSub = "AnimationDlg";
// Typing in the frame time field makes one step.
constexpr int kMergeDelay = 201;

CAnimationInfo* AsAnimation(CInfo* item)
{
    // Yields null when the item is of another kind; every caller treats that as having no
    // animation.
    return dynamic_cast<CAnimationInfo*>(item);
}

} // namespace

AnimationEditor::AnimationEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    group_ = new QGroupBox(this);
    auto* grid = new QGridLayout(group_);
    fileLabel_ = new QLabel(group_);
    file_ = new MediaFileRow(
        session.Texts(), QString::fromLatin1(CAnimationInfo::kFileFilter),
        [this](const QString& path) { ChooseFile(path); }, group_);
    framesLabel_ = new QLabel(group_);
    frames_ = new QLabel(group_);
    currentLabel_ = new QLabel(group_);
    current_ = new QLabel(group_);
    delayLabel_ = new QLabel(group_);
    delay_ = new QSpinBox(group_);
    delay_->setRange(0, CAnimationInfo::kMaxFrameDelay);
    invert_ = new QCheckBox(group_);
    grid->addWidget(fileLabel_, 0, 0, Qt::AlignTop);
    grid->addWidget(file_, 0, 1, 1, 4);
    grid->addWidget(framesLabel_, 1, 0);
    grid->addWidget(frames_, 1, 1);
    grid->addWidget(currentLabel_, 1, 2);
    grid->addWidget(current_, 1, 3);
    grid->addWidget(delayLabel_, 2, 0);
    grid->addWidget(delay_, 2, 1);
    grid->addWidget(invert_, 3, 0, 1, 5);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(4, 1);
    layout->addWidget(group_, 1);
    // Through AddPart the frame group loads and translates together with this editor.
    layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));

    connect(delay_, &QSpinBox::valueChanged, this, [this](int value) {
        // The step takes the label's current text as its name; the merge key joins successive
        // delay edits into one step.
        Change(
            delayLabel_->text(), [value](CAnimationInfo& a) { a.frameDelay = value; }, kMergeDelay);
    });
    connect(invert_, &QCheckBox::toggled, this,
        [this](bool on) { Change(invert_->text(), [on](CAnimationInfo& a) { a.invert = on ? 1 : 0; }); });
}

void AnimationEditor::RetranslateUi()
{
    fileLabel_->setText(Text(kSub, "TheFilePathOfAnimation"));
    file_->RetranslateUi();
    framesLabel_->setText(Text(kSub, "TotalFrames"));
    currentLabel_->setText(Text(kSub, "CurrentFrame"));
    delayLabel_->setText(Text(kSub, "ResidenceTimePerFrame"));
    // The invert label's text comes from the "ImageDlg" section.
    invert_->setText(Text("ImageDlg", "Invert"));
}

void AnimationEditor::ChooseFile(const QString& path)
{
    ChooseMediaFile(session_, node_, kKindAnimation, file_->OpenButton()->text(),
        [&path](CInfo& item) -> std::optional<Message> {
            CAnimationInfo* animation = AsAnimation(&item);
            // An item of another kind also returns no message; only a failed ChooseAnimation
            // reports the load failure.
            if (!animation || animation->ChooseAnimation(path)) {
                return std::nullopt;
            }
            return MessageOf(CImageInfo::kLoadFailedKey);
        });
}

void AnimationEditor::Load()
{
    const CAnimationInfo* animation = AsAnimation(session_.CurrentItem(node_));
    file_->Load(animation);
    // Without an animation the delay and invert fields take no input.
    delay_->setEnabled(animation != nullptr);
    invert_->setEnabled(animation != nullptr);
    const int count = animation ? animation->frameCount : 0;
    frames_->setText(QString::number(count));
    // The current frame is shown 1-based: currentFrame 0 shows "1"; an animation with no frames
    // shows "0".
    current_->setText(count > 0 ? QString::number(animation->currentFrame + 1) : QStringLiteral("0"));
    if (!animation) {
        // The delay and invert fields then keep their previous values, disabled.
        return;
    }
    delay_->setValue(animation->frameDelay);
    invert_->setChecked(animation->invert != 0);
}

void AnimationEditor::Change(
    const QString& name, const std::function<void(CAnimationInfo&)>& change, int mergeKey)
{
    // Load's setValue and setChecked emit the same signals; without this guard, loading would
    // record steps.
    if (Loading()) {
        return;
    }
    // Applies to the node's current item; if that item is not an animation, nothing changes.
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, [&](CInfo& item) {
        if (CAnimationInfo* animation = AsAnimation(&item)) {
            change(*animation);
        }
    });
}

} // namespace kavet::app
