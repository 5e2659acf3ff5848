/*
 * Grid views over records that come from a dataset (a bound view) or from rows kept in the data
 * controller. A view joins its columns with a data controller, which knows the records and the
 * focused one, and a controller, which holds the focused column and the text being typed. Clicks
 * and keys arrive at the view's User methods, which post typed text through PostEditor, move the
 * focus and fire the events; in a bound view the focus is the dataset's position, reported back
 * through ViewLink. Levels tie views to the grid and to each other, so a detail view shows the
 * records whose key matches a master record. The Dump methods write this state as text, and the
 * hooks at the end let a scripted user work the grid.
 */
#include "platform/ui/cxgrid.h"

#include <algorithm>
#include <map>

#include "platform/core/utf8.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"
#include "platform/ui/user_hooks.h"

namespace {
// Drops the ampersands that mark accelerators in captions, so ColumnIndexOf matches &Name with
// Name.
std::string NoAmp(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '&') r += c;
  return r;
}

// Null for a column of neither data-aware class, for a closed dataset and for a name without a
// field; callers test for it.
TField* FieldOf(const TcxCustomGridColumn* c) {
  if (auto* d = dynamic_cast<const TcxGridDBColumn*>(c)) return d->Field();
  if (auto* d = dynamic_cast<const TcxGridDBBandedColumn*>(c)) return d->Field();
  return nullptr;
}

// Unlike FieldOf it needs no open dataset: it gives the name as configured, empty for a plain
// column.
std::string FieldNameOf(const TcxCustomGridColumn* c) {
  if (auto* d = dynamic_cast<const TcxGridDBColumn*>(c)) return d->DataBinding.FieldName;
  if (auto* d = dynamic_cast<const TcxGridDBBandedColumn*>(c)) return d->DataBinding.FieldName;
  return "";
}

// Follows the dataset of a bound view.
class ViewLink : public TDataLink {
 public:
  explicit ViewLink(TcxCustomGridTableView* v) : view_(v) {}
  // The focused record last reported, -1 for none. Moved compares against it, since several
  // notices can follow one move.
  int last = -1;

 protected:
  // Held values and expanded records are remembered by key or position, which mean nothing for
  // newly opened data, so they go before the move is reported.
  void ActiveChanged() override {
    view_->ForgetHeldValues();
    view_->GroupsDataReset();
    Moved();
  }
  // A record written or given up shows its dataset's values again.
  void EditingChanged() override {
    TDataSet* ds = DataSet();
    // The return to browsing is what counts; while the focused record is being edited CellValue
    // passes over its held values anyway.
    if (ds && ds->State() == dsBrowse) view_->ForgetHeldValues(view_->DataController().FocusedRecordIndex());
  }
  void DataSetChanged() override { Moved(); }
  void DataSetScrolled(int) override { Moved(); }
  void RecordChanged(TField*) override {}
  // Runs when the dataset collects pending input, so text still in the cell editor reaches the
  // field before the record is written.
  void UpdateData() override { view_->PostEditor(); }

 private:
  void Moved() {
    const int prev = last;
    // Stored before the call, so a notice set off by a handler inside FocusedRecordMoved is
    // compared with the new position and the move is not reported twice.
    last = view_->DataController().FocusedRecordIndex();
    if (prev != last) view_->FocusedRecordMoved(prev);
  }
  TcxCustomGridTableView* view_;
};
}  // namespace

// ---- records ----

Variant TcxCustomGridRecord::Values(int itemIndex) const {
  // A record object holds a view and a position, no data: it answers for whatever stands at that
  // position now. itemIndex counts hidden columns too.
  return view_->CellValue(index_, view_->Columns(itemIndex));
}
bool TcxCustomGridRecord::Selected() const {
  return view_->IsSelected(index_);
}
bool TcxCustomGridRecord::Focused() const {
  return view_->Controller().FocusedRecordIndex() == index_;
}
bool TcxCustomGridRecord::Expanded() const {
  return view_->IsExpanded(index_);
}
void TcxCustomGridRecord::Expand(bool Recurse) {
  view_->SetExpanded(index_, true, Recurse);
}
void TcxCustomGridRecord::Collapse(bool Recurse) {
  view_->SetExpanded(index_, false, Recurse);
}

// ---- columns ----

TcxCustomGridColumn::TcxCustomGridColumn(TComponent* owner)
    : TComponent(owner), props_(new TcxTextEditProperties()) {}

TcxCustomGridColumn::~TcxCustomGridColumn() {
  // view_ is already null when the view was destroyed first, because its destructor clears it.
  if (view_) view_->RemoveColumn(this);
}

// Leaves the old view before joining the new one, so the old view gives up its pointers to the
// column. Joining puts the column last.
void TcxCustomGridColumn::SetGridView(TcxCustomGridTableView* view) {
  if (view == view_) return;
  if (view_) view_->RemoveColumn(this);
  view_ = view;
  if (view_) view_->AddColumn(this);
}

// The position among all columns, hidden ones included. It is also the cell index in the rows of
// an unbound view and in the held values, so stored cells are matched to columns by order.
int TcxCustomGridColumn::Index() const {
  if (!view_) return -1;
  for (int i = 0; i < view_->ColumnCount(); ++i)
    if (view_->Columns(i) == this) return i;
  return -1;
}

// With columns A, B (hidden) and C, C has Index 2 and VisibleIndex 1. A hidden column has none and
// gives -1.
int TcxCustomGridColumn::VisibleIndex() const {
  if (!view_ || !visible_) return -1;
  int n = 0;
  for (int i = 0; i < view_->ColumnCount(); ++i) {
    if (view_->Columns(i) == this) return n;
    if (view_->Columns(i)->Visible()) ++n;
  }
  return -1;
}

bool TcxCustomGridColumn::Focused() const {
  return view_ && view_->Controller().FocusedColumn() == this;
}

void TcxCustomGridColumn::SetFocused(bool b) {
  // False is ignored: a column loses the focus when another one takes it.
  if (view_ && b) view_->Controller().SetFocusedColumn(this);
}

// The kind of the column's properties decides first. An empty date or amount, and properties with
// no rule of their own here, fall through to the field's text and at last to the plain value.
// OnGetDisplayText sees the result and may replace it.
std::string TcxCustomGridColumn::DisplayText(int recordIndex) const {
  if (!view_) return "";
  const Variant v = view_->CellValue(recordIndex, this);
  std::string text;
  if (auto* cb = dynamic_cast<TcxCheckBoxProperties*>(props_.get())) {
    text = !v.IsNullOrEmpty() && v == cb->ValueChecked ? "[x]" : "[ ]";
  } else if (auto* lk = dynamic_cast<TcxLookupComboBoxProperties*>(props_.get()); lk && lk->ListSource) {
    TDataSet* ds = lk->ListSource->DataSet();
    std::vector<std::string> shown = SplitFieldNames(lk->ListFieldNames);
    // The cell holds the key; the text is the first list field of the row with that key. A closed
    // list or an empty key leaves the text blank.
    if (ds && ds->Active() && !v.IsNullOrEmpty() && !shown.empty())
      text = VarToStr(ds->Lookup(lk->KeyFieldNames, v, shown[0]));
  } else if (auto* dp = dynamic_cast<TcxDateEditProperties*>(props_.get()); dp && !v.IsNullOrEmpty()) {
    text = FormatDateTime(dp->DisplayFormat.empty() ? FormatSettings.ShortDateFormat : dp->DisplayFormat,
                          v.AsDateTime());
  } else if (auto* cp = dynamic_cast<TcxCurrencyEditProperties*>(props_.get()); cp && !v.IsNullOrEmpty()) {
    text = FormatFloat(cp->DisplayFormat, v.AsFloat());
  } else if (TField* f = FieldOf(this); f && recordIndex == view_->DataController().FocusedRecordIndex()) {
    // The focused record may hold changes not yet posted, and its field knows them; the other
    // records are asked of the dataset by position.
    text = f->DisplayText();
  } else if (TDataSet* ds = view_->DataController().DataSet(); f && ds && recordIndex >= 0) {
    text = ds->RowDisplayText(recordIndex, f);
  } else {
    text = VarToStr(v);
  }
  if (OnGetDisplayText) {
    // Lives for this call, so a handler must not keep the pointer.
    TcxCustomGridRecord rec(view_, recordIndex);
    OnGetDisplayText(const_cast<TcxCustomGridColumn*>(this), &rec, text);
  }
  return text;
}

// Null while the view has no open dataset, so a column can be set up before its data is there. The
// field is looked up again at every call, and no pointer is kept that a reopened dataset could
// make stale.
TField* TcxGridDBColumn::Field() const {
  TDataSet* ds = GridView() ? GridView()->DataController().DataSet() : nullptr;
  return ds && ds->Active() && !DataBinding.FieldName.empty() ? ds->FindField(DataBinding.FieldName)
                                                              : nullptr;
}

TField* TcxGridDBBandedColumn::Field() const {
  TDataSet* ds = GridView() ? GridView()->DataController().DataSet() : nullptr;
  return ds && ds->Active() && !DataBinding.FieldName.empty() ? ds->FindField(DataBinding.FieldName)
                                                              : nullptr;
}

// ---- summaries ----

TcxDataSummaryItem* TcxDataSummary::AddFooterSummaryItem(TcxCustomGridColumn* column, TcxSummaryKind kind,
                                                         const std::string& format) {
  auto item = std::make_unique<TcxDataSummaryItem>();
  item->Column = column;
  item->Kind = kind;
  item->Format = format;
  items_.push_back(std::move(item));
  // The summary owns the item. It is held by pointer, so the returned address stays valid when
  // more items are added.
  return items_.back().get();
}

Variant TcxDataSummary::Compute(TcxSummaryKind kind, const TcxCustomGridColumn* column,
                                const std::string& field, const std::vector<int>* records) const {
  // Works over the given records, or over all of them when records is null; a column wins over a
  // field name. Empty cells are passed over except in a count: 10, empty and 20 give count 3, sum
  // 30, average 15 and minimum 10.
  if (kind == skNone) return Variant::Null();
  const int n = records ? static_cast<int>(records->size()) : view_->DataController().RecordCount();
  TDataSet* ds = view_->DataController().DataSet();
  TField* f = nullptr;
  if (!column && ds && ds->Active() && !field.empty()) f = ds->FindField(field);
  // Counts records, not values, so it needs neither a column nor a field.
  if (kind == skCount) return n;
  double sum = 0, best = 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const int r = records ? (*records)[static_cast<size_t>(i)] : i;
    Variant v;
    if (column)
      v = view_->CellValue(r, column);
    else if (f)
      v = r == ds->RecNo() - 1 ? f->Value() : ds->RowValue(r, f);
    if (v.IsNullOrEmpty()) continue;
    const double x = v.AsFloat();
    // The first value found seeds the result; otherwise the starting 0 would pass for the minimum
    // of positive numbers.
    if (count == 0 || (kind == skMin && x < best) || (kind == skMax && x > best)) best = x;
    sum += x;
    ++count;
  }
  // Nothing to sum up gives Null, which the footer shows as blank and not as 0.
  if (count == 0) return Variant::Null();
  switch (kind) {
    case skSum:
      return sum;
    case skMin:
    case skMax:
      return best;
    case skAverage:
      return sum / count;
    default:
      return Variant::Null();
  }
}

