#pragma once
// The grid suite's grid: a grid control with levels, table views and banded table views
// (unbound, or bound to a data source), columns with editor properties, the focused record
// and column, multi-selection, footer summaries readable by code, and the events the
// windows bind, and grouping by columns (cxgrid_grouping.cpp). Group summaries are added
// on this design when a window needs them.
//
// Master/detail: a level under another shows, under each record of the upper view, the
// records of its own view whose detail key (DetailKeyFieldNames) matches the master's key
// (MasterKeyFieldNames); the match is made on the client, over the detail dataset's rows.
// A detail view's record indexes run over all its dataset's rows. Records expand and
// collapse; the grid has one focused view (the view the user acted in last).
//
// A bound view's records are its dataset's rows: the focused record is the current row,
// and focusing another record moves the dataset. Typing in a cell edits the column's
// field; a check-box column toggles at a click.
// Conventions: see platform/ui/controls.h.
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/ui/cxedit.h"

class TcxGrid;
class TcxCustomGridTableView;
class TcxGridTableView;
class TcxCustomGridColumn;
class TcxGridLevel;
class TcxCustomStyleSheet;
struct TcxGridViewRow;

enum TcxDataSortOrder { soNone, soAscending, soDescending };
enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
// Where a group summary shows: in the group row, or in the group's footer.
enum TcxSummaryPosition { spGroup, spFooter };
enum TcxGridGroupFootersMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };

// One record of a view as the events see it.
class TcxCustomGridRecord {
 public:
  TcxCustomGridRecord(TcxCustomGridTableView* view, int index) : view_(view), index_(index) {}
  int Index() const { return index_; }        // position among the view's records
  int RecordIndex() const { return index_; }  // the data controller's record
  Variant Values(int itemIndex) const;
  bool Selected() const;
  bool Focused() const;
  TcxCustomGridTableView* GridView() const { return view_; }
  // Master records: whether the detail records under it show; Recurse does the same to
  // every level below.
  bool Expanded() const;
  void Expand(bool Recurse);
  void Collapse(bool Recurse);

 private:
  TcxCustomGridTableView* view_;
  int index_;
};

struct TcxGridColumnOptions {
  bool Editing = true;
  bool Focusing = true;
  bool Sorting = true;
  bool Filtering = true;
  bool Grouping = true;
  bool Moving = true;
};

struct TcxGridColumnSummary {
  TcxSummaryKind FooterKind = skNone;
  std::string FooterFormat;
};

// The title is a translatable text ("Caption").
class TcxCustomGridColumn : public TComponent, public IStringProperties {
  KORVA_CLASS(TcxCustomGridColumn)
 public:
  explicit TcxCustomGridColumn(TComponent* owner);
  ~TcxCustomGridColumn() override;
  bool GetStringProperty(const std::string& name, std::string& value) const override {
    if (name != "Caption") return false;
    value = caption_;
    return true;
  }
  bool SetStringProperty(const std::string& name, const std::string& value) override {
    if (name != "Caption") return false;
    caption_ = value;
    return true;
  }
  TcxCustomGridTableView* GridView() const { return view_; }
  void SetGridView(TcxCustomGridTableView* view);
  int Index() const;  // position among the view's columns
  int VisibleIndex() const;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c) { caption_ = c; }
  bool Visible() const { return visible_; }
  void SetVisible(bool b) { visible_ = b; }
  TcxDataSortOrder SortOrder() const { return sort_order_; }
  void SetSortOrder(TcxDataSortOrder s) { sort_order_ = s; }
  int SortIndex = -1;
  // Position among the view's grouping columns; -1: not grouped (cxgrid_grouping.cpp).
  int GroupIndex = -1;
  int Width = 64;
  TcxGridColumnOptions Options;
  TcxGridColumnSummary Summary;
  TcxStyle Styles;
  TAlignment HeaderAlignmentHorz = taLeftJustify;  // the title
  bool Focused() const;
  void SetFocused(bool b);
  // The column's own selection state (the grid's column selection), apart from the records'.
  bool Selected() const { return selected_; }
  void SetSelected(bool b) { selected_ = b; }

  // The editor kind of the column: PropertiesClassName "TcxCheckBoxProperties" etc.
  // Properties() is never null (plain text properties by default).
  TcxCustomEditProperties* Properties() const { return props_.get(); }
  std::string PropertiesClassName() const { return props_class_; }
  template <class P>
  P* SetPropertiesClass(const std::string& className) {
    auto* p = new P();
    props_.reset(p);
    props_class_ = className;
    return p;
  }
  template <class P>
  P* PropertiesAs() const {
    return dynamic_cast<P*>(props_.get());
  }
  // For a column whose editor the layout fixes: a different editor is a programming error.
  template <class P>
  P& PropertiesOf() const {
    auto* p = dynamic_cast<P*>(props_.get());
    if (p == nullptr) throw std::logic_error("column " + Name() + ": editor of another class");
    return *p;
  }
  std::function<void(TcxCustomGridColumn* Sender, TcxCustomGridRecord* ARecord, std::string& AText)>
      OnGetDisplayText;

  // The text the cell of a record shows.
  std::string DisplayText(int recordIndex) const;

 private:
  friend class TcxCustomGridTableView;
  TcxCustomGridTableView* view_ = nullptr;
  std::string caption_;
  bool visible_ = true;
  bool selected_ = false;
  TcxDataSortOrder sort_order_ = soNone;
  std::unique_ptr<TcxCustomEditProperties> props_;
  std::string props_class_ = "TcxTextEditProperties";
};

