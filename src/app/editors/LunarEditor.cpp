/*
 * Edits the font and text colour of an area's lunar date item, beside the area's frame group. Both
 * field groups report through Change, which applies an edit to the current item only when it is a
 * CLunarInfo; Load disables the group when there is no current item or it is of another kind.
 */
#include "app/editors/LunarEditor.h"

#include "app/editors/AreaFrameGroup.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "render/lunar/CLunarInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace kavet::app {

LunarEditor::LunarEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    TextColorChoices choices;
    // Colour choices follow the area's screen; without an area or screen the default choices stay.
    if (const CAreaInfo* area = session.Tree().AreaOf(node); area && area->Screen()) {
        choices = PartColorChoicesFor(*area->Screen());
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    group_ = new QGroupBox(this);
    auto* grid = new QGridLayout(group_);
    fontRow_ = new FontRow(
        [this](const QString& name, int mergeKey, const std::function<void(FontDescription&)>& change) {
            // Font changes edit the item's font field and keep the FontRow's step name and merge
            // key.
            Change(
                name, [&change](CInfo& item) { change(item.font); }, mergeKey);
        },
        group_);
    color_ = new ColorChoice(
        choices,
        [this](int32_t color) { Change(group_->title(), [color](CInfo& item) { item.color = color; }); }, {},
        group_);
    grid->addWidget(fontRow_, 0, 0);
    grid->addWidget(color_, 0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    layout->addWidget(group_, 1);
    // As a part, the frame group reloads and retranslates along with this editor.
    layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));
}

void LunarEditor::RetranslateUi()
{
    fontRow_->RetranslateUi(session_.Texts(), group_->title());
}

void LunarEditor::Load()
{
    const CInfo* item = dynamic_cast<CLunarInfo*>(session_.CurrentItem(node_));
    group_->setEnabled(item != nullptr);
    if (!item) {
        return;
    }
    fontRow_->Load(item->font);
    color_->Load(item->color);
}

void LunarEditor::Change(const QString& name, const std::function<void(CInfo&)>& change, int mergeKey)
{
    // Drops the signals that controls fire while Reload runs Load.
    if (Loading()) {
        return;
    }
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, [&](CInfo& item) {
        if (dynamic_cast<CLunarInfo*>(&item)) {
            change(item);
        }
    });
}

} // namespace kavet::app
