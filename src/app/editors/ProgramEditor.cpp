/*
 * Edits a program node's settings in four groups: play mode and play time, schedule, border, and
 * background. Each Make*Group builds its group and connects its controls to Change. Change runs a
 * lambda on the program through ChangeNode and reports Changed only when a compared field differs.
 * Load fills the controls from the program and its screen, rebuilds the pattern list from the
 * border entries that screen offers, then updates the enabled states. RetranslateUi sets the texts
 * and refills the lists with signals blocked. The border picker and background window send their
 * results back through the pattern list or Change.
 */
#include "app/editors/ProgramEditor.h"

#include "app/editors/BackgroundRules.h"
#include "app/editors/BackgroundWindow.h"
#include "app/editors/BorderPicker.h"
#include "app/editors/EditorRules.h"
#include "model/CAreaInfo.h"
#include "model/CInfo.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "render/Color.h"
#include "render/EffectCatalogue.h"
#include "render/background/BackgroundSettings.h"
#include "render/border/BorderCatalogue.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

namespace kavet::app {

namespace {

constexpr const char* kSub = "ProgramDlg";
// Each LED pixel of a border pattern becomes a kIconScale by kIconScale square in the icons. The
// same scale sizes the pattern list's icons.
constexpr int kIconScale = 3;

// Two repetitions of the entry's top strip, each LED pixel a square.
QIcon BorderPatternIcon(const BorderEntry& entry)
{
    const std::vector<QString> rows = BorderCatalogue::Piece(entry.shape, kTop, entry.height);
    // With no rows the length falls back to 1 so the pixmap is never empty. Example: a 7-high
    // entry with 16-letter rows gives a 96 by 21 pixmap (2*16*3 by 7*3).
    const int length = rows.empty() ? 1 : static_cast<int>(rows.front().size());
    QPixmap pixmap(2 * length * kIconScale, std::max(1, entry.height) * kIconScale);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < 2 * length; ++x) {
            // x % length repeats the strip: with length 16, x = 17 reads letter 1 of the row
            // again.
            const QChar letter = rows[static_cast<size_t>(y)][x % length];
            const uint32_t color = BorderCatalogue::LetterColor(letter, entry.color);
            // A colour of 0 is not painted and shows the black fill.
            if (color != 0) {
                painter.fillRect(
                    x * kIconScale, y * kIconScale, kIconScale, kIconScale, QColor::fromRgb(ToPixel(color)));
            }
        }
    }
    return QIcon(pixmap);
}

// Replaces a list's items, keeping the chosen position and changing nothing.
void SetListItems(QComboBox* list, const QStringList& items)
{
    // Clearing sets the index to -1 and refilling changes it again. Blocking keeps those changes
    // from reaching the Change connections.
    const QSignalBlocker blocker(list);
    const int at = list->currentIndex();
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(at);
}

// Example: Numbers(1, 3) gives "1", "2", "3". It gives an empty list when from is greater than to.
QStringList Numbers(int from, int to)
{
    QStringList list;
    for (int n = from; n <= to; ++n) {
        list << QString::number(n);
    }
    return list;
}

} // namespace

ProgramEditor::ProgramEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(MakePlayGroup());
    layout->addWidget(MakeScheduleGroup());
    layout->addWidget(MakeBorderGroup());
    layout->addWidget(MakeBackgroundGroup());
    // The trailing stretch keeps the four groups packed to the left.
    layout->addStretch(1);
}

QWidget* ProgramEditor::MakePlayGroup()
{
    playGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(playGroup_);
    playMode_ = new QComboBox(playGroup_);
    // Three empty items reserve the indexes 0 to 2, which are stored as the program's Type.
    // RetranslateUi gives them their texts.
    playMode_->addItems({ QString(), QString(), QString() });
    secondsLabel_ = new QLabel(playGroup_);
    seconds_ = new QSpinBox(playGroup_);
    seconds_->setRange(kMinPlaySeconds, kMaxPlaySeconds);
    grid->addWidget(playMode_, 0, 0, 1, 2);
    grid->addWidget(secondsLabel_, 1, 0);
    grid->addWidget(seconds_, 1, 1);
    grid->setRowStretch(2, 1);
    connect(playMode_, &QComboBox::currentIndexChanged, this, [this](int mode) {
        Change(playGroup_->title(), [mode](CProgramInfo& p) { p.Type = static_cast<uint8_t>(mode); });
    });
    // One step when the typing is done, not one per digit.
    connect(seconds_, &QSpinBox::editingFinished, this, [this] {
        const int value = seconds_->value();
        Change(secondsLabel_->text(),
            [value](CProgramInfo& p) { p.playSeconds = static_cast<uint16_t>(value); });
    });
    return playGroup_;
}

