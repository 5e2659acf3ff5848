#pragma once
// The grid suite's printing system: a component printer holds report links, each of which
// prints one component (a grid, a layout) into pages; the printer previews its current
// link, or one it is given. A link kind knows how to lay its component out; no window of
// the library attaches a link, so the kinds are left to the components that would need
// them.
#include <vector>

#include "platform/core/classes.h"
#include "platform/ui/forms.h"

class TdxComponentPrinter;

class TBasedxReportLink : public TComponent {
  KORVA_CLASS(TBasedxReportLink)
 public:
  using TComponent::TComponent;
  ~TBasedxReportLink() override;

  TComponent* Component = nullptr;  // what the link prints
  TdxComponentPrinter* ComponentPrinter() const { return printer_; }
  // Joins a printer's links (the last of them), leaving the printer it was in.
  void SetComponentPrinter(TdxComponentPrinter* printer);

  // Shows the link's pages in the printing system's preview, modally or not, in the window
  // state the printer's preview options ask for.
  virtual void ShowPreview(bool Modal, TWindowState WindowState) = 0;

 private:
  friend class TdxComponentPrinter;
  TdxComponentPrinter* printer_ = nullptr;
};

class TdxComponentPrinter : public TComponent {
  KORVA_CLASS(TdxComponentPrinter)
 public:
  using TComponent::TComponent;
  ~TdxComponentPrinter() override;

  struct {
    TWindowState WindowState = wsNormal;
  } PreviewOptions;

  int LinkCount() const { return static_cast<int>(links_.size()); }
  TBasedxReportLink* ReportLink(int index) const { return links_.at(static_cast<size_t>(index)); }
  // The first link added becomes current; when the current one goes, the first left does.
  TBasedxReportLink* CurrentLink() const { return current_; }
  // One of the printer's links, or none.
  void SetCurrentLink(TBasedxReportLink* link);

  // Previews Link, or the current link when none is given; with neither nothing happens.
  void Preview(bool Modal = true, TBasedxReportLink* Link = nullptr);

 private:
  friend class TBasedxReportLink;
  void Remove(TBasedxReportLink* link);
  std::vector<TBasedxReportLink*> links_;
  TBasedxReportLink* current_ = nullptr;
};