Variant TcxDataSummary::FooterSummaryValues(int index) const {
  const TcxDataSummaryItem* it = FooterSummaryItems(index);
  return Compute(it->Kind, it->Column, it->FieldName);
}

std::string TcxDataSummary::FooterSummaryTexts(int index) const {
  TcxDataSummaryItem* it = FooterSummaryItems(index);
  const Variant v = FooterSummaryValues(index);
  std::string text =
      v.IsNullOrEmpty() ? "" : (it->Format.empty() ? VarToStr(v) : FormatFloat(it->Format, v.AsFloat()));
  // The handler has the last word, over a blank text too.
  if (it->OnGetText) it->OnGetText(it, v, true, text);
  return text;
}

Variant TcxDataSummary::FooterValueOfColumn(const TcxCustomGridColumn* column) const {
  return Compute(column->Summary.FooterKind, column, "");
}

// ---- data controller ----

TcxGridDataController::TcxGridDataController(TcxCustomGridTableView* view)
    : Summary(view), view_(view), link_(new ViewLink(view)) {}

TcxGridDataController::~TcxGridDataController() {
  link_->SetDataSource(nullptr);
}

TDataSource* TcxGridDataController::DataSource() const {
  return link_->DataSource();
}
void TcxGridDataController::SetDataSource(TDataSource* ds) {
  link_->SetDataSource(ds);
}

TDataSet* TcxGridDataController::DataSet() const {
  TDataSet* ds = link_->DataSet();
  // A closed dataset counts as none, so callers test one pointer and need not ask Active.
  return ds && ds->Active() ? ds : nullptr;
}

int TcxGridDataController::RecordCount() const {
  if (view_->IsBound()) return DataSet() ? DataSet()->RecordCount() : 0;
  return static_cast<int>(rows_.size());
}

// Changes the rows of an unbound view; new ones are empty. With the focus on 4 and a count of 3
// the focus becomes 2, without OnFocusedRecordChanged.
void TcxGridDataController::SetRecordCount(int count) {
  rows_.resize(static_cast<size_t>(std::max(0, count)));
  if (focused_ >= count) focused_ = count - 1;
}

Variant TcxGridDataController::Values(int recordIndex, int itemIndex) const {
  return view_->CellValue(recordIndex, view_->Columns(itemIndex));
}

void TcxGridDataController::SetValue(int recordIndex, int itemIndex, const Variant& v) {
  if (view_->IsBound()) {
    // What the grid shows for the record; its dataset is not touched.
    if (recordIndex < 0 || recordIndex >= RecordCount() || itemIndex < 0 || itemIndex >= view_->ColumnCount())
      throw EListError("List index out of bounds (" + std::to_string(recordIndex) + ")");
    // Kept by record key, so the value follows its record when the order changes; without a key it
    // stays with the position. CellValue prefers it until the record is posted or cancelled, or
    // the dataset opens or closes.
    view_->held_[view_->RecordKey(recordIndex)][itemIndex] = v;
    return;
  }
  view_->SetCellValue(recordIndex, view_->Columns(itemIndex), v);
}

// Walks the records and gives the first match. Keys are compared as text, so the number 5 finds a
// stored text 5. An empty key, or a KeyFieldNames that finds no field, gives -1.
int TcxGridDataController::FindRecordIndexByKey(const Variant& key) const {
  TDataSet* ds = DataSet();
  if (!ds || KeyFieldNames.empty() || key.IsNullOrEmpty()) return -1;
  TField* f = ds->FindField(KeyFieldNames);
  if (!f) return -1;
  for (int r = 0; r < ds->RecordCount(); ++r) {
    const Variant v = r == ds->RecNo() - 1 ? f->Value() : ds->RowValue(r, f);
    if (!v.IsNullOrEmpty() && VarToStr(v) == VarToStr(key)) return r;
  }
  return -1;
}

int TcxGridDataController::AppendRecord() {
  if (view_->IsBound()) {
    if (TDataSet* ds = DataSet()) ds->Append();
    return RecordCount();
  }
  rows_.emplace_back();
  return static_cast<int>(rows_.size()) - 1;
}

void TcxGridDataController::DeleteRecord(int recordIndex) {
  if (view_->IsBound()) {
    TDataSet* ds = DataSet();
    if (!ds) return;
    // RecNo counts from 1, the indexes here from 0. Delete works on the current record, so the
    // dataset has to move there first.
    ds->SetRecNo(recordIndex + 1);
    ds->Delete();
    return;
  }
  if (recordIndex < 0 || recordIndex >= static_cast<int>(rows_.size()))
    throw EListError("List index out of bounds (" + std::to_string(recordIndex) + ")");
  rows_.erase(rows_.begin() + recordIndex);
  // Deleting the last of three rows while it has the focus moves the focus from 2 to 1, and to -1
  // when no row is left.
  if (focused_ >= static_cast<int>(rows_.size())) focused_ = static_cast<int>(rows_.size()) - 1;
}

// A bound view keeps no focus of its own: the dataset's position is the focus, counted from 0. A
// record being inserted has no position yet and gives -1, as an empty dataset does.
int TcxGridDataController::FocusedRecordIndex() const {
  if (view_->IsBound()) {
    TDataSet* ds = DataSet();
    if (!ds || ds->IsEmpty()) return -1;
    return ds->State() == dsInsert ? -1 : ds->RecNo() - 1;
  }
  return focused_;
}

void TcxGridDataController::SetFocusedRecordIndex(int index) {
  if (view_->IsBound()) {
    TDataSet* ds = DataSet();
    // An index outside the records, or the one already current, changes nothing and posts nothing.
    if (!ds || index < 0 || index >= ds->RecordCount() || ds->RecNo() == index + 1) return;
    // A pending change is settled before the move; if its post fails, the exception keeps the
    // dataset on its record. SetRecNo then comes back through ViewLink to FocusedRecordMoved, so
    // this branch does not call that itself.
    ds->CheckBrowseMode();
    ds->SetRecNo(index + 1);
    return;
  }
  // Clamped where the bound branch ignores the call: 9 in a view of three rows focuses row 2, and
  // -5 means no row.
  index = std::clamp(index, -1, static_cast<int>(rows_.size()) - 1);
  if (index == focused_) return;
  const int prev = focused_;
  focused_ = index;
  view_->FocusedRecordMoved(prev);
}

void TcxGridDataController::DeleteSelection() {
  // The focus on no record of this view (an empty detail): nothing is selected there.
  if (view_->FocusedOnNoRecord()) return;
  // The indexes are gathered first, because each deletion changes the selection and the numbering.
  std::vector<int> rows;
  for (int i = 0; i < RecordCount(); ++i)
    if (view_->IsSelected(i)) rows.push_back(i);
  // With nothing selected the focused record is meant.
  if (rows.empty() && FocusedRecordIndex() >= 0) rows.push_back(FocusedRecordIndex());
  // From the last, so the earlier indexes still point at their records.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    // selected_ holds positions: left in, this one would mark the record that moves into the gap.
    view_->SetSelected(*it, false);
    if (*it < RecordCount()) DeleteRecord(*it);
  }
}

int TcxGridDataController::GetSelectedCount() const {
  return view_->Controller().SelectedRecordCount();
}

int TcxGridDataController::GetSelectedRowIndex(int index) const {
  return view_->Controller().SelectedRecords(index)->Index();
}

void TcxGridDataController::Post() {
  if (TDataSet* ds = DataSet())
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
}

void TcxGridDataController::Cancel() {
  if (TDataSet* ds = DataSet())
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
}

// ---- controller ----

namespace {
// One object per position, so two requests for the same record give the same pointer. The objects
// are held by pointer and keep their address when the cache grows.
TcxCustomGridRecord* CachedRecord(std::vector<std::unique_ptr<TcxCustomGridRecord>>& cache,
                                  TcxCustomGridTableView* view, int index) {
  for (auto& r : cache)
    if (r->Index() == index) return r.get();
  cache.push_back(std::make_unique<TcxCustomGridRecord>(view, index));
  return cache.back().get();
}
}  // namespace

TcxCustomGridRecord* TcxGridTableController::Record(int index) const {
  return index < 0 ? nullptr : CachedRecord(record_cache_, view_, index);
}

TcxCustomGridRecord* TcxGridTableController::FocusedRecord() const {
  const int i = FocusedRecordIndex();
  return i < 0 ? nullptr : CachedRecord(record_cache_, view_, i);
}

int TcxGridTableController::FocusedRecordIndex() const {
  return view_->DataController().FocusedRecordIndex();
}
void TcxGridTableController::SetFocusedRecordIndex(int index) {
  view_->DataController().SetFocusedRecordIndex(index);
}

// Falls back to the first visible column until one is chosen, and again after the chosen one is
// removed. Null means that none is chosen and none is visible.
TcxCustomGridColumn* TcxGridTableController::FocusedColumn() const {
  if (focused_column_) return focused_column_;
  return view_->VisibleColumnCount() > 0 ? view_->VisibleColumns(0) : nullptr;
}

void TcxGridTableController::SetFocusedColumn(TcxCustomGridColumn* c) {
  if (c == FocusedColumn()) return;
  // PostEditor writes into FocusedColumn, so it must run while that is still the old column. If it
  // refuses the text, the exception leaves the focus there.
  view_->PostEditor();
  focused_column_ = c;
  if (view_->OnFocusedItemChanged) view_->OnFocusedItemChanged(view_, c);
}

// Goes over the existing records, so a position left in selected_ beyond the last record is not
// counted.
int TcxGridTableController::SelectedRecordCount() const {
  int n = 0;
  for (int i = 0; i < view_->DataController().RecordCount(); ++i)
    if (view_->IsSelected(i)) ++n;
  return n;
}

// Goes in record order, not in the order of the clicks: with 4 and then 1 selected, index 0 gives
// record 1. The index is counted down at selected records alone.
TcxCustomGridRecord* TcxGridTableController::SelectedRecords(int index) const {
  for (int i = 0; i < view_->DataController().RecordCount(); ++i)
    if (view_->IsSelected(i) && index-- == 0) return CachedRecord(record_cache_, view_, i);
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TcxGridTableController::ClearSelection() {
  for (int i = 0; i < view_->DataController().RecordCount(); ++i) view_->SetSelected(i, false);
}

void TcxGridTableController::SelectAll() {
  for (int i = 0; i < view_->DataController().RecordCount(); ++i) view_->SetSelected(i, true);
}

// ---- views ----

bool TcxCustomGridView::Focused() const {
  return grid_ && grid_->Focused();
}
void TcxCustomGridView::SetFocused(bool b) {
  if (b && grid_) grid_->SetFocus();
}

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* owner)
    : TcxCustomGridView(owner), data_(this), controller_(this) {}

