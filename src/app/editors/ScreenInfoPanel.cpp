/*
 * Shows a screen's properties in a form of read-only, mouse-selectable label rows, one caption and
 * value pair for each Row entry, all built in the constructor. RetranslateUi sets the captions
 * from the session's language texts and then refills the values through Reload, unless a load is
 * already running. Load fills the values from the screen of node_ and leaves them as they were
 * when the node has no screen.
 */
#include "app/editors/ScreenInfoPanel.h"

#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/CScreenInfo.h"

#include <QFormLayout>

namespace kavet::app {

namespace {

// Row order is the form order and the index into labels_ and values_; kRows is the count.
enum Row { kName, kWidth, kHeight, kColors, kCommunication, kController, kRows };

} // namespace

ScreenInfoPanel::ScreenInfoPanel(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    auto* layout = new QFormLayout(this);
    layout->setLabelAlignment(Qt::AlignRight);
    for (int row = 0; row < kRows; ++row) {
        labels_.push_back(new QLabel(this));
        values_.push_back(new QLabel(this));
        values_.back()->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addRow(labels_.back(), values_.back());
    }
}

void ScreenInfoPanel::RetranslateUi()
{
    labels_[kName]->setText(Text("ScreenDlg", "ScreenAttributes"));
    labels_[kWidth]->setText(Text("Common", "Width"));
    labels_[kHeight]->setText(Text("Common", "Height"));
    // Read straight from the kSetScreenPDlg section; the caption is empty when that text is
    // missing.
    labels_[kColors]->setText(
        session_.Texts()
            .SectionText({ LanguageSections::kSetScreenPDlg }, QStringLiteral("ColorMode"))
            .value_or(QString()));
    labels_[kCommunication]->setText(Text("ScreenDlg", "CommunicationModes"));
    labels_[kController]->setText(Text("ScreenDlg", "DeviceType"));
    if (!Loading()) {
        Reload();
    }
}

void ScreenInfoPanel::Load()
{
    const ProjectTree& tree = session_.Tree();
    const CScreenInfo* screen = tree.ScreenOf(node_);
    if (!screen) {
        return;
    }
    // A zoom below 1 is treated as 1, so the division never divides by zero.
    const int zoom = std::max(1, tree.Zoom());
    const auto& texts = session_.Texts();
    // Sub-pixel screens are stored at half the size the user entered.
    const int scale = screen->PixelScale();
    values_[kName]->setText(screen->Name);
    // Divides before multiplying: Width 256 at zoom 2 with scale 2 shows 256, but 255 shows 254.
    values_[kWidth]->setText(QString::number(screen->Width / zoom * scale));
    values_[kHeight]->setText(QString::number(screen->Height / zoom * scale));
    values_[kColors]->setText(Text("ScreenDlg", ScreenColorKey(screen->Colors).toLatin1().constData()));
    values_[kCommunication]->setText(
        texts
            .SectionText({ LanguageSections::kSetScreenPDlg, QStringLiteral("CommunicationMode") },
                CommunicationModeKey(screen->Mode))
            .value_or(QString::number(screen->Mode)));
    values_[kController]->setText(QString::number(screen->Controller));
}

} // namespace kavet::app
