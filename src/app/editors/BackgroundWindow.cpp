/*
 * Edits a private copy of one program's background settings and shows a running preview of the
 * result. Each widget edit writes into settings_ and calls Changed, which rebuilds a
 * CProgramBackground from the copy, shows its first frame and restarts the timer that steps
 * ShowFrame through the frames. BackgroundFieldStatesFor(kind) decides which controls are enabled
 * or visible and whether element clicks pick one element or tick several. The loading_ flag and
 * signal blockers keep the window's own filling of widgets from counting as edits. Close passes
 * the copy to done_; the program passed in is never written.
 */
#include "app/editors/BackgroundWindow.h"

#include "app/editors/BackgroundRules.h"
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/CScreenInfo.h"
#include "render/Surface.h"
#include "render/background/BackgroundSettings.h"
#include "render/background/CProgramBackground.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace kavet::app {

namespace {

// Language subsection under which every text and list of this window is looked up.
constexpr const char* kSub = "ProgramDlg";
// Element pictures are 16 x 16 pixels shown three times larger, so each icon is 48 x 48.
constexpr int kElementScale = 3;
// The preview label is twice the design size, e.g. 256 x 128 is shown as 512 x 256.
constexpr int kPreviewScale = 2;
// Frames follow each other every 100 ms, elements every second.
constexpr int kFrameMilliseconds = 100;
// Used instead of kFrameMilliseconds only for the random elements kind; see Changed.
constexpr int kElementMilliseconds = 1000;

} // namespace