class TcxGridColumn : public TcxCustomGridColumn {
  KORVA_CLASS(TcxGridColumn)
 public:
  using TcxCustomGridColumn::TcxCustomGridColumn;
};

// The column of a bound view: DataBinding.FieldName names its field.
struct TcxGridItemDBDataBinding {
  std::string FieldName;
};
class TcxGridDBColumn : public TcxGridColumn {
  KORVA_CLASS(TcxGridDBColumn)
 public:
  using TcxGridColumn::TcxGridColumn;
  TcxGridItemDBDataBinding DataBinding;
  TField* Field() const;
};

struct TcxGridBandedColumnPosition {
  int BandIndex = 0, ColIndex = 0, RowIndex = 0;
};
class TcxGridBandedColumn : public TcxGridColumn {
  KORVA_CLASS(TcxGridBandedColumn)
 public:
  using TcxGridColumn::TcxGridColumn;
  TcxGridBandedColumnPosition Position;
};
class TcxGridDBBandedColumn : public TcxGridBandedColumn {
  KORVA_CLASS(TcxGridDBBandedColumn)
 public:
  using TcxGridBandedColumn::TcxGridBandedColumn;
  TcxGridItemDBDataBinding DataBinding;
  TField* Field() const;
};

class TcxDataSummaryItem {
 public:
  TcxSummaryKind Kind = skSum;
  TcxCustomGridColumn* Column = nullptr;   // the item summed (Item in the suite)
  std::string FieldName;                   // bound views may name the field instead
  std::string Format;                      // FormatFloat mask; empty: the value as text
  TcxSummaryPosition Position = spFooter;  // group summaries
  std::function<void(TcxDataSummaryItem* Sender, const Variant& AValue, bool AIsFooter, std::string& AText)>
      OnGetText;
};

class TcxDataSummary {
 public:
  explicit TcxDataSummary(TcxCustomGridTableView* view) : view_(view) {}
  int FooterSummaryCount() const { return static_cast<int>(items_.size()); }
  TcxDataSummaryItem* FooterSummaryItems(int index) const {
    return items_.at(static_cast<size_t>(index)).get();
  }
  TcxDataSummaryItem* AddFooterSummaryItem(TcxCustomGridColumn* column, TcxSummaryKind kind,
                                           const std::string& format = "");
  void ClearFooterSummary() { items_.clear(); }
  // Computed over the view's records (the dataset's rows for a bound view) at each read.
  Variant FooterSummaryValues(int index) const;
  std::string FooterSummaryTexts(int index) const;
  // The footer value of a column's own summary (Summary.FooterKind), Null when none.
  Variant FooterValueOfColumn(const TcxCustomGridColumn* column) const;

