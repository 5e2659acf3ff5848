/*
 * Drives a data grid that keeps no record data of its own: rows, the current row and cell values
 * are read from the dataset when needed. A link on the data source reports layout and data
 * changes, which rebuild default columns or close the cell editor. Keys and clicks move the
 * dataset or the selected column, and typed text waits in one buffer until UpdateData puts it into
 * the selected column's field. That write has to come before the row or the column changes, so the
 * movement code calls it first. Bookmarks hold the multi-selection, and hooks registered at
 * startup let a scripted user work the grid.
 */
#include "platform/ui/dbgrids.h"

#include <algorithm>

#include "platform/core/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"
#include "platform/ui/user_hooks.h"

namespace {
// Turns dataset events into calls on the grid. A change to a single field needs no action, because
// the grid caches no field values.
class GridLink : public TDataLink {
 public:
  explicit GridLink(TCustomDBGrid* g) : grid_(g) {}

 protected:
  void ActiveChanged() override { grid_->LayoutChanged(); }
  void LayoutChanged() override { grid_->LayoutChanged(); }
  void DataSetChanged() override { grid_->DataChanged(); }
  void RecordChanged(TField*) override {}
  void UpdateData() override { grid_->UpdateData(); }

 private:
  TCustomDBGrid* grid_;
};

// Drops accelerator marks, so "&Name" and "Name" compare equal when a column is looked up by
// caption.
std::string NoAmpersand(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '&') r += c;
  return r;
}
}  // namespace

// ---- columns ----

void TColumn::SetFieldName(const std::string& name) {
  field_name_ = name;
}

// Looked up by name on each call instead of being cached, so a column never holds a field pointer
// from a closed or replaced dataset.
TField* TColumn::Field() const {
  TDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
  return ds && ds->Active() && !field_name_.empty() ? ds->FindField(field_name_) : nullptr;
}

// Falls back from the column's own caption to the field's display label, then to the bare field
// name, which is what shows while the dataset is closed.
std::string TColumn::TitleCaption() const {
  if (!Title.Caption.empty()) return Title.Caption;
  if (TField* f = Field()) return f->DisplayLabel();
  return field_name_;
}

int TColumn::Index() const {
  const auto& v = grid_->Columns().items_;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return -1;
}

// The target position counts after the column has been taken out: with A, B, C, D, moving A to 2
// gives B, C, A, D. Out-of-range targets are clamped to the ends.
void TColumn::SetIndex(int index) {
  auto& v = grid_->Columns().items_;
  const int from = Index();
  if (from < 0) return;
  index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
  auto p = std::move(v[static_cast<size_t>(from)]);
  v.erase(v.begin() + from);
  v.insert(v.begin() + index, std::move(p));
}

// Leaving csDefault is what keeps RebuildColumns from wiping the added column at the next layout
// change. The list owns the column; the returned pointer survives later additions but not Clear or
// Delete.
TColumn* TDBGridColumns::Add() {
  state_ = csCustomized;
  items_.push_back(std::make_unique<TColumn>(grid_));
  return items_.back().get();
}

// The state stays as it is, so a grid still in csDefault gets its columns back at the next
// rebuild.
void TDBGridColumns::Clear() {
  items_.clear();
}

void TDBGridColumns::Delete(int index) {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  items_.erase(items_.begin() + index);
}

void TDBGridColumns::SetState(TDBGridColumnsState s) {
  state_ = s;
  if (s == csDefault) RebuildColumns();
}

// Replaces every TColumn object, so pointers to default columns must not be kept across a layout
// change. A closed dataset leaves the list empty.
void TDBGridColumns::RebuildColumns() {
  if (state_ != csDefault) return;
  items_.clear();
  TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active()) return;
  for (int i = 0; i < ds->FieldCount(); ++i) {
    TField* f = ds->Fields()->Fields(i);
    if (!f->Visible()) continue;
    auto c = std::make_unique<TColumn>(grid_);
    c->SetFieldName(f->FieldName());
    c->ReadOnly = f->ReadOnly();
    items_.push_back(std::move(c));
  }
}

// ---- selected rows ----

