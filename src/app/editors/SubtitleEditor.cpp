#include "app/editors/SubtitleEditor.h"

#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemKind.h"
#include "model/ScanMode.h"
#include "render/Color.h"
#include "render/caption/CCaptionInfo.h"
#include "render/richtext/EditorChoices.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

constexpr const char* kCommon = "Common";
constexpr const char* kSub = "CaptionDlg";
// Typing in one field makes one step.
enum MergeKey { kNoMerge = -1, kMergeText = 1, kMergeHeight, kMergeSpacing };
constexpr int kSwatch = 14;

QIcon Swatch(int32_t rgb)
{
    QPixmap pixmap(kSwatch, kSwatch);
    pixmap.fill(QColor::fromRgb(ToPixel(static_cast<Rgb>(rgb))));
    return QIcon(pixmap);
}

// The random colour entry: a stripe of each colour.
QIcon RandomSwatch(const std::vector<int32_t>& colors)
{
    QPixmap pixmap(kSwatch, kSwatch);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    const int n = std::max<int>(1, static_cast<int>(colors.size()));
    for (int i = 0; i < n && i < static_cast<int>(colors.size()); ++i) {
        painter.fillRect(i * kSwatch / n, 0, kSwatch / n + 1, kSwatch,
            QColor::fromRgb(ToPixel(static_cast<Rgb>(colors[i]))));
    }
    return QIcon(pixmap);
}

CCaptionInfo* AsCaption(CInfo* item)
{
    return dynamic_cast<CCaptionInfo*>(item);
}

} // namespace

SubtitleEditor::SubtitleEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    if (const CAreaInfo* area = session.Tree().AreaOf(node); area && area->Screen()) {
        choices_ = TextColorChoicesFor(*area->Screen());
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(MakeListGroup());
    layout->addWidget(MakeTextGroup(), 1);
    effectGroup_ = new EffectGroup(session, node, this);
    layout->addWidget(effectGroup_);
}

