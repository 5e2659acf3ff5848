#pragma once
// The report platform's own preview window: the prepared pages, zoomed as the report
// asks, with Save (as PDF through a save dialog) and Close. Its dump shows the pages as
// text.
#include <algorithm>

#include "platform/report/quickrpt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/paged_view.h"

// The page view of the preview.
class TQRPreview : public TWinControl, public IPagedView {
  KORVA_CLASS(TQRPreview)
 public:
  using TWinControl::TWinControl;
  TCustomQuickRep* QRPrinter = nullptr;
  TQRPreviewZoom ZoomMode = qrZoomToFit;
  int PageNumber = 1;
  std::string DumpLine() const override;
  void DumpDetails(std::vector<std::string>& lines) const override;
  int PagedViewCount() const override { return QRPrinter ? QRPrinter->PageCount() : 0; }
  int PagedViewShown() const override { return PagedViewCount() > 0 ? std::clamp(PageNumber, 1, PagedViewCount()) : 0; }
  std::string PagedViewText(int n) const override;
  std::string PagedViewPng(int n) const override;
};

class TQRStandardPreview : public TForm {
  KORVA_CLASS(TQRStandardPreview)
 public:
  TQRStandardPreview(TComponent* owner, TCustomQuickRep* report);
  TToolBar* ToolBar1;
  TSpeedButton* SaveReport;
  TSpeedButton* ExitButton;
  TQRPreview* QRPreview1;
  TSaveDialog* SaveDialog1;
  void SaveReportClick(TObject* Sender);
  void ExitButtonClick(TObject* Sender);

 private:
  TCustomQuickRep* report_;
};