TcxCustomGridTableView::~TcxCustomGridTableView() {
  // Letting go of the data source can still report a move through ViewLink. The mark makes
  // FocusedRecordMoved ignore it, so no handler is given a view that is half destroyed.
  dying_ = true;
  // The columns are not destroyed with the view. Without this their own destructors would later
  // call RemoveColumn on a view that is gone.
  for (TcxCustomGridColumn* c : columns_) c->view_ = nullptr;
  columns_.clear();
  data_.SetDataSource(nullptr);
}

int TcxCustomGridTableView::VisibleColumnCount() const {
  return static_cast<int>(
      std::count_if(columns_.begin(), columns_.end(), [](auto* c) { return c->Visible(); }));
}

// The index counts visible columns: with the second of three hidden, 1 gives the third.
TcxCustomGridColumn* TcxCustomGridTableView::VisibleColumns(int index) const {
  for (TcxCustomGridColumn* c : columns_)
    if (c->Visible() && index-- == 0) return c;
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

namespace {

// A control's width as its layout gives it: its own, or for a control aligned across its
// parent without one, the parent's client width less the siblings aligned to its sides.
int LarguraNoLayout(const TControl* c) {
  if (c == nullptr) return 0;
  // The climb through the parents ends at a form: its client width, or its whole width while no
  // client width is known.
  if (const auto* f = dynamic_cast<const TCustomForm*>(c)) return f->ClientWidth > 0 ? f->ClientWidth : f->Width;
  // A control that has a width, or whose alignment does not stretch it sideways, is taken at its
  // own width.
  if (c->Width > 0 || (c->Align != alClient && c->Align != alTop && c->Align != alBottom)) return c->Width;
  const TWinControl* pai = c->Parent();
  int largura = LarguraNoLayout(pai);
  // Siblings at the left and right take their width from a client-aligned control: a form of 800
  // with a left panel of 200 leaves 600. Controls aligned to the top or bottom keep the full
  // width.
  if (pai != nullptr && c->Align == alClient)
    for (int i = 0; i < pai->ControlCount(); ++i) {
      const TControl* irmao = pai->Controls(i);
      if (irmao != c && irmao->Visible() && (irmao->Align == alLeft || irmao->Align == alRight))
        largura -= irmao->Width;
    }
  return std::max(largura, 0);
}

constexpr int kBordaGrade = 1;  // the grid's border on each side

}  // namespace

int TcxCustomGridTableView::ViewWidth() const {
  const int largura = LarguraNoLayout(Site());
  // 0 stands for unknown, and ShownWidth then uses the columns' own widths. A site of 600 gives
  // 598.
  return largura > 2 * kBordaGrade ? largura - 2 * kBordaGrade : 0;
}

int TcxCustomGridTableView::ShownWidth(const TcxCustomGridColumn* column) const {
  const int area = OptionsView.ColumnAutoWidth ? ViewWidth() : 0;
  // Without ColumnAutoWidth, for a hidden column or with no known area, the column's own width
  // holds.
  if (column == nullptr || !column->Visible() || area <= 0) return column != nullptr ? column->Width : 0;
  // Shares rounded on the running sums, so the shown widths add up to the area.
  long long total = 0, antes = 0;
  for (const TcxCustomGridColumn* c : columns_) {
    if (!c->Visible()) continue;
    // The widths of the visible columns before this one; its share of the area starts there.
    if (c == column) antes = total;
    total += std::max(c->Width, 0);
  }
  const int n = VisibleColumnCount();
  if (total <= 0) {  // no widths: equal shares
    int posicao = 0;
    for (const TcxCustomGridColumn* c : columns_) {
      if (!c->Visible()) continue;
      if (c == column) break;
      ++posicao;
    }
    // A difference of running shares, so the parts cut off by the division are not lost: an area
    // of 100 over three columns gives 33, 33 and 34.
    return static_cast<int>((static_cast<long long>(area) * (posicao + 1)) / n -
                            (static_cast<long long>(area) * posicao) / n);
  }
  const long long depois = antes + std::max(column->Width, 0);
  // Adding half of total rounds to the nearest. Three columns of width 1 in an area of 100 end at
  // 33, 67 and 100, and so get 33, 34 and 33.
  return static_cast<int>((area * depois + total / 2) / total - (area * antes + total / 2) / total);
}

// The view's owner owns the new column, not the view; SetGridView enters it in the view. The
// overrides differ in the class of column they make, which decides whether FieldOf can find a
// field for it.
TcxCustomGridColumn* TcxCustomGridTableView::CreateColumn() {
  auto* c = new TcxGridColumn(Owner());
  c->SetGridView(this);
  return c;
}

TcxCustomGridColumn* TcxGridTableView::CreateColumn() {
  return TcxCustomGridTableView::CreateColumn();
}

TcxGridDBTableView::TcxGridDBTableView(TComponent* owner) : TcxGridTableView(owner) {
  // Switches record count, focus and cells from the controller's own rows to the dataset.
  bound_ = true;
}

TcxCustomGridColumn* TcxGridDBTableView::CreateColumn() {
  auto* c = new TcxGridDBColumn(Owner());
  c->SetGridView(this);
  return c;
}

TcxCustomGridColumn* TcxGridBandedTableView::CreateColumn() {
  auto* c = new TcxGridBandedColumn(Owner());
  c->SetGridView(this);
  return c;
}

TcxGridDBBandedTableView::TcxGridDBBandedTableView(TComponent* owner) : TcxGridBandedTableView(owner) {
  bound_ = true;
}

TcxCustomGridColumn* TcxGridDBBandedTableView::CreateColumn() {
  auto* c = new TcxGridDBBandedColumn(Owner());
  c->SetGridView(this);
  return c;
}

TcxCustomGridColumn* TcxCustomGridTableView::GetColumnByFieldName(const std::string& name) const {
  for (TcxCustomGridColumn* c : columns_)
    if (SameText(FieldNameOf(c), name)) return c;
  return nullptr;
}

TcxCustomGridColumn* TcxCustomGridTableView::FindItemByName(const std::string& name) const {
  for (TcxCustomGridColumn* c : columns_)
    if (SameText(c->Name(), name)) return c;
  return nullptr;
}

void TcxCustomGridTableView::AddColumn(TcxCustomGridColumn* c) {
  columns_.push_back(c);
}

void TcxCustomGridTableView::RemoveColumn(TcxCustomGridColumn* c) {
  columns_.erase(std::remove(columns_.begin(), columns_.end(), c), columns_.end());
  // Both pointers would otherwise outlive the column. FocusedColumn then goes back to the first
  // visible one.
  if (controller_.focused_column_ == c) controller_.focused_column_ = nullptr;
  if (controller_.pressed_ == c) controller_.pressed_ = nullptr;
}

void TcxCustomGridTableView::Notification(TComponent* component, bool removing) {
  TcxCustomGridView::Notification(component, removing);
  // The data source may be destroyed before the view, and the link must not keep pointing to it.
  if (removing && component == data_.DataSource()) data_.SetDataSource(nullptr);
}

// In a bound view a value set through SetValue comes first, then the current record's field, then
// the stored row. A missing column, field, dataset or record gives Null and no error.
Variant TcxCustomGridTableView::CellValue(int recordIndex, const TcxCustomGridColumn* column) const {
  if (!column) return Variant::Null();
  if (bound_) {
    TField* f = FieldOf(column);
    TDataSet* ds = data_.DataSet();
    if (!f || !ds) return Variant::Null();
    const bool editing = ds->State() == dsEdit || ds->State() == dsInsert;
    // While the focused record is being edited its field wins over the held value, or the user
    // would not see the change being made.
    if (!held_.empty() && recordIndex >= 0 && !(editing && recordIndex == data_.FocusedRecordIndex())) {
      auto rec = held_.find(RecordKey(recordIndex));
      if (rec != held_.end())
        if (auto it = rec->second.find(column->Index()); it != rec->second.end()) return it->second;
    }
    // A record being inserted has no position, so -1 reads the fields of the new record.
    if (recordIndex == data_.FocusedRecordIndex() || (recordIndex < 0 && ds->State() == dsInsert))
      return f->Value();
    if (recordIndex < 0 || recordIndex >= ds->RecordCount()) return Variant::Null();
    return ds->RowValue(recordIndex, f);
  }
  const int item = column->Index();
  if (recordIndex < 0 || recordIndex >= static_cast<int>(data_.rows_.size()) || item < 0)
    return Variant::Null();
  const auto& row = data_.rows_[static_cast<size_t>(recordIndex)];
  // Rows grow when cells are written, so a cell beyond the row's end is one that was not written
  // yet.
  return static_cast<size_t>(item) < row.size() ? row[static_cast<size_t>(item)] : Variant::Null();
}

void TcxCustomGridTableView::SetCellValue(int recordIndex, const TcxCustomGridColumn* column,
                                          const Variant& v) {
  if (!column) return;
  if (bound_) {
    TField* f = FieldOf(column);
    TDataSet* ds = data_.DataSet();
    if (!f || !ds) return;
    // A field writes into the current record, so the dataset moves first, which settles a change
    // pending on another one. A negative index means the current or new record, where no move is
    // wanted.
    if (recordIndex >= 0 && recordIndex != data_.FocusedRecordIndex())
      data_.SetFocusedRecordIndex(recordIndex);
    // The dataset is left in editing; posting is up to the caller or to the next move.
    if (ds->State() == dsBrowse) ds->Edit();
    f->SetValue(v);
    return;
  }
  const int item = column->Index();
  if (recordIndex < 0 || recordIndex >= static_cast<int>(data_.rows_.size()) || item < 0)
    throw EListError("List index out of bounds (" + std::to_string(recordIndex) + ")");
  auto& row = data_.rows_[static_cast<size_t>(recordIndex)];
  // Extends the row up to this column; cells in between stay empty.
  if (row.size() <= static_cast<size_t>(item)) row.resize(static_cast<size_t>(item) + 1);
  row[static_cast<size_t>(item)] = v;
}

bool TcxCustomGridTableView::IsSelected(int recordIndex) const {
  return std::find(selected_.begin(), selected_.end(), recordIndex) != selected_.end();
}

// Adds a position that is not there yet, so none is listed twice. It raises no event;
// UserClickCell reports the change of selection itself.
void TcxCustomGridTableView::SetSelected(int recordIndex, bool b) {
  const bool now = IsSelected(recordIndex);
  if (b && !now) selected_.push_back(recordIndex);
  if (!b && now)
    selected_.erase(std::remove(selected_.begin(), selected_.end(), recordIndex), selected_.end());
}

// Both kinds of view arrive here after a move: a bound one through ViewLink, the other from
// SetFocusedRecordIndex.
void TcxCustomGridTableView::FocusedRecordMoved(int previous) {
  if (dying_) return;
  // Typed text not yet posted is dropped here, so UserClickCell and the Up and Down keys call
  // PostEditor before they move.
  controller_.editing_ = false;
  const int cur = data_.FocusedRecordIndex();
  if (cur == previous) return;
  // Without MultiSelect the selection is simply the focused record; with it the selection is left
  // to the clicks.
  if (!OptionsSelection.MultiSelect) {
    selected_.clear();
    if (cur >= 0) selected_.push_back(cur);
  }
  if (OnFocusedRecordChanged) {
    // Both records live for this call. Null is passed for no record, as when the dataset was empty
    // or starts an insert.
    TcxCustomGridRecord prev(this, previous), now(this, cur);
    OnFocusedRecordChanged(this, previous >= 0 ? &prev : nullptr, cur >= 0 ? &now : nullptr, true);
  }
}

// ---- master/detail ----

namespace {
TField* KeyField(const TcxCustomGridTableView* v, const std::string& names) {
  TDataSet* ds = v->DataController().DataSet();
  return ds && !names.empty() ? ds->FindField(names) : nullptr;
}

// The current record is read from its field, which may hold an unposted value; the others come
// from the stored rows.
Variant RowOf(const TcxCustomGridTableView* v, int row, TField* f) {
  TDataSet* ds = v->DataController().DataSet();
  if (!ds || !f || row < 0 || row >= ds->RecordCount()) return Variant::Null();
  return row == ds->RecNo() - 1 ? f->Value() : ds->RowValue(row, f);
}

// Empty keys match nothing, not even each other, so detail records without a key stand under no
// master. Comparing text lets a number match the same digits stored as text.
bool SameKey(const Variant& a, const Variant& b) {
  return !a.IsNullOrEmpty() && !b.IsNullOrEmpty() && VarToStr(a) == VarToStr(b);
}
}  // namespace

// A detail view sits on a level below another level, and the view of that upper level is its
// master. A view on a top level gets null.
TcxCustomGridTableView* TcxCustomGridTableView::MasterView() const {
  TcxGridLevel* l = Level();
  TcxGridLevel* up = l ? l->Parent() : nullptr;
  return up ? dynamic_cast<TcxCustomGridTableView*>(up->GridView()) : nullptr;
}

// Hidden levels and levels without a table view are left out, so hiding a level also takes away
// the expand marks in the dump and ends the recursion of SetExpanded there.
std::vector<TcxCustomGridTableView*> TcxCustomGridTableView::DetailViews() const {
  std::vector<TcxCustomGridTableView*> out;
  if (TcxGridLevel* l = Level())
    for (int i = 0; i < l->Count(); ++i)
      if (auto* v = dynamic_cast<TcxCustomGridTableView*>(l->Items(i)->GridView()); v && l->Items(i)->Visible)
        out.push_back(v);
  return out;
}

std::vector<int> TcxCustomGridTableView::DetailRecords(const TcxCustomGridTableView* detail,
                                                       int recordIndex) const {
  std::vector<int> out;
  const TcxGridDataController& dc = detail->DataController();
  // Without a master field name, both sides use the detail's field name.
  const std::string& masterName =
      dc.MasterKeyFieldNames.empty() ? dc.DetailKeyFieldNames : dc.MasterKeyFieldNames;
  TField* mf = KeyField(this, masterName);
  TField* df = KeyField(detail, dc.DetailKeyFieldNames);
  if (!mf || !df) return out;
  const Variant key = RowOf(this, recordIndex, mf);
  // Looks at all detail records: with master key 7 and detail keys 7, 8 and 7 the result is 0 and
  // 2.
  for (int r = 0; r < dc.RecordCount(); ++r)
    if (SameKey(RowOf(detail, r, df), key)) out.push_back(r);
  return out;
}

// The inverse of DetailRecords, found by asking it about one master record after another until one
// holds the record. The work grows with the masters times the details.
int TcxCustomGridTableView::MasterRecordIndex(int recordIndex) const {
  TcxCustomGridTableView* m = MasterView();
  if (!m) return -1;
  for (int r = 0; r < m->DataController().RecordCount(); ++r) {
    const std::vector<int> rows = m->DetailRecords(this, r);
    if (std::find(rows.begin(), rows.end(), recordIndex) != rows.end()) return r;
  }
  return -1;
}

// Names a record for held_, expanded_ and entered_under_. A key value of 3 gives k3 and position 3
// without a key gives #3, so the two kinds cannot be mixed up. A position does not follow its
// record when records before it are inserted or deleted.
std::string TcxCustomGridTableView::RecordKey(int recordIndex) const {
  if (TField* f = KeyField(this, data_.KeyFieldNames)) {
    const Variant v = RowOf(this, recordIndex, f);
    if (!v.IsNullOrEmpty()) return "k" + VarToStr(v);
  }
  return "#" + std::to_string(recordIndex);
}

bool TcxCustomGridTableView::IsExpanded(int recordIndex) const {
  return std::find(expanded_.begin(), expanded_.end(), RecordKey(recordIndex)) != expanded_.end();
}

void TcxCustomGridTableView::SetExpanded(int recordIndex, bool expanded, bool recurse) {
  if (recordIndex < 0 || recordIndex >= data_.RecordCount())
    throw EListError("List index out of bounds (" + std::to_string(recordIndex) + ")");
  const std::string key = RecordKey(recordIndex);
  // Removed first, so the key stands in the list once at most, whether the record was open before
  // or not.
  expanded_.erase(std::remove(expanded_.begin(), expanded_.end(), key), expanded_.end());
  if (expanded) expanded_.push_back(key);
  if (!recurse) return;
  // Goes down through the detail records under this record, not through the whole detail view.
  for (TcxCustomGridTableView* d : DetailViews())
    for (int r : DetailRecords(d, recordIndex)) d->SetExpanded(r, expanded, true);
}

void TcxCustomGridTableView::ForgetHeldValues(int recordIndex) {
  // An index of -1, which stands for no record or one being inserted, has nothing to forget.
  if (recordIndex >= 0 && !held_.empty()) held_.erase(RecordKey(recordIndex));
}

void TcxCustomGridTableView::ForgetHeldValues() {
  // Both are kept under record keys of the data as it was before the dataset opened or closed.
  held_.clear();
  expanded_.clear();
}

// A negative index and a view without a handler are let through. Otherwise the handler decides,
// starting from yes.
bool TcxCustomGridTableView::AllowFocus(int recordIndex) {
  if (!OnCanFocusRecord || recordIndex < 0) return true;
  bool allow = true;
  OnCanFocusRecord(this, controller_.Record(recordIndex), allow);
  return allow;
}

// Climbs through the masters and brings each onto the record above this one, unless its
// OnCanFocusRecord refuses. A click in a detail therefore moves the focus of the views above it as
// well.
void TcxCustomGridTableView::UserEnters(int recordIndex) {
  // A real record is being entered, so the view no longer stands in an empty place under a master.
  entered_under_.clear();
  if (TcxGrid* g = Control()) g->SetFocusedView(this);
  TcxCustomGridTableView* m = MasterView();
  const int up = MasterRecordIndex(recordIndex);
  if (!m || up < 0) return;
  m->UserEnters(up);
  if (m->DataController().FocusedRecordIndex() != up && m->AllowFocus(up))
    m->DataController().SetFocusedRecordIndex(up);
  // The call for the master made that the focused view; this one takes the focus back.
  if (TcxGrid* g = Control()) g->SetFocusedView(this);
}

// Takes the user into the place under a master record without choosing a record there, as for an
// empty detail. The masters move as in UserEnters; then the place is remembered, so that a record
// under some other master does not count as focused here.
void TcxCustomGridTableView::UserEntersUnder(int masterRecordIndex) {
  TcxCustomGridTableView* m = MasterView();
  if (!m) return;
  TcxGrid* g = Control();
  // Text typed in the view being left is posted before the focus moves, so a refusal raises its
  // error while the old focus still stands.
  if (g)
    if (TcxCustomGridTableView* before = g->FocusedTableView(); before && before != this)
      before->PostEditor();
  PostEditor();
  m->UserEnters(masterRecordIndex);
  if (m->DataController().FocusedRecordIndex() != masterRecordIndex && m->AllowFocus(masterRecordIndex))
    m->DataController().SetFocusedRecordIndex(masterRecordIndex);
  if (g) g->SetFocusedView(this);
  selected_.clear();
  controller_.new_item_row_ = NewItemRowVisible();
  // Kept by key, so FocusedOnNoRecord can tell when the master has moved to another record.
  entered_under_ = m->RecordKey(masterRecordIndex);
}

bool TcxCustomGridTableView::FocusedOnNoRecord() const {
  if (entered_under_.empty()) return false;
  const TcxGrid* g = Control();
  TcxCustomGridTableView* m = MasterView();
  if (!g || g->FocusedView() != this || !m) return false;
  const int up = m->DataController().FocusedRecordIndex();
  // The mark counts while this view has the focus and the master is still on the record it was set
  // for.
  if (up < 0 || m->RecordKey(up) != entered_under_) return false;
  const int r = data_.FocusedRecordIndex();
  // The dataset may stand on a record of some other master. Once its record does belong under this
  // one, the view has a focused record again.
  return r < 0 || MasterRecordIndex(r) != up;
}

// The settings are tested first and OnEditing is asked last, for a cell that could otherwise be
// edited. ColumnStateText calls this too, so the handler also runs when the state is written out.
bool TcxCustomGridTableView::CanEdit(TcxCustomGridColumn* c) {
  if (!c || !OptionsData.Editing || !c->Options.Editing || c->Properties()->ReadOnly) return false;
  if (bound_) {
    TField* f = FieldOf(c);
    TDataSet* ds = data_.DataSet();
    if (!f || !ds || !ds->CanModify() || !f->CanModify()) return false;
  }
  bool allow = true;
  if (OnEditing) OnEditing(this, c, allow);
  return allow;
}

namespace {
// The in-place editor the column's property events receive as their sender.
std::unique_ptr<TcxCustomEdit> InplaceEditor(TcxCustomGridColumn* c, const Variant& value) {
  // The editor has no owner and lives in the caller's pointer for the time of the event. A check
  // box column gets its own kind, with the column's two values, so that its state can be read; the
  // others get a text edit.
  std::unique_ptr<TcxCustomEdit> e;
  if (auto* p = c->PropertiesAs<TcxCheckBoxProperties>()) {
    auto* cb = new TcxCheckBox(nullptr);
    cb->Properties.ValueChecked = p->ValueChecked;
    cb->Properties.ValueUnchecked = p->ValueUnchecked;
    e.reset(cb);
  } else {
    e.reset(new TcxTextEdit(nullptr));
  }
  // The column's handlers were not copied to this editor, so setting the value fires none of them.
  e->SetEditValue(value);
  return e;
}

// Runs after the value is stored. One editor serves both column events and is built when at least
// one of them has a handler; the view's own event comes last.
void FireChange(TcxCustomGridTableView* view, TcxCustomGridColumn* c, const Variant& v) {
  TcxCustomEditProperties* p = c->Properties();
  if (p->OnChange || p->OnEditValueChanged) {
    auto editor = InplaceEditor(c, v);
    if (p->OnChange) p->OnChange(editor.get());
    if (p->OnEditValueChanged) p->OnEditValueChanged(editor.get());
  }
  if (view->OnEditValueChanged) view->OnEditValueChanged(view, c);
}
}  // namespace

void TcxCustomGridTableView::ToggleCheck(int recordIndex, TcxCustomGridColumn* c) {
  auto* p = c->PropertiesAs<TcxCheckBoxProperties>();
  if (!p || !CanEdit(c)) return;
  const Variant cur = CellValue(recordIndex, c);
  // An empty value, or one that is not ValueChecked, becomes checked.
  const Variant next = !cur.IsNullOrEmpty() && cur == p->ValueChecked ? p->ValueUnchecked : p->ValueChecked;
  // Asked before the write, so a refusal leaves the cell as it was.
  if (p->OnValidate) {
    Variant display = next;
    std::string error;
    bool failed = false;
    auto editor = InplaceEditor(c, next);
    p->OnValidate(editor.get(), display, error, failed);
    if (failed) throw Exception(error.empty() ? "Invalid input value" : error);
  }
  SetCellValue(recordIndex, c, next);
  FireChange(this, c, next);
}

// Turns the typed text into the column's value: the text is read according to the column's
// properties, checked by OnValidate, written to the field or row, and then announced. Everything
// that moves the focus or posts the record relies on this call to save the typing first, and has
// to expect an exception from it.
void TcxCustomGridTableView::PostEditor() {
  if (!controller_.editing_) return;
  TcxCustomGridColumn* c = controller_.FocusedColumn();
  const std::string text = controller_.editing_text_;
  // Cleared before the write, because the dataset may call back here through ViewLink; the second
  // call then ends at once.
  controller_.editing_ = false;
  if (!c) return;
  Variant v = text.empty() ? Variant::Null() : Variant(text);
  // A fixed list takes only its own items.
  if (auto* cb = c->PropertiesAs<TcxComboBoxProperties>();
      cb && cb->DropDownListStyle == csDropDownList && !text.empty() && cb->Items.IndexOf(text) < 0) {
    // Editing goes on, so the user still has the text to correct.
    controller_.editing_ = true;
    throw Exception("'" + text + "' is not in the list");
  }
  if (auto* dp = c->PropertiesAs<TcxDateEditProperties>(); dp && !text.empty())
    v = Variant::FromDate(StrToDate(text));
  // A drop-down over a list dataset: the text typed or chosen is one of the list's texts.
  auto* lk = c->PropertiesAs<TcxLookupComboBoxProperties>();
  if (lk && lk->ListSource && !text.empty()) {
    TDataSet* list = lk->ListSource->DataSet();
    const std::vector<std::string> shown = SplitFieldNames(lk->ListFieldNames);
    Variant key;
    // The reverse of DisplayText: the first shown list field is searched for the text, and the key
    // field of that row is returned. A closed list finds nothing, and the text is refused.
    if (list && list->Active() && !shown.empty())
      key = list->Lookup(shown[0], Variant(text), lk->KeyFieldNames);
    if (key.IsNullOrEmpty()) throw Exception("'" + text + "' is not in the list");
    v = key;
  }
  if (TcxCustomEditProperties* p = c->Properties(); p->OnValidate) {
    std::string error;
    bool failed = false;
    auto editor = InplaceEditor(c, v);
    p->OnValidate(editor.get(), v, error, failed);
    if (failed) {
      // The typed text stays open for correction, as with the fixed list above.
      controller_.editing_ = true;
      throw Exception(error.empty() ? "Invalid input value" : error);
    }
  }
  // Plain text goes to the field's SetText. A lookup must not take this way even when its key is
  // text: text is what the list shows, while v is the key to be stored.
  if (TField* f = FieldOf(c); f && v.IsText() && !lk) {
    TDataSet* ds = data_.DataSet();
    if (ds && ds->State() == dsBrowse) ds->Edit();
    f->SetText(text);
  } else {
    // The index is -1 for a new record, and SetCellValue then writes into the dataset's current
    // record without moving.
    SetCellValue(data_.FocusedRecordIndex(), c, v);
  }
  FireChange(this, c, v);
  // An editor that posts at once: the record is posted with the value chosen.
  if (c->Properties()->ImmediatePost)
    if (TDataSet* ds = data_.DataSet(); ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
}

bool TcxCustomGridTableView::InsertingRecord() const {
  TDataSet* ds = data_.DataSet();
  return bound_ && ds && ds->State() == dsInsert;
}

bool TcxCustomGridTableView::NewItemRowVisible() const {
  TDataSet* ds = data_.DataSet();
  // An unbound view has no such row; a bound one shows it while its dataset is open and can be
  // modified.
  return OptionsView.NewItemRow && OptionsData.Inserting && bound_ && ds && ds->CanModify();
}

void TcxCustomGridTableView::UserClickCell(int recordIndex, int columnIndex, TShiftState shift) {
  // Comes first: refused text raises its error here and the click goes no further.
  PostEditor();
  if (recordIndex == NewItemRowIndex) {
    // The new-item row, or the record being inserted where the view has none.
    if (!NewItemRowVisible() && !InsertingRecord()) return;
    // A record being typed elsewhere is posted first; the new-item row starts empty. A record
    // inserted from code (an add button) is the one the new-item row shows.
    if (NewItemRowVisible() && !controller_.new_item_row_ && !InsertingRecord())
      data_.DataSet()->CheckBrowseMode();
    // Taken from the row's visibility, since a record inserted from code can also be clicked in a
    // view without that row.
    controller_.new_item_row_ = NewItemRowVisible();
    TcxCustomGridColumn* c = columnIndex >= 0 && columnIndex < ColumnCount() ? Columns(columnIndex) : nullptr;
    if (c && c->Options.Focusing) controller_.SetFocusedColumn(c);
    return;
  }
  controller_.new_item_row_ = false;
  // The masters move before this view asks whether its own record may have the focus.
  UserEnters(recordIndex);
  // A refused record ends the click: no selection, no toggling, no cell event.
  if (!AllowFocus(recordIndex)) return;
  data_.SetFocusedRecordIndex(recordIndex);
  // An index outside the columns, such as -1 when a script names none, clicks the row and leaves
  // the focused column alone.
  TcxCustomGridColumn* c = columnIndex >= 0 && columnIndex < ColumnCount() ? Columns(columnIndex) : nullptr;
  if (c && c->Options.Focusing) controller_.SetFocusedColumn(c);
  if (OptionsSelection.MultiSelect) {
    // Ctrl turns this record's mark over and keeps the rest; a plain click leaves it as the one
    // selected.
    if (shift.Contains(ssCtrl)) {
      SetSelected(recordIndex, !IsSelected(recordIndex));
    } else {
      selected_.clear();
      selected_.push_back(recordIndex);
    }
    if (OnSelectionChanged) OnSelectionChanged(this);
  }
  // Runs after the focus has moved, because a dataset can change its current record alone.
  if (c && c->PropertiesAs<TcxCheckBoxProperties>()) ToggleCheck(recordIndex, c);
  if (auto* link = c ? c->PropertiesAs<TcxHyperLinkEditProperties>() : nullptr;
      link && link->SingleClick && link->OnStartClick) {
    auto editor = InplaceEditor(c, CellValue(recordIndex, c));
    link->OnStartClick(editor.get());
  }
  if (OnCellClick) {
    TcxCustomGridRecord rec(this, recordIndex);
    // A click without a column is reported with the focused one.
    TcxGridTableDataCellViewInfo info{c ? c : controller_.FocusedColumn(), &rec};
    bool handled = false;
    OnCellClick(this, &info, mbLeft, shift, handled);
  }
}

void TcxCustomGridTableView::UserClickCellButton(int recordIndex, int columnIndex, int buttonIndex) {
  // A button click is first a click into the cell, with all that brings: posting, moving the focus
  // and the cell's events.
  UserClickCell(recordIndex, columnIndex);
  TcxCustomGridColumn* c = columnIndex >= 0 && columnIndex < ColumnCount() ? Columns(columnIndex) : nullptr;
  auto* p = c ? c->PropertiesAs<TcxButtonEditProperties>() : nullptr;
  if (!p) throw EScriptedUserError("column '" + (c ? c->Name() : std::string()) + "' has no button");
  // A hidden or disabled button takes no click and raises no error, unlike a column without button
  // properties, which is a mistake in the script.
  if (buttonIndex < 0 || buttonIndex >= static_cast<int>(p->Buttons.size()) ||
      !p->Buttons[static_cast<size_t>(buttonIndex)].Visible ||
      !p->Buttons[static_cast<size_t>(buttonIndex)].Enabled)
    return;
  if (p->OnButtonClick) {
    // The focused record is read and not recordIndex, which may be the new-item row. During an
    // insert the index is -1, and CellValue reads the new record.
    auto editor = InplaceEditor(c, CellValue(data_.FocusedRecordIndex(), c));
    p->OnButtonClick(editor.get(), buttonIndex);
  }
}

void TcxCustomGridTableView::UserDblClickCell(int recordIndex, int columnIndex) {
  // The first of the two clicks, so focus, selection, a check box and OnCellClick are dealt with
  // before the double click's own events.
  UserClickCell(recordIndex, columnIndex);
  if (TcxCustomGridColumn* c =
          columnIndex >= 0 && columnIndex < ColumnCount() ? Columns(columnIndex) : nullptr) {
    auto* link = c->PropertiesAs<TcxHyperLinkEditProperties>();
    // Links with SingleClick were already opened by UserClickCell.
    if (link && !link->SingleClick && link->OnStartClick) {
      auto editor = InplaceEditor(c, CellValue(recordIndex, c));
      link->OnStartClick(editor.get());
    }
  }
  if (OnCellDblClick) {
    TcxCustomGridRecord rec(this, recordIndex);
    TcxCustomGridColumn* c = columnIndex >= 0 && columnIndex < ColumnCount() ? Columns(columnIndex) : nullptr;
    TcxGridTableDataCellViewInfo info{c ? c : controller_.FocusedColumn(), &rec};
    bool handled = false;
    OnCellDblClick(this, &info, mbLeft, TShiftState{ssDouble}, handled);
  }
  if (OnDblClick) OnDblClick(this);
}

void TcxCustomGridTableView::UserClickHeader(int columnIndex, TShiftState shift) {
  TcxCustomGridColumn* c = Columns(columnIndex);
  PostEditor();
  controller_.pressed_ = c;
  if (c->Options.Sorting) {
    // Ascending turns to descending; unsorted and descending both turn to ascending.
    const TcxDataSortOrder next = c->SortOrder() == soAscending ? soDescending : soAscending;
    // Shift keeps the present sorting and appends to it: with one column sorted, the next one gets
    // SortIndex 1. A column that already sorts keeps its place and changes direction. SortIndex
    // has to be worked out before SetSortOrder, while the column is still unsorted.
    if (shift.Contains(ssShift)) {
      // one more column to sort by, after those already sorted by
      if (c->SortOrder() == soNone) c->SortIndex = static_cast<int>(SortingColumns().size());
    } else {
      // A plain click clears the other sorted columns, but grouped ones keep their order and
      // index.
      for (TcxCustomGridColumn* o : columns_)
        if (o != c && o->GroupIndex < 0) {
          o->SetSortOrder(soNone);
          o->SortIndex = -1;
        }
      c->SortIndex = 0;
    }
    c->SetSortOrder(next);
  }
  if (OnColumnHeaderClick) OnColumnHeaderClick(this, c);
}

void TcxCustomGridTableView::UserKey(uint16_t key, TShiftState shift) {
  TDataSet* ds = data_.DataSet();
  TcxCustomGridColumn* c = controller_.FocusedColumn();
  const int n = data_.RecordCount();
  const int cur = data_.FocusedRecordIndex();
  // Stays within the visible columns: from the last of three, index 2, a step to the right ends at
  // 2 again. SetFocusedColumn posts the typed text when the column really changes.
  auto moveColumn = [&](int delta) {
    const int vc = VisibleColumnCount();
    if (vc == 0) return;
    int vi = c ? c->VisibleIndex() : 0;
    vi = std::clamp(vi + delta, 0, vc - 1);
    controller_.SetFocusedColumn(VisibleColumns(vi));
  };
  // In a sorted view the next row is the next one shown, not the dataset's next.
  if ((key == VK_DOWN || key == VK_UP) && Sorted() && GroupedColumnCount() == 0 && cur >= 0 &&
      !(bound_ && ds && ds->State() == dsInsert)) {
    PostEditor();
    const std::vector<int> order = SortedRecords();
    // With the shown order 4, 0, 2 and the focus on 0, Down goes to record 2 and Up to record 4.
    // Past either end the focus stays.
    const long p = std::find(order.begin(), order.end(), cur) - order.begin();
    const long to = key == VK_DOWN ? p + 1 : p - 1;
    if (to < 0 || to >= static_cast<long>(order.size())) return;
    const int target = order[static_cast<size_t>(to)];
    if (!AllowFocus(target)) return;
    controller_.new_item_row_ = false;
    if (bound_ && ds) ds->CheckBrowseMode();
    data_.SetFocusedRecordIndex(target);
    return;
  }
  switch (key) {
    case VK_DOWN:
      PostEditor();
      if (cur + 1 < n && !AllowFocus(cur + 1)) return;
      controller_.new_item_row_ = false;
      if (bound_ && ds) {
        ds->CheckBrowseMode();
        ds->Next();
        // Next from the last record sets Eof; Down then opens a new record if the options and the
        // dataset allow it.
        if (ds->Eof() && OptionsData.Appending && OptionsData.Inserting && ds->CanModify()) ds->Append();
      } else if (cur < n - 1) {
        data_.SetFocusedRecordIndex(cur + 1);
      }
      return;
    case VK_UP:
      PostEditor();
      if (cur > 0 && !(bound_ && ds && ds->State() == dsInsert) && !AllowFocus(cur - 1)) return;
      controller_.new_item_row_ = false;
      if (bound_ && ds) {
        // A new record that nobody has changed is given up and not posted when the user goes up
        // from it.
        if (ds->State() == dsInsert && !ds->Modified())
          ds->Cancel();
        else {
          ds->CheckBrowseMode();
          ds->Prior();
        }
      } else if (cur > 0) {
        data_.SetFocusedRecordIndex(cur - 1);
      }
      return;
    case VK_LEFT:
      moveColumn(-1);
      return;
    case VK_RIGHT:
      moveColumn(1);
      return;
    case VK_TAB:
      moveColumn(shift.Contains(ssShift) ? -1 : 1);
      return;
    case VK_RETURN:
      PostEditor();
      if (!OptionsBehavior.GoToNextCellOnEnter) return;
      if (const int vc = VisibleColumnCount(); vc > 0 && c && c->VisibleIndex() == vc - 1 && bound_ && ds) {
        // From the last cell to the first of the next record: the record is posted; the
        // new-item row stays where it is, empty again.
        ds->CheckBrowseMode();
        if (!controller_.new_item_row_ && cur < n - 1) ds->Next();
        controller_.SetFocusedColumn(VisibleColumns(0));
        return;
      }
      // An unbound view comes here from its last cell too; the step is then clamped and the focus
      // stays.
      moveColumn(1);
      return;
    case VK_ESCAPE:
      // Escape works in two steps: the first drops the typed text, the next cancels the record's
      // changes.
      if (controller_.editing_)
        controller_.editing_ = false;
      else if (bound_)
        data_.Cancel();
      return;
    case VK_SPACE:
      if (c && c->PropertiesAs<TcxCheckBoxProperties>() && cur >= 0) ToggleCheck(cur, c);
      return;
    case VK_INSERT:
      if (shift.Empty() && OptionsData.Inserting && bound_ && ds && ds->CanModify()) {
        PostEditor();
        ds->Insert();
      }
      return;
    case VK_DELETE:
      if (shift.Contains(ssCtrl) && OptionsData.Deleting && cur >= 0) {
        // Cancelling the question stops the deletion; without DeletingConfirmation there is no
        // question.
        if (OptionsData.DeletingConfirmation &&
            MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) == mrCancel)
          return;
        data_.DeleteRecord(cur);
      }
      return;
    default:
      return;
  }
}

// The first character opens the editor with an empty text, so typing replaces the cell's content;
// later ones are added at the end. The cell's value changes when PostEditor runs, not here.
void TcxCustomGridTableView::UserChar(char32_t ch) {
  TcxCustomGridColumn* c = controller_.FocusedColumn();
  // Enter, Escape and Tab have their meaning in UserKey and must not end up in the text.
  if (!c || ch == 13 || ch == 27 || ch == 9) return;
  if (c->PropertiesAs<TcxCheckBoxProperties>()) {
    if (ch == ' ' && data_.FocusedRecordIndex() >= 0) ToggleCheck(data_.FocusedRecordIndex(), c);
    return;
  }
  if (ch == 8) {
    // Backspace shortens text being typed by one whole character; it does not open the editor.
    if (controller_.editing_ && !controller_.editing_text_.empty())
      controller_.editing_text_ =
          utf8::Substr(controller_.editing_text_, 0, utf8::Length(controller_.editing_text_) - 1);
    return;
  }
  if (ch < 32 || !CanEdit(c)) return;
  if (!controller_.editing_) {
    if (bound_) {
      TDataSet* ds = data_.DataSet();
      if (!ds) return;
      // The new-item row becomes a record with the first character typed into it, so just entering
      // and leaving it creates nothing.
      if (ds->State() == dsBrowse && controller_.new_item_row_) {
        if (!NewItemRowVisible()) return;
        ds->Append();
      } else if (ds->State() == dsBrowse) {
        // Without AutoEdit typing does not put the dataset into editing by itself, and the
        // character is dropped.
        if (data_.DataSource() && !data_.DataSource()->AutoEdit) return;
        ds->Edit();
      }
    } else if (data_.FocusedRecordIndex() < 0) {
      return;
    }
    // Set after Append, whose move reaches FocusedRecordMoved and would clear the mark.
    controller_.editing_ = true;
    controller_.editing_text_.clear();
  }
  controller_.editing_text_ += utf8::Encode(ch);
  if (c->Properties()->OnChange) {
    // The handler sees the unfinished text at each character added.
    auto editor = InplaceEditor(c, controller_.editing_text_);
    c->Properties()->OnChange(editor.get());
  }
}

// Three rounds, so a name beats a field name and both beat a caption: a caption equal to another
// column's name cannot hide that column.
int TcxCustomGridTableView::ColumnIndexOf(const std::string& key) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (SameText(columns_[static_cast<size_t>(i)]->Name(), key)) return i;
  for (int i = 0; i < ColumnCount(); ++i)
    if (SameText(FieldNameOf(columns_[static_cast<size_t>(i)]), key)) return i;
  for (int i = 0; i < ColumnCount(); ++i)
    if (AnsiSameText(NoAmp(columns_[static_cast<size_t>(i)]->Caption()), NoAmp(key))) return i;
  return -1;
}