QWidget* ProgramEditor::MakeScheduleGroup()
{
    scheduleGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(scheduleGroup_);
    startLabel_ = new QLabel(scheduleGroup_);
    endLabel_ = new QLabel(scheduleGroup_);
    startDate_ = new QDateEdit(scheduleGroup_);
    endDate_ = new QDateEdit(scheduleGroup_);
    startTime_ = new QTimeEdit(scheduleGroup_);
    endTime_ = new QTimeEdit(scheduleGroup_);
    for (QDateEdit* edit : { startDate_, endDate_ }) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
    }
    for (QTimeEdit* edit : { startTime_, endTime_ }) {
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    }
    grid->addWidget(startLabel_, 0, 0);
    grid->addWidget(startDate_, 0, 1);
    grid->addWidget(startTime_, 0, 2);
    grid->addWidget(endLabel_, 1, 0);
    grid->addWidget(endDate_, 1, 1);
    grid->addWidget(endTime_, 1, 2);
    auto* days = new QGridLayout;
    everyDay_ = new QCheckBox(scheduleGroup_);
    days->addWidget(everyDay_, 0, 0);
    // Cell 0 holds everyDay_ and weekday d goes in cell d + 1, four per row. Monday (0) lands at
    // row 0, column 1, and Sunday (6) at cell 7, row 1, column 3.
    for (size_t day = 0; day < weekdays_.size(); ++day) {
        weekdays_[day] = new QCheckBox(scheduleGroup_);
        const int at = static_cast<int>(day) + 1;
        days->addWidget(weekdays_[day], at / 4, at % 4);
        connect(weekdays_[day], &QCheckBox::toggled, this, [this, day](bool on) {
            // Each box records only its own day, as 1 or 0.
            Change(weekdays_[day]->text(), [day, on](CProgramInfo& p) { p.weekdays[day] = on ? 1 : 0; });
        });
    }
    grid->addLayout(days, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
    connect(everyDay_, &QCheckBox::toggled, this, [this](bool on) {
        // Sets all seven days to the same value, so unchecking every day clears each weekday. Load
        // checks this box from AllWeekdays.
        Change(everyDay_->text(), [on](CProgramInfo& p) { p.weekdays.fill(on ? 1 : 0); });
    });
    // Takes a pointer to a CProgramInfo member so one lambda serves both the start and end date.
    const auto onDate = [this](QDateEdit* edit, QDateTime CProgramInfo::*field) {
        connect(edit, &QDateEdit::dateChanged, this, [this, field](QDate date) {
            Change(scheduleGroup_->title(),
                [field, date](CProgramInfo& p) { p.*field = QDateTime(date, QTime(0, 0)); });
        });
    };
    onDate(startDate_, &CProgramInfo::startDate);
    onDate(endDate_, &CProgramInfo::endDate);
    // Each time is stored on the date of its matching date field: startTime takes startDate's
    // date, endTime takes endDate's.
    const auto onTime
        = [this](QTimeEdit* edit, QDateTime CProgramInfo::*field, QDateTime CProgramInfo::*day) {
              connect(edit, &QTimeEdit::timeChanged, this, [this, field, day](QTime time) {
                  Change(scheduleGroup_->title(),
                      [field, day, time](CProgramInfo& p) { p.*field = QDateTime((p.*day).date(), time); });
              });
          };
    onTime(startTime_, &CProgramInfo::startTime, &CProgramInfo::startDate);
    onTime(endTime_, &CProgramInfo::endTime, &CProgramInfo::endDate);
    return scheduleGroup_;
}

