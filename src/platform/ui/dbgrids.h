#pragma once
// The standard data grid: columns over the fields of a data source, the selected column,
// multi-selected rows as bookmarks, in-place editing, title clicks.
//
// Rows are the dataset's records; the grid's current row is the dataset's current record.
// Typing in a cell edits the selected column's field (the dataset goes into editing);
// the typed text is written when the column or row changes, on Enter, or when the focus
// leaves the grid. Down on the last row appends a row when the grid can edit.
// Conventions: see platform/ui/controls.h.
#include <memory>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/ui/stdctrls.h"

class TCustomDBGrid;

struct TColumnTitle {
  std::string Caption;
  TAlignment Alignment = taLeftJustify;
  TFont Font;
  TColor Color = clBtnFace;
};

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

class TColumn : public TObject {
  KORVA_CLASS(TColumn)
 public:
  explicit TColumn(TCustomDBGrid* grid) : grid_(grid) {}
  TCustomDBGrid* Grid() const { return grid_; }
  const std::string& FieldName() const { return field_name_; }
  void SetFieldName(const std::string& name);
  TField* Field() const;  // the grid's dataset field of that name (nullptr when none)
  TColumnTitle Title;     // an empty caption shows the field's display label
  std::string TitleCaption() const;
  int Width = 64;
  bool ReadOnly = false;
  bool Visible = true;
  TColor Color = clWindow;
  TFont Font;
  TAlignment Alignment = taLeftJustify;
  TStringList PickList;
  int DropDownRows = 7;
  TColumnButtonStyle ButtonStyle = cbsAuto;
  int Index() const;
  void SetIndex(int index);

 private:
  TCustomDBGrid* grid_;
  std::string field_name_;
};

enum TDBGridColumnsState { csDefault, csCustomized };

class TDBGridColumns {
 public:
  explicit TDBGridColumns(TCustomDBGrid* grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(items_.size()); }
  TColumn* Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  TColumn* operator[](int index) const { return Items(index); }
  TColumn* Add();  // the grid's columns become customized
  void Clear();
  void Delete(int index);
  TDBGridColumnsState State() const { return state_; }
  void SetState(TDBGridColumnsState s);  // csDefault rebuilds one column per visible field
  void RebuildColumns();

 private:
  friend class TColumn;
  friend class TCustomDBGrid;
  TCustomDBGrid* grid_;
  std::vector<std::unique_ptr<TColumn>> items_;
  TDBGridColumnsState state_ = csDefault;
};

// Bookmarks of the selected rows of a multi-select grid.
class TBookmarkList {
 public:
  explicit TBookmarkList(TCustomDBGrid* grid) : grid_(grid) {}
  int Count() const;  // drops bookmarks of rows that no longer exist
  TBookmark Items(int index) const;
  TBookmark operator[](int index) const { return Items(index); }
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool b);
  void Clear();
  void Delete();  // deletes the selected rows from the dataset
  bool Find(const TBookmark& b, int& index) const;
  int IndexOf(const TBookmark& b) const;
  bool Refresh();  // true when some bookmark was dropped

 private:
  TCustomDBGrid* grid_;
  mutable std::vector<TBookmark> items_;
};

enum TDBGridOption : unsigned {
  dgEditing = 1u << 0,
  dgAlwaysShowEditor = 1u << 1,
  dgTitles = 1u << 2,
  dgIndicator = 1u << 3,
  dgColumnResize = 1u << 4,
  dgColLines = 1u << 5,
  dgRowLines = 1u << 6,
  dgTabs = 1u << 7,
  dgRowSelect = 1u << 8,
  dgAlwaysShowSelection = 1u << 9,
  dgConfirmDelete = 1u << 10,
  dgCancelOnExit = 1u << 11,
  dgMultiSelect = 1u << 12,
};
using TDBGridOptions = unsigned;

using TDBGridClickEvent = std::function<void(TColumn* Column)>;

class TCustomDBGrid : public TCustomControl {
  KORVA_CLASS(TCustomDBGrid)
 public:
  explicit TCustomDBGrid(TComponent* owner);
  ~TCustomDBGrid() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;
  TDBGridColumns& Columns() { return columns_; }
  const TDBGridColumns& Columns() const { return columns_; }
  TDBGridOptions Options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                           dgTabs | dgConfirmDelete | dgCancelOnExit;
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool b) { read_only_ = b; }
  bool IsReadOnly() const override { return read_only_; }

  // The selected column: its position in Columns. Setting it writes pending cell input
  // first; a hidden column is skipped forward.
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);
  TField* SelectedField() const;
  void SetSelectedField(TField* f);
  int FieldCount() const;           // visible columns
  TField* Fields(int index) const;  // the field of the index-th visible column
  TBookmarkList& SelectedRows() { return selected_rows_; }
  const TBookmarkList& SelectedRows() const { return selected_rows_; }
  // The text being typed into the selected cell ("" when not editing a cell).
  bool EditorMode() const { return editor_mode_; }
  std::string EditorText() const { return editor_text_; }
  // Writes the cell being typed into its field.
  void UpdateData();
  int VisibleRowCount = 20;  // rows a dump shows around the current one

  TDBGridClickEvent OnTitleClick;
  TDBGridClickEvent OnCellClick;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  TNotifyEvent OnEditButtonClick;

  // User actions: click on a cell (row 0-based among the dataset's records), Ctrl+click in
  // a multi-select grid, click on a title.
  void UserClickCell(int row, int column, bool ctrl = false);
  void UserClickTitle(int column);
  void UserDblClick() override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  void DefaultKeyPress(char32_t& key) override;
  void DoExit() override;
  bool MoveColumnOnEnter() override;
  std::string DumpLine() const override;
  void DumpDetails(std::vector<std::string>& lines) const override;
  int ColumnIndexOf(const std::string& fieldOrCaption) const;  // -1 when none

  // --- machinery ---
  void DataChanged();
  void LayoutChanged();

 private:
  bool CanEditCell() const;
  void MoveColumn(int delta, bool wrap);
  void CancelEditor();
  std::unique_ptr<TDataLink> link_;
  TDBGridColumns columns_;
  TBookmarkList selected_rows_;
  bool read_only_ = false;
  int selected_ = 0;
  bool editor_mode_ = false;
  std::string editor_text_;
  bool appended_ = false;
};

class TDBGrid : public TCustomDBGrid {
  KORVA_CLASS(TDBGrid)
 public:
  using TCustomDBGrid::TCustomDBGrid;
};
