// The product technical sheet: the warnings, the layouts' sections, the products of the
// scratch list in code order, previews one after the other, print and the PDF file.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export_orders/ficha/U_RFichaTecnica.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_Preview.h"
#include "platform/ui/script.h"
#include "support/frame_fixture.h"
#include "tests/report_fit_check.h"

namespace {

namespace fs = std::filesystem;

// Sequence numbers and codes run differently: 11 is code 300, 12 is 100 and 13 is 200, so code
// order can be told from sequence order. Product 11 has nearly all its texts and child rows, while
// 12 and 13 are almost bare. The users are stored as 'ana' and 'beto' but registered in capitals,
// so finding their names means matching without regard to case.
constexpr const char* kProdutos = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME) VALUES ('ANA', 'Ana Souza');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME) VALUES ('BETO', 'Roberto Lima');
INSERT INTO KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (1, 700, 'D', 'A', 'beto');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_MINISTERIO, REGISTRO_ROTULO,
  QUANTIDADE_MINIMA_PECAS, QUANTIDADE_MAXIMA_PECAS, PESO_PECA_MINIMO, PESO_PECA_MAXIMO, DIAS_VALIDADE, PESO_BRUTO,
  TIPO_EMBALAGEM_PRIMARIA, CARACTERISTICA_PRODUTO, DESCRITIVO_EMBALAGEM_PRIMARIA, DESCRITIVO_EMB_SECUNDARIA,
  TEMPERATURA_CONSERVACAO, USUARIO_CRIACAO, DATA_CRIACAO, CODIGO_MATERIAL, ID_FICHA_TECNICA,
  CLASSIFICACAO_FISCAL, GRUPO_ICMS, DESTACA_IPI_BASE_CALCULO_ICMS, PAPEL_IMUNE, TIPO_FRETE, TIPO_PECA, COMESTIVEL)
  VALUES (11, '300', 'PICANHA BOVINA', 'Carne bovina resfriada', '1234/2020', 4, 6, 1.2, 1.8, 90, 22.5,
  'Vácuo', 'Peça limpa, sem gordura de cobertura.', 'Saco a vácuo', 'Caixa de papelão', '0 a 4 °C', 'ana',
  TO_DATE('10/01/2026', 'DD/MM/YYYY'), 700, 50, '0201.30', 'G1', '1', '0', 'C', 1, 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_MINISTERIO,
  CARACTERISTICA_PRODUTO, DATA_ALTERACAO)
  VALUES (12, '100', 'ALCATRA', 'Alcatra resfriada', NULL, TO_DATE('02/02/2026', 'DD/MM/YYYY'));
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_MINISTERIO)
  VALUES (13, '200', 'MAMINHA', 'Maminha resfriada');