  // ---- group summaries (cxgrid_grouping.cpp): computed for every group of a grouped
  // view over the records under it; OnGetText may rewrite each text.
  int DefaultGroupSummaryItemCount() const { return static_cast<int>(group_items_.size()); }
  TcxDataSummaryItem* DefaultGroupSummaryItems(int index) const {
    return group_items_.at(static_cast<size_t>(index)).get();
  }
  TcxDataSummaryItem* AddDefaultGroupSummaryItem(TcxCustomGridColumn* column, TcxSummaryKind kind,
                                                 const std::string& format = "",
                                                 TcxSummaryPosition position = spFooter);
  // Of a group row (ViewData().Rows(i)); a data row has none (Null, "").
  Variant GroupSummaryValues(const TcxGridViewRow& row, int index) const;
  std::string GroupSummaryTexts(const TcxGridViewRow& row, int index) const;

 private:
  // Over the given records, or all of the view's when none are given.
  Variant Compute(TcxSummaryKind kind, const TcxCustomGridColumn* column, const std::string& field,
                  const std::vector<int>* records = nullptr) const;
  TcxCustomGridTableView* view_;
  std::vector<std::unique_ptr<TcxDataSummaryItem>> items_;
  std::vector<std::unique_ptr<TcxDataSummaryItem>> group_items_;
};

// ---- grouping (cxgrid_grouping.cpp) ----
// One row of a view as shown: a group row of a grouped view, or a data row.
struct TcxGridViewRow {
  bool IsGroup = false;
  int Level = 0;                          // depth: 0 for the group rows of the first grouping column
  int RecordIndex = -1;                   // data row: its record; group row: the group's first record
  int RecordCount = 0;                    // group row: the records under it, at any depth
  bool Expanded = false;                  // group row
  std::string Key;                        // group row: its values from the top level down
  TcxCustomGridColumn* Column = nullptr;  // group row: its grouping column
  bool IsData() const { return !IsGroup; }
};
// DataController().Groups(): expanding and collapsing the groups of a view.
class TcxDataControllerGroups {
 public:
  explicit TcxDataControllerGroups(TcxCustomGridTableView* view) : view_(view) {}
  int GroupingItemCount() const;
  void FullExpand();
  void FullCollapse();
  // rowIndex: the group row's position among the rows shown (ViewData).
  void ChangeExpanding(int rowIndex, bool expanded, bool recursive);

 private:
  TcxCustomGridTableView* view_;
};
// ViewData(): the rows of a view as shown, top to bottom.
class TcxGridViewData {
 public:
  explicit TcxGridViewData(TcxCustomGridTableView* view) : view_(view) {}
  int RowCount() const;
  TcxGridViewRow Rows(int index) const;
  // Every group (recursive) or the top level's groups only.
  void Expand(bool recursive);
  void Collapse(bool recursive);

 private:
  TcxCustomGridTableView* view_;
};

// The data of a view: in memory for an unbound view, the dataset for a bound one.
class TcxGridDataController {
 public:
  explicit TcxGridDataController(TcxCustomGridTableView* view);
  ~TcxGridDataController();
  int RecordCount() const;
  void SetRecordCount(int count);  // unbound views
  Variant Values(int recordIndex, int itemIndex) const;
  void SetValue(int recordIndex, int itemIndex, const Variant& v);
  Variant GetValue(int recordIndex, int itemIndex) const { return Values(recordIndex, itemIndex); }
  int AppendRecord();
  void DeleteRecord(int recordIndex);
  int FocusedRecordIndex() const;
  void SetFocusedRecordIndex(int index);
  void BeginUpdate() {}
  void EndUpdate() {}
  // Deletes the selected records (the focused one when none is selected), last first.
  void DeleteSelection();
  int GetSelectedCount() const;
  int GetSelectedRowIndex(int index) const;
  TcxDataSummary Summary;

