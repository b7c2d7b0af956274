/*
 * Opens a top-level window that edits a copy of one table item's CTable. A QTableWidget mirrors
 * table_, with the table's 1-based rows and columns mapped to the grid's 0-based ones. Every
 * toolbar command goes through Run, which applies a TableCommands function to table_ and the
 * selection, rebuilds the grid, reselects the cells and redraws the item. The showing_ flag is set
 * while the grid and controls are being filled, so their change signals do not run commands. The
 * item is found anew each time by area path, index and the content string seen at opening, and
 * closing the window draws the table into that item and saves it to the item's file.
 */
#include "app/editors/TableWindow.h"

#include "app/editors/FieldGroups.h"
#include "app/editors/NodeEditors.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/Rgb.h"
#include "render/Color.h"
#include "render/table/CTableInfo.h"
#include "render/table/TableCommands.h"
#include "render/table/TableFile.h"
#include "render/table/TableImport.h"
#include "render/table/TableRenderer.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace kavet::app {

namespace {

// Text sections: shared words, the table dialog, and the text dialog whose alignment labels are
// reused.
constexpr const char* kCommon = "Common";
constexpr const char* kSub = "TableDlg";
constexpr const char* kTextSub = "TextDlg";
// Side length in pixels of the colour swatch icons.
constexpr int kSwatch = 14;
// Alignment buttons: left, centre, right, then top, middle, bottom.
constexpr const char* kAlignKeys[6]
    = { "HorLeft", "HorCenter", "HorRight", "VerTop", "VerCenter", "VerBottom" };

QIcon Swatch(int32_t rgb)
{
    QPixmap pixmap(kSwatch, kSwatch);
    // Stored colours are converted with ToPixel before Qt can show them.
    pixmap.fill(QColor::fromRgb(ToPixel(static_cast<Rgb>(rgb))));
    return QIcon(pixmap);
}

// The grid shows a cell's text placed as the drawing places it.
Qt::Alignment AlignmentOf(uint32_t format)
{
    // kCenter is tested before kRight, so a format with both flags shows centred. With neither
    // flag it is left. Vertically, kVCenter wins over kBottom, and top is the default.
    Qt::Alignment align = (format & CellFormat::kCenter) ? Qt::AlignHCenter
        : (format & CellFormat::kRight)                  ? Qt::AlignRight
                                                         : Qt::AlignLeft;
    align |= (format & CellFormat::kVCenter) ? Qt::AlignVCenter
        : (format & CellFormat::kBottom)     ? Qt::AlignBottom
                                             : Qt::AlignTop;
    return align;
}

// The file dialog's filter from a "Name(*.a;*.b)|*.a;*.b||" filter.
QString DialogFilter(const QString& filter)
{
    // Keeps the part before the first '|' and turns ';' into spaces. Example:
    // "Name(*.a;*.b)|*.a;*.b||" becomes "Name(*.a *.b)".
    QString name = filter.section(QLatin1Char('|'), 0, 0);
    return name.replace(QLatin1Char(';'), QLatin1Char(' '));
}

} // namespace

TableWindow::TableWindow(EditSession& session, NodePath area, int index, CTable table, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , session_(session)
    , area_(std::move(area))
    , index_(index)
    , table_(std::move(table))
{
    // content_ records the file named by the item at opening. Item() later requires that same name
    // before it touches the item.
    const CAreaInfo* info = session.Tree().AreaOf(NodeAt(session.Tree(), area_));
    if (info && index_ >= 0 && index_ < info->ItemCount()) {
        content_ = info->Item(index_)->content;
    }
    // Must come before MakeFormatRow, which fills the colour list from choices_ and shows either
    // the list or the picker.
    if (info && info->Screen()) {
        choices_ = TextColorChoicesFor(*info->Screen());
    }
    // The window is deleted when it closes, which empties the QPointer the table editor holds.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeFileRow());
    layout->addWidget(MakeStructureRow());
    layout->addWidget(MakeFormatRow());
    grid_ = new QTableWidget(this);
    grid_->setStyleSheet(QStringLiteral("QTableWidget { background: black; gridline-color: #d00000; }"));
    // A minimum section size of 1 lets very small row heights and column widths show as set.
    grid_->horizontalHeader()->setMinimumSectionSize(1);
    grid_->verticalHeader()->setMinimumSectionSize(1);
    layout->addWidget(grid_, 1);
    connect(grid_, &QTableWidget::itemSelectionChanged, this, [this] { ShowSelectionState(); });
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also fires while ShowTable fills the grid, and showing_ filters those calls
        // out. A typed edit changes table_ and redraws without rebuilding the grid.
        if (!showing_ && TableCommands::SetText(table_, item->row() + 1, item->column() + 1, item->text())) {
            Redraw();
        }
    });
    // Labels are set before the first fill, and Redraw runs last so the item shows table_ as
    // opened.
    RetranslateUi();
    ShowTable();
    // The commands work on the first cell until the user selects others.
    if (TableCommands::IsValidSelection(table_, { 1, 1, 1, 1 })) {
        SelectCells({ 1, 1, 1, 1 });
    }
    Redraw();
    resize(900, 560);
}