QWidget* SubtitleEditor::MakeListGroup()
{
    listGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(listGroup_);
    list_ = new QListWidget(listGroup_);
    list_->setMinimumWidth(120);
    add_ = new QPushButton(listGroup_);
    delete_ = new QPushButton(listGroup_);
    grid->addWidget(list_, 0, 0, 1, 2);
    grid->addWidget(add_, 1, 0);
    grid->addWidget(delete_, 1, 1);
    connect(add_, &QPushButton::clicked, this, [this] { AddItem(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteItem(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { SelectItem(row); });
    return listGroup_;
}

QWidget* SubtitleEditor::MakeTextGroup()
{
    textGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(textGroup_);
    text_ = new QLineEdit(textGroup_);
    face_ = new QFontComboBox(textGroup_);
    face_->setMinimumWidth(140);
    height_ = new QSpinBox(textGroup_);
    height_->setRange(kMinFontHeight, kMaxEditorFontHeight);
    const auto toggle = [this](const QString& letter, QFont::Weight weight, bool italic, bool underline) {
        auto* button = new QToolButton(textGroup_);
        button->setCheckable(true);
        button->setText(letter);
        QFont font = button->font();
        font.setWeight(weight);
        font.setItalic(italic);
        font.setUnderline(underline);
        button->setFont(font);
        return button;
    };
    bold_ = toggle(QStringLiteral("B"), QFont::Bold, false, false);
    italic_ = toggle(QStringLiteral("I"), QFont::Normal, true, false);
    underline_ = toggle(QStringLiteral("U"), QFont::Normal, false, true);
    colors_ = new QComboBox(textGroup_);
    for (size_t i = 0; i < choices_.colors.size(); ++i) {
        colors_->addItem(Swatch(choices_.colors[i]), QString::number(i + 1));
    }
    if (choices_.randomIndex) {
        colors_->addItem(RandomSwatch(choices_.colors), QStringLiteral("?"));
    }
    picker_ = new QPushButton(textGroup_);
    random_ = new QCheckBox(textGroup_);
    random_->setIcon(RandomSwatch(EditorChoices::TextColors(scanmode::kSubPixel, 2)));
    colors_->setVisible(!choices_.picker);
    picker_->setVisible(choices_.picker);
    random_->setVisible(choices_.picker);
    spacingLabel_ = new QLabel(textGroup_);
    spacing_ = new QSpinBox(textGroup_);
    spacing_->setRange(0, kMaxEditorCharSpacing);

    grid->addWidget(text_, 0, 0, 1, 8);
    grid->addWidget(face_, 1, 0, 1, 2);
    grid->addWidget(height_, 1, 2);
    grid->addWidget(bold_, 1, 3);
    grid->addWidget(italic_, 1, 4);
    grid->addWidget(underline_, 1, 5);
    grid->addWidget(colors_, 1, 6);
    grid->addWidget(picker_, 1, 6);
    grid->addWidget(random_, 1, 7);
    grid->addWidget(spacingLabel_, 2, 0);
    grid->addWidget(spacing_, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    connect(text_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        QString text = typed;
        text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        Change(
            textGroup_->title(), [text](CCaptionInfo& c) { c.content = text; }, kMergeText);
    });
    // The text keeps no trailing white space once the field is left.
    connect(text_, &QLineEdit::editingFinished, this, [this] {
        const QString text = CCaptionInfo::SingleLineText(text_->text());
        Change(
            textGroup_->title(), [text](CCaptionInfo& c) { c.content = text; }, kMergeText);
    });
    connect(face_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        Change(textGroup_->title(), [family = font.family()](CCaptionInfo& c) { c.font.SetFace(family); });
    });
    connect(height_, &QSpinBox::valueChanged, this, [this](int value) {
        Change(
            textGroup_->title(), [value](CCaptionInfo& c) { c.font.height = value; }, kMergeHeight);
    });
    connect(bold_, &QToolButton::toggled, this, [this](bool on) {
        Change(bold_->text(), [on](CCaptionInfo& c) { c.font.weight = on ? 700 : 400; });
    });
    connect(italic_, &QToolButton::toggled, this,
        [this](bool on) { Change(italic_->text(), [on](CCaptionInfo& c) { c.font.italic = on ? 1 : 0; }); });
    connect(underline_, &QToolButton::toggled, this, [this](bool on) {
        Change(underline_->text(), [on](CCaptionInfo& c) { c.font.underline = on ? 1 : 0; });
    });
    connect(colors_, &QComboBox::currentIndexChanged, this,
        [this](int index) { Change(textGroup_->title(), [index](CCaptionInfo& c) { c.color = index; }); });
    connect(picker_, &QPushButton::clicked, this, [this] {
        const CInfo* item = session_.CurrentItem(node_);
        const QColor start
            = QColor::fromRgb(ToPixel(static_cast<Rgb>(item ? ShownTextColor(item->color, choices_) : kRed)));
        const QColor chosen = QColorDialog::getColor(start, this);
        if (chosen.isValid()) {
            PickColor(static_cast<int32_t>(FromPixel(chosen.rgb())));
        }
    });
    connect(random_, &QCheckBox::toggled, this, [this](bool on) {
        Change(textGroup_->title(), [on](CCaptionInfo& c) { c.randomColors = on ? 1 : 0; });
    });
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
    textGroup_->setTitle(Text(kSub, "Caption"));
    bold_->setToolTip(Text(kCommon, "Bold"));
    italic_->setToolTip(Text(kCommon, "Italic"));
    underline_->setToolTip(Text(kCommon, "Underline"));
    spacingLabel_->setText(Text(kSub, "CharacterSpacing"));
    effectGroup_->RetranslateUi();
}

void SubtitleEditor::PickColor(int32_t rgb)
{
    Change(textGroup_->title(), [rgb](CCaptionInfo& c) { c.color = rgb; });
}

void SubtitleEditor::Load()
{
    const CAreaInfo* area = session_.Tree().AreaOf(node_);
    if (!area) {
        return;
    }
    const int current = session_.CurrentItemIndex(node_);
    list_->clear();
    for (const auto& item : area->Items()) {
        list_->addItem(item->content);
    }
    list_->setCurrentRow(current);
    delete_->setEnabled(current >= 0);
    const CCaptionInfo* caption = AsCaption(session_.CurrentItem(node_));
    for (QWidget* widget : { static_cast<QWidget*>(textGroup_), static_cast<QWidget*>(effectGroup_) }) {
        widget->setEnabled(caption != nullptr);
    }
    if (!caption) {
        return;
    }
    if (text_->text() != caption->content) {
        text_->setText(caption->content);
    }
    face_->setCurrentFont(QFont(caption->font.face));
    height_->setValue(caption->font.height);
    bold_->setChecked(caption->font.weight >= 700);
    italic_->setChecked(caption->font.italic != 0);
    underline_->setChecked(caption->font.underline != 0);
    const int32_t color = ShownTextColor(caption->color, choices_);
    if (choices_.picker) {
        picker_->setIcon(Swatch(color));
        random_->setChecked(caption->randomColors != 0);
    } else {
        colors_->setCurrentIndex(color < colors_->count() ? color : 0);
    }
    spacing_->setValue(caption->charSpacing);
    effectGroup_->Load(*caption);
}

void SubtitleEditor::Change(
    const QString& name, const std::function<void(CCaptionInfo&)>& change, int mergeKey)
{
    if (Loading()) {
        return;
    }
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
    if (session_.ChangeProject(add_->text(), [&] {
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
    const int index = session_.CurrentItemIndex(node);
    if (session_.ChangeProject(delete_->text(), [&] {
            CAreaInfo* area = tree.AreaOf(node);
            if (!area || index < 0) {
                return false;
            }
            area->RemoveItem(area->Item(index));
            if (area->ItemCount() > 0) {
                area->Item(std::min(index, area->ItemCount() - 1))->selected = 1;
            }
            return true;
        })) {
        session_.Changed(node);
    }
}

void SubtitleEditor::SelectItem(int index)
{
    CAreaInfo* area = session_.Tree().AreaOf(node_);
    if (Loading() || !area || index < 0 || index >= area->ItemCount()) {
        return;
    }
    for (int i = 0; i < area->ItemCount(); ++i) {
        area->Item(i)->selected = i == index ? 1 : 0;
    }
    Reload();
}

} // namespace kavet::app