INSERT INTO KORVA_VEN.PRODUTO_EAN VALUES (1, 11, '13', '7891234567895');
INSERT INTO KORVA_VEN.PRODUTO_EAN VALUES (1, 11, '14', '17891234567892');
INSERT INTO KORVA_PCP.IDIOMA VALUES (1, 'inglês');
INSERT INTO KORVA_PCP.IDIOMA VALUES (2, 'espanhol');
INSERT INTO KORVA_VEN.PRODUTO_PCP (SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO_MINISTERIO) VALUES (11, 1, 'Chilled beef rump cap');
INSERT INTO KORVA_VEN.PRODUTO_PCP (SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO_MINISTERIO) VALUES (11, 2, 'Tapa de cuadril enfriada');
INSERT INTO KORVA_PCP.PADRAO_PRODUTO VALUES (1, 11, 'Q', 'pH', 'até 5,8');
INSERT INTO KORVA_PCP.PADRAO_PRODUTO VALUES (2, 11, 'M', 'Salmonella', 'ausente em 25 g');
INSERT INTO KORVA_VEN.TABELA_NUTRICIONAL VALUES (1, 11, 'Valor energético', '180 kcal', '9%');
INSERT INTO KORVA_VEN.TABELA_NUTRICIONAL VALUES (2, 11, 'Proteínas', '20 g', '27%');
INSERT INTO KORVA_VEN.TABELA_NUTRICIONAL VALUES (3, 11, 'Gorduras totais', '11 g', '20%');
INSERT INTO KORVA_VEN.TABELA_NUTRICIONAL VALUES (4, 11, 'Sódio', '60 mg', '3%');
INSERT INTO KORVA_VEN.TABELA_NUTRICIONAL VALUES (5, 11, 'Ferro', '2 mg', '14%');
INSERT INTO KORVA_PCP.REVISAO_FICHA_TECNICA VALUES (1, 11, 1, TO_DATE('01/03/2026', 'DD/MM/YYYY'), 'Peso');
INSERT INTO KORVA_VEN.LOG_PRODUTO_FISCAL VALUES (11, 'NCM alterado', 'ANA', TO_DATE('05/03/2026', 'DD/MM/YYYY'), 'P');
INSERT INTO KORVA_VEN.LOG_PRODUTO_FISCAL VALUES (11, 'Aprovado antes', 'ANA', TO_DATE('04/03/2026', 'DD/MM/YYYY'), 'A');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (801, 'Saco termoencolhível');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (802, 'Caixa de papelão 30 kg');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (803, 'Bandeja de isopor');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (804, 'Fita adesiva');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (805, 'Condimento');
-- sheet 50 of product 300, its component sheet 60 and that one's sheet 70; sheet 80 is another product's
INSERT INTO KORVA_PCP.FICHA_TECNICA_ITEM VALUES (50, NULL, 801, 'E', 'P');
INSERT INTO KORVA_PCP.FICHA_TECNICA_ITEM VALUES (50, 60, NULL, 'C', NULL);
INSERT INTO KORVA_PCP.FICHA_TECNICA_ITEM VALUES (60, NULL, 802, 'E', 'S');
INSERT INTO KORVA_PCP.FICHA_TECNICA_ITEM VALUES (60, 70, NULL, 'C', NULL);
INSERT INTO KORVA_PCP.FICHA_TECNICA_ITEM VALUES (70, NULL, 803, 'E', 'P');
INSERT INTO KORVA_PCP.FICHA_TECNICA_ITEM VALUES (70, NULL, 805, 'M', NULL);
INSERT INTO KORVA_PCP.FICHA_TECNICA_ITEM VALUES (80, NULL, 804, 'E', 'S');
)";

std::string Figura(const char* formato) {
  // The 8 is bits per sample; the picture is 4 by 3 pixels, the size that later appears in the log
  // as "4x3".
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 3);
  gdk_pixbuf_fill(p, 0x993333ff);
  gchar* buf = nullptr;
  gsize n = 0;
  gdk_pixbuf_save_to_buffer(p, &buf, &n, formato, nullptr, nullptr);
  // Copied by length because the encoded picture may contain zero bytes. The buffer is released
  // with g_free and the pixbuf with g_object_unref, as the library requires.
  std::string s(buf, n);
  g_free(buf);
  g_object_unref(p);
  return s;
}