QWidget* TableWindow::MakeFileRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    rowsLabel_ = new QLabel(row);
    newRows_ = new QSpinBox(row);
    columnsLabel_ = new QLabel(row);
    newColumns_ = new QSpinBox(row);
    for (QSpinBox* box : { newRows_, newColumns_ }) {
        // Both boxes stop at kMaxLines - 1, because ShowTable treats table counts as one above the
        // number of visible rows and columns.
        box->setRange(0, CTable::kMaxLines - 1);
    }
    new_ = new QPushButton(row);
    open_ = new QPushButton(row);
    save_ = new QPushButton(row);
    for (QWidget* widget :
        std::initializer_list<QWidget*> { rowsLabel_, newRows_, columnsLabel_, newColumns_, new_ }) {
        layout->addWidget(widget);
    }
    layout->addSpacing(16);
    layout->addWidget(open_);
    layout->addWidget(save_);
    layout->addStretch(1);
    connect(new_, &QPushButton::clicked, this, [this] {
        // The selection is ignored; the table is rebuilt at the requested size.
        Run([this](CTable& t, const CellRange&) {
            return TableCommands::NewTable(t, newRows_->value(), newColumns_->value());
        });
    });
    connect(open_, &QPushButton::clicked, this, [this] {
        const QString path
            = QFileDialog::getOpenFileName(this, open_->text(), {}, DialogFilter(OpenTableFilter()));
        if (!path.isEmpty()) {
            OpenFile(path);
        }
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        QString path
            = QFileDialog::getSaveFileName(this, save_->text(), {}, QStringLiteral("TAB Files (*.tab)"));
        if (path.isEmpty()) {
            return;
        }
        // A name without a suffix gets ".tab".
        if (QFileInfo(path).suffix().isEmpty()) {
            path += QStringLiteral(".tab");
        }
        SaveFile(path);
    });
    return row;
}

QWidget* TableWindow::MakeStructureRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    lineKind_ = new QComboBox(row);
    // Two empty entries are labelled by RetranslateUi. Index 0 means rows and index 1 means
    // columns, which the rows lambda below relies on.
    lineKind_->addItems({ QString(), QString() });
    countLabel_ = new QLabel(row);
    insertCount_ = new QSpinBox(row);
    insertCount_->setRange(1, CTable::kMaxLines - 1);
    insertAt_ = new QComboBox(row);
    // Index 0 inserts at the selection and index 1 at the end.
    insertAt_->addItems({ QString(), QString() });
    insert_ = new QPushButton(row);
    delete_ = new QPushButton(row);
    merge_ = new QPushButton(row);
    split_ = new QPushButton(row);
    rowHeightLabel_ = new QLabel(row);
    rowHeight_ = new QSpinBox(row);
    columnWidthLabel_ = new QLabel(row);
    columnWidth_ = new QSpinBox(row);
    for (QSpinBox* box : { rowHeight_, columnWidth_ }) {
        box->setRange(0, TableCommands::kMaxLineSize);
    }
    for (QWidget* widget :
        std::initializer_list<QWidget*> { lineKind_, countLabel_, insertCount_, insertAt_, insert_, delete_,
            merge_, split_, rowHeightLabel_, rowHeight_, columnWidthLabel_, columnWidth_ }) {
        layout->addWidget(widget);
    }
    layout->addStretch(1);
    // The predicate reads the combo when a button is clicked, not when the row is built.
    const auto rows = [this] { return lineKind_->currentIndex() == 0; };
    connect(insert_, &QPushButton::clicked, this, [this, rows] {
        const auto at = insertAt_->currentIndex() == 0 ? TableCommands::InsertAt::Selection
                                                       : TableCommands::InsertAt::End;
        const int count = insertCount_->value();
        Run([&](CTable& t, const CellRange& s) {
            return rows() ? TableCommands::InsertRows(t, count, at, s)
                          : TableCommands::InsertColumns(t, count, at, s);
        });
    });
    connect(delete_, &QPushButton::clicked, this, [this, rows] {
        Run([&](CTable& t, const CellRange& s) {
            return rows() ? TableCommands::DeleteRows(t, s) : TableCommands::DeleteColumns(t, s);
        });
    });
    connect(merge_, &QPushButton::clicked, this, [this] { Run(TableCommands::Merge); });
    connect(split_, &QPushButton::clicked, this, [this] { Run(TableCommands::Split); });
    // Both size boxes also change when ShowSelectionState fills them, but showing_ is set at that
    // point, so Run returns.
    connect(rowHeight_, &QSpinBox::valueChanged, this, [this](int value) {
        Run([value](CTable& t, const CellRange& s) { return TableCommands::SetRowHeight(t, s, value); });
    });
    connect(columnWidth_, &QSpinBox::valueChanged, this, [this](int value) {
        Run([value](CTable& t, const CellRange& s) { return TableCommands::SetColumnWidth(t, s, value); });
    });
    return row;
}

