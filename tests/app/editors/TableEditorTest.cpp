/*
 * Exercises the table item editor and its table window through a Shell fixture. TableShell adds a
 * program and a table area, then takes the TableEditor that the pane shows. Most tests click the
 * edit button, which creates a .tab file under Project/ and opens a TableWindow. They then drive
 * the window's widgets and check the resulting CTable. The project item is compared with the
 * window's table by rendering both and comparing RGB32 pixels. Other tests cover undo back to the
 * original project, the order of the effect list, colour controls that depend on the screen,
 * spreadsheet import on a worker thread, and failures reported to shell.sink when the table file
 * is missing or cannot be created.
 */
#include "app/editors/TableEditor.h"

#include "../../render_table/ZipWriter.h"
#include "EditorTestSupport.h"
#include "app/editors/TableWindow.h"
#include "config/LanguageKeys.h"
#include "model/CAreaInfo.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/ScanMode.h"
#include "render/table/CTableInfo.h"
#include "render/table/TableFile.h"
#include "render/table/TableRenderer.h"

#include <QSignalSpy>

namespace kavet::app::test {
namespace {

// Returns the first item of the selected node's area as a CTableInfo. It returns null when there
// is no area, the area has no items, or the first item is another kind. Tests rely on null to show
// that the item was undone or never added.
CTableInfo* CurrentTable(Shell& shell)
{
    const CAreaInfo* area = shell.tree->AreaOf(shell.tree->Selected());
    return area && area->ItemCount() > 0 ? dynamic_cast<CTableInfo*>(area->Item(0)) : nullptr;
}

QImage Pixels(const QImage& image)
{
    // Both sides are converted to one format, so images stored in different formats compare by
    // their colours alone.
    return image.convertToFormat(QImage::Format_RGB32);
}

// The item shows exactly the drawing of `table`.
bool ShowsTable(const CTableInfo& item, const CTable& table)
{
    // Renders `table` afresh with RenderTable, so the check fails if the item's picture is stale
    // after an edit.
    return Pixels(item.picture.Image()) == Pixels(RenderTable(table));
}

// A shell with a program and a table area selected, its editor showing.
struct TableShell {
    // The program is added before the table area. Showing returns the editor the pane now shows,
    // and every test asserts it is not null before using it.
    TableShell(int lcid = 2057)
        : shell(lcid)
    {
        shell.window->Editor().Add(kKindProgram);
        area = shell.window->Editor().Add(kKindTable);
        editor = Showing<TableEditor>(shell);
    }