// Imprime is the usual road through this fixture: product code in, ticked layouts, and the text of
// the printed pages out. The jobs themselves stay available through PrintJobs() for expectations
// on pages and item logs.
class FichaTecnica : public FrameDb {
 protected:
  void SetUp() override {
    Open(kProdutos);
    ClearPrintJobs();
    // With a moving clock the pages would differ from the stored expected files on each run.
    SetReportClock([] { return EncodeDateTime(2026, 12, 16, 10, 30, 0, 0); });
    // The sheet's emission date is the database's day: the stored pages hold that day.
    db_->GetEngine().SetClock([] { return EncodeDateTime(2026, 12, 16, 10, 30, 0, 0); });
    F_PesquisaGlobal5 = nullptr;
    f = CreateForm<TF_RFichaTecnica>(nullptr);
  }
  void TearDown() override {
    if (f != nullptr) f->Free();
    EXPECT_TRUE(ScriptedUser().Unused().empty());
    // The report clock and the list of print jobs outlive the fixture, so both are put back for
    // the next test.
    SetReportClock(nullptr);
    ClearPrintJobs();
    FrameDb::TearDown();
  }
  // The picture belongs to product 11, written into the statement. The content is bound as a
  // parameter because its raw bytes can't stand in an SQL text. The name matters too: its
  // extension decides how the report treats the picture.
  void Imagem(int id, const char* tipo, const std::string& nome, const std::string& bytes) {
    auto st = Sess().Prepare("INSERT INTO KORVA_PCP.IMAGENS_FICHA_TECNICA VALUES (:ID, 11, :T, :A, :D, :N)");
    st->Bind("ID", Variant(id));
    st->Bind("T", Variant(tipo));
    st->Bind("A", Variant(bytes));
    st->Bind("D", Variant("Foto " + nome));
    st->Bind("N", Variant(nome));
    st->Execute();
  }
  // Chooses the product by its code, as the callers do, and prints the ticked layouts.
  std::string Imprime(const char* codigo, std::initializer_list<TCheckBox*> layouts) {
    f->edtProduto->SetValue(std::stod(codigo));
    // Setting the value does not leave the field, so the exit handler that looks up the product is
    // called by hand.
    f->edtProdutoExit(f->edtProduto);
    // The window opens with this box ticked. The other boxes are not touched, so a layout ticked
    // by an earlier call stays on unless the test unticks it.
    f->ckbLayoutComercial->SetChecked(false);
    for (TCheckBox* c : layouts) {
      c->SetChecked(true);
      // One answer per layout, because each ticked layout brings up a print dialog of its own.
      ScriptedUser().AnswerPrintDialog(true);
    }
    // One handler serves both buttons and goes by the sender: B_Imprime prints, while B_Visualiza
    // opens previews.
    f->B_VisualizaClick(f->B_Imprime);
    std::string s;
    // Runs over all jobs since the last ClearPrintJobs, so a test that prints twice clears them in
    // between to get the second text alone.
    for (const TppOutput& o : PrintJobs()) s += o.Report + "\n" + ReportPagesText(o.PageList);
    return s;
  }
  TF_RFichaTecnica* f = nullptr;
};

// The steps follow the order of the handler's conditions: first the product is missing, then it is
// unknown, and only with a valid product does the warning about the layouts come up.
TEST_F(FichaTecnica, WarningsForNoProductAnUnknownCodeAndNoLayout) {
  EXPECT_EQ(f->Caption(), "Ficha Técnica");
  EXPECT_EQ(f->Height, 266);
  // In a caption a single ampersand marks the access key, so a literal one is written twice.
  EXPECT_EQ(f->ckbLayoutPD->Caption(), "Layout P&&D");
  ScriptedUser().Answer("Atenção! É necessário informar um produto. Por favor verifique!", mrOk);
  EXPECT_THROW(f->B_VisualizaClick(f->B_Visualiza), EAbort);
  f->edtProduto->SetValue(999);
  ScriptedUser().Answer("ATENÇÃO! Produto não localizado.", mrOk);
  EXPECT_THROW(f->edtProdutoExit(f->edtProduto), EAbort);
  EXPECT_EQ(f->vSequencialProduto.AsFloat(), 0);
  f->edtProduto->SetValue(300);
  f->edtProdutoExit(f->edtProduto);
  // The user enters the code, 300, but the window keeps the sequence number, 11.
  EXPECT_EQ(f->vSequencialProduto.AsFloat(), 11);
  EXPECT_EQ(f->txtProduto->Caption(), "PICANHA BOVINA");
  f->ckbLayoutComercial->SetChecked(false);
  ScriptedUser().Answer(
      "Atenção! É necessário selecionar ao menos uma opção de Relatório. Por favor verifique!", mrOk);
  EXPECT_THROW(f->B_VisualizaClick(f->B_Imprime), EAbort);
  EXPECT_TRUE(PrintJobs().empty());
  // Code 0 clears the choice in silence, unlike the unknown code 999.
  f->edtProduto->SetValue(0);
  f->edtProdutoExit(f->edtProduto);
  EXPECT_EQ(f->vSequencialProduto.AsFloat(), 0);
  EXPECT_EQ(f->txtProduto->Caption(), "");
  f->habilitaPesquisaProduto(false);
  // Hiding the product panel shortens the window by exactly the height of the panel.
  EXPECT_EQ(f->Height, 266 - f->pnlProduto->Height);
  EXPECT_EQ(f->retornaTamanhoMemo("", 150, 0.1667), 0.0f);
  // The expected total is three line heights: 151 characters at 150 per line take two and "abc"
  // one. The blank line between adds nothing, in keeping with the zero height of an empty text.
  EXPECT_FLOAT_EQ(f->retornaTamanhoMemo(std::string(151, 'a') + "\n\nabc", 150, 0.1667), 3 * 0.1667f);
}