  // Bound views.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;
  std::string KeyFieldNames;
  TcxDataControllerGroups Groups() const { return TcxDataControllerGroups(view_); }
  void Post();    // posts the dataset when editing
  void Cancel();  // cancels the dataset's editing
  // Detail views: this view's field (DetailKeyFieldNames) matched to the master view's
  // field (MasterKeyFieldNames; the same name when empty).
  std::string DetailKeyFieldNames;
  std::string MasterKeyFieldNames;
  // Bound views: the record whose KeyFieldNames field holds the value; -1 when none.
  int FindRecordIndexByKey(const Variant& key) const;

 private:
  friend class TcxCustomGridTableView;
  TcxCustomGridTableView* view_;
  std::vector<std::vector<Variant>> rows_;  // unbound
  int focused_ = -1;
  std::unique_ptr<TDataLink> link_;
};

struct TcxGridTableDataCellViewInfo {
  TcxCustomGridColumn* Item = nullptr;
  TcxCustomGridRecord* GridRecord = nullptr;
};

// What a custom-draw handler may change of a data cell: the colour of its text.
struct TcxCanvas {
  struct {
    TColor Color = clDefault;
  } Font;
};
using TcxGridTableDataCellCustomDrawEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                       TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;

using TcxGridCellClickEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                       TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
using TcxGridFocusedRecordChangedEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                       TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
using TcxGridColumnEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridColumn* AColumn)>;
using TcxGridEditingEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridColumn* AItem, bool& AAllow)>;
using TcxGridAllowRecordEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow)>;

struct TcxGridTableOptionsData {
  bool Editing = true, Inserting = true, Deleting = true, Appending = false, CancelOnExit = true,
       DeletingConfirmation = true;
};
struct TcxGridTableOptionsSelection {
  bool MultiSelect = false, CellSelect = true, HideFocusRect = false, InvertSelect = true;
};
struct TcxGridTableOptionsView {
  bool Footer = false, GroupByBox = true, ColumnAutoWidth = false, Indicator = false, Header = true;
  TcxGridGroupFootersMode GroupFooters = gfInvisible;  // the footer under each group
  // The empty row above the records where typing appends a record (when inserting is allowed).
  bool NewItemRow = false;
  std::string NewItemRowInfoText = "Click here to add a new row";
};
struct TcxGridTableOptionsBehavior {
  bool FocusCellOnTab = false, GoToNextCellOnEnter = false, ImmediateEditor = true, IncSearch = false;
  bool AlwaysShowEditor = false;
};

// What the user's last actions in a view point at.
class TcxGridTableController {
 public:
  explicit TcxGridTableController(TcxCustomGridTableView* view) : view_(view) {}
  TcxCustomGridRecord* FocusedRecord() const;
  int FocusedRecordIndex() const;
  void SetFocusedRecordIndex(int index);
  int FocusedRowIndex() const { return FocusedRecordIndex(); }
  void SetFocusedRowIndex(int index) { SetFocusedRecordIndex(index); }
  TcxCustomGridColumn* FocusedColumn() const;
  void SetFocusedColumn(TcxCustomGridColumn* c);
  TcxCustomGridColumn* FocusedItem() const { return FocusedColumn(); }
  // The record object of an index, the same object at each call (events may keep it).
  TcxCustomGridRecord* Record(int index) const;
  int SelectedRecordCount() const;
  TcxCustomGridRecord* SelectedRecords(int index) const;
  void ClearSelection();
  void SelectAll();
  // The column whose header the user clicked last.
  TcxCustomGridColumn* PressedColumn() const { return pressed_; }
  TcxCustomGridColumn* ClickedColumn() const { return pressed_; }
  bool IsEditing() const { return editing_; }
  std::string EditingText() const { return editing_text_; }
  // The new-item row has the focus: typing there appends a record.
  bool NewItemRowFocused() const { return new_item_row_; }

 private:
  friend class TcxCustomGridTableView;
  bool new_item_row_ = false;
  TcxCustomGridTableView* view_;
  TcxCustomGridColumn* pressed_ = nullptr;
  TcxCustomGridColumn* focused_column_ = nullptr;
  bool editing_ = false;
  std::string editing_text_;
  mutable std::vector<std::unique_ptr<TcxCustomGridRecord>> record_cache_;
};