    Shell shell;
    // The node of the added table area, used by the missing-file test to add a second item to it
    // directly.
    NodeId area = 0;
    TableEditor* editor = nullptr;
};

using TableCase = FieldCase<TableEditor, CTableInfo>;

// Each case acts on the editor and then checks the item. Several list indexes store the index plus
// one: effect index 0 stores 1 and speed index 14 stores 15. Zoom mode index 3 stores 3, and hold
// time stores the spin box value as it is.
TEST(TableEditorTest, CreatesATableChangesEveryGroupAndUndoesToTheOriginal)
{
    TableShell t;
    ASSERT_NE(t.editor, nullptr);
    Shell& shell = t.shell;
    const std::vector<TableCase> cases {
        { "edit table: a new file and the item",
            [](TableEditor& e) {
                e.EditButton()->click();
                ASSERT_NE(e.Window(), nullptr);
                e.Window()->close();
            },
            [&](const CTableInfo& c) {
                return c.content.startsWith(QStringLiteral("Project/"))
                    && c.content.endsWith(QStringLiteral(".tab"))
                    && QFileInfo(shell.File(c.content)).size() > 0 && ShowsTable(c, CTable());
            } },
        { "zoom mode", [](TableEditor& e) { e.ZoomMode()->setCurrentIndex(3); },
            [](const CTableInfo& c) { return c.zoomMode == 3 && c.frameCount == 1; } },
        { "effect", [](TableEditor& e) { e.Effect()->setCurrentIndex(0); },
            [](const CTableInfo& c) { return c.effect == 1; } },
        { "speed", [](TableEditor& e) { e.Speed()->setCurrentIndex(14); },
            [](const CTableInfo& c) { return c.speed == 15; } },
        { "hold time", [](TableEditor& e) { e.HoldTime()->setValue(9); },
            [](const CTableInfo& c) { return c.holdTime == 9; } },
    };
    // The saved-text check expects exactly one table style line of the form
    // "Project/<digits>.tab|3|1|15|9". Its fields are separated by '|' in the order content, zoom
    // mode, effect, speed and hold time, matching the values the cases set.
    ChangeEveryGroupAndUndo<TableEditor, CTableInfo>(
        shell, [&] { return CurrentTable(shell); }, cases,
        [](const QString& saved) {
            // Content, zoom mode, effect, speed, hold time.
            const QStringList styles = SavedStyles(saved, kKindTable);
            EXPECT_EQ(
                styles.filter(QRegularExpression(QStringLiteral("^Project/\\d+\\.tab\\|3\\|1\\|15\\|9$")))
                    .size(),
                1)
                << styles.join(QLatin1Char('\n')).toStdString();
        });
    // The first case created the item, so undoing every step back to the original leaves no table
    // item in the selected area.
    EXPECT_EQ(CurrentTable(shell), nullptr);
    // No message was shown to the user at any point during the edits and undos.
    EXPECT_TRUE(shell.sink.shown.empty());
}

TEST(TableEditorTest, TheEffectListShowsCodes37And38TheOtherWayRound)
{
    TableShell t;
    ASSERT_NE(t.editor, nullptr);
    // The language section supplies one name per effect code. The combo box must list exactly as
    // many entries as there are names.
    const auto names = t.shell.texts.SectionList(
        { LanguageSections::kMyBottomView, QStringLiteral("Common") }, QStringLiteral("DisplayMode"));
    ASSERT_TRUE(names.has_value());
    QComboBox* list = t.editor->Effect();
    ASSERT_EQ(list->count(), names->items.size());
    for (int i = 0; i < list->count(); ++i) {
        // Codes run one above the index, as effect index 0 storing 1 shows. Indexes 36 and 37 are
        // therefore codes 37 and 38: index 36 shows name 37, index 37 shows name 36, and every
        // other index shows its own name.
        const int shown = i == 36 ? 37 : i == 37 ? 36 : i;
        EXPECT_EQ(list->itemText(i), names->items.at(shown)) << i;
    }
}

// One command of the table editor and what it leaves in the table.
struct Command {
    const char* name;
    CellRange selection;
    std::function<void(TableWindow&)> act;
    std::function<bool(const CTable&)> holds;
};

TEST(TableWindowTest, EveryCommandChangesTheTableAndRedrawsTheItem)
{
    TableShell t;
    ASSERT_NE(t.editor, nullptr);
    Shell& shell = t.shell;
    // Three colours, so that green is offered.
    shell.tree->CurrentScreen()->Colors = 2;
    t.editor->EditButton()->click();
    // The window stays open when the pane shows a new editor for the new item.
    TableWindow* window = t.editor->Window();
    ASSERT_NE(window, nullptr);
    const QString content = CurrentTable(shell)->content;
    // Turns a TableWindow member that returns a button into an action that clicks that button, for
    // the font style toggles.
    const auto click = [](auto button) { return [button](TableWindow& w) { (w.*button)()->click(); }; };
    // A face other than the one new cells get.
    const QString face = QFont(CTable::NewCellFont().face).family() == QStringLiteral("DejaVu Serif")
        ? QStringLiteral("DejaVu Sans")
        : QStringLiteral("DejaVu Serif");
    // A cell without its own font reads as a default GridCellFont, so the checks on style fields
    // compare against defaults until a command sets them.
    const auto font
        = [](const CTable& table, int r, int c) { return table.Cell(r, c).font.value_or(GridCellFont {}); };
    // The commands run in order, and each one works on the table the previous commands left. "New
    // table 3 x 4" gives RowCount 4 and ColumnCount 5, and cells are addressed from 1, so grid
    // item (0,0) is cell (1,1). Inserting a row inside the merge {1,1,2,2} gives 5 rows and the
    // merge {1,1,3,2}. Adding two columns at the end takes 5 columns to 7, with the new column at
    // index 6 being 80 wide. Deleting one column leaves 6.
    const std::vector<Command> commands {
        { "new table 3 x 4", { 1, 1, 1, 1 },
            [](TableWindow& w) {
                w.NewRows()->setValue(3);
                w.NewColumns()->setValue(4);
                w.NewButton()->click();
            },
            [](const CTable& table) { return table.RowCount() == 4 && table.ColumnCount() == 5; } },
        { "cell text", { 1, 1, 1, 1 },
            [](TableWindow& w) { w.Grid()->item(0, 0)->setText(QStringLiteral("Menu")); },
            [](const CTable& table) { return table.Cell(1, 1).text == QStringLiteral("Menu"); } },
        { "merge", { 1, 1, 2, 2 }, [](TableWindow& w) { w.MergeButton()->click(); },
            [](const CTable& table) {
                return table.MergedRanges() == std::vector<CellRange> { { 1, 1, 2, 2 } };
            } },
        { "insert a row inside the merge", { 2, 3, 2, 3 },
            [](TableWindow& w) {
                w.LineKind()->setCurrentIndex(0);
                w.InsertCount()->setValue(1);
                w.InsertPosition()->setCurrentIndex(0);
                w.InsertButton()->click();
            },
            [](const CTable& table) {
                return table.RowCount() == 5
                    && table.MergedRanges() == std::vector<CellRange> { { 1, 1, 3, 2 } };
            } },
        { "two columns at the end", { 1, 1, 1, 1 },
            [](TableWindow& w) {
                w.LineKind()->setCurrentIndex(1);
                w.InsertCount()->setValue(2);
                w.InsertPosition()->setCurrentIndex(1);
                w.InsertButton()->click();
            },
            [](const CTable& table) { return table.ColumnCount() == 7 && table.columnWidths[6] == 80; } },
        { "delete a column", { 2, 4, 2, 4 },
            [](TableWindow& w) {
                w.LineKind()->setCurrentIndex(1);
                w.DeleteButton()->click();
            },
            [](const CTable& table) { return table.ColumnCount() == 6; } },
        { "split", { 1, 1, 1, 1 }, [](TableWindow& w) { w.SplitButton()->click(); },
            [](const CTable& table) { return table.MergedRanges().empty(); } },
        { "row height", { 2, 1, 2, 1 }, [](TableWindow& w) { w.RowHeight()->setValue(40); },
            [](const CTable& table) { return table.rowHeights[2] == 40; } },
        { "column width", { 1, 2, 1, 2 }, [](TableWindow& w) { w.ColumnWidth()->setValue(50); },
            [](const CTable& table) { return table.columnWidths[2] == 50; } },
        { "face", { 1, 1, 1, 2 }, [&](TableWindow& w) { w.Face()->setCurrentFont(QFont(face)); },
            [&](const CTable& table) { return font(table, 1, 2).face == face; } },
        { "size list position 7: 12 pixels", { 1, 1, 1, 1 },
            [](TableWindow& w) { w.FontSize()->setCurrentIndex(7); },
            [&](const CTable& table) { return font(table, 1, 1).height == 12; } },
        { "colour", { 1, 1, 1, 1 }, [](TableWindow& w) { w.Colors()->setCurrentIndex(1); },
            [](const CTable& table) { return table.Cell(1, 1).textColor == 0x00FF00; } },
        { "bold", { 1, 1, 1, 1 }, click(&TableWindow::Bold),
            [&](const CTable& table) { return font(table, 1, 1).weight == 700; } },
        { "italic", { 1, 1, 1, 1 }, click(&TableWindow::Italic),
            [&](const CTable& table) { return font(table, 1, 1).italic == 1; } },
        { "underline", { 1, 1, 1, 1 }, click(&TableWindow::Underline),
            [&](const CTable& table) { return font(table, 1, 1).underline == 1; } },
        { "strikeout", { 1, 1, 1, 1 }, click(&TableWindow::Strikeout),
            [&](const CTable& table) { return font(table, 1, 1).strikeout == 1; } },
        { "centre", { 1, 1, 1, 1 }, [](TableWindow& w) { w.Align(1)->click(); },
            [](const CTable& table) { return table.Cell(1, 1).format == 0x2011; } },
        { "bottom", { 1, 1, 1, 1 }, [](TableWindow& w) { w.Align(5)->click(); },
            [](const CTable& table) { return table.Cell(1, 1).format == 0x2019; } },
    };
    // Each command gets a fresh selection and a snapshot of the table taken before it acts.
    for (const Command& c : commands) {
        window->SelectCells(c.selection);
        const CTable before = window->Table();
        c.act(*window);
        EXPECT_TRUE(c.holds(window->Table())) << c.name;
        // Guards against a `holds` check that was already true before the command ran. A change in
        // row heights, column widths or saved table text each counts as a change.
        EXPECT_FALSE(window->Table().rowHeights == before.rowHeights
            && window->Table().columnWidths == before.columnWidths
            && SaveTable(window->Table()) == SaveTable(before))
            << c.name << ": nothing changed";
        // The item shows the table as it is now.
        ASSERT_NE(CurrentTable(shell), nullptr);
        // The item must be redrawn after every single command, not only when the window closes.
        EXPECT_TRUE(ShowsTable(*CurrentTable(shell), window->Table())) << c.name;
    }
    // When the environment variable names a folder, screenshots of the window and the item are
    // saved there for inspection.
    if (const QString folder = qEnvironmentVariable("KAVET_EDITOR_SHOTS"); !folder.isEmpty()) {
        window->grab().save(QDir(folder).filePath(QStringLiteral("table-window-edited.png")));
        CurrentTable(shell)->picture.Image().save(QDir(folder).filePath(QStringLiteral("table-item.png")));
    }
    // Both the table and the item's picture are captured before closing, so the reloaded file can
    // be compared with the state at close.
    const CTable edited = window->Table();
    const QImage drawn = Pixels(CurrentTable(shell)->picture.Image());
    window->close();
    // Lets the events posted by close run before the file is read back.
    QCoreApplication::processEvents();

    // Closing wrote the file; a loaded item draws it pixel for pixel alike.
    CTable saved;
    // LoadTable fills `saved` from the file the item names. Equal SaveTable output shows the file
    // holds the edited table.
    ASSERT_TRUE(LoadTable(shell.File(content), saved));
    EXPECT_EQ(SaveTable(saved), SaveTable(edited));
    // A fresh item given the shell's paths and the same content path. AfterLoad reads and renders
    // the file, and an empty unreadableMedia shows the file was found.
    CTableInfo reloaded;
    reloaded.paths = *shell.paths;
    reloaded.content = content;
    ASSERT_TRUE(reloaded.AfterLoad());
    EXPECT_TRUE(reloaded.unreadableMedia.isEmpty());
    EXPECT_EQ(Pixels(reloaded.picture.Image()), drawn);
    EXPECT_TRUE(shell.sink.shown.empty());
}

// Each case uses a new shell with the screen's Colors and ScanMode set before the window opens.
// Colors 0, 1 and 2 list 1, 3 and 7 colours, while grey-level scanning shows a colour picker
// instead of a list.
TEST(TableWindowTest, ColoursFollowTheScreen)
{
    struct Case {
        int colors;
        int scanMode;
        int listed; // -1: a colour picker
    };
    for (const Case& c :
        { Case { 0, 1, 1 }, Case { 1, 1, 3 }, Case { 2, 1, 7 }, Case { 2, scanmode::kGreyLevel, -1 } }) {
        TableShell t;
        ASSERT_NE(t.editor, nullptr);
        t.shell.tree->CurrentScreen()->Colors = static_cast<uint8_t>(c.colors);
        t.shell.tree->CurrentScreen()->ScanMode = static_cast<uint8_t>(c.scanMode);
        t.editor->EditButton()->click();
        TableWindow* window = t.editor->Window();
        ASSERT_NE(window, nullptr);
        // The picker is visible only when `listed` is negative and the list only when it is
        // positive. The picker case expects the list to hold 0 entries.
        EXPECT_EQ(window->ColorPicker()->isVisibleTo(window), c.listed < 0) << c.colors << "/" << c.scanMode;
        EXPECT_EQ(window->Colors()->isVisibleTo(window), c.listed > 0);
        EXPECT_EQ(window->Colors()->count(), std::max(c.listed, 0));
        // A picked colour is kept as it is, red in the low byte.
        window->PickColor(0x345678);
        EXPECT_EQ(window->Table().Cell(1, 1).textColor, 0x345678);
        window->close();
    }
}

// A workbook whose cells show a date, a percentage, a currency and a
// fixed number of decimals.
QByteArray FormattedWorkbook()
{
    // A minimal xlsx package: the workbook names one sheet "S" through the relationship rId1,
    // which the rels part points at worksheets/sheet1.xml.
    const QByteArray workbook
        = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels
        = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";
    // A cell's `s` attribute indexes cellXfs: index 1 is numFmtId 2 (two decimals), 2 is 14
    // (date), 3 is the custom currency format 170, and 4 is 10 (percentage with two decimals).
    const QByteArray styles
        = R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="170" formatCode="&quot;$&quot;#,##0.00"/></numFmts><cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="2"/><xf numFmtId="14"/><xf numFmtId="170"/><xf numFmtId="10"/></cellXfs></styleSheet>)";
    // Row 1 holds inline strings. A2 is the serial 45366 as a date, expected as "2024/3/15". B2 is
    // 1234.5 in currency, "$1,234.50". A3 is 0.125 as a percentage, "12.50%". B3 is 3.14159 with
    // two decimals, "3.14".
    const QByteArray sheet
        = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>Item</t></is></c><c r="B1" t="inlineStr"><is><t>Price</t></is></c></row>
<row r="2"><c r="A2" s="2"><v>45366</v></c><c r="B2" s="3"><v>1234.5</v></c></row>
<row r="3"><c r="A3" s="4"><v>0.125</v></c><c r="B3" s="1"><v>3.14159</v></c></row>
</sheetData></worksheet>)";
    // The content types part is a bare stub; the import is expected to succeed with it.
    return MakeZip({ { QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>") },
        { QStringLiteral("xl/workbook.xml"), workbook },
        { QStringLiteral("xl/_rels/workbook.xml.rels"), rels }, { QStringLiteral("xl/styles.xml"), styles },
        { QStringLiteral("xl/worksheets/sheet1.xml"), sheet } });
}

TEST(TableWindowTest, ImportsASpreadsheetWithItsNumberFormatsAndReportsABadOne)
{
    TableShell t;
    ASSERT_NE(t.editor, nullptr);
    Shell& shell = t.shell;
    t.editor->EditButton()->click();
    // The window stays open when the pane shows a new editor for the new item.
    TableWindow* window = t.editor->Window();
    ASSERT_NE(window, nullptr);
    const QString workbook = shell.File(QStringLiteral("prices.xlsx"));
    const QString broken = shell.File(QStringLiteral("broken.xlsx"));
    // Writes the valid workbook and a file of plain text with an .xlsx name into the shell's
    // folder.
    for (const auto& [path, bytes] :
        { std::pair { workbook, FormattedWorkbook() }, std::pair { broken, QByteArray("not a workbook") } }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // OpenFile reports through its callback. The lambda waits up to 5000 ms for the report and
    // returns false if none came.
    const auto open = [&](const QString& path) {
        std::optional<bool> read;
        window->OpenFile(path, [&](bool ok) { read = ok; });
        // The file is read on a worker thread; the window waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 5000));
        return read.value_or(false);
    };
    ASSERT_TRUE(open(workbook));
    const CTable& table = window->Table();
    // Three sheet rows and two columns become 4 rows and 3 columns, the same extra row and column
    // that the new table command showed.
    ASSERT_EQ(table.RowCount(), 4);
    ASSERT_EQ(table.ColumnCount(), 3);
    const QStringList expected { QStringLiteral("Item"), QStringLiteral("Price"), QStringLiteral("2024/3/15"),
        QStringLiteral("$1,234.50"), QStringLiteral("12.50%"), QStringLiteral("3.14") };
    QStringList texts;
    // Reads cells (1..3, 1..2) row by row, the order in which `expected` lists them.
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 2; ++c) {
            texts << table.Cell(r, c).text;
        }
    }
    EXPECT_EQ(texts, expected);
    // Grid item (1,1) is table cell (2,2), B2, so the grid shows the formatted currency text as
    // well.
    EXPECT_EQ(window->Grid()->item(1, 1)->text(), QStringLiteral("$1,234.50"));
    EXPECT_TRUE(ShowsTable(*CurrentTable(shell), table));