// The button's own font, styled by the callback, shows the effect on its letter.
QToolButton* TableWindow::MakeToggle(
    QWidget* parent, const QString& letter, const std::function<void(QFont&)>& style)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setText(letter);
    QFont font = button->font();
    style(font);
    button->setFont(font);
    return button;
}

QWidget* TableWindow::MakeFormatRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    face_ = new QFontComboBox(row);
    size_ = new QComboBox(row);
    // Entry i stands for height kMinFontHeight + i. ShowSelectionState and the size handler both
    // use that offset.
    for (int height = kMinFontHeight; height <= kMaxEditorFontHeight; ++height) {
        size_->addItem(QString::number(height));
    }
    colors_ = new QComboBox(row);
    // Entries are labelled from 1, but their index equals their position in choices_.colors.
    for (size_t i = 0; i < choices_.colors.size(); ++i) {
        colors_->addItem(Swatch(choices_.colors[i]), QString::number(i + 1));
    }
    picker_ = new QPushButton(row);
    colors_->setVisible(!choices_.picker);
    picker_->setVisible(choices_.picker);
    bold_ = MakeToggle(row, QStringLiteral("B"), [](QFont& f) { f.setBold(true); });
    italic_ = MakeToggle(row, QStringLiteral("I"), [](QFont& f) { f.setItalic(true); });
    underline_ = MakeToggle(row, QStringLiteral("U"), [](QFont& f) { f.setUnderline(true); });
    strikeout_ = MakeToggle(row, QStringLiteral("S"), [](QFont& f) { f.setStrikeOut(true); });
    for (QWidget* widget : std::initializer_list<QWidget*> {
             face_, size_, colors_, picker_, bold_, italic_, underline_, strikeout_ }) {
        layout->addWidget(widget);
    }
    layout->addSpacing(12);
    for (int i = 0; i < 6; ++i) {
        align_[i] = new QToolButton(row);
        align_[i]->setCheckable(true);
        layout->addWidget(align_[i]);
        if (i == 2) {
            layout->addSpacing(8);
        }
    }
    layout->addStretch(1);

    connect(face_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        Run([family = font.family()](
                CTable& t, const CellRange& s) { return TableCommands::SetFace(t, s, family); });
    });
    // The size list starts at the smallest height: position + 5 pixels.
    connect(size_, &QComboBox::currentIndexChanged, this, [this](int at) {
        Run([at](CTable& t, const CellRange& s) {
            // An index of -1, which appears when the list has no current entry, makes the command
            // report no change.
            return at >= 0 && TableCommands::SetFontHeight(t, s, kMinFontHeight + at);
        });
    });
    connect(colors_, &QComboBox::currentIndexChanged, this, [this](int at) {
        if (at >= 0 && at < static_cast<int>(choices_.colors.size())) {
            PickColor(choices_.colors[at]);
        }
    });
    connect(picker_, &QPushButton::clicked, this, [this] {
        const CellRange s = Selection();
        // The dialog starts at the first selected cell's colour, or at kRed when the selection
        // does not fit the table.
        const int32_t shown = TableCommands::IsValidSelection(table_, s)
            ? table_.Cell(s.firstRow, s.firstColumn).textColor
            : static_cast<int32_t>(kRed);
        const QColor chosen = QColorDialog::getColor(QColor::fromRgb(ToPixel(static_cast<Rgb>(shown))), this);
        if (chosen.isValid()) {
            // A cancelled dialog returns an invalid colour and changes nothing. A chosen colour is
            // converted back with FromPixel before it is stored.
            PickColor(static_cast<int32_t>(FromPixel(chosen.rgb())));
        }
    });
    connect(bold_, &QToolButton::clicked, this, [this] { Run(TableCommands::ToggleBold); });
    connect(italic_, &QToolButton::clicked, this, [this] { Run(TableCommands::ToggleItalic); });
    connect(underline_, &QToolButton::clicked, this, [this] { Run(TableCommands::ToggleUnderline); });
    connect(strikeout_, &QToolButton::clicked, this, [this] { Run(TableCommands::ToggleStrikeout); });
    // Button i maps to enum value i, and button i + 3 to vertical value i, in the order given by
    // kAlignKeys.
    for (int i = 0; i < 3; ++i) {
        connect(align_[i], &QToolButton::clicked, this, [this, i] {
            Run([i](CTable& t, const CellRange& s) {
                return TableCommands::SetHorizontalAlign(
                    t, s, static_cast<TableCommands::HorizontalAlign>(i));
            });
        });
        connect(align_[i + 3], &QToolButton::clicked, this, [this, i] {
            Run([i](CTable& t, const CellRange& s) {
                return TableCommands::SetVerticalAlign(t, s, static_cast<TableCommands::VerticalAlign>(i));
            });
        });
    }
    return row;
}

