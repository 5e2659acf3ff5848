// The grid suite's component printer: which link a preview shows, and how it keeps its
// current link while links come and go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dxprinting.h"

namespace {

// A link kind that records its previews instead of laying a component out.
class TLinkGravado : public TBasedxReportLink {
 public:
  TLinkGravado(TComponent* owner, std::vector<std::string>& log) : TBasedxReportLink(owner), log_(log) {}
  void ShowPreview(bool Modal, TWindowState WindowState) override {
    log_.push_back(Name() + (Modal ? " modal" : " modeless") +
                   (WindowState == wsMaximized ? " maximized" : ""));
  }

 private:
  std::vector<std::string>& log_;
};

class ComponentPrinter : public ::testing::Test {
 protected:
  TLinkGravado* Link(const char* name) {
    auto* l = new TLinkGravado(&dono, log);
    l->SetName(name);
    l->SetComponentPrinter(printer);
    return l;
  }
  TComponent dono{nullptr};
  TdxComponentPrinter* printer = new TdxComponentPrinter(&dono);
  std::vector<std::string> log;
};

TEST_F(ComponentPrinter, WithoutALinkAPreviewShowsNothing) {
  printer->PreviewOptions.WindowState = wsMaximized;
  printer->Preview(false, nullptr);
  printer->Preview();
  EXPECT_EQ(printer->CurrentLink(), nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(ComponentPrinter, APreviewShowsTheLinkGivenElseTheCurrentOneInTheOptionsWindowState) {
  printer->PreviewOptions.WindowState = wsMaximized;
  TLinkGravado* grade = Link("Grade");
  TLinkGravado* lista = Link("Lista");
  EXPECT_EQ(printer->CurrentLink(), grade);  // the first one added
  printer->Preview(false);
  printer->Preview(true, lista);
  printer->SetCurrentLink(lista);
  printer->Preview();
  EXPECT_EQ(log, (std::vector<std::string>{"Grade modeless maximized", "Lista modal maximized",
                                           "Lista modal maximized"}));
}

TEST_F(ComponentPrinter, TheCurrentLinkFollowsTheLinksThatAreLeft) {
  TLinkGravado* grade = Link("Grade");
  TLinkGravado* lista = Link("Lista");
  printer->SetCurrentLink(lista);
  delete lista;
  EXPECT_EQ(printer->CurrentLink(), grade);
  grade->SetComponentPrinter(nullptr);
  EXPECT_EQ(printer->LinkCount(), 0);
  EXPECT_EQ(printer->CurrentLink(), nullptr);
  printer->Preview(false);
  EXPECT_TRUE(log.empty());

  // A link of another printer cannot be made current; a printer that goes leaves its
  // links without one.
  auto* outra = new TdxComponentPrinter(&dono);
  grade->SetComponentPrinter(outra);
  EXPECT_THROW(printer->SetCurrentLink(grade), EInvalidOperation);
  EXPECT_EQ(outra->CurrentLink(), grade);
  delete outra;
  EXPECT_EQ(grade->ComponentPrinter(), nullptr);
}

}  // namespace
