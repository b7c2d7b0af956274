#include "app/editors/FieldGroups.h"

#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/CInfo.h"
#include "render/EffectCatalogue.h"

#include <QGridLayout>
#include <QSignalBlocker>

namespace kavet::app {

namespace {

constexpr const char* kCommon = "Common";
// Typing in the hold time field makes one step.
constexpr int kMergeHold = 101;

QStringList PanePath(const char* sub)
{
    return { LanguageSections::kMyBottomView, QString::fromLatin1(sub) };
}

} // namespace

QString PaneText(const LanguageDocument& texts, const char* sub, const char* key)
{
    return texts.SectionText(PanePath(sub), QString::fromLatin1(key)).value_or(QString::fromLatin1(key));
}

QStringList PaneList(
    const LanguageDocument& texts, const char* sub, const char* key, const QStringList& builtIn)
{
    const auto list = texts.SectionList(PanePath(sub), QString::fromLatin1(key));
    return list && list->items.size() == builtIn.size() ? list->items : builtIn;
}

QString PaneListTitle(const LanguageDocument& texts, const char* sub, const char* key)
{
    const auto list = texts.SectionList(PanePath(sub), QString::fromLatin1(key));
    return list ? list->title : QString();
}

EffectGroup::EffectGroup(EditSession& session, NodeId node, QWidget* parent)
    : QGroupBox(parent)
    , session_(session)
    , node_(node)
{
    auto* grid = new QGridLayout(this);
    effectLabel_ = new QLabel(this);
    effect_ = new QComboBox(this);
    effect_->setMinimumWidth(160);
    speedLabel_ = new QLabel(this);
    speed_ = new QComboBox(this);
    speed_->addItems(SpeedNames());
    holdLabel_ = new QLabel(this);
    hold_ = new QSpinBox(this);
    hold_->setRange(0, kMaxHoldTime);
    grid->addWidget(effectLabel_, 0, 0);
    grid->addWidget(effect_, 0, 1);
    grid->addWidget(speedLabel_, 1, 0);
    grid->addWidget(speed_, 1, 1);
    grid->addWidget(holdLabel_, 2, 0);
    grid->addWidget(hold_, 2, 1);
    grid->setRowStretch(3, 1);
    connect(effect_, &QComboBox::currentIndexChanged, this, [this](int at) {
        Change(effectLabel_->text(), -1, [at](CInfo& c) { c.effect = EffectInRange(at + 1); });
    });
    connect(speed_, &QComboBox::currentIndexChanged, this, [this](int at) {
        Change(speedLabel_->text(), -1, [at](CInfo& c) { c.speed = SpeedInRange(at + 1); });
    });
    connect(hold_, &QSpinBox::valueChanged, this, [this](int value) {
        Change(holdLabel_->text(), kMergeHold, [value](CInfo& c) { c.holdTime = HoldTimeInRange(value); });
    });
}

void EffectGroup::RetranslateUi()
{
    const LanguageDocument& texts = session_.Texts();
    setTitle(PaneText(texts, kCommon, "Display"));
    effectLabel_->setText(PaneListTitle(texts, kCommon, "DisplayMode"));
    {
        const QSignalBlocker blocker(effect_);
        const int at = effect_->currentIndex();
        effect_->clear();
        effect_->addItems(PaneList(texts, kCommon, "DisplayMode", EffectNames()));
        effect_->setCurrentIndex(at);
    }
    speedLabel_->setText(PaneText(texts, kCommon, "RunSpeed"));
    holdLabel_->setText(PaneText(texts, kCommon, "HoldTime"));
}

void EffectGroup::Load(const CInfo& item)
{
    loading_ = true;
    effect_->setCurrentIndex(item.effect - 1);
    speed_->setCurrentIndex(item.speed - 1);
    hold_->setValue(item.holdTime);
    loading_ = false;
}

void EffectGroup::Change(const QString& name, int mergeKey, const std::function<void(CInfo&)>& change)
{
    if (loading_) {
        return;
    }
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, change);
}

} // namespace kavet::app