QWidget* ProgramEditor::MakeBorderGroup()
{
    borderGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(borderGroup_);
    showBorder_ = new QCheckBox(borderGroup_);
    patternLabel_ = new QLabel(borderGroup_);
    pattern_ = new QComboBox(borderGroup_);
    // 32 * kIconScale / 2 = 48 wide and 7 * kIconScale = 21 high.
    pattern_->setIconSize(QSize(32 * kIconScale / 2, 7 * kIconScale));
    morePatterns_ = new QToolButton(borderGroup_);
    morePatterns_->setText(QStringLiteral("..."));
    heightLabel_ = new QLabel(borderGroup_);
    heightValue_ = new QLabel(borderGroup_);
    stepsLabel_ = new QLabel(borderGroup_);
    steps_ = new QComboBox(borderGroup_);
    // Item i stands for i + 1 steps, matching the +1 in the steps connection.
    steps_->addItems(Numbers(1, kMaxBorderSteps));
    speedLabel_ = new QLabel(borderGroup_);
    speed_ = new QComboBox(borderGroup_);
    speed_->addItems(SpeedNames());
    movementLabel_ = new QLabel(borderGroup_);
    movement_ = new QComboBox(borderGroup_);
    grid->addWidget(showBorder_, 0, 0, 1, 4);
    grid->addWidget(patternLabel_, 1, 0);
    grid->addWidget(pattern_, 1, 1, 1, 2);
    grid->addWidget(morePatterns_, 1, 3);
    grid->addWidget(heightLabel_, 1, 4);
    grid->addWidget(heightValue_, 1, 5);
    grid->addWidget(stepsLabel_, 2, 0);
    grid->addWidget(steps_, 2, 1);
    grid->addWidget(speedLabel_, 2, 2);
    grid->addWidget(speed_, 2, 3, 1, 3);
    grid->addWidget(movementLabel_, 3, 0);
    grid->addWidget(movement_, 3, 1, 1, 5);
    grid->setRowStretch(4, 1);
    connect(morePatterns_, &QToolButton::clicked, this, [this] { OpenBorderPicker(); });
    connect(showBorder_, &QCheckBox::toggled, this,
        [this](bool on) { Change(showBorder_->text(), [on](CProgramInfo& p) { p.Show = on ? 1 : 0; }); });
    connect(pattern_, &QComboBox::currentIndexChanged, this, [this](int border) {
        // The screen is looked up on each change because SetProgramBorder needs it. Index -1, as
        // after Load's pattern_->clear(), is ignored by the border >= 0 check.
        const CScreenInfo* screen = session_.Tree().ScreenOf(session_.Tree().ScreenNodeOf(node_));
        Change(patternLabel_->text(), [screen, border](CProgramInfo& p) {
            if (screen && border >= 0) {
                SetProgramBorder(p, *screen, border);
            }
        });
    });
    connect(steps_, &QComboBox::currentIndexChanged, this, [this](int at) {
        // Steps and Speed are stored one-based, so item 0 is value 1.
        Change(stepsLabel_->text(), [at](CProgramInfo& p) { p.Steps = static_cast<uint8_t>(at + 1); });
    });
    connect(speed_, &QComboBox::currentIndexChanged, this, [this](int at) {
        Change(speedLabel_->text(), [at](CProgramInfo& p) { p.Speed = static_cast<uint8_t>(at + 1); });
    });
    connect(movement_, &QComboBox::currentIndexChanged, this, [this](int at) {
        // Style is stored zero-based, unlike steps and speed.
        Change(movementLabel_->text(), [at](CProgramInfo& p) { p.Style = static_cast<uint8_t>(at); });
    });
    return borderGroup_;
}

void ProgramEditor::OpenBorderPicker()
{
    // Without a screen there are no offered patterns, so no picker opens.
    const CScreenInfo* screen = session_.Tree().ScreenOf(session_.Tree().ScreenNodeOf(node_));
    if (!screen) {
        return;
    }
    auto* picker = new BorderPicker(
        *screen, session_.Texts(), pattern_->currentIndex(),
        [this](int border) { pattern_->setCurrentIndex(border); }, this);
    // open() returns at once, so the picker outlives this call and deletes itself when closed.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->open();
}