class TcxCustomGridView : public TComponent {
  KORVA_CLASS(TcxCustomGridView)
 public:
  explicit TcxCustomGridView(TComponent* owner) : TComponent(owner) {}
  TcxGrid* Control() const { return grid_; }
  TcxGrid* Site() const { return grid_; }
  TcxGridLevel* Level() const { return level_; }
  bool Focused() const;
  void SetFocused(bool b);
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnDblClick;

 private:
  friend class TcxGridLevel;
  friend class TcxGrid;
  TcxGrid* grid_ = nullptr;
  TcxGridLevel* level_ = nullptr;
};

class TcxCustomGridTableView : public TcxCustomGridView {
  KORVA_CLASS(TcxCustomGridTableView)
 public:
  explicit TcxCustomGridTableView(TComponent* owner);
  ~TcxCustomGridTableView() override;

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TcxCustomGridColumn* Columns(int index) const { return columns_.at(static_cast<size_t>(index)); }
  int ItemCount() const { return ColumnCount(); }
  TcxCustomGridColumn* Items(int index) const { return Columns(index); }
  int VisibleColumnCount() const;
  TcxCustomGridColumn* VisibleColumns(int index) const;
  // The width of the view's area: its grid's width inside the border, from the layout (a
  // grid aligned without a width of its own takes its parent's); 0 when the layout gives none.
  int ViewWidth() const;
  // The width a column is shown at. With OptionsView.ColumnAutoWidth the visible columns
  // share the view's width in proportion to their Width; otherwise, and for a hidden
  // column or a view without a width, its Width.
  int ShownWidth(const TcxCustomGridColumn* column) const;
  // A new column of the view's kind, owned by the view's owner.
  virtual TcxCustomGridColumn* CreateColumn();
  TcxCustomGridColumn* GetColumnByFieldName(const std::string& name) const;
  TcxCustomGridColumn* FindItemByName(const std::string& name) const;

  TcxGridDataController& DataController() { return data_; }
  const TcxGridDataController& DataController() const { return data_; }
  TcxGridTableController& Controller() { return controller_; }
  const TcxGridTableController& Controller() const { return controller_; }
  TcxGridTableOptionsData OptionsData;
  TcxGridTableOptionsSelection OptionsSelection;
  TcxGridTableOptionsView OptionsView;
  TcxGridTableOptionsBehavior OptionsBehavior;
  // Styles.StyleSheet: the repository's sheet the view takes (it outlives the view).
  struct {
    TcxCustomStyleSheet* StyleSheet = nullptr;
  } Styles;
  bool IsBound() const { return bound_; }

  TcxGridCellClickEvent OnCellClick;
  TcxGridCellClickEvent OnCellDblClick;
  TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
  TcxGridColumnEvent OnFocusedItemChanged;
  TcxGridColumnEvent OnColumnHeaderClick;
  TcxGridColumnEvent OnEditValueChanged;
  TcxGridEditingEvent OnEditing;
  TNotifyEvent OnSelectionChanged;
  // Before the user focuses a record: AAllow false keeps the focus where it is.
  TcxGridAllowRecordEvent OnCanFocusRecord;
  // Before a data cell is drawn (also for the dumps): the handler may set the text colour.
  TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
  // The text colour OnCustomDrawCell gives a data cell; clDefault without a handler or change.
  TColor CellTextColor(int recordIndex, TcxCustomGridColumn* column) const;

  // ---- user actions (inside a dispatch) ----
  // The record index of the new-item row in the user actions.
  static constexpr int NewItemRowIndex = -1;
  bool NewItemRowVisible() const;
  bool InsertingRecord() const;  // the bound dataset is inserting (that record: index -1)
  void UserClickCell(int recordIndex, int columnIndex, TShiftState shift = {});
  // The small button of a cell's button editor (its OnButtonClick), after focusing the cell.
  void UserClickCellButton(int recordIndex, int columnIndex, int buttonIndex = 0);
  void UserDblClickCell(int recordIndex, int columnIndex);
  // A column's title: the view sorts its rows by that column alone (a second click on it
  // reverses the order); with Shift the column is added to the columns already sorted by.
  void UserClickHeader(int columnIndex, TShiftState shift = {});
  void UserKey(uint16_t key, TShiftState shift);
  void UserChar(char32_t ch);
  void PostEditor();  // writes the cell being typed into its field or record

