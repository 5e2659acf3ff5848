/*
 * Keeps the links between a printer and its report links consistent from both ends. Each holds a
 * plain pointer to the other and neither owns it, so joining, leaving and either destructor must
 * update both.
 */
#include "platform/ui/dxprinting.h"

#include <algorithm>

TBasedxReportLink::~TBasedxReportLink() {
  if (printer_ != nullptr) printer_->Remove(this);
}

void TBasedxReportLink::SetComponentPrinter(TdxComponentPrinter* printer) {
  if (printer == printer_) return;
  if (printer_ != nullptr) printer_->Remove(this);
  printer_ = printer;
  if (printer_ == nullptr) return;
  printer_->links_.push_back(this);
  if (printer_->current_ == nullptr) printer_->current_ = this;
}

TdxComponentPrinter::~TdxComponentPrinter() {
  // The links live on; clearing their pointer keeps a later link destructor from calling Remove on
  // a printer that is gone.
  for (TBasedxReportLink* l : links_) l->printer_ = nullptr;
}

void TdxComponentPrinter::SetCurrentLink(TBasedxReportLink* link) {
  if (link != nullptr && std::find(links_.begin(), links_.end(), link) == links_.end())
    throw EInvalidOperation("The report link " + link->Name() + " is not one of " + Name() + "'s links");
  current_ = link;
}

void TdxComponentPrinter::Remove(TBasedxReportLink* link) {
  // Erasing comes first, so front() below cannot pick the link that is leaving.
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  link->printer_ = nullptr;
  if (current_ == link) current_ = links_.empty() ? nullptr : links_.front();
}

void TdxComponentPrinter::Preview(bool Modal, TBasedxReportLink* Link) {
  TBasedxReportLink* link = Link != nullptr ? Link : current_;
  if (link == nullptr) return;
  link->ShowPreview(Modal, PreviewOptions.WindowState);
}