int TBookmarkList::Count() const {
  TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active()) return 0;
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [ds](const TBookmark& b) { return !ds->BookmarkValid(b); }),
               items_.end());
  return static_cast<int>(items_.size());
}

// The range check calls Count, which prunes first, so the index refers to the surviving bookmarks.
TBookmark TBookmarkList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

// Skips stale bookmarks without removing them, so positions do not shift during a search.
int TBookmarkList::IndexOf(const TBookmark& b) const {
  TDataSet* ds = grid_->DataSet();
  if (!ds || !b) return -1;
  for (size_t i = 0; i < items_.size(); ++i)
    if (ds->BookmarkValid(items_[i]) && ds->CompareBookmarks(items_[i], b) == 0) return static_cast<int>(i);
  return -1;
}

bool TBookmarkList::Find(const TBookmark& b, int& index) const {
  index = IndexOf(b);
  return index >= 0;
}

bool TBookmarkList::CurrentRowSelected() const {
  TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return false;
  return IndexOf(ds->GetBookmark()) >= 0;
}

void TBookmarkList::SetCurrentRowSelected(bool b) {
  TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  const TBookmark cur = ds->GetBookmark();
  const int i = IndexOf(cur);
  if (b && i < 0) items_.push_back(cur);
  if (!b && i >= 0) items_.erase(items_.begin() + i);
}

void TBookmarkList::Clear() {
  items_.clear();
}

// Works on a copy with the list already emptied, because moving and deleting send data events back
// to the grid. Validity is tested just before each row, as an earlier deletion may have taken it
// away.
void TBookmarkList::Delete() {
  TDataSet* ds = grid_->DataSet();
  if (!ds) return;
  std::vector<TBookmark> rows = items_;
  items_.clear();
  for (const TBookmark& b : rows)
    if (ds->BookmarkValid(b)) {
      ds->GotoBookmark(b);
      ds->Delete();
    }
}

// Count is called only for its pruning.
bool TBookmarkList::Refresh() {
  const size_t before = items_.size();
  Count();
  return items_.size() != before;
}

// ---- the grid ----

TCustomDBGrid::TCustomDBGrid(TComponent* owner)
    : TCustomControl(owner), link_(new GridLink(this)), columns_(this), selected_rows_(this) {
  TabStop = true;
  Color = DefaultColor_ = clWindow;
}

TCustomDBGrid::~TCustomDBGrid() {
  // Detached here, while the members still exist, so a callback from the link still finds the
  // columns and the editor state.
  link_->SetDataSource(nullptr);
}

TDataSource* TCustomDBGrid::DataSource() const {
  return link_->DataSource();
}

void TCustomDBGrid::SetDataSource(TDataSource* ds) {
  link_->SetDataSource(ds);
  LayoutChanged();
}

TDataSet* TCustomDBGrid::DataSet() const {
  return link_->DataSet();
}

// Typed text is dropped, not written, since its column may be gone. With no columns selected_ is
// 0, so users of it still have to compare it with the column count.
void TCustomDBGrid::LayoutChanged() {
  columns_.RebuildColumns();
  if (selected_ >= columns_.Count()) selected_ = 0;
  editor_mode_ = false;
}

void TCustomDBGrid::DataChanged() {
  // Scrolling or reloading drops an editor that was not written.
  TDataSet* ds = DataSet();
  // While the dataset is editing or inserting, the editor stays open, so data events during an
  // edit do not discard the typing.
  if (!ds || (ds->State() != dsEdit && ds->State() != dsInsert)) {
    editor_mode_ = false;
    appended_ = false;
  }
}

int TCustomDBGrid::FieldCount() const {
  int n = 0;
  for (int i = 0; i < columns_.Count(); ++i)
    if (columns_[i]->Visible) ++n;
  return n;
}

TField* TCustomDBGrid::Fields(int index) const {
  // The index is counted down on visible columns only: with A, hidden B and C, index 1 gives C.
  for (int i = 0; i < columns_.Count(); ++i)
    if (columns_[i]->Visible && index-- == 0) return columns_[i]->Field();
  return nullptr;
}

TField* TCustomDBGrid::SelectedField() const {
  return selected_ >= 0 && selected_ < columns_.Count() ? columns_[selected_]->Field() : nullptr;
}