TEST_F(FichaTecnica, ListedAndChosenProductsInCodeOrderEachWithItsOwnPages) {
  // The scratch list gets 300 and then 100, and 200 is chosen in the window. The pages must come
  // as 100, 200, 300, an order that neither the inserts nor the choice gives.
  LimpaClausulaIn(1);
  InsereClausulaIn(1, Variant(11));
  InsereClausulaIn(1, Variant(12));
  const std::string texto = Imprime("200", {f->ckbLayoutComercial});
  ASSERT_EQ(PrintJobs().size(), 1u);
  EXPECT_EQ(PrintJobs()[0].Device, "Printer");
  EXPECT_EQ(PrintJobs()[0].Pages, 3);
  const size_t a = texto.find("ALCATRA"), b = texto.find("MAMINHA"), c = texto.find("PICANHA BOVINA");
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // Each product's page of its pages beside "PÁGINAS".
  for (const TQRPreparedPage& p : PrintJobs()[0].PageList) {
    // Numbering restarts with each product: the three pages read 1/1 each and not 1/3, 2/3 and
    // 3/3.
    std::string pagina, total;
    for (const TQRPageItem& it : p.Items) {
      if (it.Name == "ppSystemVariablePaginas") pagina = it.Text;
      if (it.Name == "ppSystemVariableTotalPaginas") total = it.Text;
    }
    EXPECT_EQ(pagina + "/" + total, "1/1") << p.Number;
    EXPECT_NE(ReportPageText(p).find("PÁGINAS     1/1\n"), std::string::npos) << ReportPageText(p);
  }
  // A chosen product that is also listed prints once.
  ClearPrintJobs();
  Imprime("300", {f->ckbLayoutComercial});
  // Two pages and not three: the list still holds 11 and 12, and code 300 is product 11 again.
  EXPECT_EQ(PrintJobs()[0].Pages, 2);
}

