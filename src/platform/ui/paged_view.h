#pragma once
// A control showing a laid-out document a page at a time (the report viewers). The window
// tree reads it so that a page other than the desktop's can draw the pages as well.
#include <string>

class IPagedView {
 public:
  virtual ~IPagedView() = default;
  virtual int PagedViewCount() const = 0;
  // The page shown, from 1; 0 before the document is laid out.
  virtual int PagedViewShown() const = 0;
  // Page n (from 1) as fixed-width text, and as a PNG picture; "" for a page it lacks.
  virtual std::string PagedViewText(int n) const = 0;
  virtual std::string PagedViewPng(int n) const = 0;
};
