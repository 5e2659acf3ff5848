#pragma once
// The dataset model: records, states, navigation, editing, events in the original's
// order, bookmarks, Locate/Lookup, filters, cached updates, and the data links through
// which data sources and data-aware controls follow a dataset.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/sysutils.h"
#include "platform/core/variant.h"
#include "platform/data/fields.h"
#include "platform/data/params.h"

namespace sql {
class Statement;
}
class TDataSet;
class TDataSource;
class TDataLink;
struct TRecordData;
struct TFilterNode;

enum TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
};

enum TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  deFocusControl,
};

enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum TLocateOption : unsigned { loCaseInsensitive = 1u, loPartialKey = 2u };
using TLocateOptions = unsigned;  // loCaseInsensitive | loPartialKey

enum TFilterOption : unsigned { foCaseInsensitive = 1u, foNoPartialCompare = 2u };
using TFilterOptions = unsigned;

enum TGetMode { gmCurrent, gmNext, gmPrior };

// A position that survives scrolling, inserts and deletes of other rows.
struct TBookmarkData;
using TBookmark = std::shared_ptr<TBookmarkData>;
using TBookmarkStr = TBookmark;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;
using TUpdateRecordEvent =
    std::function<void(TDataSet* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;
using TUpdateErrorEvent = std::function<void(TDataSet* DataSet, EDatabaseError& E, TUpdateKind UpdateKind,
                                             TUpdateAction& UpdateAction)>;

// Splits "A;B;C" into names (blanks trimmed).
std::vector<std::string> SplitFieldNames(const std::string& names);

class TDataSet : public TComponent {
  KORVA_CLASS(TDataSet)
 public:
  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;

  // Opening and closing
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  void Refresh();  // reopens on the same record (by position)
  TDataSetState State() const { return state_; }

  // Navigation
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  int RecNo() const;  // 1-based; -1 while inserting or when empty
  void SetRecNo(int recNo);
  int RecordCount() const;
  bool IsEmpty() const;

  // Editing
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();  // posts a modified edit, cancels an unmodified one
  void UpdateRecord() {  // asks the data links to write pending control input
    if (state_ != dsEdit && state_ != dsInsert) NotEditingError();
    DataEvent(deUpdateRecord);
  }
  bool Modified() const { return modified_; }
  virtual bool CanModify() const;
  void InsertRecord(const std::vector<Variant>& values);
  void AppendRecord(const std::vector<Variant>& values);
  void SetFields(const std::vector<Variant>& values);
  void ClearFields();

  // Fields
  TFields* Fields() const { return fields_.get(); }
  int FieldCount() const { return fields_->Count(); }
  TField* FieldByName(const std::string& name) const {  // "<name>: Field 'X' not found"
    if (TField* f = fields_->FindField(name)) return f;
    FieldNotFound(name);
  }
  TField* FindField(const std::string& name) const;
  Variant FieldValues(const std::string& name) const { return FieldByName(name)->Value(); }
  void SetFieldValues(const std::string& name, const Variant& v) { FieldByName(name)->SetValue(v); }
  void GetFieldNames(TStringList& list) const;
  TFieldDefs* FieldDefs() const { return field_defs_.get(); }
  bool DefaultFields() const;  // fields made at open (no persistent fields)

  // Search
  bool Locate(const std::string& keyFields, const Variant& keyValue, TLocateOptions options = 0);
  bool Locate(const std::string& keyFields, const std::vector<Variant>& keyValues,
              TLocateOptions options = 0);
  Variant Lookup(const std::string& keyFields, const Variant& keyValue,
                 const std::string& resultFields) const;
  Variant Lookup(const std::string& keyFields, const std::vector<Variant>& keyValues,
                 const std::string& resultFields) const;

  // Bookmarks
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& b);  // EDatabaseError "Record not found" when gone
  bool BookmarkValid(const TBookmark& b) const;
  void FreeBookmark(TBookmark& b) { b.reset(); }
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
  TBookmarkStr Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmarkStr& b) { GotoBookmark(b); }

  // Controls
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disable_count_ > 0; }

  // Filters: simple expressions ("CAMPO = 'x' AND VALOR > 2", IS NULL, '*' suffix for
  // a partial text) and OnFilterRecord.
  const std::string& Filter() const { return filter_text_; }
  void SetFilter(const std::string& text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool f);
  TFilterOptions FilterOptions() const { return filter_options_; }
  void SetFilterOptions(TFilterOptions o);

  // Cached updates (datasets that keep them: queries, in-memory datasets)
  bool CachedUpdates() const { return cached_updates_; }
  virtual void SetCachedUpdates(bool v);
  bool UpdatesPending() const;
  TUpdateStatus UpdateStatus() const;
  void CancelUpdates();
  void RevertRecord();

  // Read any visible row without moving (for grids and dumps); row is 0-based.
  Variant RowValue(int row, const TField* field) const;
  // The field's display text on that row (display format and OnGetText applied).
  std::string RowDisplayText(int row, const TField* field) const;

  // Events, in the original's order of firing
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;
  TFilterRecordEvent OnFilterRecord;
  TUpdateRecordEvent OnUpdateRecord;
  TUpdateErrorEvent OnUpdateError;
  bool AutoCalcFields = true;

  // --- used by fields, links and data sources ---
  Variant GetFieldValue(const TField* f) const;
  // Where the current record keeps the field's value; nullptr when it is computed
  // (lookups) or there is no record. Inline in the field reads (fields.cpp), its only
  // callers: every read of a walk asks it.
  inline const Variant* FieldValueRef(const TField* f) const;
  // Fields were added, removed, moved or renamed: name lookups are made again.
  void FieldsChanged();
  // Changes whenever a field is added, removed, renamed or bound again: what was resolved
  // against the fields before is stale.
  long FieldsVersion() const { return fields_version_; }
  void SetFieldValue(TField* f, const Variant& v);
  Variant GetOldValue(const TField* f) const;
  // Whether the row being read was posted here as new (what the database holds of it is
  // what its insert wrote, defaults and conversions included, not what the fields show).
  bool RowMadeHere() const;
  Variant GetNewValue(const TField* f) const;
  bool BlobModified(const TField* f) const;
  void SetBlobModified(const TField* f, bool v);
  void AttachField(TField* f);
  void DetachField(TField* f);
  void AddDataSource(TDataSource* ds);
  void RemoveDataSource(TDataSource* ds);
  void DataEvent(TDataEvent event, TField* info = nullptr) {
    // Sent on every move and edit: most datasets have no link to tell and nothing to note.
    if (disable_count_ == 0 && data_sources_.empty()) return;
    NotifyLinks(event, info);
  }
  [[noreturn]] void Error(const std::string& message) const;  // "<Name>: message"

 protected:
  // Filled by descendants when opening: the column list, then the rows.
  struct Column {
    std::string Name;
    TFieldType Type = ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
  };
  // Calls SetColumns and then AddRow or ReadRows, or reads the rows first (ReadRows) and
  // then calls SetColumns.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  // Writes one row to its store (non-cached post/delete, ApplyUpdates, CommitUpdates).
  // The dataset's current-record view is switched to that row while it runs.
  virtual void InternalApplyRow(TUpdateKind kind);
  // Whether a posted/deleted row goes to the store at once.
  virtual bool WritesThrough() const { return false; }
  void SetColumns(const std::vector<Column>& columns);
  void AddRow(std::vector<Variant> values);  // in column order
  // Reads the rows of an open from the executed query, its first `columns` values a row (in
  // column order). Rows read after SetColumns (fitted) are converted to their fields' types
  // as they come; rows read before it are converted there. The storage of the rows of the
  // last open is reused.
  void ReadRows(size_t columns, bool fitted, sql::Statement& st);
  const std::vector<std::shared_ptr<TRecordData>>& Records() const { return records_; }
  void BindFields();  // after SetColumns
  void CheckActive() const {  // asked by every edit and field change
    if (!Active()) ClosedError();
  }
  [[noreturn]] void ClosedError() const;
  [[noreturn]] void NotEditingError() const;
  [[noreturn]] void FieldNotFound(const std::string& name) const;
  void CheckInactive() const;
  // Descendants call it first in their destructors, while their members still live.
  void CloseForDestroy();

  // Cached-update machinery. Apply: runs pending rows not yet applied, in change order;
  // on a failure the rows applied by this call count as not applied again and the
  // failure travels on (stopOnError) or is counted. Returns the number of failures.
  int ApplyPending(bool stopOnError, int maxErrors, std::vector<TRecordData*>* applied = nullptr,
                   std::vector<std::string>* errors = nullptr);
  void UnmarkApplied(const std::vector<TRecordData*>& rows);
  void ForgetApplied();      // the store rolled back: applied rows are pending again
  int PendingCount() const;  // rows with a pending change
  void SortRecords(const std::vector<TField*>& fields);  // stable, ascending
  // Ends the pending state; when runUnapplied, rows never applied are written first.
  void CommitPending(bool runUnapplied);
  void ClearData();

 private:
  void SetState(TDataSetState s) {  // twice in every append or edit and its post
    if (state_ == s) return;
    state_ = s;
    modified_ = false;
    DataEvent(deUpdateState);
  }
  void NotifyLinks(TDataEvent event, TField* info);
  void DoOpen();
  void DoClose();
  // Closes the store (its errors ignored), drops the rows and frees the dynamic fields.
  void DropData();
  void DoBeforeScroll();
  void DoAfterScroll();
  void BeginInsertAppend(bool append);
  void RebuildView();
  bool RecordVisible(TRecordData* r);
  // Asked on every post and field change; most datasets have no calculated field.
  void CalcRecord(TRecordData* r) {
    if (HasCalcFields()) CalcFieldsOf(r);
  }
  void CalcFieldsOf(TRecordData* r);
  bool HasCalcFields() const { return calc_version_ == fields_version_ ? has_calc_ : FindCalcFields(); }
  bool FindCalcFields() const;
  int FindInView(const TRecordData* r) const;
  int FindInRecords(const TRecordData* r) const;
  std::vector<Variant>& ActiveValues() const;
  TRecordData* ActiveRecord() const;
  std::shared_ptr<TRecordData> TakeRecord(size_t slots);
  // Rows read before SetColumns: values to the fields' slots and types.
  bool ColumnOrder() const;
  void FitRecord(TRecordData& r, bool columnOrder, std::vector<Variant>& scratch);
  void FitRows();

  Variant ValueIn(const TRecordData* r, const TField* f) const;
  Variant LookupValue(const TRecordData* r, const TField* f) const;
  bool MatchKeys(const TRecordData* r, const std::vector<TField*>& fields, const std::vector<Variant>& values,
                 TLocateOptions options) const;
  int FindRecord(const std::string& keyFields, const std::vector<Variant>& keyValues,
                 TLocateOptions options) const;
  void RunApply(TRecordData* r, TUpdateKind kind);
  void FinishRecord(TRecordData* r);
  void DropFinished();
  void CheckRequiredFields();
  void ParseFilter();
  void Refilter();  // a changed filter shows at once on an open, filtered dataset

  TDataSetState state_ = dsInactive;
  std::unique_ptr<TFields> fields_;
  std::unique_ptr<TFieldDefs> field_defs_;
  std::vector<std::shared_ptr<TRecordData>> records_;  // every row, deleted ones included
  std::vector<std::shared_ptr<TRecordData>> spare_;    // storage of closed rows, for reuse
  uint64_t next_record_id_ = 0;
  bool column_order_ = false;  // fields in column order (set by BindFields)
  long fields_version_ = 0;
  mutable long calc_version_ = -1;  // fields version has_calc_ was found for
  mutable bool has_calc_ = false;
  std::vector<Variant> fit_scratch_;
  // Per field of the rows being read: what its conversion does to the commonest values.
  struct ReadFit {
    TVarType kept = varEmpty;   // left as it is (a text only when not empty)
    bool keptText = false;      // kept is a text type
    bool wholeToFloat = false;  // a whole number becomes its double
  };
  std::vector<ReadFit> read_fit_;
  std::vector<uint8_t> read_double_;  // per field: its numbers asked of the server as doubles
  std::vector<TRecordData*> view_;  // visible rows in order
  int cur_ = -1;                    // index into view_
  bool bof_ = true, eof_ = true;
  std::shared_ptr<TRecordData> edit_;  // edit/insert buffer
  // Its blob marks, one byte a slot (a bit vector costs more than it saves); kept here, as
  // only the buffer has any.
  std::vector<uint8_t> edit_blobs_;
  int insert_pos_ = -1;                // view position of the row being inserted
  bool modified_ = false;
  TRecordData* row_override_ = nullptr;  // row read while calculating, filtering, applying
  mutable std::vector<Variant> null_values_;
  int disable_count_ = 0;
  TDataSetState disable_state_ = dsInactive;
  TDataEvent enable_event_ = deDataSetChange;
  std::vector<TDataSource*> data_sources_;
  std::string filter_text_;
  bool filtered_ = false;
  TFilterOptions filter_options_ = 0;
  std::shared_ptr<TFilterNode> filter_expr_;
  bool cached_updates_ = false;
  long change_seq_ = 0;
  int pending_ = 0;  // rows of records_ with a pending change
  // Each change number given, with its row, in the order given: a row given a new number is
  // listed again and its older entry no longer counts. Apply and commit walk these, not every
  // row of a long list; a row that leaves records_ while pending leaves this list too.
  std::vector<std::pair<TRecordData*, long>> changes_;
  void NoteChange(TRecordData* r);
  void ForgetChange(const TRecordData* r);
  std::vector<TRecordData*> PendingInOrder(bool unappliedOnly) const;

 protected:
  bool default_fields_ = true;
};