TColor TcxCustomGridTableView::CellTextColor(int recordIndex, TcxCustomGridColumn* column) const {
  if (!OnCustomDrawCell || column == nullptr) return clDefault;
  // The draw handler really runs, on a canvas made for this call, and the font colour it leaves
  // there is the answer. Whatever else the handler does happens here as well.
  TcxCanvas canvas;
  TcxCustomGridRecord rec(const_cast<TcxCustomGridTableView*>(this), recordIndex);
  TcxGridTableDataCellViewInfo info{column, &rec};
  bool done = false;
  OnCustomDrawCell(const_cast<TcxCustomGridTableView*>(this), &canvas, &info, done);
  return canvas.Font.Color;
}

std::string TcxCustomGridTableView::DumpCellText(int recordIndex, TcxCustomGridColumn* column) const {
  std::string v = column->DisplayText(recordIndex);
  const TColor cor = CellTextColor(recordIndex, column);
  if (cor != clDefault) v += " {" + ColorToString(cor) + "}";
  return v;
}

// Writes the header, the bands, a window of rows around the focus with the open details between
// them, the new-item row, the footer and the state. A grouped view is written by DumpGroupedRows
// instead. Typed text is shown without being posted, so dumping does not disturb the user's
// editing.
void TcxCustomGridTableView::DumpRows(std::vector<std::string>& lines, int maxRows) const {
  if (GroupedColumnCount() > 0) {
    DumpGroupedRows(lines, maxRows);
    return;
  }
  std::string head = "  " + ClassName() + " " + Name();
  if (Styles.StyleSheet != nullptr)
    head += " style " + Styles.StyleSheet->Name() + " (" + Styles.StyleSheet->Caption + ")";
  head += " columns:";
  bool first = true;
  for (TcxCustomGridColumn* c : columns_) {
    if (!c->Visible()) continue;
    head += std::string(first ? " " : " | ") + c->Caption();
    if (c == controller_.FocusedColumn()) head += "*";
    if (c->SortOrder() == soAscending) head += "(asc)";
    if (c->SortOrder() == soDescending) head += "(desc)";
    first = false;
  }
  lines.push_back(head);
  // A banded view: its visible bands with their widths, "(no caption)" for an empty one.
  if (auto* banded = dynamic_cast<const TcxGridBandedTableView*>(this); banded && !banded->Bands.empty()) {
    std::string bands = "    bands:";
    bool primeira = true;
    for (const TcxGridBand& b : banded->Bands) {
      if (!b.Visible) continue;
      bands += std::string(primeira ? " " : " | ") + (b.Caption.empty() ? "(no caption)" : b.Caption) + " [" +
               std::to_string(b.Width) + "]";
      primeira = false;
    }
    lines.push_back(bands);
  }
  const int n = data_.RecordCount();
  const int cur = data_.FocusedRecordIndex();
  // the rows around the focused one, in the order shown
  const std::vector<int> order = SortedRecords();
  // A position in the shown order, not a record index; it is the end of the list when no record
  // has the focus.
  const int at = static_cast<int>(std::find(order.begin(), order.end(), cur) - order.begin());
  // Centres the window on the focused row and keeps it inside the list. With 100 records and 20
  // rows, position 50 gives rows 40 to 59 and position 95 gives rows 80 to 99; without a focused
  // record the window starts at 0.
  const int start = std::max(0, std::min((at < n ? at : cur) - maxRows / 2, n - maxRows));
  for (int i = start; i < n && i < start + maxRows; ++i) {
    const int r = order[static_cast<size_t>(i)];
    // The selection mark appears under MultiSelect alone; otherwise the selection just repeats the
    // focus.
    std::string s =
        std::string(r == cur ? "  > " : "    ") + (IsSelected(r) && OptionsSelection.MultiSelect ? "* " : "");
    bool f = true;
    for (TcxCustomGridColumn* c : columns_) {
      if (!c->Visible()) continue;
      std::string v = DumpCellText(r, c);
      // Text being typed is not in the cell yet, so the editor's text stands in for it, with an
      // underscore at its end.
      if (r == cur && controller_.editing_ && c == controller_.FocusedColumn())
        v = controller_.editing_text_ + "_";
      s += (f ? "" : " | ") + v;
      f = false;
    }
    if (!DetailViews().empty()) s += IsExpanded(r) ? "  [-]" : "  [+]";
    lines.push_back(s);
    if (IsExpanded(r)) DumpDetails(lines, r, "      ");
  }
  if (NewItemRowVisible() ||
      (controller_.new_item_row_ && data_.DataSet() && data_.DataSet()->State() == dsInsert)) {
    TDataSet* ds = data_.DataSet();
    std::string s = std::string(controller_.new_item_row_ ? "  > " : "    ") + "new: ";
    if (ds && ds->State() == dsInsert && controller_.new_item_row_) {
      bool f = true;
      for (TcxCustomGridColumn* c : columns_) {
        if (!c->Visible()) continue;
        // -1 makes CellValue read the record being inserted.
        std::string v = c->DisplayText(-1);
        if (controller_.editing_ && c == controller_.FocusedColumn()) v = controller_.editing_text_ + "_";
        s += (f ? "" : " | ") + v;
        f = false;
      }
    } else {
      s += OptionsView.NewItemRowInfoText;
    }
    lines.push_back(s);
  }
  DumpFooter(lines);
  DumpState(lines);
}