QWidget* ProgramEditor::MakeBackgroundGroup()
{
    backgroundGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(backgroundGroup_);
    backgroundKind_ = new QComboBox(backgroundGroup_);
    design_ = new QPushButton(backgroundGroup_);
    backgroundSpeedLabel_ = new QLabel(backgroundGroup_);
    backgroundSpeed_ = new QComboBox(backgroundGroup_);
    backgroundSpeed_->addItems(SpeedNames());
    backgroundMovementLabel_ = new QLabel(backgroundGroup_);
    backgroundMovement_ = new QComboBox(backgroundGroup_);
    invert_ = new QCheckBox(backgroundGroup_);
    missing_ = new QLabel(backgroundGroup_);
    missing_->setWordWrap(true);
    missing_->setStyleSheet(QStringLiteral("color: red"));
    grid->addWidget(backgroundKind_, 0, 0);
    grid->addWidget(design_, 0, 1);
    grid->addWidget(backgroundSpeedLabel_, 1, 0);
    grid->addWidget(backgroundSpeed_, 1, 1);
    grid->addWidget(backgroundMovementLabel_, 2, 0);
    grid->addWidget(backgroundMovement_, 2, 1);
    grid->addWidget(invert_, 3, 0, 1, 2);
    grid->addWidget(missing_, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    connect(invert_, &QCheckBox::toggled, this,
        [this](bool on) { Change(invert_->text(), [on](CProgramInfo& p) { p.ColorNegate = on ? 1 : 0; }); });
    connect(backgroundKind_, &QComboBox::currentIndexChanged, this, [this](int kind) {
        // The step is named by the kind list's title, since the list has no label of its own.
        Change(ListTitle(kSub, "BackgroundKind"), [kind](CProgramInfo& p) { SetBackgroundKind(p, kind); });
    });
    connect(backgroundSpeed_, &QComboBox::currentIndexChanged, this, [this](int at) {
        Change(backgroundSpeedLabel_->text(),
            [at](CProgramInfo& p) { p.bgSpeed = static_cast<uint8_t>(at + 1); });
    });
    connect(backgroundMovement_, &QComboBox::currentIndexChanged, this, [this](int at) {
        Change(backgroundMovementLabel_->text(),
            [at](CProgramInfo& p) { p.bgMovement = static_cast<uint8_t>(at + 1); });
    });
    connect(design_, &QPushButton::clicked, this, [this] { OpenBackgroundWindow(); });
    return backgroundGroup_;
}

void ProgramEditor::OpenBackgroundWindow()
{
    const ProjectTree& tree = session_.Tree();
    const CProgramInfo* program = tree.ProgramOf(node_);
    const CScreenInfo* screen = tree.ScreenOf(tree.ScreenNodeOf(node_));
    // The paths are dereferenced below, so the window needs all three.
    if (!program || !screen || !session_.Paths()) {
        return;
    }
    auto* window = new BackgroundWindow(
        *program, *screen, tree.Zoom(), *session_.Paths(), session_.Texts(),
        [this](const CProgramInfo& settings) {
            Change(design_->text(), [settings](CProgramInfo& p) {
                p.backgroundKind = settings.backgroundKind;
                p.FilePath = settings.FilePath;
                p.bgHorizontalAlign = settings.bgHorizontalAlign;
                p.bgVerticalAlign = settings.bgVerticalAlign;
                p.elementsPerRow = settings.elementsPerRow;
                p.elementsPerColumn = settings.elementsPerColumn;
                p.bgMovement = settings.bgMovement;
                p.bgColors = settings.bgColors;
            });
        },
        this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void ProgramEditor::RetranslateUi()
{
    playGroup_->setTitle(Text(kSub, "PlayMode"));
    // Order gives Type 0, 1 and 2, matching the items reserved in MakePlayGroup.
    const char* const modes[] = { "OrderPlay", "TimingPlay", "Fixed-lengthPlay" };
    for (int i = 0; i < 3; ++i) {
        playMode_->setItemText(i, Text(kSub, modes[i]));
    }
    secondsLabel_->setText(Text(kSub, "PlayTime"));
    seconds_->setSuffix(QLatin1Char(' ') + Text(kSub, "Second"));
    scheduleGroup_->setTitle(Text(kSub, "TimingPlay"));
    startLabel_->setText(Text(kSub, "StartTime"));
    endLabel_->setText(Text(kSub, "EndTime"));
    everyDay_->setText(Text(kSub, "EveryDay"));
    // Monday first matches index 0 of weekdays_ and of the program's weekdays.
    const char* const days[]
        = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
    for (size_t day = 0; day < weekdays_.size(); ++day) {
        weekdays_[day]->setText(Text(kSub, days[day]));
    }
    borderGroup_->setTitle(Text(kSub, "LacePattern"));
    showBorder_->setText(Text(kSub, "ShowLace"));
    patternLabel_->setText(Text(kSub, "LacePattern"));
    heightLabel_->setText(Text("Common", "Height"));
    morePatterns_->setToolTip(Text(kSub, "LacePattern"));
    stepsLabel_->setText(Text(kSub, "MoveSteps"));
    speedLabel_->setText(Text(kSub, "RunSpeed"));
    const QStringList builtIn { QStringLiteral("静止显示"), QStringLiteral("顺时针移动"),
        QStringLiteral("逆时针移动"), QStringLiteral("闪烁") };
    // The four built-in entries go to List with the key. The chosen index is stored as Style, and
    // Load caps it at kBorderMovements - 1.
    const QStringList moves = List(kSub, "DisplayMode", builtIn);
    movementLabel_->setText(ListTitle(kSub, "DisplayMode"));
    {
        // Same refill as SetListItems, with signals blocked so no movement step is recorded.
        const QSignalBlocker blocker(movement_);
        const int at = movement_->currentIndex();
        movement_->clear();
        movement_->addItems(moves);
        movement_->setCurrentIndex(at);
    }
    backgroundGroup_->setTitle(Text(kSub, "Background"));
    invert_->setText(Text(kSub, "BackgroundReverse"));
    design_->setText(Text(kSub, "BackgroundDesign"));
    backgroundSpeedLabel_->setText(Text(kSub, "BackgroundSpeed"));
    backgroundMovementLabel_->setText(Text(kSub, "BackgroundMovement"));
    // The kind list shows the numbers 1 to kBackgroundKinds under the kind key. The movement list
    // keeps only the first kBackgroundMovements effect names.
    SetListItems(backgroundKind_, List(kSub, "BackgroundKind", Numbers(1, kBackgroundKinds)));
    SetListItems(
        backgroundMovement_, List("Common", "DisplayMode", EffectNames()).mid(0, kBackgroundMovements));
    // Called again so the missing-file message appears in the new language.
    ShowMissingBackground();
}

void ProgramEditor::Load()
{
    const ProjectTree& tree = session_.Tree();
    const CProgramInfo* program = tree.ProgramOf(node_);
    const CScreenInfo* screen = tree.ScreenOf(tree.ScreenNodeOf(node_));
    // Both the program and its screen are needed, because the pattern list comes from the screen.
    if (!program || !screen) {
        return;
    }
    // A Type above 2 shows as the last play mode.
    playMode_->setCurrentIndex(std::min<int>(program->Type, 2));
    seconds_->setValue(program->playSeconds);
    startDate_->setDate(program->startDate.date());
    endDate_->setDate(program->endDate.date());
    startTime_->setTime(program->startTime.time());
    endTime_->setTime(program->endTime.time());
    for (size_t day = 0; day < weekdays_.size(); ++day) {
        weekdays_[day]->setChecked(program->weekdays[day] != 0);
    }
    everyDay_->setChecked(AllWeekdays(*program));
    showBorder_->setChecked(program->Show != 0);
    // Rebuilt on each load because the offered entries depend on the screen. Item labels are
    // positions 1, 2, 3 and so on.
    pattern_->clear();
    const std::vector<int> offered = BorderCatalogue::OfferedEntries(*screen);
    for (size_t at = 0; at < offered.size(); ++at) {
        pattern_->addItem(BorderPatternIcon(BorderCatalogue::Entry(offered[at])), QString::number(at + 1));
    }
    // A stored Border past the offered entries shows the first pattern.
    pattern_->setCurrentIndex(program->Border < offered.size() ? program->Border : 0);
    heightValue_->setText(QString::number(program->Height));
    // Example: Steps 0 clamps to 1 and shows index 0. A value above kMaxBorderSteps shows the last
    // item.
    steps_->setCurrentIndex(std::clamp<int>(program->Steps, 1, kMaxBorderSteps) - 1);
    // Clamped to the speed range, then shifted to zero-based to undo the +1 in the speed
    // connection.
    speed_->setCurrentIndex(std::clamp<int>(program->Speed, kFastestSpeed, kSlowestSpeed) - 1);
    // A Style past the movement list shows its last entry.
    movement_->setCurrentIndex(std::min<int>(program->Style, kBorderMovements - 1));
    invert_->setChecked(program->ColorNegate != 0);
    backgroundKind_->setCurrentIndex(
        program->backgroundKind < kBackgroundKinds ? program->backgroundKind : 0);
    backgroundSpeed_->setCurrentIndex(std::clamp<int>(program->bgSpeed, kFastestSpeed, kSlowestSpeed) - 1);
    backgroundMovement_->setCurrentIndex(std::clamp<int>(program->bgMovement, 1, kBackgroundMovements) - 1);
    // Whether the design button and the movement list apply depends on the stored background kind.
    const BackgroundFieldStates background = BackgroundFieldStatesFor(program->backgroundKind);
    design_->setEnabled(background.design);
    backgroundMovement_->setEnabled(background.movement);
    ShowMissingBackground();
    // Runs last, after the play mode and show-border box hold the loaded values it reads.
    ShowStates();
}

void ProgramEditor::ShowMissingBackground()
{
    const CProgramInfo* program = session_.Tree().ProgramOf(node_);
    // Reported missing only when the program and the paths both exist and the background's file
    // cannot be found.
    const bool missing = program && session_.Paths()
        && BackgroundSettings::BackgroundFileMissing(*program, *session_.Paths());
    missing_->setVisible(missing);
    if (missing) {
        Message message = MessageOf(BackgroundSettings::kBackgroundFileMissingKey);
        // The program's file path is put in the message's prefix so the text names the file.
        message.prefix = program->FilePath;
        missing_->setText(session_.Tree().Environment().MessageText(message));
    }
}

void ProgramEditor::ShowStates()
{
    // The play time and schedule are enabled according to the current play mode.
    const ProgramFieldStates states = ProgramFieldStatesFor(playMode_->currentIndex());
    secondsLabel_->setEnabled(states.playSeconds);
    seconds_->setEnabled(states.playSeconds);
    scheduleGroup_->setEnabled(states.schedule);
    // showBorder_ itself stays enabled so the border can be switched back on.
    for (QWidget* widget : { static_cast<QWidget*>(pattern_), static_cast<QWidget*>(morePatterns_),
             static_cast<QWidget*>(heightValue_), static_cast<QWidget*>(steps_),
             static_cast<QWidget*>(speed_), static_cast<QWidget*>(movement_) }) {
        widget->setEnabled(showBorder_->isChecked());
    }
}

void ProgramEditor::Change(const QString& name, const std::function<void(CProgramInfo&)>& change)
{
    if (Loading()) {
        return;
    }
    ProjectTree& tree = session_.Tree();
    // Copied so the lambda below works on a local value.
    const NodeId node = node_;
    // ChangeNode runs the lambda, and its result says whether the program really changed.
    const bool changed = session_.ChangeNode(node, name, [&] {
        CProgramInfo* program = tree.ProgramOf(node);
        if (!program) {
            return false;
        }
        // A copy of the program before the change, compared field by field below.
        const CProgramInfo before = *program;
        change(*program);
        // The border's band reshapes the program's areas and their items.
        if (program->Show != before.Show || program->Border != before.Border) {
            tree.ApplyProgramBorder(node);
            for (NodeId area : tree.Children(node)) {
                for (const auto& item : tree.AreaOf(area)->Items()) {
                    item->Draw();
                }
            }
        }
        // True only if one of these fields or the background differs. An edit that leaves all of
        // them equal returns false.
        return program->Type != before.Type || program->playSeconds != before.playSeconds
            || program->startDate != before.startDate || program->endDate != before.endDate
            || program->startTime != before.startTime || program->endTime != before.endTime
            || program->weekdays != before.weekdays || program->Show != before.Show
            || program->Border != before.Border || program->Steps != before.Steps
            || program->Speed != before.Speed || program->Style != before.Style
            || !SameBackground(*program, before);
    });
    // Changed is reported only when ChangeNode returns true.
    if (changed) {
        session_.Changed(node);
    }
}

} // namespace kavet::app