// The design size is the screen size divided by zoom, with a zoom below 1 treated as 1, then
// clamped to 1..256 wide and 1..128 high. For example, a 512 x 64 screen at zoom 2 gives 256 x 32,
// and at zoom 0 it gives 512 clamped to 256 x 64.
BackgroundWindow::BackgroundWindow(const CProgramInfo& program, const CScreenInfo& screen, int zoom,
    const AppPaths& paths, const LanguageDocument& texts, std::function<void(const CProgramInfo&)> done,
    QWidget* parent)
    : QDialog(parent)
    , settings_(program)
    , screen_(screen)
    , width_(std::clamp(screen.Width / std::max(1, zoom), 1, kBackgroundWindowWidth))
    , height_(std::clamp(screen.Height / std::max(1, zoom), 1, kBackgroundWindowHeight))
    , paths_(paths)
    , texts_(texts)
    , done_(std::move(done))
{
    // A stored picture of the wrong type is not offered again.
    if (!BackgroundSettings::FileSuitsKind(settings_.backgroundKind, settings_.FilePath)) {
        // Only the copy is emptied; the caller sees this only if the window is closed with Close.
        settings_.FilePath.clear();
    }
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    elements_ = new QListWidget(this);
    elements_->setViewMode(QListView::IconMode);
    elements_->setMovement(QListView::Static);
    elements_->setResizeMode(QListView::Adjust);
    elements_->setIconSize(QSize(16 * kElementScale, 16 * kElementScale));
    // Room for six icons of 48 pixels plus 12 pixels of spacing each: 6 * 60 = 360.
    elements_->setMinimumWidth(6 * (16 * kElementScale + 12));
    left->addWidget(elements_, 1);
    auto* importRow = new QHBoxLayout;
    import_ = new QPushButton(this);
    importNote_ = new QLabel(this);
    importNote_->setStyleSheet(QStringLiteral("color: red"));
    importRow->addWidget(import_);
    importRow->addWidget(importNote_, 1);
    left->addLayout(importRow);
    auto* fileRow = new QHBoxLayout;
    chooseFile_ = new QPushButton(this);
    file_ = new QLabel(this);
    fileRow->addWidget(chooseFile_);
    fileRow->addWidget(file_, 1);
    left->addLayout(fileRow);
    layout->addLayout(left, 1);

    auto* right = new QGridLayout;
    preview_ = new QLabel(this);
    // Fixed, so ShowFrame's scaling to the label size always doubles the design picture.
    preview_->setFixedSize(width_ * kPreviewScale, height_ * kPreviewScale);
    right->addWidget(preview_, 0, 0, 1, 4);
    frames_ = new QLabel(this);
    right->addWidget(frames_, 1, 0, 1, 4);
    colorsLabel_ = new QLabel(this);
    right->addWidget(colorsLabel_, 2, 0, 1, 4);
    // The seven colour boxes sit four to a row below the label: boxes 0..3 in grid row 3 and boxes
    // 4..6 in row 4.
    for (size_t c = 0; c < colors_.size(); ++c) {
        colors_[c] = new QCheckBox(this);
        right->addWidget(colors_[c], 3 + static_cast<int>(c) / 4, static_cast<int>(c) % 4);
        connect(colors_[c], &QCheckBox::toggled, this, [this, c](bool on) {
            // Ticked is stored as 1 and unticked as 0; ShowSettings ticks a box only for the value
            // 1.
            settings_.bgColors[c] = on ? 1 : 0;
            Changed();
        });
    }
    perRow_ = new QSpinBox(this);
    perColumn_ = new QSpinBox(this);
    // At most one element per design pixel in each direction.
    perRow_->setRange(1, width_);
    perColumn_->setRange(1, height_);
    right->addWidget(perRow_, 5, 0, 1, 2);
    right->addWidget(perColumn_, 5, 2, 1, 2);
    acrossLabel_ = new QLabel(this);
    across_ = new QComboBox(this);
    downLabel_ = new QLabel(this);
    down_ = new QComboBox(this);
    right->addWidget(acrossLabel_, 6, 0);
    right->addWidget(across_, 6, 1);
    right->addWidget(downLabel_, 6, 2);
    right->addWidget(down_, 6, 3);
    close_ = new QPushButton(this);
    right->addWidget(close_, 8, 3);
    right->setRowStretch(7, 1);
    layout->addLayout(right);

    // Each spin box and combo writes its value straight into the copy, and Changed rebuilds the
    // preview from it.
    connect(perRow_, &QSpinBox::valueChanged, this, [this](int n) {
        settings_.elementsPerRow = n;
        Changed();
    });
    connect(perColumn_, &QSpinBox::valueChanged, this, [this](int n) {
        settings_.elementsPerColumn = n;
        Changed();
    });
    // The combo position 0..2 is stored as the alignment itself.
    connect(across_, &QComboBox::currentIndexChanged, this, [this](int at) {
        settings_.bgHorizontalAlign = at;
        Changed();
    });
    connect(down_, &QComboBox::currentIndexChanged, this, [this](int at) {
        settings_.bgVerticalAlign = at;
        Changed();
    });
    connect(
        elements_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ElementClicked(item); });
    connect(elements_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        // Setting check states in FillElements also emits itemChanged, so loading_ skips those
        // signals. Kinds without ticked elements never store a list here.
        if (loading_ || !BackgroundFieldStatesFor(settings_.backgroundKind).checkedElements) {
            return;
        }
        // Collects the element numbers of all ticked items in list order and stores them as one
        // file setting.
        std::vector<int> ticked;
        for (int row = 0; row < elements_->count(); ++row) {
            if (elements_->item(row)->checkState() == Qt::Checked) {
                ticked.push_back(elements_->item(row)->data(Qt::UserRole).toInt());
            }
        }
        settings_.FilePath = BackgroundSettings::ElementSetting(ticked);
        Changed();
    });
    connect(chooseFile_, &QPushButton::clicked, this, [this] {
        // The still gradient kind takes BMP or JPG pictures; every other kind with a file takes
        // GIF animations.
        const bool still = settings_.backgroundKind == CProgramBackground::kStillGradient;
        const QString file = QFileDialog::getOpenFileName(this,
            Text(still ? "PictureFiles" : "AnimationFiles"), paths_.Home(),
            still ? QStringLiteral("BMP, JPG (*.bmp *.jpg)") : QStringLiteral("GIF (*.gif)"));
        if (!file.isEmpty()) {
            ChooseFile(file);
        }
    });
    connect(import_, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, Text("ImportPicture"), paths_.Home(), QStringLiteral("BMP (*.bmp)"));
        if (!file.isEmpty()) {
            ImportFile(file);
        }
    });
    // done_ gets the edited copy before the dialog is accepted; closing the window any other way
    // hands nothing back.
    connect(close_, &QPushButton::clicked, this, [this] {
        if (done_) {
            done_(settings_);
        }
        accept();
    });
    connect(&timer_, &QTimer::timeout, this, [this] { ShowFrame(); });

    // Retranslate must run first, because it fills the position combos that ShowSettings selects
    // in. Changed runs last, once loading_ is false, so the preview and timer exist from the
    // start.
    Retranslate();
    FillElements();
    ShowSettings();
    Changed();
}

BackgroundWindow::~BackgroundWindow() = default;

