#pragma once
// The office programs' automation objects as the print windows call them, on the same
// workbook writer as XLS: "Excel.Application" (workbooks of typed cells, saved as .xlsx)
// and the office suite's "com.sun.star.ServiceManager" and "com.sun.star.frame.Desktop".
// Opening a document hands it to the desktop's opener (platform/os/shellapi.h); when that
// fails the automation call fails with EOleException.
//
// An object made by CreateOleObject runs until it is quit (Excel) or released; while it
// runs, GetActiveOleObject gives it back. Unknown class names fail with EOleSysError.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/office/workbook.h"

KORVA_EXCEPTION(EOleError, Exception);
KORVA_EXCEPTION(EOleSysError, EOleError);
KORVA_EXCEPTION(EOleException, EOleError);

class TAutomationObject {
 public:
  virtual ~TAutomationObject();
  const std::string& ClassName() const { return class_; }

 protected:
  explicit TAutomationObject(std::string className) : class_(std::move(className)) {}

 private:
  std::string class_;
};

using OleVariant = std::shared_ptr<TAutomationObject>;

OleVariant CreateOleObject(const std::string& ClassName);

// The object as the kind of automation object the caller expects (EOleException when it is
// none or another kind), as a late-bound call on the wrong object fails.
template <class T>
T& OleObject(const OleVariant& o) {
  auto* t = dynamic_cast<T*>(o.get());
  if (t == nullptr) throw EOleException("The automation object does not support this operation");
  return *t;
}
// The running object of that class (EOleSysError "Operation unavailable" when none runs).
OleVariant GetActiveOleObject(const std::string& ClassName);

// The spreadsheet program's constant of the single-worksheet template.
inline constexpr int xlWBATWorksheet = -4167;
inline constexpr double kExcelStandardWidth = 8.43;

class TExcelWorksheet {
 public:
  // Cells from row 1 and column 1. A number, a date or a text Variant keeps its type.
  void SetCell(int row, int col, const Variant& value);
  double ColumnWidth(int col) const;
  void SetColumnWidth(int col, double width);
  TWorkbookSheet Data;
};

class TExcelWorkbook {
 public:
  TExcelWorkbook();
  std::string FullName;  // the file opened or saved ("" for a new one)
  int WorksheetCount() const { return static_cast<int>(worksheets_.size()); }
  TExcelWorksheet* Worksheets(int index) const;  // from 1
  void SaveAs(const std::string& path);          // EInOutError

 private:
  std::vector<std::unique_ptr<TExcelWorksheet>> worksheets_;
};

class TExcelWorkbooks {
 public:
  // A new workbook from a template (xlWBATWorksheet: one worksheet).
  TExcelWorkbook* Add(int templateKind);
  // Opens a file on the desktop (EOleException when it cannot be opened).
  TExcelWorkbook* Open(const std::string& file);
  int Count() const { return static_cast<int>(books_.size()); }
  TExcelWorkbook* Item(int index) const;  // from 1

 private:
  std::vector<std::unique_ptr<TExcelWorkbook>> books_;
};

class TExcelApplication : public TAutomationObject {
 public:
  TExcelApplication();
  ~TExcelApplication() override;
  bool Visible = false;
  TExcelWorkbooks Workbooks;
  bool Running() const { return running_; }
  // Ends the program: it no longer runs for GetActiveOleObject.
  void Quit();

 private:
  bool running_ = true;
};

class TOfficeDocument : public TAutomationObject {
 public:
  explicit TOfficeDocument(std::string url)
      : TAutomationObject("com.sun.star.document"), URL(std::move(url)) {}
  std::string URL;
};

class TOfficeDesktop : public TAutomationObject {
 public:
  TOfficeDesktop();
  ~TOfficeDesktop() override;
  // url "file:///" + the path; EOleException when the document cannot be opened.
  OleVariant loadComponentFromURL(const std::string& url, const std::string& targetFrame, int searchFlags,
                                  const std::vector<Variant>& properties);
};

class TOfficeServiceManager : public TAutomationObject {
 public:
  TOfficeServiceManager();
  ~TOfficeServiceManager() override;
  OleVariant createInstance(const std::string& serviceName);
};
