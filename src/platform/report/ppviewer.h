#pragma once
// The viewer of banded reports: one page at a time at a zoom, inside a scroll box.
// Pages beyond the last go to the last, below 1 to the first.
#include <string>

#include "platform/report/ppreport.h"
#include "platform/ui/controls.h"
#include "platform/ui/paged_view.h"

enum TppZoomSettingType { zsWholePage, zsPageWidth, zs100Percent, zsPercentage };

// The vertical and horizontal scroll positions of the page, in pixels of the zoomed page.
struct TppScrollBar {
  int Position = 0;
  int Range = 0;       // the zoomed page plus the dead space around it
  int Increment = 16;  // one arrow step
};

class TppViewer : public TWinControl, public IPagedView {
  KORVA_CLASS(TppViewer)
 public:
  explicit TppViewer(TComponent* owner);
  TppReport* Report = nullptr;
  int DeadSpace = 30;
  TppScrollBar VertScrollBar, HorzScrollBar;
  TNotifyEvent OnPageChange;
  TNotifyEvent OnStatusChange;

  TppZoomSettingType ZoomSetting() const { return zoom_setting_; }
  void SetZoomSetting(TppZoomSettingType z);
  int ZoomPercentage() const;  // the percentage the setting gives at this size
  void SetZoomPercentage(int p);
  const std::string& Status() const { return status_; }
  int AbsolutePageNo() const { return page_; }
  int PageCount() const { return Report ? Report->PreparedPageCount() : 0; }
  // The height of the page area the user sees.
  int VisibleHeight() const { return Height; }

  // Lays the report out on the screen device and shows its first page.
  void RegenerateReport();
  void GotoPage(int n);
  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(page_ - 1); }
  void NextPage() { GotoPage(page_ + 1); }
  void LastPage() { GotoPage(PageCount()); }
  // Scrolls to a vertical position, kept inside the range.
  void ScrollTo(int position);
  int MaxScroll() const;
  // Prints the report through the printer device; the screen device comes back after.
  void Print();

  std::string DumpLine() const override;
  void DumpDetails(std::vector<std::string>& lines) const override;

  int PagedViewCount() const override { return PageCount(); }
  int PagedViewShown() const override { return page_; }
  std::string PagedViewText(int n) const override;
  std::string PagedViewPng(int n) const override;

 private:
  void Ajusta();
  void MudaStatus(const std::string& s);
  TppZoomSettingType zoom_setting_ = zsPageWidth;
  int percentage_ = 100;
  int page_ = 0;
  std::string status_;
};