  // The column's value in a record (through the field for a bound view).
  Variant CellValue(int recordIndex, const TcxCustomGridColumn* column) const;
  void SetCellValue(int recordIndex, const TcxCustomGridColumn* column, const Variant& v);
  int ColumnIndexOf(const std::string& nameFieldOrCaption) const;
  void DumpRows(std::vector<std::string>& lines, int maxRows) const;

  // ---- what a user reads of the view (the scripted user's checks) ----
  // Every row in order, whatever is expanded or scrolled: a data row's cell texts (of the
  // columns given, else the visible ones) joined by " | "; in a grouped view each group row
  // as "group " + its text before its records (the grouping columns left out by default).
  std::vector<std::string> RowTexts(const std::vector<TcxCustomGridColumn*>& columns = {}) const;
  // Whether the user may edit the column's cell in the focused record (the view's and the
  // column's options, the editor, the field and OnEditing).
  bool ColumnEditable(TcxCustomGridColumn* c) { return CanEdit(c); }
  // The column as the dump's "editing:" line shows it: its caption, then [hidden],
  // [read-only], [style ...] and [button N disabled|hidden] where they apply.
  std::string ColumnStateText(TcxCustomGridColumn* c) const;
  // The column's style: its colour, then its text colour and font style when not the default.
  static std::string StyleText(const TcxStyle& style);
  // "browse", "edit" (a record or a cell being edited) or "insert" (a record being added).
  std::string RecordState() const;
  // The dump's "view:" line: the record state; what the view lets the user do; the
  // new-item row.
  std::string ViewStateText() const;
  // The record whose key is the value: "VALUE" for the view's KeyFieldNames, or
  // "NAME=VALUE" for a field or column named so (compared as shown text); -1 when none.
  // Throws std::invalid_argument when the view has no such field or key.
  int RecordOfKey(const std::string& key) const;

  // ---- master/detail ----
  // The view of the level above (nullptr for a top view) and of the levels below.
  TcxCustomGridTableView* MasterView() const;
  std::vector<TcxCustomGridTableView*> DetailViews() const;
  // The records of a detail view under one record of this view.
  std::vector<int> DetailRecords(const TcxCustomGridTableView* detail, int recordIndex) const;
  // The master view's record this record lies under; -1 when none.
  int MasterRecordIndex(int recordIndex) const;
  bool IsExpanded(int recordIndex) const;
  void SetExpanded(int recordIndex, bool expanded, bool recurse);
  // The user clicks into this detail view under an expanded master record that holds none
  // of its records (or into its new-item row there): the view becomes the grid's focused
  // view, the master record the focused one of its view, and no record of this view is
  // focused or selected there.
  void UserEntersUnder(int masterRecordIndex);
  // The focus is in this view under its master's focused record, on none of its records
  // (until the user picks a record, or a record under that master becomes the current one).
  bool FocusedOnNoRecord() const;
  // Values shown for a record apart from its dataset (DataController().SetValue of a bound
  // view): kept by the record's key until the dataset is reopened or the record is written.
  void ForgetHeldValues(int recordIndex);
  void ForgetHeldValues();
  // ---- grouping (cxgrid_grouping.cpp): columns with GroupIndex >= 0 group the records
  // by their values; their values show in the group rows, not in the data rows. Groups
  // start collapsed and collapse again when the dataset opens or closes.
  int GroupedColumnCount() const;
  TcxCustomGridColumn* GroupedColumns(int index) const;  // by GroupIndex
  TcxGridViewData ViewData() { return TcxGridViewData(this); }
  std::vector<TcxGridViewRow> ViewRows() const;  // the rows shown, top to bottom
  // ---- sorting (cxgrid_grouping.cpp): the columns whose SortOrder is set (by SortIndex)
  // order the rows shown, within their groups in a grouped view; the dataset keeps its order.
  bool Sorted() const;
  std::vector<TcxCustomGridColumn*> SortingColumns() const;
  // The records, in the order the sorting columns give them (as they are without any).
  void SortRecords(std::vector<int>& records) const;
  std::vector<int> SortedRecords() const;  // every record, as the view shows them
  void ExpandAllGroups(bool expand);
  void ExpandGroupRow(int rowIndex, bool expand, bool recursive);
  // "Caption: value", then the group-row summaries' texts in parentheses.
  std::string GroupRowText(const TcxGridViewRow& row) const;
  // The records under a group row, at any depth, in the order shown.
  std::vector<int> GroupRecords(const TcxGridViewRow& row) const;
  // Every visible column as wide as its longest text (caption or cell).
  void ApplyBestFit();
  void GroupsDataReset();

