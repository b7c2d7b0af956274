/*
 * Tests the date, timing and lunar editors against the model items they edit. Each editor test
 * adds a program and a fresh area of one kind, then drives every group of the shown editor through
 * ChangeEveryGroupAndUndo. It matches the item's saved style line with a regular expression whose
 * fields carry the values of all the changes at once. Two more tests cover the colour and pattern
 * choice helpers and the timing editor's 999-day cap, which is reported through the shell's sink.
 */
#include "EditorTestSupport.h"
#include "app/editors/DateEditor.h"
#include "app/editors/EditorRules.h"
#include "app/editors/LunarEditor.h"
#include "app/editors/TimingEditor.h"
#include "model/CScreenInfo.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "model/ScanMode.h"
#include "render/datetime/CDateInfo.h"
#include "render/datetime/CTimingInfo.h"
#include "render/datetime/TimingValue.h"
#include "render/lunar/CLunarInfo.h"

namespace kavet::app::test {
namespace {

template<typename Item> Item* AreaItem(Shell& shell)
{
    const CAreaInfo* area = shell.tree->AreaOf(shell.tree->Selected());
    // Null when nothing is selected, when the area has no items, or when its first item is of
    // another type.
    return area && area->ItemCount() > 0 ? dynamic_cast<Item*>(area->Item(0)) : nullptr;
}

// A program with a fresh area of `kind` selected, on a screen of three
// colours (so that each colour list has a choice beyond red).
void AddArea(Shell& shell, int kind)
{
    shell.tree->CurrentScreen()->Colors = 2;
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kind);
}

using DateCase = FieldCase<DateEditor, CDateInfo>;

TEST(DateEditorTest, ChangesEveryGroupAndUndoesToTheOriginal)
{
    Shell shell;
    AddArea(shell, kKindDate);
    ASSERT_NE(Showing<DateEditor>(shell), nullptr);
    ASSERT_NE(AreaItem<CDateInfo>(shell), nullptr);
    // Clicks toggle, so starting from a fresh item the shown flags end at 1 for the date and
    // weekday and at 0 for the time.
    const std::vector<DateCase> cases {
        { "one line per part", [](DateEditor& e) { e.MultiLine()->click(); },
            [](const CDateInfo& d) { return d.settings.multiLine == 1; } },
        { "font height", [](DateEditor& e) { e.Font()->FontHeight()->setValue(20); },
            [](const CDateInfo& d) { return d.font.height == 20; } },
        { "bold", [](DateEditor& e) { e.Font()->Bold()->click(); },
            [](const CDateInfo& d) { return d.font.weight == 700; } },
        { "date shown", [](DateEditor& e) { e.Shown(DateEditor::kDate)->click(); },
            [](const CDateInfo& d) { return d.settings.showDate == 1; } },
        { "date pattern", [](DateEditor& e) { e.Pattern(DateEditor::kDate)->setCurrentIndex(0); },
            [](const CDateInfo& d) { return d.settings.dateFormat == QStringLiteral("YYYY年MM月DD日"); } },
        { "date colour", [](DateEditor& e) { e.Color(DateEditor::kDate)->Colors()->setCurrentIndex(2); },
            [](const CDateInfo& d) { return d.settings.dateColor == 2; } },
        { "weekday shown", [](DateEditor& e) { e.Shown(DateEditor::kWeek)->click(); },
            [](const CDateInfo& d) { return d.settings.showWeek == 1; } },
        { "weekday names", [](DateEditor& e) { e.Pattern(DateEditor::kWeek)->setCurrentIndex(1); },
            [](const CDateInfo& d) { return d.settings.weekFormat == QStringLiteral("Mon"); } },
        { "time pattern", [](DateEditor& e) { e.Pattern(DateEditor::kTime)->setCurrentIndex(3); },
            [](const CDateInfo& d) { return d.settings.timeFormat == QStringLiteral("HH:mm:ss"); } },
        { "time colour", [](DateEditor& e) { e.Color(DateEditor::kTime)->Colors()->setCurrentIndex(1); },
            [](const CDateInfo& d) { return d.settings.timeColor == 1; } },
        { "time hidden", [](DateEditor& e) { e.Shown(DateEditor::kTime)->click(); },
            [](const CDateInfo& d) { return d.settings.showTime == 0; } },
    };
    ChangeEveryGroupAndUndo<DateEditor, CDateInfo>(
        shell, [&] { return AreaItem<CDateInfo>(shell); }, cases,
        [](const QString& saved) {
            // Lines, height, face, bold, italic, underline, then each part's
            // shown flag, pattern and colour.
            const QRegularExpression style(QStringLiteral(
                "^1\\|20\\|[^|]+\\|1\\|0\\|0\\|1\\|YYYY年MM月DD日\\|2\\|1\\|Mon\\|0\\|0\\|HH:mm:ss\\|1$"));
            // Exactly one saved date style must match, namely the line for this area with every
            // change applied.
            EXPECT_EQ(SavedStyles(saved, kKindDate).filter(style).size(), 1)
                << SavedStyles(saved, kKindDate).join(QLatin1Char('\n')).toStdString();
        });
}

TEST(DateEditorTest, PartColoursOfferNoRandomColourAndUnknownPatternsStayShown)
{
    const ModelEnvironment environment;
    CScreenInfo screen(environment);
    struct Case {
        int scanMode;
        size_t count;
        bool picker;
    };
    // Scan mode 1 and sub-pixel each give seven fixed colours and no picker, while grey level
    // gives no list but a picker. None of them offers a random colour.
    for (const Case& c : { Case { 1, 7, false }, Case { scanmode::kSubPixel, 7, false },
             Case { scanmode::kGreyLevel, 0, true } }) {
        screen.Colors = 2;
        screen.ScanMode = static_cast<uint8_t>(c.scanMode);
        const TextColorChoices choices = PartColorChoicesFor(screen);
        EXPECT_EQ(choices.colors.size(), c.count) << c.scanMode;
        EXPECT_FALSE(choices.randomIndex) << c.scanMode;
        EXPECT_EQ(choices.picker, c.picker) << c.scanMode;
    }
    QComboBox combo;
    // A stored pattern that is not in the list is added as an extra entry and selected.
    ShowPattern(combo, { QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss") }, QStringLiteral("HH.mm"));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("HH.mm"));
    // A listed pattern is selected in place, and the list is rebuilt, dropping the earlier extra
    // entry.
    ShowPattern(combo, { QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss") }, QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), 1);
}

using TimingCase = FieldCase<TimingEditor, CTimingInfo>;

TEST(TimingEditorTest, ChangesEveryGroupAndUndoesToTheOriginal)
{
    Shell shell;
    AddArea(shell, kKindTiming);
    ASSERT_NE(Showing<TimingEditor>(shell), nullptr);
    ASSERT_NE(AreaItem<CTimingInfo>(shell), nullptr);
    // Ten days from today keeps the target in the future and inside the 999-day limit, so no
    // message is raised.
    const QDateTime target(QDate::currentDate().addDays(10), QTime(12, 30, 5));
    const std::vector<TimingCase> cases {
        { "two lines", [](TimingEditor& e) { e.TwoLines()->click(); },
            [](const CTimingInfo& t) { return t.settings.twoLines == 1; } },
        { "title centred", [](TimingEditor& e) { e.TitleAlign(timing::kAlignCentre)->click(); },
            [](const CTimingInfo& t) { return t.settings.titleAlign == timing::kAlignCentre; } },
        { "font height", [](TimingEditor& e) { e.Font()->FontHeight()->setValue(14); },
            [](const CTimingInfo& t) { return t.font.height == 14; } },
        { "title typed, one step",
            [](TimingEditor& e) {
                // Select-all and then typing replaces the old title; the case expects the whole
                // typed string to count as one change.
                e.Title()->selectAll();
                QTest::keyClicks(e.Title(), QStringLiteral("Opening in"));
            },
            [](const CTimingInfo& t) { return t.settings.title == QStringLiteral("Opening in"); } },
        { "title colour", [](TimingEditor& e) { e.TitleColor()->Colors()->setCurrentIndex(1); },
            [](const CTimingInfo& t) { return t.settings.titleColor == 1; } },
        { "target", [&](TimingEditor& e) { e.Target()->setDateTime(target); },
            [&](const CTimingInfo& t) { return t.settings.target == target.toSecsSinceEpoch(); } },
        { "hours shown", [](TimingEditor& e) { e.Shown(TimingEditor::kHours)->click(); },
            [](const CTimingInfo& t) { return t.settings.showHours == 1; } },
        { "seconds shown", [](TimingEditor& e) { e.Shown(TimingEditor::kSeconds)->click(); },
            [](const CTimingInfo& t) { return t.settings.showSeconds == 1; } },
        { "hour unit typed, one step",
            [](TimingEditor& e) {
                e.UnitText(TimingEditor::kHours)->selectAll();
                QTest::keyClicks(e.UnitText(TimingEditor::kHours), QStringLiteral("h "));
            },
            [](const CTimingInfo& t) { return t.settings.hourUnit == QStringLiteral("h "); } },
        { "value colour", [](TimingEditor& e) { e.ValueColor()->Colors()->setCurrentIndex(2); },
            [](const CTimingInfo& t) { return t.settings.valueColor == 2; } },
        { "units hidden", [](TimingEditor& e) { e.HideUnits()->click(); },
            [](const CTimingInfo& t) { return t.settings.showUnits == 0; } },
    };
    ChangeEveryGroupAndUndo<TimingEditor, CTimingInfo>(
        shell, [&] { return AreaItem<CTimingInfo>(shell); }, cases,
        [&](const QString& saved) {
            // Target, value colour, title, title colour, face, height, bold,
            // italic, underline, alignment, units, four units, two lines.
            const QRegularExpression style(
                QStringLiteral("^%1\\|2\\|Opening in\\|1\\|[^|]+\\|14\\|0\\|0\\|0\\|1\\|0\\|"
                               "1\\|天\\|1\\|h \\|0\\|分\\|1\\|秒\\|1$")
                    .arg(target.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
            // The target is written as date and time text, which is why the pattern is built from
            // target rather than written out in full.
            EXPECT_EQ(SavedStyles(saved, kKindTiming).filter(style).size(), 1)
                << SavedStyles(saved, kKindTiming).join(QLatin1Char('\n')).toStdString();
        });
    // None of the changes, the target included, raised a message.
    EXPECT_TRUE(shell.sink.shown.empty());
}

TEST(TimingEditorTest, ATargetTooFarAwayIsReportedAndHeldAt999Days)
{
    Shell shell;
    AddArea(shell, kKindTiming);
    auto* editor = Showing<TimingEditor>(shell);
    ASSERT_NE(editor, nullptr);
    // Taken before the change, so the stored target can be bracketed between 999 days after this
    // moment and 999 days after the time read afterwards.
    const int64_t before = QDateTime::currentSecsSinceEpoch();
    // 1200 days is over the limit: the key kTimeIntervalOver999 is reported, and the target is
    // held at 999 days from now.
    editor->Target()->setDateTime(QDateTime::currentDateTime().addDays(1200));
    EXPECT_EQ(shell.sink.Keys(), QStringList { QString::fromLatin1(timing::kTimeIntervalOver999) });
    const int64_t target = AreaItem<CTimingInfo>(shell)->settings.target;
    EXPECT_GE(target, before + 999 * timing::kSecondsPerDay);
    EXPECT_LE(target, QDateTime::currentSecsSinceEpoch() + 999 * timing::kSecondsPerDay);
}

using LunarCase = FieldCase<LunarEditor, CLunarInfo>;

TEST(LunarEditorTest, ChangesEveryGroupAndUndoesToTheOriginal)
{
    Shell shell;
    AddArea(shell, kKindLunar);
    ASSERT_NE(Showing<LunarEditor>(shell), nullptr);
    ASSERT_NE(AreaItem<CLunarInfo>(shell), nullptr);
    const std::vector<LunarCase> cases {
        { "font height", [](LunarEditor& e) { e.Font()->FontHeight()->setValue(12); },
            [](const CLunarInfo& l) { return l.font.height == 12; } },
        { "italic", [](LunarEditor& e) { e.Font()->Italic()->click(); },
            [](const CLunarInfo& l) { return l.font.italic == 1; } },
        { "underline", [](LunarEditor& e) { e.Font()->Underline()->click(); },
            [](const CLunarInfo& l) { return l.font.underline == 1; } },
        { "colour", [](LunarEditor& e) { e.Color()->Colors()->setCurrentIndex(1); },
            [](const CLunarInfo& l) { return l.color == 1; } },
    };
    // Bold stays 0 in the expected line because no case touches it.
    ChangeEveryGroupAndUndo<LunarEditor, CLunarInfo>(
        shell, [&] { return AreaItem<CLunarInfo>(shell); }, cases,
        [](const QString& saved) {
            // Colour, face, height, bold, italic, underline.
            const QRegularExpression style(QStringLiteral("^1\\|[^|]+\\|12\\|0\\|1\\|1$"));
            EXPECT_EQ(SavedStyles(saved, kKindLunar).filter(style).size(), 1)
                << SavedStyles(saved, kKindLunar).join(QLatin1Char('\n')).toStdString();
        });
}

} // namespace
} // namespace kavet::app::test