QString TableWindow::Text(const char* sub, const char* key) const
{
    return PaneText(session_.Texts(), sub, key);
}

void TableWindow::RetranslateUi()
{
    setWindowTitle(Text(kSub, "Table"));
    rowsLabel_->setText(Text(kSub, "TableRows"));
    columnsLabel_->setText(Text(kSub, "TableColumns"));
    new_->setText(Text(kSub, "New"));
    open_->setText(Text(kSub, "Open"));
    save_->setText(Text(kSub, "Save"));
    lineKind_->setItemText(0, Text(kSub, "TableRow"));
    lineKind_->setItemText(1, Text(kSub, "TableColumn"));
    countLabel_->setText(Text(kSub, "TableInsertCount"));
    insertAt_->setItemText(0, Text(kSub, "TableInsertAtSelection"));
    insertAt_->setItemText(1, Text(kSub, "TableInsertAtEnd"));
    insert_->setText(Text(kSub, "AddRowColum"));
    delete_->setText(Text(kSub, "DeleteRowColum"));
    merge_->setText(Text(kSub, "MergeCells"));
    split_->setText(Text(kSub, "UnMergeCells"));
    rowHeightLabel_->setText(Text(kSub, "TableRowHeight"));
    columnWidthLabel_->setText(Text(kSub, "TableColumnWidth"));
    picker_->setText(Text(kSub, "TableTextColor"));
    colors_->setToolTip(Text(kSub, "TableTextColor"));
    bold_->setToolTip(Text(kCommon, "Bold"));
    italic_->setToolTip(Text(kCommon, "Italic"));
    underline_->setToolTip(Text(kCommon, "Underline"));
    strikeout_->setToolTip(Text(kCommon, "Strikeout"));
    for (int i = 0; i < 6; ++i) {
        align_[i]->setText(Text(kTextSub, kAlignKeys[i]));
    }
}

void TableWindow::SelectCells(const CellRange& range)
{
    grid_->clearSelection();
    // NoUpdate moves the current cell without touching the selection. The range selected next is
    // converted from 1-based to 0-based.
    grid_->setCurrentCell(range.firstRow - 1, range.firstColumn - 1, QItemSelectionModel::NoUpdate);
    grid_->setRangeSelected(QTableWidgetSelectionRange(range.firstRow - 1, range.firstColumn - 1,
                                range.lastRow - 1, range.lastColumn - 1),
        true);
}