// A key that the language document lacks is shown as the key itself.
QString BackgroundWindow::Text(const char* key) const
{
    return texts_
        .SectionText({ LanguageSections::kMyBottomView, QString::fromLatin1(kSub) }, QString::fromLatin1(key))
        .value_or(QString::fromLatin1(key));
}

// Pads a short or missing list with numbers and cuts a long one to count. For example, a one-item
// list asked for 3 becomes the item, "2" and "3".
QStringList BackgroundWindow::List(const char* key, int count) const
{
    const auto list = texts_.SectionList(
        { LanguageSections::kMyBottomView, QString::fromLatin1(kSub) }, QString::fromLatin1(key));
    QStringList items = list ? list->items : QStringList();
    while (items.size() < count) {
        items << QString::number(items.size() + 1);
    }
    return items.mid(0, count);
}

QString BackgroundWindow::ListTitle(const char* key) const
{
    const auto list = texts_.SectionList(
        { LanguageSections::kMyBottomView, QString::fromLatin1(kSub) }, QString::fromLatin1(key));
    // Empty when the list is missing.
    return list ? list->title : QString();
}

void BackgroundWindow::Retranslate()
{
    setWindowTitle(Text("BackgroundDesign"));
    colorsLabel_->setText(ListTitle("BackgroundColors"));
    const QStringList colors = List("BackgroundColors", static_cast<int>(colors_.size()));
    for (size_t c = 0; c < colors_.size(); ++c) {
        colors_[c]->setText(colors[static_cast<int>(c)]);
    }
    // The spin box shows the number between the text's prefix and suffix.
    const Affixes row = NumberAffixes(Text("ElementsPerRow"));
    perRow_->setPrefix(row.prefix);
    perRow_->setSuffix(row.suffix);
    const Affixes column = NumberAffixes(Text("ElementsPerColumn"));
    perColumn_->setPrefix(column.prefix);
    perColumn_->setSuffix(column.suffix);
    acrossLabel_->setText(ListTitle("HorizontalPosition"));
    downLabel_->setText(ListTitle("VerticalPosition"));
    // Refilling the combos would otherwise emit currentIndexChanged and write index 0 into the
    // alignments.
    const QSignalBlocker a(across_);
    const QSignalBlocker d(down_);
    across_->clear();
    across_->addItems(List("HorizontalPosition", 3));
    down_->clear();
    down_->addItems(List("VerticalPosition", 3));
    chooseFile_->setText(Text("SelectAnimationFile"));
    import_->setText(Text("ImportPicture"));
    importNote_->setText(Text("ImportPictureNote"));
    close_->setText(Text("Close"));
}

// Lists every built-in element, plus the imported ones for kinds that import, and ticks those
// numbered in the file setting. Item text is the 1-based number, and the item data holds the
// 0-based number that the handlers read.
void BackgroundWindow::FillElements()
{
    const BackgroundFieldStates states = BackgroundFieldStatesFor(settings_.backgroundKind);
    std::vector<int> numbers;
    for (int n = 0; n < CProgramBackground::kBuiltInElements; ++n) {
        numbers.push_back(n);
    }
    if (states.import) {
        for (int n : BackgroundSettings::ImportedElements(paths_)) {
            numbers.push_back(n);
        }
    }
    const std::vector<int> ticked = BackgroundSettings::ElementNumbers(settings_.FilePath);
    // Covers clearing and refilling, whose itemChanged signals must not overwrite FilePath.
    loading_ = true;
    elements_->clear();
    for (int n : numbers) {
        const QString path = n < CProgramBackground::kBuiltInElements
            ? CProgramBackground::BuiltInElementPath(n)
            : CProgramBackground::ImportedElementPath(n);
        const QImage image(LocateBackgroundFile(path, paths_));
        QPixmap picture(16 * kElementScale, 16 * kElementScale);
        // An element whose picture cannot be loaded shows as a white square.
        picture.fill(Qt::white);
        if (!image.isNull()) {
            // Stretched to 48 x 48 without keeping the aspect ratio.
            picture = QPixmap::fromImage(image.scaled(picture.size()));
        }
        auto* item = new QListWidgetItem(QIcon(picture), QString::number(n + 1), elements_);
        item->setData(Qt::UserRole, n);
        if (states.checkedElements) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(
                std::find(ticked.begin(), ticked.end(), n) != ticked.end() ? Qt::Checked : Qt::Unchecked);
        }
    }
    loading_ = false;
}