void TcxCustomGridTableView::DumpFooter(std::vector<std::string>& lines) const {
  // Two kinds of totals come together: those set on the columns, and those added to the summary as
  // items, written in brackets. A column total without values leaves nothing after the equals
  // sign.
  if (OptionsView.Footer) {
    std::string foot = "  footer:";
    for (TcxCustomGridColumn* c : columns_)
      if (c->Visible() && c->Summary.FooterKind != skNone) {
        const Variant v = data_.Summary.FooterValueOfColumn(c);
        foot += " " + c->Caption() + "=" +
                (v.IsNullOrEmpty()                 ? ""
                 : c->Summary.FooterFormat.empty() ? VarToStr(v)
                                                   : FormatFloat(c->Summary.FooterFormat, v.AsFloat()));
      }
    for (int i = 0; i < data_.Summary.FooterSummaryCount(); ++i)
      foot += " [" + data_.Summary.FooterSummaryTexts(i) + "]";
    lines.push_back(foot);
  }
}

void TcxCustomGridTableView::DumpState(std::vector<std::string>& lines) const {
  std::string s = "  editing:";
  bool first = true;
  for (TcxCustomGridColumn* c : columns_) {
    s += std::string(first ? " " : " | ") + ColumnStateText(c);
    first = false;
  }
  lines.push_back(s);
  lines.push_back("  view: " + ViewStateText());
}

