/*
 * Collects typed cells sheet by sheet in memory and writes them all as one workbook when Write is
 * called. The setters take column before row, while the cells are keyed by row first, both counted
 * from 0.
 */
#include "platform/office/xlsreadwrite.h"

namespace {
TWorkbookCell Celula(TWorkbookCellKind kind, double number, std::string text = "") {
  TWorkbookCell c;
  c.Kind = kind;
  c.Number = number;
  c.Text = std::move(text);
  return c;
}
}  // namespace

void TXLSWorksheet::SetAsFloat(int col, int row, double value) {
  data_.Cells[{row, col}] = Celula(wcNumber, value);
}
void TXLSWorksheet::SetAsInteger(int col, int row, int64_t value) {
  // The cell's number is a double, so integers are exact only up to 2^53 in size.
  data_.Cells[{row, col}] = Celula(wcInteger, static_cast<double>(value));
}
void TXLSWorksheet::SetAsDateTime(int col, int row, TDateTime value) {
  data_.Cells[{row, col}] = Celula(wcDateTime, value);
}
void TXLSWorksheet::SetAsString(int col, int row, const std::string& value) {
  data_.Cells[{row, col}] = Celula(wcText, 0, value);
}

TXLSReadWrite::TXLSReadWrite(TComponent* owner) : TComponent(owner) {
  Add()->SetName("Sheet1");
}
TXLSReadWrite::~TXLSReadWrite() = default;

TXLSWorksheet* TXLSReadWrite::Add() {
  sheets_.push_back(std::make_unique<TXLSWorksheet>());
  // The size is read after the push, so the second sheet is named "Sheet2".
  sheets_.back()->SetName("Sheet" + std::to_string(sheets_.size()));
  return sheets_.back().get();
}

void TXLSReadWrite::Write() {
  std::vector<TWorkbookSheet> v;
  for (const auto& s : sheets_) v.push_back(s->Data());
  WriteWorkbook(Filename, v);
}