  // --- machinery ---
  void AddColumn(TcxCustomGridColumn* c);
  void RemoveColumn(TcxCustomGridColumn* c);
  bool IsSelected(int recordIndex) const;
  void SetSelected(int recordIndex, bool b);
  void FocusedRecordMoved(int previous);  // from the data controller
  void Notification(TComponent* component, bool removing) override;

 protected:
  bool bound_ = false;

 private:
  friend class TcxGridDataController;
  // grouping
  friend class TcxGridViewData;
  std::vector<TcxCustomGridColumn*> GroupingColumns() const;
  std::vector<TcxGridViewRow> AllGroupedRows() const;
  void DumpGroupedRows(std::vector<std::string>& lines, int maxRows) const;
  void DumpFooter(std::vector<std::string>& lines) const;
  void DumpState(std::vector<std::string>& lines) const;
  std::string GroupFooterText(const TcxGridViewRow& row) const;
  // A cell's text in the dumps, with the colour OnCustomDrawCell gives it.
  std::string DumpCellText(int recordIndex, TcxCustomGridColumn* column) const;
  std::set<std::string> expanded_groups_;

  bool dying_ = false;
  bool CanEdit(TcxCustomGridColumn* c);
  bool AllowFocus(int recordIndex);
  // A user action in this view: it becomes the grid's focused view, and the records above
  // the record acted on become the focused ones of their views.
  void UserEnters(int recordIndex);
  std::string RecordKey(int recordIndex) const;
  void DumpDetails(std::vector<std::string>& lines, int recordIndex, const std::string& indent) const;
  std::map<std::string, std::map<int, Variant>> held_;  // by record key, then column index
  std::vector<std::string> expanded_;                   // record keys
  std::string entered_under_;  // the master record's key while FocusedOnNoRecord may hold
  void ToggleCheck(int recordIndex, TcxCustomGridColumn* c);
  std::vector<TcxCustomGridColumn*> columns_;
  std::vector<int> selected_;
  TcxGridDataController data_;
  TcxGridTableController controller_;
};

class TcxGridTableView : public TcxCustomGridTableView {
  KORVA_CLASS(TcxGridTableView)
 public:
  using TcxCustomGridTableView::TcxCustomGridTableView;
  TcxCustomGridColumn* CreateColumn() override;
};

class TcxGridDBTableView : public TcxGridTableView {
  KORVA_CLASS(TcxGridDBTableView)
 public:
  explicit TcxGridDBTableView(TComponent* owner);
  TcxCustomGridColumn* CreateColumn() override;
};

struct TcxGridBand {
  std::string Caption;
  bool Visible = true;
  int Width = 0;
};
class TcxGridBandedTableView : public TcxGridTableView {
  KORVA_CLASS(TcxGridBandedTableView)
 public:
  using TcxGridTableView::TcxGridTableView;
  std::vector<TcxGridBand> Bands;
  TcxCustomGridColumn* CreateColumn() override;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
  KORVA_CLASS(TcxGridDBBandedTableView)
 public:
  explicit TcxGridDBBandedTableView(TComponent* owner);
  TcxCustomGridColumn* CreateColumn() override;
};

