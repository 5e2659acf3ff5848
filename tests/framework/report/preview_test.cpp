// The preview window of both families: generation once, the key table, pages out of
// range, the zoom entries, print.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "framework/U_Preview.h"
#include "framework/U_PreviewXE.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/script.h"

namespace {

namespace fs = std::filesystem;

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    ClearPrintJobs();
    dados = new TClientDataSet(&owner);
    dados->FieldDefs()->Add("N", ftInteger);
    dados->CreateDataSet();
    for (int i = 1; i <= 120; ++i) dados->AppendRecord({i});
    auto* ds = new TDataSource(&owner);
    ds->SetDataSet(dados);
    pipe = new TppDBPipeline(&owner);
    pipe->DataSource = ds;
    rep = new TppReport(&owner);
    rep->SetName("Lista");
    rep->Units = utMillimeters;
    rep->DataPipeline = pipe;
    auto* det = new TppDetailBand(rep);
    det->Height = 6;
    det->SetReport(rep);
    auto* n = new TppDBText(rep);
    n->DataPipeline = pipe;
    n->DataField = "N";
    n->SetBand(det);
    rep->BeforePrint = [this](TObject*) { ++geracoes; };
  }
  void TearDown() override {
    EXPECT_TRUE(ScriptedUser().Unused().empty());
    ScriptedUser().Reset();
    ClearPrintJobs();
    unsetenv(kSettingPrinterFolder);
  }
  TComponent owner{nullptr};
  TClientDataSet* dados;
  TppDBPipeline* pipe;
  TppReport* rep;
  int geracoes = 0;
};

template <class Janela>
void Percorre(TppReport* rep, int& geracoes, const std::string& nome) {
  std::unique_ptr<Janela> f(new Janela(nullptr));
  EXPECT_EQ(f->Name(), nome);
  EXPECT_EQ(f->Caption(), "Visualização");
  EXPECT_EQ(f->WindowState, wsMaximized);
  ScriptedUser().OnShowModal(nome, [&](TUser& u) {
    TppViewer* v = f->ppViewer1;
    ASSERT_GE(v->PageCount(), 3);
    EXPECT_EQ(v->AbsolutePageNo(), 1);
    EXPECT_EQ(u.Value("AdrockComboBox1"), "Largura da Página");
    const int passo = v->VertScrollBar.Increment;
    u.Key("NumEdit1", VK_DOWN);
    EXPECT_EQ(v->VertScrollBar.Position, passo);
    u.Key("NumEdit1", VK_UP);
    EXPECT_EQ(v->VertScrollBar.Position, 0);
    // Page Down from the top: steps of ten increments, then page 2 at its top.
    int antes = -1;
    while (v->AbsolutePageNo() == 1 && v->VertScrollBar.Position != antes) {
      antes = v->VertScrollBar.Position;
      u.Key("NumEdit1", VK_NEXT);
    }
    EXPECT_EQ(v->AbsolutePageNo(), 2);
    EXPECT_EQ(v->VertScrollBar.Position, 0);
    EXPECT_EQ(u.Value("NumEdit1"), "2");
    // Page Up at the top of page 2 shows the bottom of page 1.
    u.Key("NumEdit1", VK_PRIOR);
    EXPECT_EQ(v->AbsolutePageNo(), 1);
    EXPECT_EQ(v->VertScrollBar.Position, v->MaxScroll());
    EXPECT_GT(v->MaxScroll(), 0);
    u.Key("NumEdit1", VK_HOME);
    EXPECT_EQ(v->VertScrollBar.Position, 0);
    u.Key("NumEdit1", VK_END, TShiftState{ssCtrl});
    EXPECT_EQ(v->AbsolutePageNo(), v->PageCount());
    u.Key("NumEdit1", VK_HOME, TShiftState{ssCtrl});
    EXPECT_EQ(v->AbsolutePageNo(), 1);
    // A page beyond the last goes to the last, below 1 to the first.
    u.Type("NumEdit1", "99");
    u.Key("NumEdit1", VK_RETURN);
    EXPECT_EQ(v->AbsolutePageNo(), v->PageCount());
    u.Type("NumEdit1", "0");
    u.Key("NumEdit1", VK_RETURN);
    EXPECT_EQ(v->AbsolutePageNo(), 1);
    // Zoom entries; "Tamanho Normal" is "100%"; the focus goes back to the page field.
    u.Choose("AdrockComboBox1", "Tamanho Normal");
    EXPECT_EQ(v->ZoomPercentage(), 100);
    const int range = v->VertScrollBar.Range;
    u.Choose("AdrockComboBox1", "50%");
    EXPECT_EQ(v->ZoomPercentage(), 50);
    u.Choose("AdrockComboBox1", "100%");
    EXPECT_EQ(v->ZoomPercentage(), 100);
    EXPECT_EQ(v->VertScrollBar.Range, range);
    EXPECT_TRUE(f->NumEdit1->Focused());
    EXPECT_EQ(geracoes, 1);
    // Print: the print dialog, a print job; the screen device comes back.
    ScriptedUser().AnswerPrintDialog(true);
    u.Press("Ctrl+P");
    EXPECT_EQ(PrintJobs().size(), 1u);
    EXPECT_EQ(rep->DeviceType, "Screen");
    EXPECT_EQ(geracoes, 2);
    u.Press("Ctrl+G");
    EXPECT_EQ(geracoes, 2);  // generated once per showing
    EXPECT_NE(u.Dump().find("ppViewer1"), std::string::npos);
    u.Press("Esc");
  });
  f->Execute(rep);
  EXPECT_FALSE(f->Visible());
}

TEST_F(Preview, FirstFamily) {
  Percorre<TF_Preview>(rep, geracoes, "F_Preview");
}

TEST_F(Preview, SecondFamilyBehavesAlike) {
  Percorre<TCF_PreviewXE>(rep, geracoes, "CF_PreviewXE");
}

}  // namespace
