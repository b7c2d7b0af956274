/*
 * Edits the current picture item of an area node: a file row, a zoom-mode list and an invert box
 * in one group, placed beside an effect group and an area frame group. Load reads the current item
 * through the session and fills the controls. It disables them when that item is not a picture.
 * Each user edit goes through Change, which applies a small lambda to the current item through the
 * session as one named step. RetranslateUi refills the zoom list in the new language and keeps its
 * chosen position.
 */
#include "app/editors/PictureEditor.h"

#include "app/editors/AreaFrameGroup.h"
#include "model/ItemKind.h"
#include "render/picture/CImageInfo.h"
#include "render/picture/PictureLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace kavet::app {

namespace {

constexpr const char* kTable = "TableDlg";
constexpr const char* kImage = "ImageDlg";

CImageInfo* AsPicture(CInfo* item)
{
    // Gives null for any item that is not a picture. Load uses that to disable the controls, and
    // Change uses it to skip the edit.
    return dynamic_cast<CImageInfo*>(item);
}

} // namespace

PictureEditor::PictureEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    pictureGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(pictureGroup_);
    file_ = new MediaFileRow(
        session.Texts(), QString::fromLatin1(CImageInfo::kFileFilter),
        [this](const QString& path) { ChooseFile(path); }, pictureGroup_);
    zoomLabel_ = new QLabel(pictureGroup_);
    zoom_ = new QComboBox(pictureGroup_);
    zoom_->addItems(PictureLayout::ZoomModeNames());
    invert_ = new QCheckBox(pictureGroup_);
    grid->addWidget(file_, 0, 0, 1, 3);
    grid->addWidget(zoomLabel_, 1, 0);
    grid->addWidget(zoom_, 1, 1);
    grid->addWidget(invert_, 2, 0, 1, 3);
    // Column 2 and row 3 take the spare space, so the controls stay packed at the top left of the
    // group.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    effectGroup_ = new EffectGroup(session, node, this);
    layout->addWidget(pictureGroup_, 1);
    layout->addWidget(effectGroup_);
    layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));

    connect(zoom_, &QComboBox::currentIndexChanged, this,
        [this](int mode) { Change(zoomLabel_->text(), [mode](CImageInfo& p) { p.zoomMode = mode; }); });
    connect(invert_, &QCheckBox::toggled, this,
        [this](bool on) { Change(invert_->text(), [on](CImageInfo& p) { p.invert = on ? 1 : 0; }); });
}

void PictureEditor::RetranslateUi()
{
    file_->RetranslateUi();
    zoomLabel_->setText(ListTitle(kTable, "ZoomMode"));
    {
        // Blocks signals while the list is cleared and refilled. Clearing moves the index to -1,
        // and without the blocker that would record a zoom step.
        const QSignalBlocker blocker(zoom_);
        const int at = zoom_->currentIndex();
        zoom_->clear();
        zoom_->addItems(List(kTable, "ZoomMode", PictureLayout::ZoomModeNames()));
        zoom_->setCurrentIndex(at);
    }
    invert_->setText(Text(kImage, "Invert"));
    effectGroup_->RetranslateUi();
}

void PictureEditor::ChooseFile(const QString& path)
{
    ChooseMediaFile(session_, node_, kKindPicture, file_->OpenButton()->text(),
        [&path](CInfo& item) -> std::optional<Message> {
            CImageInfo* picture = AsPicture(&item);
            return picture ? picture->ChoosePicture(path) : std::nullopt;
        });
}

void PictureEditor::Load()
{
    const CImageInfo* picture = AsPicture(session_.CurrentItem(node_));
    file_->Load(picture);
    zoom_->setEnabled(picture != nullptr);
    invert_->setEnabled(picture != nullptr);
    effectGroup_->setEnabled(picture != nullptr);
    if (!picture) {
        return;
    }
    zoom_->setCurrentIndex(picture->zoomMode);
    invert_->setChecked(picture->invert != 0);
    effectGroup_->Load(*picture);
}

void PictureEditor::Change(const QString& name, const std::function<void(CImageInfo&)>& change)
{
    // Nothing is recorded while Loading() is true, so controls set by the editor itself make no
    // step.
    if (Loading()) {
        return;
    }
    // Targets the session's current item index. An item of another kind is left unchanged because
    // the cast fails.
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, -1, [&](CInfo& item) {
        if (CImageInfo* picture = AsPicture(&item)) {
            change(*picture);
        }
    });
}

} // namespace kavet::app