class TcxGridLevel : public TComponent {
  KORVA_CLASS(TcxGridLevel)
 public:
  explicit TcxGridLevel(TComponent* owner);
  ~TcxGridLevel() override;
  TcxCustomGridView* GridView() const { return view_; }
  void SetGridView(TcxCustomGridView* v);
  std::string Caption;
  bool Visible = true;
  int Count() const { return static_cast<int>(levels_.size()); }
  TcxGridLevel* Items(int index) const { return levels_.at(static_cast<size_t>(index)); }
  TcxGridLevel* Add();  // a child level, owned like this one
  TcxGridLevel* Parent() const { return parent_; }
  TcxGrid* Grid() const { return grid_; }
  int Level() const;  // 0 for a top level

 private:
  friend class TcxGrid;
  TcxGrid* grid_ = nullptr;
  TcxGridLevel* parent_ = nullptr;
  TcxCustomGridView* view_ = nullptr;
  std::vector<TcxGridLevel*> levels_;
};

class TcxGrid : public TcxControl {
  KORVA_CLASS(TcxGrid)
 public:
  explicit TcxGrid(TComponent* owner);
  ~TcxGrid() override;
  // The top levels; Levels(0) is made with the grid.
  int LevelCount() const { return static_cast<int>(levels_.size()); }
  TcxGridLevel* Levels(int index) const { return levels_.at(static_cast<size_t>(index)); }
  TcxGridLevel* AddLevel();
  TcxGridLevel* ActiveLevel() const;
  TcxCustomGridView* ActiveView() const;
  // The view the user acted in last (the top view until then); code may set it.
  TcxCustomGridView* FocusedView() const;
  void SetFocusedView(TcxCustomGridView* view);
  TcxCustomGridTableView* FocusedTableView() const;
  TcxCustomGridTableView* ActiveTableView() const;
  TcxStyle Style;

  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  void DefaultKeyPress(char32_t& key) override;
  bool MoveColumnOnEnter() override;  // Enter stays with a view that goes to the next cell
  void DoExit() override;
  void UserDblClick() override;
  std::string DumpLine() const override;
  void DumpDetails(std::vector<std::string>& lines) const override;
  void Notification(TComponent* component, bool removing) override;

 private:
  friend class TcxGridLevel;
  std::vector<TcxGridLevel*> levels_;
  TcxCustomGridView* focused_view_ = nullptr;
};

// ---- style repository ----
// A named set of styles that views take whole (Styles.StyleSheet); a table-view sheet and
// a banded-view sheet differ only in the views they are made for.
class TcxCustomStyleSheet : public TComponent {
  KORVA_CLASS(TcxCustomStyleSheet)
 public:
  using TComponent::TComponent;
  std::string Caption;
  TcxStyle Content, Header, Footer;
};
class TcxGridTableViewStyleSheet : public TcxCustomStyleSheet {
  KORVA_CLASS(TcxGridTableViewStyleSheet)
 public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
};
class TcxGridBandedTableViewStyleSheet : public TcxCustomStyleSheet {
  KORVA_CLASS(TcxGridBandedTableViewStyleSheet)
 public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
};
// Holds style sheets; a sheet made by it is owned by the repository's owner, like the
// suite's design-time sheets are owned by their window.
class TcxStyleRepository : public TComponent {
  KORVA_CLASS(TcxStyleRepository)
 public:
  using TComponent::TComponent;
  template <class Sheet>
  Sheet* CreateStyleSheet(const std::string& name, const std::string& caption) {
    auto* s = new Sheet(Owner() != nullptr ? Owner() : this);
    s->SetName(name);
    s->Caption = caption;
    sheets_.push_back(s);
    return s;
  }
  int StyleSheetCount() const { return static_cast<int>(sheets_.size()); }
  TcxCustomStyleSheet* StyleSheets(int index) const { return sheets_.at(static_cast<size_t>(index)); }

 private:
  std::vector<TcxCustomStyleSheet*> sheets_;
};