void TCustomDBGrid::SetSelectedField(TField* f) {
  for (int i = 0; i < columns_.Count(); ++i)
    if (columns_[i]->Field() == f) {
      SetSelectedIndex(i);
      return;
    }
}

// Skipping hidden columns wraps past the end: with three columns and the last hidden, index 2
// lands on 0. The loop takes at most n steps, so it ends even when all are hidden.
void TCustomDBGrid::SetSelectedIndex(int index) {
  const int n = columns_.Count();
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  for (int k = 0; k < n && !columns_[index]->Visible; ++k) index = (index + 1) % n;
  if (index == selected_) return;
  // Must run before selected_ changes, because the text goes to the selected column's field. If
  // the write throws, the selection stays put.
  UpdateData();
  if (OnColExit) OnColExit(this);
  selected_ = index;
  if (OnColEnter) OnColEnter(this);
}

// Without wrap, running off either end leaves the selection unchanged.
void TCustomDBGrid::MoveColumn(int delta, bool wrap) {
  const int n = columns_.Count();
  if (n == 0) return;
  int i = selected_;
  for (int k = 0; k < n; ++k) {
    i += delta;
    if (i >= n || i < 0) {
      if (!wrap) return;
      // Adding n keeps the remainder non-negative: with 4 columns, -1 becomes 3 and 4 becomes 0.
      i = (i + n) % n;
    }
    if (columns_[i]->Visible) break;
  }
  SetSelectedIndex(i);
}

// The grid, its options, the column, the dataset and the field must all allow editing.
bool TCustomDBGrid::CanEditCell() const {
  if (read_only_ || !(Options & dgEditing)) return false;
  if (selected_ < 0 || selected_ >= columns_.Count() || columns_[selected_]->ReadOnly) return false;
  TField* f = SelectedField();
  TDataSet* ds = DataSet();
  return f && ds && ds->CanModify() && f->CanModify();
}

// The editor closes only after SetText returns, so text the field rejects with an exception stays
// available for correction.
void TCustomDBGrid::UpdateData() {
  if (!editor_mode_) return;
  TField* f = SelectedField();
  if (f) f->SetText(editor_text_);
  editor_mode_ = false;
}

void TCustomDBGrid::CancelEditor() {
  editor_mode_ = false;
  editor_text_.clear();
}

bool TCustomDBGrid::WantsKey(uint16_t key, TShiftState) const {
  if (key == VK_TAB) return (Options & dgTabs) != 0;
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_RETURN;
}

// A handled key is set to 0. Row moves first write the cell, then let CheckBrowseMode settle the
// record, then move.
void TCustomDBGrid::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  const bool canAppend = !read_only_ && (Options & dgEditing) && ds->CanModify();
  switch (key) {
    case VK_DOWN:
      UpdateData();
      // Down on an appended row that is still untouched does not add another one.
      if (ds->State() == dsInsert && !ds->Modified() && appended_) return;
      ds->CheckBrowseMode();
      ds->Next();
      if (ds->Eof() && canAppend && shift.Empty()) {
        ds->Append();
        // Set after Append, since DataChanged clears the flag whenever it runs outside editing.
        appended_ = true;
      }
      key = 0;
      return;
    case VK_UP:
      UpdateData();
      // An untouched new row is abandoned instead of being posted empty.
      if (ds->State() == dsInsert && !ds->Modified())
        ds->Cancel();
      else {
        ds->CheckBrowseMode();
        ds->Prior();
      }
      key = 0;
      return;
    case VK_PRIOR:
    case VK_NEXT:
      UpdateData();
      ds->CheckBrowseMode();
      ds->MoveBy(key == VK_NEXT ? VisibleRowCount : -VisibleRowCount);
      key = 0;
      return;
    case VK_LEFT:
      MoveColumn(-1, false);
      key = 0;
      return;
    case VK_RIGHT:
      MoveColumn(1, false);
      key = 0;
      return;
    case VK_HOME:
      SetSelectedIndex(0);
      key = 0;
      return;
    case VK_END:
      SetSelectedIndex(columns_.Count() - 1);
      key = 0;
      return;
    case VK_TAB: {
      const bool back = shift.Contains(ssShift);
      MoveColumn(back ? -1 : 1, true);
      key = 0;
      return;
    }
    case VK_INSERT:
      if (shift.Empty() && canAppend) {
        UpdateData();
        ds->Insert();
      }
      key = 0;
      return;
    case VK_DELETE:
      // Only Ctrl+Delete removes a record; otherwise the key is passed on unchanged.
      if (shift.Contains(ssCtrl) && canAppend && !ds->IsEmpty()) {
        if (!(Options & dgConfirmDelete) ||
            MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) != mrCancel)
          ds->Delete();
        key = 0;
      }
      return;
    case VK_ESCAPE:
      // The first Escape drops the typed text, and a further one cancels the record's changes.
      if (editor_mode_)
        CancelEditor();
      else if (ds->State() == dsEdit || ds->State() == dsInsert)
        ds->Cancel();
      key = 0;
      return;
    case VK_F2:
      // F2 starts from the field's current text, whereas typing starts from an empty buffer.
      if (CanEditCell()) {
        editor_mode_ = true;
        editor_text_ = SelectedField()->Text();
      }
      key = 0;
      return;
    default:
      return;
  }
}

