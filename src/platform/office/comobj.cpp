/*
 * Makes automation objects by class name and notes them in a registry of weak references, so a
 * later lookup can hand back the same object while a caller still holds it. Worksheet cells stay
 * in memory until a workbook's SaveAs passes them to WriteWorkbook. Opening a file, through the
 * workbook list or the desktop object, goes to OpenDocument, and a refusal there becomes
 * EOleException.
 */
#include "platform/office/comobj.h"

#include <algorithm>
#include <map>

#include "platform/office/word.h"
#include "platform/os/shellapi.h"

namespace {

constexpr const char* kExcel = "Excel.Application";
constexpr const char* kServiceManager = "com.sun.star.ServiceManager";
constexpr const char* kDesktop = "com.sun.star.frame.Desktop";

// The running objects, by class name.
std::map<std::string, std::weak_ptr<TAutomationObject>>& Rodando() {
  static std::map<std::string, std::weak_ptr<TAutomationObject>> r;
  return r;
}

// There is one entry per class name: a second object of the same class takes over the entry, and
// the first lives on for its holders but is no longer found.
OleVariant Registra(OleVariant o) {
  Rodando()[o->ClassName()] = o;
  return o;
}

}  // namespace

TAutomationObject::~TAutomationObject() = default;

OleVariant CreateOleObject(const std::string& ClassName) {
  if (ClassName == kExcel) return Registra(std::make_shared<TExcelApplication>());
  if (ClassName == kServiceManager) return Registra(std::make_shared<TOfficeServiceManager>());
  if (ClassName == kDesktop) return Registra(std::make_shared<TOfficeDesktop>());
  if (ClassName == kWordApplication) return Registra(std::make_shared<TWordApplication>());
  throw EOleSysError("Invalid class string");
}

OleVariant GetActiveOleObject(const std::string& ClassName) {
  auto it = Rodando().find(ClassName);
  if (it != Rodando().end()) {
    OleVariant o = it->second.lock();
    auto* excel = dynamic_cast<TExcelApplication*>(o.get());
    // After the last holder lets go, lock gives null and the cast is null too, so o itself must be
    // tested or a dead entry would pass as "not Excel".
    if (o && (excel == nullptr || excel->Running())) return o;
  }
  throw EOleSysError("Operation unavailable");
}

// ---- Excel ----

void TExcelWorksheet::SetCell(int row, int col, const Variant& value) {
  TWorkbookCell c;
  // Dates are tested before numbers, so a date keeps its own kind whatever IsNumeric answers for
  // it.
  if (value.VarType() == varDate) {
    c.Kind = wcDateTime;
    c.Number = value.AsDateTime();
  } else if (value.IsNumeric()) {
    c.Kind = value.IsOrdinal() ? wcInteger : wcNumber;
    c.Number = value.AsFloat();
  } else {
    c.Kind = wcText;
    c.Text = value.AsString();
  }
  // Callers count from 1, the stored sheet from 0: row 1, column 2 is kept under {0, 1}. A second
  // write to the same cell replaces the first.
  Data.Cells[{row - 1, col - 1}] = c;
}
double TExcelWorksheet::ColumnWidth(int col) const {
  auto it = Data.ColumnWidths.find(col - 1);
  return it == Data.ColumnWidths.end() ? kExcelStandardWidth : it->second;
}
void TExcelWorksheet::SetColumnWidth(int col, double width) {
  Data.ColumnWidths[col - 1] = width;
}

TExcelWorkbook::TExcelWorkbook() {
  worksheets_.push_back(std::make_unique<TExcelWorksheet>());
  worksheets_.back()->Data.Name = "Plan1";
}
TExcelWorksheet* TExcelWorkbook::Worksheets(int index) const {
  if (index < 1 || index > WorksheetCount()) throw EOleException("Invalid worksheet index");
  return worksheets_[static_cast<size_t>(index - 1)].get();
}
void TExcelWorkbook::SaveAs(const std::string& path) {
  std::vector<TWorkbookSheet> v;
  for (const auto& w : worksheets_) v.push_back(w->Data);
  WriteWorkbook(path, v);
  // WriteWorkbook throws on failure, so FullName changes only once the file is written.
  FullName = path;
}

TExcelWorkbook* TExcelWorkbooks::Add(int templateKind) {
  if (templateKind != xlWBATWorksheet) throw EOleException("Unknown workbook template");
  // Each workbook is held through its own pointer, so the address returned stays valid when the
  // list grows.
  books_.push_back(std::make_unique<TExcelWorkbook>());
  return books_.back().get();
}
TExcelWorkbook* TExcelWorkbooks::Open(const std::string& file) {
  if (!OpenDocument(file, kExcel)) throw EOleException("The workbook \"" + file + "\" could not be opened");
  // The new entry carries the file's name and one empty worksheet; the file's cells are not read
  // into it.
  books_.push_back(std::make_unique<TExcelWorkbook>());
  books_.back()->FullName = file;
  return books_.back().get();
}
TExcelWorkbook* TExcelWorkbooks::Item(int index) const {
  if (index < 1 || index > Count()) throw EOleException("Invalid workbook index");
  return books_[static_cast<size_t>(index - 1)].get();
}

TExcelApplication::TExcelApplication() : TAutomationObject(kExcel) {}
TExcelApplication::~TExcelApplication() = default;
void TExcelApplication::Quit() {
  running_ = false;
}

// ---- the office suite ----

TOfficeDesktop::TOfficeDesktop() : TAutomationObject(kDesktop) {}
TOfficeDesktop::~TOfficeDesktop() = default;

OleVariant TOfficeDesktop::loadComponentFromURL(const std::string& url, const std::string&, int,
                                                const std::vector<Variant>&) {
  const std::string prefixo = "file:///";
  if (url.compare(0, prefixo.size(), prefixo) != 0) throw EOleException("Unsupported URL \"" + url + "\"");
  std::string caminho = url.substr(prefixo.size());
  if (caminho.empty() || caminho.front() != '/') caminho.insert(0, "/");
  if (!OpenDocument(caminho, kDesktop))
    throw EOleException("The document \"" + url + "\" could not be loaded");
  return std::make_shared<TOfficeDocument>(url);
}

TOfficeServiceManager::TOfficeServiceManager() : TAutomationObject(kServiceManager) {}
TOfficeServiceManager::~TOfficeServiceManager() = default;

OleVariant TOfficeServiceManager::createInstance(const std::string& serviceName) {
  if (serviceName == kDesktop) return Registra(std::make_shared<TOfficeDesktop>());
  throw EOleException("Unknown service \"" + serviceName + "\"");
}