CellRange TableWindow::Selection() const
{
    // With no selected range, the current cell stands alone. Otherwise, the bounding box of all
    // ranges is returned, 1-based. Example: B2:C3 plus E5 gives 0-based (1,1)-(4,4), which is
    // returned as {2,2,5,5}.
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    if (ranges.isEmpty()) {
        const int row = grid_->currentRow() + 1;
        const int column = grid_->currentColumn() + 1;
        return { row, column, row, column };
    }
    CellRange bounds { ranges.front().topRow(), ranges.front().leftColumn(), ranges.front().bottomRow(),
        ranges.front().rightColumn() };
    for (const QTableWidgetSelectionRange& r : ranges) {
        bounds.firstRow = std::min(bounds.firstRow, r.topRow());
        bounds.firstColumn = std::min(bounds.firstColumn, r.leftColumn());
        bounds.lastRow = std::max(bounds.lastRow, r.bottomRow());
        bounds.lastColumn = std::max(bounds.lastColumn, r.rightColumn());
    }
    return { bounds.firstRow + 1, bounds.firstColumn + 1, bounds.lastRow + 1, bounds.lastColumn + 1 };
}

void TableWindow::PickColor(int32_t rgb)
{
    Run([rgb](CTable& t, const CellRange& s) { return TableCommands::SetTextColor(t, s, rgb); });
}

void TableWindow::Run(const std::function<bool(CTable&, const CellRange&)>& command)
{
    // Commands triggered by controls being filled are dropped.
    if (showing_) {
        return;
    }
    // The selection is read before the command runs, because ShowTable rebuilds the grid and
    // clears it.
    const CellRange selection = Selection();
    // A command that reports no change leaves the grid and the item untouched.
    if (!command(table_, selection)) {
        return;
    }
    ShowTable();
    // The selection stays where it was while it still fits the table.
    if (TableCommands::IsValidSelection(table_, selection)) {
        SelectCells(selection);
    }
    Redraw();
}

void TableWindow::ShowTable()
{
    showing_ = true;
    const int rows = table_.RowCount() - 1;
    const int columns = table_.ColumnCount() - 1;
    // Old spans are cleared first, so merges that no longer exist do not survive the rebuild.
    grid_->clearSpans();
    grid_->setRowCount(std::max(rows, 0));
    grid_->setColumnCount(std::max(columns, 0));
    for (int c = 1; c <= columns; ++c) {
        grid_->setHorizontalHeaderItem(c - 1, new QTableWidgetItem(CTable::ColumnLabel(c)));
        grid_->setColumnWidth(c - 1, table_.columnWidths[c]);
    }
    for (int r = 1; r <= rows; ++r) {
        grid_->setVerticalHeaderItem(r - 1, new QTableWidgetItem(CTable::RowLabel(r)));
        grid_->setRowHeight(r - 1, table_.rowHeights[r]);
        for (int c = 1; c <= columns; ++c) {
            const CGridCell& cell = table_.Cell(r, c);
            auto* item = new QTableWidgetItem(cell.text);
            item->setForeground(QColor::fromRgb(ToPixel(static_cast<Rgb>(cell.textColor))));
            item->setBackground(Qt::black);
            // A cell without its own font is shown with the default new-cell font.
            item->setFont(TableRenderer::FontOf(cell.font ? *cell.font : CTable::NewCellFont()));
            item->setTextAlignment(AlignmentOf(cell.format));
            grid_->setItem(r - 1, c - 1, item);
        }
    }
    // Each merged range becomes one span, so the grid shows merges the way the drawing does.
    for (const CellRange& range : table_.MergedRanges()) {
        grid_->setSpan(range.firstRow - 1, range.firstColumn - 1, range.RowCount(), range.ColumnCount());
    }
    newRows_->setValue(std::max(rows, 0));
    newColumns_->setValue(std::max(columns, 0));
    showing_ = false;
    // Called after showing_ is lowered, because ShowSelectionState sets and clears the flag
    // itself.
    ShowSelectionState();
}

