/*
 * Lets the user pick a border pattern from those a screen offers, each shown as an icon. The icon
 * comes from a throwaway one-step program given that border, drawn by BorderDrawer into a small
 * LED screen. Its lit pixels are painted as squares on black. Activating an item reports its list
 * position to picked_ and closes the dialog.
 */
#include "app/editors/BorderPicker.h"

#include "app/editors/EditorRules.h"
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "render/Color.h"
#include "render/border/BorderCatalogue.h"
#include "render/border/BorderDrawer.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

// The picture's screen in LED pixels: room for two repetitions of the
// longest pattern and for the thickest border twice with a gap between.
constexpr int kPictureWidth = 40;
// Icons are 40 x 3 = 120 by 20 x 3 = 60 pixels.
constexpr int kPictureHeight = 20;
constexpr int kPictureScale = 3;

QString ProgramText(const LanguageDocument& texts, const char* key)
{
    // A missing text falls back to its key.
    return texts
        .SectionText(
            { LanguageSections::kMyBottomView, QStringLiteral("ProgramDlg") }, QString::fromLatin1(key))
        .value_or(QString::fromLatin1(key));
}

} // namespace

// border is a position in the list of offered patterns, and SetProgramBorder receives it that way.
QPixmap BorderPicture(const CScreenInfo& screen, int border, int width, int height, int scale)
{
    CProgramInfo program;
    program.Show = 1;
    program.Steps = 1;
    program.Style = 0;
    SetProgramBorder(program, screen, border);
    BorderDrawer drawer;
    drawer.PrepareStrips(program, screen, width, height);
    const StripBitmap picture = drawer.Compose(width, height);
    QPixmap pixmap(width * scale, height * scale);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // A colour of 0 counts as unlit and stays black.
            if (const uint32_t color = picture.At(x, y); color != 0) {
                painter.fillRect(x * scale, y * scale, scale, scale, QColor::fromRgb(ToPixel(color)));
            }
        }
    }
    return pixmap;
}

BorderPicker::BorderPicker(const CScreenInfo& screen, const LanguageDocument& texts, int current,
    std::function<void(int)> picked, QWidget* parent)
    : QDialog(parent)
    , picked_(std::move(picked))
{
    setWindowTitle(ProgramText(texts, "LacePattern"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setViewMode(QListView::IconMode);
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setIconSize(QSize(kPictureWidth * kPictureScale, kPictureHeight * kPictureScale));
    list_->setSpacing(6);
    const QString height = texts
                               .SectionText({ LanguageSections::kMyBottomView, QStringLiteral("Common") },
                                   QStringLiteral("Height"))
                               .value_or(QStringLiteral("Height"));
    // List position at shows the catalogue entry offered[at] and is labelled at + 1.
    const std::vector<int> offered = BorderCatalogue::OfferedEntries(screen);
    for (size_t at = 0; at < offered.size(); ++at) {
        const int border = static_cast<int>(at);
        const BorderEntry& entry = BorderCatalogue::Entry(offered[at]);
        auto* item = new QListWidgetItem(
            QIcon(BorderPicture(screen, border, kPictureWidth, kPictureHeight, kPictureScale)),
            QString::number(border + 1), list_);
        item->setToolTip(QStringLiteral("%1: %2").arg(height).arg(entry.height));
    }
    list_->setCurrentRow(current);
    layout->addWidget(list_);
    connect(
        list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Pick(list_->row(item)); });
    // Wide enough for eight icons of 120 pixels plus 16 pixels each.
    resize(8 * (kPictureWidth * kPictureScale + 16), 480);
}

void BorderPicker::Pick(int border)
{
    // Rows outside the list, such as -1, are ignored without closing.
    if (border < 0 || border >= list_->count()) {
        return;
    }
    if (picked_) {
        picked_(border);
    }
    accept();
}

} // namespace kavet::app