void TCustomDBGrid::DefaultKeyPress(char32_t& key) {
  if (key == 13) {
    UpdateData();
    return;
  }
  // Backspace removes a whole UTF-8 character, not a byte.
  if (key == 8) {
    if (editor_mode_ && !editor_text_.empty())
      editor_text_ = utf8::Substr(editor_text_, 0, utf8::Length(editor_text_) - 1);
    return;
  }
  if (key < 32 || !CanEditCell()) return;
  // The first character replaces the cell's content: typing 4 and 2 over 17 gives "42". The buffer
  // opens only if the link lets the dataset into editing.
  if (!editor_mode_) {
    if (!link_->Edit()) return;
    editor_mode_ = true;
    editor_text_.clear();
  }
  editor_text_ += utf8::Encode(key);
}

bool TCustomDBGrid::MoveColumnOnEnter() {
  // Needed here because SetSelectedIndex returns early, without writing, when the only visible
  // column is already selected.
  UpdateData();
  const int n = columns_.Count();
  if (n == 0) return true;
  int i = selected_;
  do {
    i = (i + 1) % n;
  } while (!columns_[i]->Visible && i != selected_);
  SetSelectedIndex(i);
  return true;
}

void TCustomDBGrid::DoExit() {
  // Writing first lets typed text reach the record before the Modified test, so only an untouched
  // new row is cancelled.
  UpdateData();
  TDataSet* ds = DataSet();
  if ((Options & dgCancelOnExit) && ds && ds->State() == dsInsert && !ds->Modified()) ds->Cancel();
  TCustomControl::DoExit();
}

void TCustomDBGrid::UserClickCell(int row, int column, bool ctrl) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  if (row < 0 || row >= ds->RecordCount())
    throw EListError("List index out of bounds (" + std::to_string(row) + ")");
  UpdateData();
  // RecNo is 1-based, so row 4 is record 5. A click within the current row skips this block and
  // leaves a running edit open.
  if (ds->RecNo() != row + 1) {
    ds->CheckBrowseMode();
    ds->SetRecNo(row + 1);
  }
  if (column >= 0) SetSelectedIndex(column);
  // Runs after the move, because the selection works on the current row. A plain click clears the
  // selection without adding the clicked row.
  if (Options & dgMultiSelect) {
    if (ctrl)
      selected_rows_.SetCurrentRowSelected(!selected_rows_.CurrentRowSelected());
    else
      selected_rows_.Clear();
  }
  if (OnCellClick && selected_ < columns_.Count()) OnCellClick(columns_[selected_]);
}

void TCustomDBGrid::UserClickTitle(int column) {
  if (column < 0 || column >= columns_.Count())
    throw EListError("List index out of bounds (" + std::to_string(column) + ")");
  if ((Options & dgTitles) && OnTitleClick) OnTitleClick(columns_[column]);
}

void TCustomDBGrid::UserDblClick() {
  DblClick();
}