// Shows the copy in the widgets without emitting edits. Values outside a widget's range are shown
// clamped but left unchanged in settings_. For example, a stored alignment of 5 shows the last
// position.
void BackgroundWindow::ShowSettings()
{
    const BackgroundFieldStates states = BackgroundFieldStatesFor(settings_.backgroundKind);
    loading_ = true;
    for (size_t c = 0; c < colors_.size(); ++c) {
        const QSignalBlocker blocker(colors_[c]);
        colors_[c]->setChecked(settings_.bgColors[c] == 1);
        colors_[c]->setEnabled(states.colors);
    }
    {
        const QSignalBlocker r(perRow_);
        const QSignalBlocker c(perColumn_);
        const QSignalBlocker a(across_);
        const QSignalBlocker d(down_);
        perRow_->setValue(settings_.elementsPerRow);
        perColumn_->setValue(settings_.elementsPerColumn);
        across_->setCurrentIndex(std::clamp(settings_.bgHorizontalAlign, 0, 2));
        down_->setCurrentIndex(std::clamp(settings_.bgVerticalAlign, 0, 2));
    }
    loading_ = false;
    // The grid widgets are enabled or disabled together, only for kinds that use a grid.
    for (QWidget* w :
        std::initializer_list<QWidget*> { perRow_, perColumn_, acrossLabel_, across_, downLabel_, down_ }) {
        w->setEnabled(states.grid);
    }
    elements_->setEnabled(states.elements);
    chooseFile_->setVisible(states.file);
    file_->setVisible(states.file);
    file_->setText(settings_.FilePath);
    import_->setVisible(states.import);
    importNote_->setVisible(states.import);
}

// Does nothing while loading_. Otherwise it builds a new background from the whole copy, so any
// edit resets the preview to frame 0. It shows that frame at once instead of waiting for a tick,
// and restarting the timer begins a full interval.
void BackgroundWindow::Changed()
{
    if (loading_) {
        return;
    }
    background_ = std::make_unique<CProgramBackground>(settings_, screen_, width_, height_, paths_);
    background_->PrepareBackground();
    frames_->setText(
        Text("BackgroundFrames").replace(QStringLiteral("%1"), QString::number(background_->frameTotal)));
    file_->setText(settings_.FilePath);
    frame_ = 0;
    ShowFrame();
    timer_.start(settings_.backgroundKind == CProgramBackground::kRandomElements ? kElementMilliseconds
                                                                                 : kFrameMilliseconds);
}

void BackgroundWindow::ElementClicked(QListWidgetItem* item)
{
    const BackgroundFieldStates states = BackgroundFieldStatesFor(settings_.backgroundKind);
    // Only kinds that pick a single element react to clicks; kinds that tick elements store them
    // through itemChanged.
    if (!item || !states.elements || states.checkedElements) {
        return;
    }
    // The stored path uses the 1-based element number: the item labelled "3" holds 2 and stores
    // the path for 3.
    settings_.FilePath = CProgramBackground::AnimatedElementPath(item->data(Qt::UserRole).toInt() + 1);
    Changed();
}

void BackgroundWindow::ChooseFile(const QString& file)
{
    if (!BackgroundFieldStatesFor(settings_.backgroundKind).file) {
        return;
    }
    // An empty result from the copy leaves the setting and the preview unchanged.
    if (const auto setting = BackgroundSettings::CopyChosenFile(settings_.backgroundKind, file, paths_)) {
        settings_.FilePath = *setting;
        Changed();
    }
}

void BackgroundWindow::ImportFile(const QString& file)
{
    if (!BackgroundFieldStatesFor(settings_.backgroundKind).import) {
        return;
    }
    // A successful import only refills the list, so the new element can then be picked; the
    // settings and preview stay as they are.
    if (BackgroundSettings::ImportElement(file, paths_)) {
        FillElements();
    }
}

// Paints the current frame into a fresh design-size surface and advances the frame index.
void BackgroundWindow::ShowFrame()
{
    if (!background_) {
        return;
    }
    CSurface picture(width_, height_);
    if (background_->frameTotal > 0) {
        // With 4 frames the preview shows 0, 1, 2, 3, 0 and so on.
        background_->PaintPreview(frame_ % background_->frameTotal, picture);
        frame_ = (frame_ + 1) % background_->frameTotal;
    } else {
        // A background without frames is painted with index -1 on every tick.
        background_->PaintPreview(-1, picture);
    }
    preview_->setPixmap(QPixmap::fromImage(picture.Image().scaled(preview_->size())));
}

} // namespace kavet::app