    // A snapshot taken to show that a failed import leaves the table untouched.
    const CTable before = window->Table();
    EXPECT_FALSE(open(broken));
    EXPECT_EQ(SaveTable(window->Table()), SaveTable(before)) << "a failed import changes nothing";
    EXPECT_TRUE(shell.sink.Keys().contains(QStringLiteral("TheSpreadsheetCannotBeImported")));
    window->close();
}

TEST(TableEditorTest, AMissingTableFileIsShownAndKeptInTheProject)
{
    TableShell t;
    Shell& shell = t.shell;
    ProjectTree& tree = *shell.tree;
    // The item is added to the area directly, so no table file is created for it.
    auto* item = dynamic_cast<CTableInfo*>(tree.AddItem(t.area, kKindTable));
    ASSERT_NE(item, nullptr);
    const QString gone = QStringLiteral("Project/gone.tab");
    item->content = gone;
    // AfterLoad cannot find the file and records its path in unreadableMedia.
    item->AfterLoad();
    ASSERT_EQ(item->unreadableMedia, gone);
    // The editor shown for the item displays the missing file's path both in its notice and in the
    // path field.
    auto* editor = Showing<TableEditor>(shell);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->MissingFile()->isHidden());
    EXPECT_TRUE(editor->MissingFile()->text().contains(gone));
    EXPECT_EQ(editor->PathField()->text(), gone);
    if (const QString folder = qEnvironmentVariable("KAVET_EDITOR_SHOTS"); !folder.isEmpty()) {
        editor->resize(1100, 240);
        editor->grab().save(QDir(folder).filePath(QStringLiteral("table-missing-file.png")));
    }

    // The editor opens on an empty table, but closing does not write over
    // the file the project names.
    editor->EditButton()->click();
    ASSERT_NE(editor->Window(), nullptr);
    editor->Window()->close();
    // Closing reports the unreadable media, creates no file at the missing path, and the project
    // text still names that path once.
    EXPECT_TRUE(shell.sink.Keys().contains(QString::fromLatin1(keys::kMediaFileUnreadable)));
    EXPECT_FALSE(QFileInfo::exists(shell.File(gone)));
    EXPECT_EQ(SavedStyles(ProjectText(tree), kKindTable).filter(gone).size(), 1);
}

TEST(TableEditorTest, ATableFileThatCannotBeMadeIsReportedAndNoItemIsAdded)
{
    TableShell t;
    ASSERT_NE(t.editor, nullptr);
    Shell& shell = t.shell;
    // A file where the media folder should be.
    ASSERT_TRUE(QDir(shell.File(QStringLiteral("Project"))).removeRecursively());
    QFile blocker(shell.File(QStringLiteral("Project")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The size of the editor's stack before the click. It must be unchanged afterwards, showing
    // that the failed creation left no step.
    const int steps = shell.window->Editor().Stack().count();
    t.editor->EditButton()->click();
    // No window opens, kCannotWriteFile is reported, and no table item is added.
    EXPECT_EQ(t.editor->Window(), nullptr);
    EXPECT_TRUE(shell.sink.Keys().contains(QString::fromLatin1(keys::kCannotWriteFile)))
        << shell.sink.Keys().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(CurrentTable(shell), nullptr);
    EXPECT_EQ(shell.window->Editor().Stack().count(), steps);
}

} // namespace
} // namespace kavet::app::test