TEST_F(FichaTecnica, CommercialAndExportSectionsTheNutritionFoldAndThePictures) {
  // The extension decides, in any spelling: "jpeg" and "Jpg" both load as JPEG. The fourth picture
  // holds PNG bytes under a .tif name and is expected as an empty metafile, so the content is not
  // examined to find the format.
  Imagem(1, "PR", "corte.jpeg", Figura("jpeg"));
  Imagem(2, "PR", "lado.Jpg", Figura("jpeg"));
  Imagem(3, "PR", "topo.png", Figura("png"));
  Imagem(4, "PR", "plano.tif", Figura("png"));
  const std::string c = Imprime("300", {f->ckbLayoutComercial});
  for (const char* w :
       {"FICHA TÉCNICA DE CORTES \"IN NATURA\"", "Descrição de Tipo:", "Carne bovina resfriada",
        "CARACTERÍSTICAS DA QUALIDADE", "PADRÃO MICROBIOLÓGICO", "INFORMAÇÃO NUTRICIONAL",
        "CARACTERÍSTICAS PRODUTO", "Peça limpa", "7891234567895", "17891234567892", "N/A", "4 à 6 pças",
        "Elaboração:", "Ana Souza", "Roberto Lima", "Usuário: "})
    EXPECT_NE(c.find(w), std::string::npos) << w << "\n" << c;
  EXPECT_EQ(c.find("Chilled beef"), std::string::npos);
  std::string log;
  for (const TQRPreparedPage& p : PrintJobs()[0].PageList) log += ReportPageLog(p);
  EXPECT_EQ(log.find("ppLabelRevisao"), std::string::npos);  // revisions: layout P only
  EXPECT_EQ(log.find("ppSubReportMaterialEmbalagemPrimariaCodigo"), std::string::npos);
  // Five nutrition rows: 1 to 3 on the left, 4 and 5 on the right.
  for (const char* w : {"text ppDBTextDescricao1 0,", "\"Valor energético\"", "\"Sódio\"", "\"Ferro\""})
    EXPECT_NE(log.find(w), std::string::npos) << w;
  // The rows fill the left column first, which takes three of the five. The log goes line by line,
  // so the fourth row, beside the first, comes before the third.
  const size_t gord = log.find("\"Gorduras totais\""), sodio = log.find("\"Sódio\"");
  EXPECT_LT(sodio, gord);  // Sódio shares the first line with Valor energético
  for (const char* w : {"image ppDBImage1 ", "JPEG 4x3", "PNG 4x3", "MetaFile empty"})
    EXPECT_NE(log.find(w), std::string::npos) << w << "\n" << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), 'J') >= 2, true);

  ClearPrintJobs();
  f->ckbLayoutComercial->SetChecked(false);
  // The export layout swaps sections with the commercial one: the descriptions by language appear,
  // and the nutrition table and the type description go.
  const std::string e = Imprime("300", {f->ckbLayoutExportacao});
  for (const char* w :
       {"Descrição Inglês", "Chilled beef rump cap", "Tapa de cuadril", "PADRÃO MICROBIOLÓGICO"})
    EXPECT_NE(e.find(w), std::string::npos) << w << "\n" << e;
  EXPECT_EQ(e.find("INFORMAÇÃO NUTRICIONAL"), std::string::npos);
  EXPECT_EQ(e.find("Descrição de Tipo:"), std::string::npos);
}

// Product 100 has a null characteristics text. The log lists what was printed, so a hidden item
// shows by its absence; the label stays although its memo and frame go.
TEST_F(FichaTecnica, AnEmptyCharacteristicsTextHidesItsMemoAndFrame) {
  Imprime("100", {f->ckbLayoutComercial});
  const std::string log = ReportPageLog(PrintJobs()[0].PageList[0]);
  EXPECT_EQ(log.find("memo ppDBMemoCaracteristicas"), std::string::npos) << log;
  EXPECT_EQ(log.find("shape ppShapeCaracteristicas"), std::string::npos);
  EXPECT_NE(log.find("label ppLabelCaracteristicas"), std::string::npos);
  EXPECT_NE(log.find("\"02/02/2026\""), std::string::npos) << log;  // revision date: the change date
}

TEST_F(FichaTecnica, CommercialThenFiscalPreviewedOneAfterTheOther) {
  std::vector<std::string> vistos;
  // One handler for both windows, since the second preview opens only after the first has been
  // closed. An ASSERT in here leaves the lambda alone, and the count of vistos after the click
  // then catches the missing entry.
  ScriptedUser().OnEveryShowModal("F_Preview", [&](TUser& u) {
    auto* p = dynamic_cast<TF_Preview*>(u.Form());
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->ppViewer1->Report, nullptr);
    vistos.push_back(p->ppViewer1->Report->Name() + " " + std::to_string(p->ppViewer1->PageCount()));
    u.Press("Esc");
  });
  f->edtProduto->SetValue(300);
  f->edtProdutoExit(f->edtProduto);
  // Only the fiscal box is ticked here; the commercial one is on from the start, which gives the
  // two previews.
  f->ckbLayoutFiscal->SetChecked(true);
  f->B_VisualizaClick(f->B_Visualiza);
  ASSERT_EQ(vistos.size(), 2u);
  EXPECT_EQ(vistos[0], "ppRelatorio 1");
  EXPECT_EQ(vistos[1], "ppReportFiscal 1");
  EXPECT_TRUE(PrintJobs().empty());
  EXPECT_TRUE(f->ppRelatorio->AllowPrintToFile);
}

