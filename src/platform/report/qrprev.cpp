/*
 * Preview window over the pages of a TCustomQuickRep. Preview prepares the pages and runs
 * TQRStandardPreview modally; the form hands the report to its TQRPreview, which reads the pages
 * from it on demand for dumps, text and pictures. Saving exports those pages as PDF, and closing
 * sets the modal result that ends ShowModal.
 */
#include "platform/report/qrprev.h"

#include <filesystem>
#include <sstream>

std::string TQRPreview::DumpLine() const {
  std::string s = TWinControl::DumpLine();
  s += ZoomMode == qrZoomToFit     ? " zoom: fit page"
       : ZoomMode == qrZoomToWidth ? " zoom: page width"
                                   : " zoom: other";
  if (QRPrinter) s += ", " + std::to_string(QRPrinter->PageCount()) + " page(s)";
  return s;
}

void TQRPreview::DumpDetails(std::vector<std::string>& lines) const {
  if (QRPrinter == nullptr) return;
  std::istringstream in(QRPrinter->PagesText());
  for (std::string l; std::getline(in, l);) lines.push_back("  | " + l);
}

std::string TQRPreview::PagedViewText(int n) const {
  // This also covers a missing QRPrinter: the count is then 0, so no n passes and the pointer is
  // not touched.
  if (n < 1 || n > PagedViewCount()) return "";
  return QRPrinter->PageText(n);
}

std::string TQRPreview::PagedViewPng(int n) const {
  if (n < 1 || n > PagedViewCount()) return "";
  return ReportPagePng(QRPrinter->Pages()[static_cast<size_t>(n - 1)], kPagePictureDpi);
}

TQRStandardPreview::TQRStandardPreview(TComponent* owner, TCustomQuickRep* report)
    : TForm(owner), report_(report) {
  SetName("QRStandardPreview");
  SetCaption(report->ReportTitle);
  WindowState = report->PreviewInitialState;
  ToolBar1 = NewControl<TToolBar>(this, this, "ToolBar1");
  ToolBar1->Align = alTop;
  SaveReport = NewControl<TSpeedButton>(this, ToolBar1, "SaveReport");
  SaveReport->SetCaption("Save");
  SaveReport->OnClick = [this](TObject* s) { SaveReportClick(s); };
  ExitButton = NewControl<TSpeedButton>(this, ToolBar1, "ExitButton");
  ExitButton->SetCaption("Close");
  ExitButton->OnClick = [this](TObject* s) { ExitButtonClick(s); };
  QRPreview1 = NewControl<TQRPreview>(this, this, "QRPreview1");
  QRPreview1->Align = alClient;
  // The view and report_ keep plain pointers to the report, so it must outlive the form's use.
  QRPreview1->QRPrinter = report;
  QRPreview1->ZoomMode = report->PrevInitialZoom;
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->Filter =
      report->PreviewDefaultSaveType == stPDF ? "PDF (*.pdf)|*.pdf" : "QuickReport (*.qrp)|*.qrp";
  SaveDialog1->DefaultExt = report->PreviewDefaultSaveType == stPDF ? "pdf" : "qrp";
}

void TQRStandardPreview::SaveReportClick(TObject*) {
  // A cancelled dialog writes nothing.
  if (!SaveDialog1->Execute()) return;
  std::string path = SaveDialog1->FileName;
  // Only PDF is written: a name without an extension gets ".pdf".
  if (std::filesystem::path(path).extension().empty()) path += ".pdf";
  report_->ExportToPdf(path);
}

void TQRStandardPreview::ExitButtonClick(TObject*) {
  SetModalResult(mrCancel);
}

void TCustomQuickRep::Preview() {
  // Lays the pages out anew, so the window shows the current data and not an earlier run.
  Prepare();
  // The window has no owner to free it, so both the normal and the failing path below must do so.
  auto* janela = new TQRStandardPreview(nullptr, this);
  try {
    janela->ShowModal();
  } catch (...) {
    janela->Free();
    throw;
  }
  janela->Free();
}