// Field names win over captions, and captions over positions, so a column captioned "2" is found
// before the one at position 2. Hidden columns are searched too.
int TCustomDBGrid::ColumnIndexOf(const std::string& key) const {
  for (int i = 0; i < columns_.Count(); ++i)
    if (SameText(columns_[i]->FieldName(), key)) return i;
  for (int i = 0; i < columns_.Count(); ++i)
    if (AnsiSameText(NoAmpersand(columns_[i]->TitleCaption()), NoAmpersand(key))) return i;
  int n = -1;
  if (TryStrToInt(key, n) && n >= 0 && n < columns_.Count()) return n;
  return -1;
}

// Gives, for example, "columns: Name | Price(ro)*" when the second column is read-only and
// selected.
std::string TCustomDBGrid::DumpLine() const {
  std::string s = TCustomControl::DumpLine() + " columns:";
  for (int i = 0; i < columns_.Count(); ++i) {
    const TColumn* c = columns_[i];
    if (!c->Visible) continue;
    s += std::string(i ? " | " : " ") + c->TitleCaption();
    if (c->ReadOnly) s += "(ro)";
    if (i == selected_) s += "*";
  }
  return s;
}

void TCustomDBGrid::DumpDetails(std::vector<std::string>& lines) const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  const int n = ds->RecordCount();
  // A row being inserted has no place among the records, so no listed row is marked and it is
  // printed separately at the end.
  const int cur = ds->State() == dsInsert ? -1 : ds->RecNo() - 1;
  // Centres the window on the current row within the data. With 100 records and 20 rows, cur 50
  // starts at 40 and cur 95 at 80; with 5 records it starts at 0.
  const int first = std::max(0, std::min(cur - VisibleRowCount / 2, n - VisibleRowCount));
  auto rowText = [&](int r) {
    std::string s;
    bool firstCell = true;
    for (int i = 0; i < columns_.Count(); ++i) {
      const TColumn* c = columns_[i];
      if (!c->Visible) continue;
      TField* f = c->Field();
      std::string v;
      // The current or new row is read from the field itself; other rows are fetched by number, so
      // a dump does not move the dataset.
      if (f) v = r == cur || r < 0 ? f->DisplayText() : ds->RowDisplayText(r, f);
      // The trailing underscore marks a cell still being typed. It also works for a new row, where
      // r and cur are both -1.
      if (r == cur && editor_mode_ && i == selected_) v = editor_text_ + "_";
      s += (firstCell ? "" : " | ") + v;
      firstCell = false;
    }
    return s;
  };
  for (int r = first; r < n && r < first + VisibleRowCount; ++r) {
    std::string mark = r == cur ? "> " : "  ";
    lines.push_back("  " + mark + rowText(r));
  }
  if (ds->State() == dsInsert) lines.push_back("  > (new) " + rowText(-1));
  if (Options & dgMultiSelect) lines.push_back("  selected rows: " + std::to_string(selected_rows_.Count()));
}

// ---- the scripted user's access to grids ----

namespace {
// The static instance below registers the hooks during program start. A hook returns false for a
// component that is not a grid, and throws when it is one but the column or row does not exist.
struct RegisterGridHooks {
  RegisterGridHooks() {
    UserHooks().PickRow.push_back([](TComponent* c, int row, const std::string& column, bool add) {
      auto* g = dynamic_cast<TCustomDBGrid*>(c);
      if (!g) return false;
      // Without a column name, -1 makes UserClickCell keep the selected column.
      int col = -1;
      if (!column.empty()) {
        col = g->ColumnIndexOf(column);
        if (col < 0) throw EScriptedUserError("grid '" + g->Name() + "' has no column '" + column + "'");
      }
      TDataSet* ds = g->DataSet();
      if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount())
        throw EScriptedUserError("grid '" + g->Name() + "' has no row " + std::to_string(row));
      g->UserClickCell(row, col, add);
      return true;
    });
    UserHooks().ClickTitle.push_back([](TComponent* c, const std::string& column, bool) {
      auto* g = dynamic_cast<TCustomDBGrid*>(c);
      if (!g) return false;
      const int col = g->ColumnIndexOf(column);
      if (col < 0) throw EScriptedUserError("grid '" + g->Name() + "' has no column '" + column + "'");
      g->UserClickTitle(col);
      return true;
    });
  }
} register_grid_hooks;
}  // namespace
