#pragma once

#include "app/editors/EditSession.h"
#include "app/editors/EditorRules.h"
#include "model/MessageSink.h"
#include "render/table/CTable.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace kavet {
class CTableInfo;
}

namespace kavet::app {

// The table editor: the grid of a table item's ".tab" file with its
// commands (new, open and import, save, insert and delete rows or columns,
// merge and split, sizes, cell text, font, colour and alignment). Every
// command runs on the table model and draws the item again at once;
// closing the window draws the item and writes the table to its file.
// Opened application-modal, as the tree must not change under it.
class TableWindow : public QWidget {
public:
    // Edits item `index` of the area at `area`, whose file is `content`;
    // `table` is what that file holds.
    TableWindow(EditSession& session, NodePath area, int index, CTable table, QWidget* parent = nullptr);
    void RetranslateUi();

    const CTable& Table() const { return table_; }
    QTableWidget* Grid() const { return grid_; }
    QSpinBox* NewRows() const { return newRows_; }
    QSpinBox* NewColumns() const { return newColumns_; }
    QPushButton* NewButton() const { return new_; }
    QComboBox* LineKind() const { return lineKind_; }
    QSpinBox* InsertCount() const { return insertCount_; }
    QComboBox* InsertPosition() const { return insertAt_; }
    QPushButton* InsertButton() const { return insert_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* MergeButton() const { return merge_; }
    QPushButton* SplitButton() const { return split_; }
    QSpinBox* RowHeight() const { return rowHeight_; }
    QSpinBox* ColumnWidth() const { return columnWidth_; }
    QFontComboBox* Face() const { return face_; }
    QComboBox* FontSize() const { return size_; }
    QComboBox* Colors() const { return colors_; }
    QPushButton* ColorPicker() const { return picker_; }
    QToolButton* Bold() const { return bold_; }
    QToolButton* Italic() const { return italic_; }
    QToolButton* Underline() const { return underline_; }
    QToolButton* Strikeout() const { return strikeout_; }
    QToolButton* Align(int position) const { return align_[position]; }

    // Selects data cells (rows and columns from 1) as the user would.
    void SelectCells(const CellRange& range);
    // The data cells selected; the current cell when nothing is.
    CellRange Selection() const;
    // Sets the picker's colour as if the user had chosen it.
    void PickColor(int32_t rgb);
    // Reads `path` (a ".tab" file, or a spreadsheet to import) on a worker
    // thread; the table changes when it is read, or the reason is shown.
    // `done` (optional) is told when the reading has ended.
    void OpenFile(const QString& path, std::function<void(bool)> done = {});
    // Writes the table to `path`; the reason is shown on failure.
    bool SaveFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* MakeFileRow();
    QWidget* MakeStructureRow();
    QWidget* MakeFormatRow();
    QToolButton* MakeToggle(QWidget* parent, const QString& letter, const std::function<void(QFont&)>& style);
    // Runs a command on the selection; when it changed the table, the item
    // is drawn again and the grid shows the table.
    void Run(const std::function<bool(CTable&, const CellRange&)>& command);
    void ShowTable();
    void ShowSelectionState();
    // The edited item; nullptr when it has gone (its area or file changed).
    CTableInfo* Item() const;
    void Redraw();
    void Report(const Message& message) const;
    QString Text(const char* sub, const char* key) const;

    EditSession& session_;
    NodePath area_;
    int index_;
    QString content_;
    CTable table_;
    TextColorChoices choices_;
    bool showing_ = false;

    QSpinBox* newRows_ = nullptr;
    QSpinBox* newColumns_ = nullptr;
    QLabel* rowsLabel_ = nullptr;
    QLabel* columnsLabel_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* save_ = nullptr;
    QComboBox* lineKind_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QSpinBox* insertCount_ = nullptr;
    QComboBox* insertAt_ = nullptr;
    QPushButton* insert_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* merge_ = nullptr;
    QPushButton* split_ = nullptr;
    QLabel* rowHeightLabel_ = nullptr;
    QSpinBox* rowHeight_ = nullptr;
    QLabel* columnWidthLabel_ = nullptr;
    QSpinBox* columnWidth_ = nullptr;
    QFontComboBox* face_ = nullptr;
    QComboBox* size_ = nullptr;
    QComboBox* colors_ = nullptr;
    QPushButton* picker_ = nullptr;
    QToolButton* bold_ = nullptr;
    QToolButton* italic_ = nullptr;
    QToolButton* underline_ = nullptr;
    QToolButton* strikeout_ = nullptr;
    QToolButton* align_[6] = {};
    QTableWidget* grid_ = nullptr;
};

} // namespace kavet::app
