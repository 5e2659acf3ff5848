/*
 * Shows a report's prepared pages one at a time and keeps the scroll bars in step with page, zoom
 * and size of the control. RegenerateReport lays the report out for the screen and goes to page 1;
 * page changes and zoom changes both pass through Ajusta, which recomputes the scroll ranges. The
 * shared state is page_, counted from 1, where 0 means that no page is shown.
 */
#include "platform/report/ppviewer.h"

#include <algorithm>

TppViewer::TppViewer(TComponent* owner) : TWinControl(owner) {
  Width = 800;
  Height = 600;
}

std::string TppViewer::PagedViewText(int n) const {
  if (n < 1 || n > PageCount()) return "";
  return ReportPageText(Report->Pages()[static_cast<size_t>(n - 1)]);
}

std::string TppViewer::PagedViewPng(int n) const {
  if (n < 1 || n > PageCount()) return "";
  return ReportPagePng(Report->Pages()[static_cast<size_t>(n - 1)], kPagePictureDpi);
}

void TppViewer::SetZoomSetting(TppZoomSettingType z) {
  zoom_setting_ = z;
  if (z == zs100Percent) percentage_ = 100;
  Ajusta();
}

void TppViewer::SetZoomPercentage(int p) {
  percentage_ = std::max(1, p);
  zoom_setting_ = zsPercentage;
  Ajusta();
}

// The fitting settings are worked out from the control's size at each call. A 2100 x 2970 sheet is
// 793 x 1122 pixels; at 800 x 600 with a dead space of 30 the width allows 740 * 100 / 793 = 93%
// and the height 540 * 100 / 1122 = 48%, so the whole page takes 48.
int TppViewer::ZoomPercentage() const {
  const TQRPreparedPage* p = Report && page_ > 0 ? &Report->Pages()[static_cast<size_t>(page_ - 1)] : nullptr;
  if (p == nullptr || zoom_setting_ == zs100Percent || zoom_setting_ == zsPercentage) return percentage_;
  const int largura = QRPixels(p->PaperWidth), altura = QRPixels(p->PaperLength);
  const int porLargura = std::max(1, (Width - 2 * DeadSpace) * 100 / std::max(1, largura));
  if (zoom_setting_ == zsPageWidth) return porLargura;
  return std::max(1, std::min(porLargura, (Height - 2 * DeadSpace) * 100 / std::max(1, altura)));
}

int TppViewer::MaxScroll() const {
  return std::max(0, VertScrollBar.Range - VisibleHeight());
}

void TppViewer::ScrollTo(int position) {
  VertScrollBar.Position = std::clamp(position, 0, MaxScroll());
}

void TppViewer::Ajusta() {
  if (Report == nullptr || page_ == 0) return;
  const TQRPreparedPage& p = Report->Pages()[static_cast<size_t>(page_ - 1)];
  const int zoom = ZoomPercentage();
  VertScrollBar.Range = QRPixels(p.PaperLength) * zoom / 100 + 2 * DeadSpace;
  HorzScrollBar.Range = QRPixels(p.PaperWidth) * zoom / 100 + 2 * DeadSpace;
  // Re-applies the old position, since a smaller range may have left it past the end.
  ScrollTo(VertScrollBar.Position);
  HorzScrollBar.Position = std::clamp(HorzScrollBar.Position, 0, std::max(0, HorzScrollBar.Range - Width));
}

void TppViewer::MudaStatus(const std::string& s) {
  status_ = s;
  if (OnStatusChange) OnStatusChange(this);
}

void TppViewer::RegenerateReport() {
  if (Report == nullptr) return;
  Report->DeviceType = "Screen";
  MudaStatus("Gerando...");
  Report->Print();
  page_ = 0;
  GotoPage(1);
}

void TppViewer::GotoPage(int n) {
  // std::clamp needs its lower bound not above the upper one, so an empty report must leave here.
  if (PageCount() == 0) return;
  page_ = std::clamp(n, 1, PageCount());
  VertScrollBar.Position = 0;
  Ajusta();
  MudaStatus("Página " + std::to_string(page_) + " de " + std::to_string(PageCount()));
  if (OnPageChange) OnPageChange(this);
}

void TppViewer::Print() {
  if (Report == nullptr) return;
  Report->DeviceType = "Printer";
  try {
    Report->Print();
  } catch (...) {
    // A failed print must also give the screen device back.
    Report->DeviceType = "Screen";
    throw;
  }
  Report->DeviceType = "Screen";
  MudaStatus("Impresso");
}

std::string TppViewer::DumpLine() const {
  return TWinControl::DumpLine() + " page " + std::to_string(page_) + "/" + std::to_string(PageCount()) +
         " zoom " + std::to_string(ZoomPercentage()) + "% scroll " + std::to_string(VertScrollBar.Position) +
         "/" + std::to_string(MaxScroll());
}

void TppViewer::DumpDetails(std::vector<std::string>& lines) const {
  if (Report == nullptr || page_ == 0) return;
  const std::string texto = Report->PageText(page_);
  for (size_t ini = 0; ini < texto.size();) {
    const size_t fim = texto.find('\n', ini);
    lines.push_back("  | " + texto.substr(ini, fim - ini));
    // Without a last newline, fim + 1 would wrap to 0 and start the text again.
    if (fim == std::string::npos) break;
    ini = fim + 1;
  }
}
