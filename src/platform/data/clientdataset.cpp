/*
 * Fills an in-memory dataset, either by copying rows from a provider's source dataset or by
 * opening empty on field definitions. Both ways meet in InternalOpen, which builds a column list,
 * hands it to SetColumns and, for a provider, adds one row per visible source row. CreateDataSet
 * differs from an ordinary open just by the creating_ flag, so the flag must be set before Open
 * and cleared on success and failure alike.
 */
#include "platform/data/clientdataset.h"

void TDataSetProvider::Notification(TComponent* component, bool removing) {
  TComponent::Notification(component, removing);
  if (removing && component == dataset_) dataset_ = nullptr;
}

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner) {
  SetCachedUpdates(true);
}

// Closes here, while this class's virtual overrides are still in force; in the base destructor
// they no longer are.
TClientDataSet::~TClientDataSet() {
  CloseForDestroy();
}

void TClientDataSet::CreateDataSet() {
  Close();
  creating_ = true;
  try {
    Open();
  } catch (...) {
    creating_ = false;
    throw;
  }
  creating_ = false;
}

void TClientDataSet::EmptyDataSet() {
  CheckActive();
  // Leaves edit or insert state first: ClearData drops the edit buffer but does not touch the
  // state.
  Cancel();
  ClearData();
  DataEvent(deDataSetChange);
}

void TClientDataSet::SetProviderName(const std::string& name) {
  CheckInactive();
  provider_name_ = name;
  provider_ = nullptr;
}

void TClientDataSet::SetProvider(TDataSetProvider* p) {
  CheckInactive();
  provider_ = p;
}

void TClientDataSet::SetIndexFieldNames(const std::string& names) {
  index_field_names_ = names;
  if (Active()) {
    SortRows();
    DataEvent(deDataSetChange);
  }
}

void TClientDataSet::SortRows() {
  std::vector<TField*> fields;
  for (const std::string& n : SplitFieldNames(index_field_names_)) fields.push_back(FieldByName(n));
  SortRecords(fields);
}

int TClientDataSet::ChangeCount() const {
  return PendingCount();
}

void TClientDataSet::Notification(TComponent* component, bool removing) {
  TDataSet::Notification(component, removing);
  if (removing && component == provider_) provider_ = nullptr;
}

void TClientDataSet::InternalOpen() {
  TDataSetProvider* prov = provider_;
  // A provider set directly wins; the name is looked up among the owner's components at each open
  // otherwise.
  if (!prov && !provider_name_.empty() && Owner())
    prov = dynamic_cast<TDataSetProvider*>(Owner()->FindComponent(provider_name_));
  if (!provider_name_.empty() && !prov && !creating_) Error("Missing data provider or data packet");
  if (prov && !creating_) {
    TDataSet* src = prov->DataSet();
    if (!src) Error("Missing data provider or data packet");
    // A source found closed is opened for the copy and closed after it. Rows are read by index, so
    // a source already open keeps its cursor.
    bool wasActive = src->Active();
    if (!wasActive) src->Open();
    std::vector<Column> cols;
    std::vector<TField*> srcFields;
    for (int i = 0; i < src->FieldCount(); ++i) {
      TField* f = src->Fields()->Fields(i);
      Column c;
      c.Name = f->FieldName();
      c.Type = f->DataType();
      c.Size = f->Size();
      cols.push_back(c);
      srcFields.push_back(f);
    }
    SetColumns(cols);
    for (int r = 0; r < src->RecordCount(); ++r) {
      std::vector<Variant> row;
      for (TField* f : srcFields) row.push_back(src->RowValue(r, f));
      AddRow(std::move(row));
    }
    if (!wasActive) src->Close();
  } else {
    std::vector<Column> cols;
    if (FieldDefs()->Count() > 0) {
      for (const TFieldDef& d : FieldDefs()->List()) {
        Column c;
        c.Name = d.Name;
        c.Type = d.DataType;
        c.Size = d.Size;
        c.Required = d.Required;
        c.Precision = d.Precision;
        cols.push_back(c);
      }
    } else {
      for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields()->Fields(i);
        // Calculated and lookup fields take no column, since their values are not stored data.
        if (f->FieldKind() != fkData) continue;
        Column c;
        c.Name = f->FieldName();
        c.Type = f->DataType();
        c.Size = f->Size();
        cols.push_back(c);
      }
      if (cols.empty() && FieldCount() == 0) Error("Missing data provider or data packet");
    }
    SetColumns(cols);
  }
  if (!index_field_names_.empty()) SortRows();
}