std::string TcxCustomGridTableView::StyleText(const TcxStyle& style) {
  std::string s = ColorToString(style.Color);
  // Font colour and style are named where they differ from a plain font, so a default style gives
  // just its background colour.
  if (style.Font.Color != TFont().Color) s += " text " + ColorToString(style.Font.Color);
  if (style.Font.Style != 0) s += " " + FontStyleToString(style.Font.Style);
  return s;
}

std::string TcxCustomGridTableView::ColumnStateText(TcxCustomGridColumn* c) const {
  std::string s = c->Caption().empty() ? c->Name() : c->Caption();
  if (!c->Visible()) s += " [hidden]";
  // OnEditing may answer for the focused record, as when the user enters the cell.
  if (!const_cast<TcxCustomGridTableView*>(this)->CanEdit(c)) s += " [read-only]";
  const std::string style = StyleText(c->Styles);
  // Compared as text with a default style, so a column that nobody styled gets no mark.
  if (style != StyleText(TcxStyle{})) s += " [style " + style + "]";
  if (auto* b = c->PropertiesAs<TcxButtonEditProperties>())
    for (size_t i = 0; i < b->Buttons.size(); ++i) {
      if (!b->Buttons[i].Visible)
        s += " [button " + std::to_string(i) + " hidden]";
      else if (!b->Buttons[i].Enabled)
        s += " [button " + std::to_string(i) + " disabled]";
    }
  return s;
}

