/*
 * Edits an area's frame: whether it is shown, its colour index and its movement. Load fills the
 * widgets from the area's shown frame fields and enables colour and movement only when the frame
 * is shown. Each widget signal goes through Change, which does nothing while loading and otherwise
 * edits the area inside session_.ChangeNode. session_.Changed is called only when one of the three
 * fields really differs from before.
 */
#include "app/editors/AreaFrameGroup.h"

#include "app/editors/EditorRules.h"
#include "model/CAreaInfo.h"
#include "render/Color.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <tuple>

namespace kavet::app {

namespace {

constexpr const char* kCommon = "Common";
// Side of the square colour swatch in pixels.
constexpr int kSwatch = 14;

auto FrameOf(const CAreaInfo& area)
{
    // The three frame fields, compared before and after an edit.
    return std::tuple(area.Border, area.Color, area.MoveWay);
}

QIcon FrameSwatch(int color)
{
    QPixmap pixmap(kSwatch, kSwatch);
    // Maps the colour index to a plain colour, then to the pixel value the swatch is filled with.
    pixmap.fill(QColor::fromRgb(ToPixel(PlainColorFromIndex(color))));
    return QIcon(pixmap);
}

} // namespace

AreaFrameGroup::AreaFrameGroup(EditSession& session, NodeId area, QWidget* parent)
    : NodeEditor(session, area, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    group_ = new QGroupBox(this);
    outer->addWidget(group_);
    auto* grid = new QGridLayout(group_);
    show_ = new QCheckBox(group_);
    colorLabel_ = new QLabel(group_);
    color_ = new QComboBox(group_);
    for (int color = 0; color < kAreaFrameColors; ++color) {
        // Item labels are 1-based while item indices equal the stored Color, e.g. index 0 is
        // labelled "1".
        color_->addItem(FrameSwatch(color), QString::number(color + 1));
    }
    movementLabel_ = new QLabel(group_);
    movement_ = new QComboBox(group_);
    grid->addWidget(show_, 0, 0, 1, 2);
    grid->addWidget(colorLabel_, 1, 0);
    grid->addWidget(color_, 1, 1);
    grid->addWidget(movementLabel_, 2, 0);
    grid->addWidget(movement_, 2, 1);
    grid->setRowStretch(3, 1);
    connect(show_, &QCheckBox::toggled, this,
        [this](bool on) { Change(show_->text(), [on](CAreaInfo& a) { a.Border = on ? 1 : 0; }); });
    connect(color_, &QComboBox::currentIndexChanged, this, [this](int at) {
        // The combo index is stored directly as the colour.
        Change(colorLabel_->text(), [at](CAreaInfo& a) { a.Color = static_cast<uint8_t>(at); });
    });
    connect(movement_, &QComboBox::currentIndexChanged, this, [this](int at) {
        Change(movementLabel_->text(), [at](CAreaInfo& a) { a.MoveWay = static_cast<uint8_t>(at); });
    });
}

void AreaFrameGroup::RetranslateUi()
{
    group_->setTitle(Text(kCommon, "Border"));
    show_->setText(Text(kCommon, "Border"));
    colorLabel_->setText(Text(kCommon, "BorderColor"));
    // Used when the language lacks the "BorderStunt" list.
    const QStringList builtIn { QStringLiteral("静止"), QStringLiteral("顺时针"), QStringLiteral("逆时针") };
    movementLabel_->setText(ListTitle(kCommon, "BorderStunt"));
    // Blocking keeps clear and addItems from emitting currentIndexChanged and recording steps; the
    // selection is put back afterwards.
    const QSignalBlocker blocker(movement_);
    const int at = movement_->currentIndex();
    movement_->clear();
    movement_->addItems(List(kCommon, "BorderStunt", builtIn));
    movement_->setCurrentIndex(at);
}

void AreaFrameGroup::Load()
{
    const CAreaInfo* area = session_.Tree().AreaOf(node_);
    // With no area the whole group is disabled and keeps its last values.
    setEnabled(area != nullptr);
    if (!area) {
        return;
    }
    const FrameFieldValues shown = ShownFrameFields(*area);
    show_->setChecked(shown.show);
    color_->setCurrentIndex(shown.color);
    movement_->setCurrentIndex(shown.movement);
    // Colour and movement take input only while the frame is shown.
    color_->setEnabled(shown.show);
    movement_->setEnabled(shown.show);
}

void AreaFrameGroup::Change(const QString& name, const std::function<void(CAreaInfo&)>& change)
{
    if (Loading()) {
        return;
    }
    ProjectTree& tree = session_.Tree();
    const NodeId node = node_;
    const bool changed = session_.ChangeNode(node, name, [&] {
        CAreaInfo* area = tree.AreaOf(node);
        if (!area) {
            return false;
        }
        const auto before = FrameOf(*area);
        change(*area);
        // Reports false when nothing differs, e.g. choosing the colour that is already stored, so
        // Changed is not called.
        return FrameOf(*area) != before;
    });
    if (changed) {
        session_.Changed(node);
    }
}

} // namespace kavet::app