void TableWindow::ShowSelectionState()
{
    const CellRange s = Selection();
    const bool valid = TableCommands::IsValidSelection(table_, s);
    // Cell commands are disabled when the selection does not fit the table. New, open, save and
    // insert stay usable.
    for (QWidget* widget : std::initializer_list<QWidget*> { delete_, merge_, split_, rowHeight_,
             columnWidth_, face_, size_, colors_, picker_, bold_, italic_, underline_, strikeout_ }) {
        widget->setEnabled(valid);
    }
    if (!valid) {
        return;
    }
    // Raised so that the setValue, setCurrentFont and setCurrentIndex calls below do not run
    // commands.
    showing_ = true;
    const CGridCell& cell = table_.Cell(s.firstRow, s.firstColumn);
    const GridCellFont font = cell.font ? *cell.font : CTable::NewCellFont();
    rowHeight_->setValue(table_.rowHeights[s.firstRow]);
    columnWidth_->setValue(table_.columnWidths[s.firstColumn]);
    face_->setCurrentFont(QFont(font.face));
    size_->setCurrentIndex(font.height - kMinFontHeight);
    const auto color = std::find(choices_.colors.begin(), choices_.colors.end(), cell.textColor);
    // A colour not in the list leaves the combo with no entry (index -1). The picker icon still
    // shows it.
    colors_->setCurrentIndex(
        color == choices_.colors.end() ? -1 : static_cast<int>(color - choices_.colors.begin()));
    picker_->setIcon(Swatch(cell.textColor));
    bold_->setChecked(font.IsBold());
    italic_->setChecked(font.italic != 0);
    underline_->setChecked(font.underline != 0);
    strikeout_->setChecked(font.strikeout != 0);
    const uint32_t h = cell.format & CellFormat::kHorizontalMask;
    const uint32_t v = cell.format & CellFormat::kVerticalMask;
    // A zero field means left or top, matching how AlignmentOf draws it.
    align_[0]->setChecked(h == 0);
    align_[1]->setChecked(h == CellFormat::kCenter);
    align_[2]->setChecked(h == CellFormat::kRight);
    align_[3]->setChecked(v == 0);
    align_[4]->setChecked(v == CellFormat::kVCenter);
    align_[5]->setChecked(v == CellFormat::kBottom);
    showing_ = false;
}

CTableInfo* TableWindow::Item() const
{
    // Looks the item up on every call. It returns null when the area is gone, the index is out of
    // range, the item is not a table or its file name differs from content_.
    CAreaInfo* area = session_.Tree().AreaOf(NodeAt(session_.Tree(), area_));
    if (!area || index_ < 0 || index_ >= area->ItemCount()) {
        return nullptr;
    }
    auto* item = dynamic_cast<CTableInfo*>(area->Item(index_));
    return item && item->content == content_ ? item : nullptr;
}

void TableWindow::Redraw()
{
    if (CTableInfo* item = Item()) {
        // Only redraws the item's picture and signals the change; the file is written on close.
        item->RenderTable(table_);
        session_.Changed(NodeAt(session_.Tree(), area_));
    }
}

void TableWindow::Report(const Message& message) const
{
    session_.Tree().Messages().Show(message);
}

void TableWindow::OpenFile(const QString& path, std::function<void(bool)> done)
{
    struct Result {
        CTable table;
        Message failure;
        bool read = false;
    };
    // The result is shared between the worker and the finished handler, so it outlives whichever
    // of them ends first.
    auto result = std::make_shared<Result>();
    // The file is read on a worker thread. table_ is replaced only in the finished handler, which
    // runs in this window's thread.
    QThread* worker = QThread::create(
        [path, result] { result->read = OpenTableFile(path, result->table, &result->failure); });
    // The thread deletes itself once finished.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With this as context, the handler is dropped if the window is deleted before the read ends.
    connect(worker, &QThread::finished, this, [this, result, done = std::move(done)] {
        if (result->read) {
            table_ = std::move(result->table);
            ShowTable();
            Redraw();
        } else {
            Report(result->failure);
        }
        if (done) {
            // done is optional and receives whether the read succeeded.
            done(result->read);
        }
    });
    worker->start();
}

bool TableWindow::SaveFile(const QString& path)
{
    Message failure;
    // Writes the current table_ to the chosen path; the item's own file is not changed.
    if (!SaveTable(table_, path, &failure)) {
        Report(failure);
        return false;
    }
    return true;
}

void TableWindow::closeEvent(QCloseEvent* event)
{
    // Draws and saves the final table only while the item still names the file it was opened with.
    // The window closes even when saving fails, and the failure is only reported.
    if (CTableInfo* item = Item()) {
        item->RenderTable(table_);
        Message failure;
        if (!item->SaveTableFile(table_, &failure)) {
            Report(failure);
        }
        session_.Changed(NodeAt(session_.Tree(), area_));
    }
    event->accept();
}

} // namespace kavet::app