// An insert is reported as such even while text is being typed. Text in the cell editor counts as
// editing for an unbound view too, which has no dataset state to ask.
std::string TcxCustomGridTableView::RecordState() const {
  TDataSet* ds = data_.DataSet();
  if (bound_ && ds && ds->State() == dsInsert) return "insert";
  if ((bound_ && ds && ds->State() == dsEdit) || controller_.editing_) return "edit";
  return "browse";
}

std::string TcxCustomGridTableView::ViewStateText() const {
  auto yn = [](bool b) { return b ? "yes" : "no"; };
  std::string s = RecordState();
  if (controller_.editing_ && controller_.FocusedColumn())
    s += " (typing in " + controller_.FocusedColumn()->Caption() + ")";
  s += std::string("; inserting ") + yn(OptionsData.Inserting) + ", editing " + yn(OptionsData.Editing) +
       ", deleting " + yn(OptionsData.Deleting);
  s += std::string("; new-item row ") + (NewItemRowVisible() ? "shown" : "hidden");
  return s;
}

std::vector<std::string> TcxCustomGridTableView::RowTexts(
    const std::vector<TcxCustomGridColumn*>& asked) const {
  const bool grouped = GroupedColumnCount() > 0;
  // Without asked columns the visible ones are used, less those the rows are grouped by. Asked
  // columns are taken as they are, hidden ones included.
  std::vector<TcxCustomGridColumn*> cols = asked;
  if (cols.empty())
    for (TcxCustomGridColumn* c : columns_)
      if (c->Visible() && !(grouped && c->GroupIndex >= 0)) cols.push_back(c);
  auto record = [&](int r) {
    std::string s;
    for (size_t i = 0; i < cols.size(); ++i) s += (i ? " | " : "") + cols[i]->DisplayText(r);
    return s;
  };
  std::vector<std::string> out;
  if (!grouped) {
    for (int r : SortedRecords()) out.push_back(record(r));
    return out;
  }
  for (const TcxGridViewRow& row : AllGroupedRows())
    out.push_back(row.IsGroup ? "group " + GroupRowText(row) : record(row.RecordIndex));
  return out;
}

// The key is a value of the key field, or FIELD=VALUE to name another: ID=42 looks for 42 in ID.
// The first equals sign splits, so the value itself may contain more of them. An unknown name
// raises an error, while a value that is not found gives -1.
int TcxCustomGridTableView::RecordOfKey(const std::string& key) const {
  std::string name = data_.KeyFieldNames, value = key;
  const size_t eq = key.find('=');
  if (eq != std::string::npos) {
    name = key.substr(0, eq);
    value = key.substr(eq + 1);
  }
  if (name.empty())
    throw std::invalid_argument("view " + Name() +
                                " has no key fields (KeyFieldNames): name one, FIELD=VALUE");
  TDataSet* ds = data_.DataSet();
  TField* f = bound_ && ds ? ds->FindField(name) : nullptr;
  // A dataset field is preferred, even one that no column shows; the columns are searched when
  // there is none.
  const int column = f ? -1 : ColumnIndexOf(name);
  if (!f && column < 0) {
    // Collects the names that would have worked, for the message: the fields of an open dataset,
    // otherwise the columns.
    std::string known;
    if (bound_ && ds)
      for (int i = 0; i < ds->Fields()->Count(); ++i)
        known += (known.empty() ? "" : ", ") + ds->Fields()->Fields(i)->FieldName();
    else
      for (TcxCustomGridColumn* c : columns_) known += (known.empty() ? "" : ", ") + c->Name();
    throw std::invalid_argument("view " + Name() + " has no field or column " + name + "; it has " +
                                (known.empty() ? std::string("none") : known));
  }
  for (int r = 0; r < data_.RecordCount(); ++r) {
    const Variant v = f ? ds->RowValue(r, f) : CellValue(r, columns_[static_cast<size_t>(column)]);
    if (VarToStr(v) == value) return r;
  }
  return -1;
}

void TcxCustomGridTableView::DumpDetails(std::vector<std::string>& lines, int recordIndex,
                                         const std::string& indent) const {
  // Writes the rows that each detail view shows under one master record, and calls itself for
  // expanded ones with four more spaces of indent.
  for (TcxCustomGridTableView* d : DetailViews()) {
    const TcxGrid* g = d->Control();
    // The focused view is focused under its master's focused record only.
    const bool focused = g && g->FocusedView() == d && data_.FocusedRecordIndex() == recordIndex;
    std::string head = indent + d->Name() + (focused ? " (focused)" : "") + ":";
    for (TcxCustomGridColumn* c : d->columns_)
      if (c->Visible()) head += " " + c->Caption() + (c == d->controller_.FocusedColumn() ? "*" : "") + " |";
    // Each visible column leaves a bar behind it; the last bar is taken off.
    if (head.back() == '|') head.pop_back();
    lines.push_back(head);
    const int cur = d->data_.FocusedRecordIndex();
    const std::vector<int> records = DetailRecords(d, recordIndex);
    // An empty detail still gets a line, which is marked when the user has gone into that empty
    // place through UserEntersUnder.
    if (records.empty())
      lines.push_back(indent + (focused && d->FocusedOnNoRecord() ? "> " : "  ") + "<No data to display>");
    for (int r : records) {
      std::string s = indent + (r == cur ? "> " : "  ") +
                      (d->IsSelected(r) && d->OptionsSelection.MultiSelect ? "* " : "");
      bool first = true;
      for (TcxCustomGridColumn* c : d->columns_) {
        if (!c->Visible()) continue;
        std::string v = c->DisplayText(r);
        if (r == cur && d->controller_.editing_ && c == d->controller_.FocusedColumn())
          v = d->controller_.editing_text_ + "_";
        s += (first ? "" : " | ") + v;
        first = false;
      }
      if (!d->DetailViews().empty()) s += d->IsExpanded(r) ? "  [-]" : "  [+]";
      lines.push_back(s);
      if (d->IsExpanded(r)) d->DumpDetails(lines, r, indent + "    ");
    }
  }
}

// ---- levels and the grid ----

TcxGridLevel::TcxGridLevel(TComponent* owner) : TComponent(owner) {}

