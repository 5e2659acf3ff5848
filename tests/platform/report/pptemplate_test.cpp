// Report layouts loaded from their text: bands and components over the pipelines named by
// their user names, from a database row or text; a fault names its line and leaves the
// report as it was.
#include "platform/report/pptemplate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/data/clientdataset.h"
#include "tests/report_pdf_check.h"

namespace {

// Loads report layouts from text into one report and checks the bands, the printed text and the
// PDF that come out. The fixture puts a two-row dataset behind a pipeline whose user name is
// Faturas; the layouts refer to it by that name, so it has to exist before a load. The tests then
// work through the same loader and report, either passing the text directly or having it fetched
// from a second dataset. Loading again on the same report is part of what is tested: a good layout
// replaces the previous one, a faulty one must leave it standing.
const char* const kLayout = R"(# an invoice list
report pipeline=Faturas units=mm margin=10
band kind=title height=12
label left=0 top=0 width=120 height=8 caption="Faturas \"do mês\"" size=14 bold align=center
band kind=detail height=6
text left=0 top=0 width=40 pipeline=Faturas field=NUMERO
text left=50 top=0 width=30 pipeline=Faturas field=VALOR format=#,##0.00 align=right
band kind=footer height=6
sysvar left=0 top=0 width=60 var=pagenodesc
)";

class Template : public ::testing::Test {
 protected:
  // The field definitions must be in place before CreateDataSet, and the rows can only be appended
  // after it.
  void SetUp() override {
    faturas = new TClientDataSet(&dono);
    faturas->FieldDefs()->Add("NUMERO", ftString, 10);
    faturas->FieldDefs()->Add("VALOR", ftFloat);
    faturas->CreateDataSet();
    // 1234.5 exercises the whole of the format #,##0.00: it prints as 1.234,50, with a thousands
    // separator and a padded second decimal.
    faturas->AppendRecord({"F-1", 1234.5});
    faturas->AppendRecord({"F-2", 7.0});
    auto* ds = new TDataSource(&dono);
    ds->SetDataSet(faturas);
    auto* p = new TppDBPipeline(&dono);
    p->DataSource = ds;
    // Layouts find the pipeline by this user name; its component name is never set.
    p->UserName = "Faturas";
    rep = new TppReport(&dono);
    tpl = new TppTemplate(rep);
  }
  // Owns the objects that SetUp creates, directly or through rep, so the raw pointers below need
  // no TearDown.
  TComponent dono{nullptr};
  TClientDataSet* faturas;
  TppReport* rep;
  TppTemplate* tpl;
};

TEST_F(Template, TextoMontaORelatorioSobreOsPipelines) {
  // The layout's caption holds escaped quotes, so finding the title in the output also proves that
  // the quotes were unescaped.
  tpl->LoadFromText(kLayout);
  ASSERT_EQ(rep->BandCount(), 3);
  EXPECT_EQ(rep->Units, utMillimeters);
  rep->PrintToScreen();
  const std::string texto = rep->PagesText();
  for (const char* s : {"Faturas \"do mês\"", "F-1", "1.234,50", "F-2", "7,00"})
    EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
}