// Follows one data source: the base of data-aware controls and master-detail links.
class TDataLink : public TObject {
  KORVA_CLASS(TDataLink)
 public:
  TDataLink() = default;
  ~TDataLink() override;
  TDataSource* DataSource() const { return data_source_; }
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;
  bool Active() const;   // the dataset is open
  bool Editing() const;  // the dataset is in edit or insert (and the link follows it)
  bool ReadOnly = false;
  bool Edit();  // puts the dataset into edit when the source allows; true when editing
  void UpdateRecord();

  // --- called by the data source ---
  void DataEvent(TDataEvent event, TField* info);
  void SourceDataSetChanged();

 protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField* /*field*/) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* /*field*/) {}
  virtual void UpdateData() {}

 private:
  void UpdateState();
  TDataSource* data_source_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool updating_ = false;
};

// A link to one field, for single-field data-aware controls.
class TFieldDataLink : public TDataLink {
  KORVA_CLASS(TFieldDataLink)
 public:
  const std::string& FieldName() const { return field_name_; }
  void SetFieldName(const std::string& name);
  TField* Field() const { return field_; }
  bool CanModify() const;
  bool Modified() const { return modified_; }
  void SetModified() { modified_ = true; }
  void Reset();  // re-reads the field (RecordChanged)
  TComponent* Control = nullptr;
  TNotifyEvent OnDataChange, OnEditingChange, OnUpdateData, OnActiveChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;
  void FocusControl(TField* field) override;

 private:
  void UpdateField();
  std::string field_name_;
  TField* field_ = nullptr;
  bool modified_ = false;
};

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
  KORVA_CLASS(TDataSource)
 public:
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;
  TDataSet* DataSet() const { return dataset_; }
  void SetDataSet(TDataSet* ds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool AutoEdit = true;
  TDataSetState State() const;
  void Edit();  // when AutoEdit and the dataset is browsing

  TDataChangeEvent OnDataChange;
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;

  // --- machinery ---
  void AddLink(TDataLink* l);
  void RemoveLink(TDataLink* l);
  void DataEvent(TDataEvent event, TField* info);
  void DataSetGone() { dataset_ = nullptr; }

 private:
  TDataSet* dataset_ = nullptr;
  bool enabled_ = true;
  TDataSetState last_state_ = dsInactive;
  std::vector<TDataLink*> links_;
  unsigned links_changes_ = 0;  // links added or removed so far
};
