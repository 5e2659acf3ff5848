#pragma once
// In-memory datasets: defined fields (CreateDataSet) or rows copied from a provider.
#include <string>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"

// Hands a source dataset's rows to client datasets that name it.
class TDataSetProvider : public TComponent {
  KORVA_CLASS(TDataSetProvider)
 public:
  explicit TDataSetProvider(TComponent* owner) : TComponent(owner) {}
  TDataSet* DataSet() const { return dataset_; }
  void SetDataSet(TDataSet* ds) { dataset_ = ds; }
  void Notification(TComponent* component, bool removing) override;

 private:
  TDataSet* dataset_ = nullptr;
};

class TClientDataSet : public TDataSet {
  KORVA_CLASS(TClientDataSet)
 public:
  explicit TClientDataSet(TComponent* owner);
  ~TClientDataSet() override;

  // Opens empty with the fields of FieldDefs (or the persistent fields).
  void CreateDataSet();
  void EmptyDataSet();  // removes every row, stays open
  // A provider found by name among the owner's components (or set directly); opening
  // (re)opens the provider's dataset and copies its rows and field types.
  const std::string& ProviderName() const { return provider_name_; }
  void SetProviderName(const std::string& name);
  TDataSetProvider* Provider() const { return provider_; }
  void SetProvider(TDataSetProvider* p);
  // Sort order, "A;B" ascending; empty keeps the insertion order.
  const std::string& IndexFieldNames() const { return index_field_names_; }
  void SetIndexFieldNames(const std::string& names);
  bool LogChanges = true;
  int ChangeCount() const;
  void MergeChangeLog() { CommitPending(false); }
  void Notification(TComponent* component, bool removing) override;

 protected:
  void InternalOpen() override;

 private:
  void SortRows();
  std::string provider_name_;
  TDataSetProvider* provider_ = nullptr;
  std::string index_field_names_;
  bool creating_ = false;
};