// The good layout loaded first gives the baseline of three bands. No faulty text declares more
// than two, so a load that applied its lines before failing would show as a different count.
TEST_F(Template, LinhaComFalhaDizALinhaENaoMudaORelatorio) {
  tpl->LoadFromText(kLayout);
  struct Caso {
    const char* texto;
    // Only a part of the expected message, looked up with find, so the wording around it is free
    // to differ.
    const char* erro;
  };
  const Caso casos[] = {
      {"band kind=detail", "linha 1: o modelo começa por \"report\""},
      {"report\nband kind=detail\nlabel caption=\"sem fim", "linha 3: aspas sem fim"},
      {"report\nband kind=detail\ntext pipeline=Outro field=X", "linha 3: pipeline \"Outro\" não encontrado"},
      {"report\nband kind=detail\nlabel capiton=x", "linha 3: \"capiton\" desconhecido"},
      {"report\nlabel caption=x", "linha 2: \"label\" fora de uma band"},
      {"report\nband kind=detail\nimage", "linha 3: \"image\" desconhecido"},
      {"report\nband kind=detail\nlabel left=dois", "linha 3: \"left\" não é um número"},
      {"report\nband kind=detail\nlabel left=nan", "linha 3: \"left\" não é um número: \"nan\""},
      {"report\nband kind=detail\nlabel caption=x\nlabel width=inf", "linha 4: \"width\" não é um número"},
      {"report\nband kind=detail\nlabel top=-INFINITY", "linha 3: \"top\" não é um número"},
      {"report\nband kind=detail\nband kind=detail", "linha 3: band \"detail\" repetida"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    try {
      tpl->LoadFromText(c.texto);
      // Reached only when the faulty text loads without an exception; it records the failure and
      // lets the remaining cases run.
      ADD_FAILURE() << "loaded";
    } catch (const EReportTemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
    }
    // Checked after each case, so a change to the report is reported under the text that caused
    // it.
    EXPECT_EQ(rep->BandCount(), 3);
  }
}

TEST_F(Template, BancoLeALinhaDoNome) {
  auto* modelos = new TClientDataSet(&dono);
  modelos->FieldDefs()->Add("DESCRICAO", ftString, 40);
  modelos->FieldDefs()->Add("MODELO", ftMemo);
  modelos->CreateDataSet();
  // A decoy in front of the wanted row: reading the first row instead of the named one would give
  // one band, not three.
  modelos->AppendRecord({"Outro", "report\nband kind=detail\nlabel caption=Errado"});
  modelos->AppendRecord({"Faturas", kLayout});
  auto* ds = new TDataSource(&dono);
  ds->SetDataSet(modelos);
  auto* p = new TppDBPipeline(&dono);
  p->DataSource = ds;
  // The pipeline, the field holding the names, the field holding the layouts, and the name to look
  // for. This pipeline is passed by pointer and needs no user name.
  tpl->DatabaseSettings = {p, "DESCRICAO", "MODELO", "Faturas"};
  tpl->LoadFromDatabase();
  EXPECT_EQ(rep->BandCount(), 3);
  tpl->DatabaseSettings.Name = "Ausente";
  EXPECT_THROW(tpl->LoadFromDatabase(), EReportTemplateError);
}

// The layout above gives its texts no height: in millimetres they keep the component's own
// 0.2 inch (5.08 mm), and the PDF shows them inside their boxes as the text output does.
TEST_F(Template, UmTamanhoOmitidoSegueAsUnidadesDoModelo) {
  // Both passes use the same report, so the inch layout also has to replace the units left by the
  // millimetre one.
  for (const char* unidades : {"mm", "in"}) {
    SCOPED_TRACE(unidades);
    std::string layout = kLayout;
    if (std::string(unidades) == "in") {
      layout = "report pipeline=Faturas units=in margin=10\nband kind=detail height=0.3\n"
               "text left=0 top=0 pipeline=Faturas field=NUMERO\n"
               "text left=2 top=0 pipeline=Faturas field=VALOR format=#,##0.00 align=right\n";
    }
    tpl->LoadFromText(layout);
    // Searches all bands for the text bound to NUMERO, which each layout contains once and without
    // a height. It stays null if the load produced no such text, and the assertion then ends the
    // test before a file is written.
    const TppComponent* numero = nullptr;
    for (int b = 0; b < rep->BandCount(); ++b)
      for (int i = 0; i < rep->Bands(b)->ObjectCount(); ++i)
        if (auto* t = dynamic_cast<const TppDBText*>(rep->Bands(b)->Objects(i)); t && t->DataField == "NUMERO")
          numero = t;
    ASSERT_NE(numero, nullptr);
    EXPECT_DOUBLE_EQ(numero->Height, std::string(unidades) == "mm" ? 5.08 : 0.2);
    // The process id and the unit keep parallel runs and the two passes from sharing a file.
    const std::string arquivo = (std::filesystem::temp_directory_path() /
                                 ("pptemplate_" + std::to_string(::getpid()) + unidades + ".pdf"))
                                    .string();
    rep->DeviceType = "PDFFile";
    rep->TextFileName = arquivo;
    rep->Print();
    const std::string texto = report_pdf::Text(arquivo);
    for (const char* v : {"F-1", "1.234,50", "F-2", "7,00"}) EXPECT_NE(texto.find(v), std::string::npos) << v << texto;
    const report_pdf::Glyphs g = report_pdf::CheckGlyphs(arquivo);
    std::filesystem::remove(arquivo);
    // The four values alone make 18 glyphs: F-1 has 3, 1.234,50 has 8, F-2 has 3 and 7,00 has 4.
    // The minimum also keeps the next check from passing on a file where nothing was found.
    EXPECT_GE(g.count, 18);
    EXPECT_TRUE(g.outside.empty()) << report_pdf::Faults(g);
  }
}

}  // namespace