TcxGridLevel::~TcxGridLevel() {
  // A sublevel has grid_ set as well, but the grid's own list holds top levels alone, so the
  // parent must be tried first.
  if (parent_) {
    auto& v = parent_->levels_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  } else if (grid_) {
    auto& v = grid_->levels_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  // Sublevels are cut off and not destroyed here, so their destructors do not reach back to this
  // level later.
  for (TcxGridLevel* l : levels_) l->parent_ = nullptr, l->grid_ = nullptr;
}

// Keeps both directions in step: the old view loses its grid and level before the new one gets
// them. Null just empties the level. The level does not own the view.
void TcxGridLevel::SetGridView(TcxCustomGridView* v) {
  if (view_) view_->grid_ = nullptr, view_->level_ = nullptr;
  view_ = v;
  if (view_) view_->grid_ = grid_, view_->level_ = this;
}

// 0 for a top level, 1 for a level below it, and so on.
int TcxGridLevel::Level() const {
  int n = 0;
  for (const TcxGridLevel* l = parent_; l; l = l->parent_) ++n;
  return n;
}

TcxGridLevel* TcxGridLevel::Add() {
  // This level's owner owns the new one too; levels_ merely refers to it. grid_ is passed down so
  // that a view on a sublevel finds its grid.
  auto* l = new TcxGridLevel(Owner());
  l->grid_ = grid_;
  l->parent_ = this;
  levels_.push_back(l);
  return l;
}

TcxGrid::TcxGrid(TComponent* owner) : TcxControl(owner) {
  TabStop = true;
  Color = DefaultColor_ = clWindow;
  // A grid starts with one level, so a view can be attached at once.
  AddLevel();
}

TcxGrid::~TcxGrid() {
  // Levels and views are not destroyed with the grid, so each one in the tree loses its pointer to
  // it. Otherwise a level destroyed later would try to remove itself from a list that is gone.
  std::vector<TcxGridLevel*> stack(levels_.begin(), levels_.end());
  while (!stack.empty()) {
    TcxGridLevel* l = stack.back();
    stack.pop_back();
    l->grid_ = nullptr;
    if (l->view_) l->view_->grid_ = nullptr, l->view_->level_ = nullptr;
    for (TcxGridLevel* c : l->levels_) stack.push_back(c);
  }
  for (TcxGridLevel* l : levels_) l->parent_ = nullptr;
  levels_.clear();
}

TcxGridLevel* TcxGrid::AddLevel() {
  auto* l = new TcxGridLevel(Owner());
  l->grid_ = this;
  levels_.push_back(l);
  return l;
}

TcxGridLevel* TcxGrid::ActiveLevel() const {
  for (TcxGridLevel* l : levels_)
    if (l->Visible) return l;
  return nullptr;
}

TcxCustomGridView* TcxGrid::ActiveView() const {
  TcxGridLevel* l = ActiveLevel();
  return l ? l->GridView() : nullptr;
}

TcxCustomGridTableView* TcxGrid::ActiveTableView() const {
  return dynamic_cast<TcxCustomGridTableView*>(ActiveView());
}

// The active view has the focus until another one takes it.
TcxCustomGridView* TcxGrid::FocusedView() const {
  return focused_view_ ? focused_view_ : ActiveView();
}

void TcxGrid::SetFocusedView(TcxCustomGridView* view) {
  // Null, or a view of another grid, hands the focus back to the active view.
  focused_view_ = view && view->Control() == this ? view : nullptr;
}

TcxCustomGridTableView* TcxGrid::FocusedTableView() const {
  return dynamic_cast<TcxCustomGridTableView*>(FocusedView());
}

void TcxGrid::Notification(TComponent* component, bool removing) {
  TcxControl::Notification(component, removing);
  if (!removing) return;
  // The view may stand on a level at any depth, so the whole tree is searched for it, with a stack
  // in place of recursion.
  std::vector<TcxGridLevel*> stack(levels_.begin(), levels_.end());
  while (!stack.empty()) {
    TcxGridLevel* l = stack.back();
    stack.pop_back();
    if (l->view_ == component) l->view_ = nullptr;
    for (TcxGridLevel* c : l->levels_) stack.push_back(c);
  }
  if (focused_view_ == component) focused_view_ = nullptr;
}

bool TcxGrid::WantsKey(uint16_t key, TShiftState) const {
  // Tab is claimed when the view uses it to go from cell to cell; otherwise the grid does not ask
  // for it.
  if (key == VK_TAB) {
    auto* v = FocusedTableView();
    return v && v->OptionsBehavior.FocusCellOnTab;
  }
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_RETURN;
}

void TcxGrid::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  auto* v = FocusedTableView();
  if (!v) return;
  // The view's handler goes first and can swallow the key by setting it to 0; DefaultKeyPress
  // follows the same rule.
  if (v->OnKeyDown) {
    v->OnKeyDown(v, key, shift);
    if (key == 0) return;
  }
  v->UserKey(key, shift);
}

void TcxGrid::DefaultKeyPress(char32_t& key) {
  auto* v = FocusedTableView();
  if (!v) return;
  if (v->OnKeyPress) {
    v->OnKeyPress(v, key);
    if (key == 0) return;
  }
  v->UserChar(key);
}

bool TcxGrid::MoveColumnOnEnter() {
  auto* v = ActiveTableView();
  return v && v->OptionsBehavior.GoToNextCellOnEnter;
}

void TcxGrid::DoExit() {
  // Runs before the base class, so refused text raises its error before the exit is completed.
  if (auto* v = FocusedTableView()) v->PostEditor();
  TcxControl::DoExit();
}

void TcxGrid::UserDblClick() {
  if (auto* v = FocusedTableView()) {
    const int r = v->DataController().FocusedRecordIndex();
    TcxCustomGridColumn* c = v->Controller().FocusedColumn();
    // Without a focused record no cell is hit, but the control's own DblClick still runs.
    if (r >= 0) v->UserDblClickCell(r, c ? c->Index() : -1);
  }
  DblClick();
}

std::string TcxGrid::DumpLine() const {
  return TcxControl::DumpLine();
}

void TcxGrid::DumpDetails(std::vector<std::string>& lines) const {
  // A window of twenty rows at most; RowTexts gives all of them.
  if (auto* v = ActiveTableView()) v->DumpRows(lines, 20);
}

// ---- the scripted user's access to grid views ----

namespace {
// A script may name the grid or one of its views, and the grid stands for its active view. Null
// means some other component, and the hooks then return false.
TcxCustomGridTableView* ViewOf(TComponent* c) {
  if (auto* v = dynamic_cast<TcxCustomGridTableView*>(c)) return v;
  if (auto* g = dynamic_cast<TcxGrid*>(c)) return g->ActiveTableView();
  return nullptr;
}

// The user's click goes into the grid control first.
bool FocusGrid(TcxCustomGridTableView* v) {
  // True means the click may go on. A grid that cannot take the focus does not stop it; another
  // control that keeps the focus does.
  TcxGrid* g = v->Control();
  if (!g || !g->CanFocus()) return true;
  if (TCustomForm* f = g->ParentForm(); f && !g->Focused()) f->FocusControl(g);
  return g->Focused();
}

int ColumnOf(TcxCustomGridTableView* v, const std::string& column) {
  // No column named is not an error here: -1 lets the click fall on the row.
  if (column.empty()) return -1;
  const int i = v->ColumnIndexOf(column);
  if (i < 0) throw EScriptedUserError("grid view '" + v->Name() + "' has no column '" + column + "'");
  return i;
}

struct RegisterCxGridHooks {
  // The static object below adds these hooks while the program starts. A hook returns false for a
  // component that is no grid, and true once it has dealt with the request, even when the focus
  // could not be moved and the click was dropped.
  RegisterCxGridHooks() {
    UserHooks().PickRow.push_back([](TComponent* c, int row, const std::string& column, bool add) {
      TcxCustomGridTableView* v = ViewOf(c);
      if (!v) return false;
      // The new-item row cannot be added to a selection, and it has to be visible or stand for an
      // insert in progress. Any other row must exist.
      if (row == TcxCustomGridTableView::NewItemRowIndex
              ? add || (!v->NewItemRowVisible() && !v->InsertingRecord())
              : row < 0 || row >= v->DataController().RecordCount())
        throw EScriptedUserError("grid view '" + v->Name() + "' has no row " + std::to_string(row));
      const int col = ColumnOf(v, column);
      if (!FocusGrid(v)) return true;
      v->UserClickCell(row, col, add ? TShiftState{ssCtrl} : TShiftState{});
      return true;
    });
    UserHooks().Expand.push_back([](TComponent* c, int row, bool expand) {
      TcxCustomGridTableView* v = ViewOf(c);
      if (!v) return false;
      if (row < 0 || row >= v->DataController().RecordCount())
        throw EScriptedUserError("grid view '" + v->Name() + "' has no row " + std::to_string(row));
      if (v->DetailViews().empty())
        throw EScriptedUserError("grid view '" + v->Name() + "' has no detail level");
      if (!FocusGrid(v)) return true;
      // The user's click on the record's expand button.
      v->Controller().Record(row)->GridView()->SetExpanded(row, expand, false);
      return true;
    });
    UserHooks().PickUnder.push_back([](TComponent* c, int masterRow) {
      TcxCustomGridTableView* v = ViewOf(c);
      if (!v) return false;
      TcxCustomGridTableView* m = v->MasterView();
      if (!m) throw EScriptedUserError("grid view '" + v->Name() + "' is no detail view");
      if (masterRow < 0 || masterRow >= m->DataController().RecordCount())
        throw EScriptedUserError("grid view '" + m->Name() + "' has no row " + std::to_string(masterRow));
      // Detail records show under an expanded master row, so the script has to expand it first, as
      // a user would.
      if (!m->IsExpanded(masterRow))
        throw EScriptedUserError("row " + std::to_string(masterRow) + " of grid view '" + m->Name() +
                                 "' is collapsed: nothing of '" + v->Name() + "' shows under it");
      // Going in without naming a record is meant for an empty detail or for one with a new-item
      // row; otherwise a record has to be picked.
      if (!m->DetailRecords(v, masterRow).empty() && !v->NewItemRowVisible())
        throw EScriptedUserError("grid view '" + v->Name() + "' shows records under row " +
                                 std::to_string(masterRow) + " of '" + m->Name() + "': pick one of them");
      if (!FocusGrid(v)) return true;
      v->UserEntersUnder(masterRow);
      return true;
    });
    UserHooks().ClickCellButton.push_back([](TComponent* c, int row, const std::string& column, int button) {
      TcxCustomGridTableView* v = ViewOf(c);
      if (!v) return false;
      if (row == TcxCustomGridTableView::NewItemRowIndex
              ? !v->NewItemRowVisible() && !v->InsertingRecord()
              : row < 0 || row >= v->DataController().RecordCount())
        throw EScriptedUserError("grid view '" + v->Name() + "' has no row " + std::to_string(row));
      const int col = ColumnOf(v, column);
      if (!FocusGrid(v)) return true;
      v->UserClickCellButton(row, col, button);
      return true;
    });
    UserHooks().ClickTitle.push_back([](TComponent* c, const std::string& column, bool shift) {
      TcxCustomGridTableView* v = ViewOf(c);
      if (!v) return false;
      const int col = ColumnOf(v, column);
      // ColumnOf gives -1 for an empty name, which is enough for a row click but not for a header.
      if (col < 0) throw EScriptedUserError("no column named");
      TShiftState s;
      if (shift) s << ssShift;
      v->UserClickHeader(col, s);
      return true;
    });
  }
} register_cx_grid_hooks;
}  // namespace
