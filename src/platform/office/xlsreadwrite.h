#pragma once
// The workbook writer component (XLS on the print windows): sheets of typed cells, saved
// as an Excel 2007 workbook under Filename. It starts with one empty sheet.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/datetime.h"
#include "platform/office/workbook.h"

enum TXLSVersion { xvExcel97, xvExcel2007 };

class TXLSWorksheet {
 public:
  std::string Name() const { return data_.Name; }
  void SetName(const std::string& name) { data_.Name = name; }
  // Empties every cell.
  void ClearData() { data_.Cells.clear(); }
  // Cells by column and row, both from 0.
  void SetAsFloat(int col, int row, double value);
  void SetAsInteger(int col, int row, int64_t value);
  void SetAsDateTime(int col, int row, TDateTime value);
  void SetAsString(int col, int row, const std::string& value);
  const TWorkbookSheet& Data() const { return data_; }

 private:
  TWorkbookSheet data_;
};

class TXLSReadWrite : public TComponent {
  KORVA_CLASS(TXLSReadWrite)
 public:
  explicit TXLSReadWrite(TComponent* owner);
  ~TXLSReadWrite() override;
  TXLSVersion Version = xvExcel2007;
  std::string Filename;
  int Count() const { return static_cast<int>(sheets_.size()); }
  TXLSWorksheet* Sheets(int index) const { return sheets_.at(static_cast<size_t>(index)).get(); }
  // A new empty sheet at the end.
  TXLSWorksheet* Add();
  // Saves every sheet to Filename, replacing it (EInOutError).
  void Write();

 private:
  std::vector<std::unique_ptr<TXLSWorksheet>> sheets_;
};