// The flags come from the product row: '1' prints as [X] and '0' as [ ]. Of the two log rows only
// the one marked 'P' is listed; the one marked 'A' must stay out.
TEST_F(FichaTecnica, FiscalLayoutAndItsPendingChanges) {
  const std::string t = Imprime("300", {f->ckbLayoutFiscal});
  for (const char* w : {"Produtos - Fiscal", "300 - PICANHA BOVINA", "[X]Destaca IPI", "[ ]Papel Imune",
                        "[X]Carne", "[ ]Sebo", "Traseiro", "ALTERAÇÕES", "NCM alterado"})
    EXPECT_NE(t.find(w), std::string::npos) << w << "\n" << t;
  EXPECT_EQ(t.find("Aprovado antes"), std::string::npos);
}

TEST_F(FichaTecnica, GerarPdfWritesOneLayoutIntoThePrivateWorkingFolder) {
  // Takes the sequence number and not the code, and the file name carries the same 11.
  const std::string arquivo = f->gerarPDF(Variant(11), ltComercial);
  EXPECT_EQ(fs::path(arquivo).filename(), "Produto11.pdf");
  std::ifstream in(arquivo, std::ios::binary);
  std::string inicio(5, '\0');
  in.read(inicio.data(), 5);
  EXPECT_EQ(inicio, "%PDF-");
  struct stat st {};
  // lstat looks at the folder itself and would not follow a symbolic link. The mask 077 covers the
  // rights of group and others, so 0700 passes and 0750 fails.
  ASSERT_EQ(::lstat(fs::path(arquivo).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_EQ(st.st_mode & 077, 0u);
  fs::remove(arquivo);
}

}  // namespace

namespace {

// A file that can't be opened gives an empty string, so a missing expected file shows up as a
// failed comparison and not as an exception.
std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

// The fixture product's pages in every layout, as item logs and text.
TEST_F(FichaTecnica, LayoutsAsExpected) {
  Imagem(1, "PR", "corte.jpeg", Figura("jpeg"));
  Imagem(2, "EP", "saco.png", Figura("png"));
  Imagem(3, "ES", "caixa.tif", Figura("png"));
  struct Caso {
    const char* nome;
    TCheckBox* layout;
  };
  for (const Caso& c : {Caso{"comercial", f->ckbLayoutComercial}, Caso{"exportacao", f->ckbLayoutExportacao},
                        Caso{"fabrica", f->ckbLayoutFabrica}, Caso{"pd", f->ckbLayoutPD},
                        Caso{"fiscal", f->ckbLayoutFiscal}}) {
    ClearPrintJobs();
    // Imprime unticks only the commercial box, so without this loop the layouts of earlier passes
    // would print again and the count of one job would fail.
    for (TCheckBox* b : {f->ckbLayoutComercial, f->ckbLayoutExportacao, f->ckbLayoutFabrica, f->ckbLayoutPD,
                         f->ckbLayoutFiscal})
      b->SetChecked(false);
    Imprime("300", {c.layout});
    ASSERT_EQ(PrintJobs().size(), 1u) << c.nome;
    std::string log;
    // The dashes close each page in the log, which makes the page breaks part of the comparison.
    for (const TQRPreparedPage& p : PrintJobs()[0].PageList) log += ReportPageLog(p) + "--\n";
    // No box cuts its text.
    EXPECT_EQ(report_fit::CutTexts(PrintJobs()[0].PageList), std::vector<std::string>{}) << c.nome;
    const std::string texto = ReportPagesText(PrintJobs()[0].PageList);
    for (auto [ext, obtido] : {std::pair{".log", log}, std::pair{".txt", texto}}) {
      const fs::path esperado = fs::path(KORVA_TEST_SOURCE_DIR) / "expected" / (std::string(c.nome) + ext);
      // With this variable set, the files are written from the current output and nothing is
      // compared, so such a run says nothing about whether the pages are right.
      if (getenv("KORVA_UPDATE_EXPECTED")) {
        std::ofstream(esperado, std::ios::binary) << obtido;
        continue;
      }
      EXPECT_EQ(obtido, Le(esperado)) << esperado;
    }
  }
}

// The packaging materials lists walk the sheet tree: the items of the product's sheet and of
// the sheets below it, each list with its own packaging type.
TEST_F(FichaTecnica, FactoryLayoutListsThePackagingMaterialsOfTheSheetTree) {
  // Sheet 50 holds material 801 and sheet 60, sheet 60 holds 802 and sheet 70, and sheet 70 holds
  // 803 and 805. The primary list thus gets 801 and 803 from different depths and the secondary
  // one 802. Material 805 has another item type, and 804 belongs to sheet 80, outside this tree.
  const std::string t = Imprime("300", {f->ckbLayoutFabrica});
  ASSERT_EQ(PrintJobs().size(), 1u);
  std::vector<size_t> em;
  for (const char* w :
       {"Descrição de Tipo:", "INFORMAÇÃO NUTRICIONAL", "EMBALAGEM PRIMÁRIA", "Saco termoencolhível",
        "Bandeja de isopor", "EMBALAGEM SECUNDÁRIA", "Caixa de papelão 30 kg"}) {
    em.push_back(t.find(w));
    EXPECT_NE(em.back(), std::string::npos) << w << "\n" << t;
  }
  // The first two texts are left out because their place is not the point. From the primary
  // heading on the positions must rise, which puts each material under its own heading.
  EXPECT_TRUE(std::is_sorted(em.begin() + 2, em.end())) << t;
  for (const char* w : {"Fita adesiva", "Condimento", "Chilled beef"})
    EXPECT_EQ(t.find(w), std::string::npos) << w;
  std::string log;
  for (const TQRPreparedPage& p : PrintJobs()[0].PageList) log += ReportPageLog(p);
  EXPECT_EQ(log.find("ppLabelRevisao"), std::string::npos);  // revisions: layout P only
}

// P&D adds the revisions: the inclusion row first, then the product's own; a product
// without revisions and without a primary-packaging text prints the inclusion alone, the
// frame of that text without its memo, and no materials.
TEST_F(FichaTecnica, PdLayoutWithAndWithoutRevisions) {
  // Pulls the revisions out of the log as number and text, both with their quotes. The number is
  // the five characters from the first quote, such as "001". The text starts at the last quote
  // that follows a space on the memo's line and runs to the end of that line, so a revision text
  // with such a quote inside would come out shortened.
  auto revisoes = [](const std::string& log) {
    std::vector<std::string> v;
    for (size_t i = log.find("text ppDBTextRevisao "); i != std::string::npos;
         i = log.find("text ppDBTextRevisao ", i + 1)) {
      const size_t fim = log.find('\n', log.find("memo ppDBMemoRevisao ", i));
      const std::string numero = log.substr(log.find('"', i), 5);
      const size_t texto = log.rfind(" \"", fim);
      v.push_back(numero + log.substr(texto + 1, fim - texto - 1));
    }
    return v;
  };
  const std::string t = Imprime("300", {f->ckbLayoutPD});
  std::string log;
  for (const TQRPreparedPage& p : PrintJobs()[0].PageList) log += ReportPageLog(p);
  EXPECT_EQ(revisoes(log), (std::vector<std::string>{"\"000\"\"INCLUSÃO\"", "\"001\"\"Peso\""})) << log;
  EXPECT_NE(t.find("Bandeja de isopor"), std::string::npos);

  ClearPrintJobs();
  // Unticked so that the second call starts from the same state as the first; Imprime ticks it
  // again.
  f->ckbLayoutPD->SetChecked(false);
  const std::string u = Imprime("100", {f->ckbLayoutPD});
  log.clear();
  for (const TQRPreparedPage& p : PrintJobs()[0].PageList) log += ReportPageLog(p);
  EXPECT_EQ(revisoes(log), (std::vector<std::string>{"\"000\"\"INCLUSÃO\""})) << log;
  EXPECT_EQ(log.find("memo ppDBMemoEmbalagemPrimaria"), std::string::npos) << log;
  EXPECT_NE(log.find("shape ppShapeEmbalagemPrimaria"), std::string::npos) << log;
  // Product 100 is inserted without a technical sheet, so there is no tree to walk and the
  // materials of product 300 must not appear.
  EXPECT_EQ(u.find("Saco termoencolhível"), std::string::npos);
}
