// The item window of an order, opened from the tab "Produtos" as a user would: the product's
// export template copied into a new item, the label artwork stored and opened, the layout by
// the export parameters, the lookups, the technical sheet preview and the proforma lock.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/ficha/U_RFichaTecnica.h"
#include "export_orders/item/U_OrdemVendaExportacaoDetalheProduto.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_Preview.h"
#include "platform/core/sysutils.h"
#include "platform/os/shellapi.h"
#include "platform/report/quickrpt.h"

namespace {

namespace fs = std::filesystem;

// Product 300 has a full template with artwork, 301 a template without links, dates or
// artwork (its keys 0 or empty), 302 none.
const char* const kCadastros = R"(
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, '300', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, '301', 'Alcatra');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (13, '302', 'Fraldinha');
INSERT INTO KORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) VALUES (41, 'Testeira padrão');
INSERT INTO KORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) VALUES (42, 'Interna padrão');
INSERT INTO KORVA_VEN.IMAGEM_ETIQUETA (ID_IMAGEM_ETIQUETA, DESCRICAO, TIPO, ARQUIVO_IMAGEM_JPG, DESCRICAO_ARQUIVO_IMAGEM_JPG) VALUES (7, 'Boi', 'PR', 'bytes do boi', 'boi.jpg');
INSERT INTO KORVA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, DESCRICAO, TIPO) VALUES (31, 'FT-1', 'Acabado', 'P');
INSERT INTO KORVA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, DESCRICAO, TIPO) VALUES (32, 'FT-2', 'Outro acabado', 'P');
INSERT INTO KORVA_VEN.PRODUTO_TEMPLATE_EXPORTACAO (SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO, EMBALAGEM_PRIMARIA,
  EMBALAGEM_SECUNDARIA, ETIQUETA_INTERNA, ETIQUETA_EXTERNA, TESTEIRA, SIF_DIPOA, QUANTIDADE_PECAS, TARA, VALIDADE,
  PADRAO_LIMPEZA, PREVISAO_INICIO_PRODUCAO, ID_FICHA_TECNICA, LAYOUT_TESTEIRA, LAYOUT_INTERNA, PESO_PADRAO,
  PREVISAO_EMBARQUE, ID_IMAGEM_ETIQUETA, NOME_ARQUIVO_ETIQUETA, ARQUIVO_ETIQUETA)
  VALUES (11, 'PICANHA EXPORT', 'VACUO', 'CAIXA', 'INTERNA', 'EXTERNA', 'TESTEIRA', 'SIF 42', 6, 1.5, 90, 'LIMPA',
  TO_DATE('05/01/2027', 'DD/MM/YYYY'), 31, 41, 42, 27.5, TO_DATE('20/01/2027', 'DD/MM/YYYY'), 7, 'arte.jpg',
  'bytes da arte');
INSERT INTO KORVA_VEN.PRODUTO_TEMPLATE_EXPORTACAO (SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO, ID_FICHA_TECNICA,
  LAYOUT_TESTEIRA, LAYOUT_INTERNA, ID_IMAGEM_ETIQUETA) VALUES (12, 'ALCATRA EXPORT', 0, NULL, 0, NULL);
)";

// Builds the insert for one row of order 500, with quantity 5, unit price 2 and RESUMIDO 0. The
// product argument is its SEQUENCIAL_PRODUTO, so 11 stands for code '300'. Further columns go in
// extra and their values in valores, each text starting with a comma and both in the same order:
// Item(101, 11, ", NOME", ", 'Cortes nobres'").
std::string Item(int id, int produto, const std::string& extra = "", const std::string& valores = "") {
  return "INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
         "TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO, RESUMIDO" +
         extra + ") VALUES (" + std::to_string(id) + ", 500, " + std::to_string(produto) + ", 'P', 5, 2, 0" +
         valores + ");\n";
}

// Fixture for tests that run in nested scripts: AbreLista opens the list, NosItens opens an order
// on its products tab and NoItem opens the item window from there. Texto and Numero read the
// dataset while the windows are open, Coluna and Valor read what reached the database. The strings
// in erros and aberturas pile up during a test, so a test that provokes errors or openings on
// purpose clears them before its next check.
class ItemDaOrdem : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    Sql(kCadastros);
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_ESPECIFICACAO_PRODUTO = 1 WHERE CODIGO_EMPRESA = "
        "1;");
    CreateGlobal(F_PesquisaGlobal5);
    ScriptedUser().AutoAcceptOk = true;
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);  // leaving a window saves nothing
    // A borrowed pointer to the global window. The assertion ends SetUp when it is null, and the
    // test body is then skipped, which matters because the tests dereference item freely.
    item = F_OrdemVendaExportacaoDetalheProduto;
    ASSERT_NE(item, nullptr);
    // The process id in the name keeps two test processes running at once out of each other's
    // folder. Tests of one process reuse the name, since TearDown removes the folder.
    pasta_ = fs::temp_directory_path() / ("korva_item_" + std::to_string(::getpid()));
    fs::create_directories(pasta_);
    // Stands in for opening a document: nothing is launched, the request is noted as verb|path,
    // for instance "open|" followed by the full file name, and reported as successful.
    SetDocumentOpener([this](const TDocumentOpening& a) {
      aberturas.push_back(a.Verb + "|" + a.File);
      return true;
    });
    // An error window would otherwise wait for a user. Its technical message goes into erros and
    // the window is left by its button, so a test proves that no error was shown by finding erros
    // empty, or searches it for the text it expects.
    ScriptedUser().OnEveryShowModal("TF_Erro", [this](TUser& e) {
      erros += F_Erro->MensagemTecnica() + "\n";
      e.Click("SpeedButton1");
    });
  }
  void TearDown() override {
    // The opener captured this fixture, so it is taken away before the fixture goes. The null
    // check has to come after the base TearDown, which is what is expected to release the item
    // window.
    SetDocumentOpener(nullptr);
    DetalheOrdem::TearDown();
    EXPECT_EQ(F_OrdemVendaExportacaoDetalheProduto, nullptr);
    fs::remove_all(pasta_);
  }
  // The tab "Produtos" of an order; the window is left without saving what is pending.
  void NosItens(int ordem, const std::function<void(TUser&)>& script) {
    Altera(ordem, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabProdutos");
      script(u);
      // The script may have closed the order window itself; only with no modal result yet is it
      // still open and in need of B_Sair. The answer No is registered again just before, so that
      // leaving discards pending edits whatever the script answered meanwhile.
      if (u.Form()->ModalResult() == mrNone) {
        ScriptedUser().AnswerAlways("Dados alterados", mrNo);
        u.Click("B_Sair");
      }
    });
  }
  // "Inclui Item" (row < 0) or "Altera Item" on a row of the grid, the script in the item window.
  static void NoItem(TUser& u, int linha, const std::function<void(TUser&)>& script) {
    // Registered before the click, because the click shows the window modally and the script runs
    // inside that call. When NoItem returns, the script has run and the item window is closed.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheProduto", script);
    if (linha < 0) {
      u.Click("b_AdicionaProduto");
    } else {
      u.PickRow("cxGrid3", linha);
      u.Click("SpeedButton8");
    }
  }
  // Types a product code and leaves the field.
  static void Produto(TUser& i, const std::string& codigo) {
    i.Type("DBEdit1", codigo);
    if (codigo.empty()) i.Key("DBEdit1", VK_DELETE);  // the selected text goes
    // Moving the focus away makes DBEdit1 run its exit handling, where the product is looked up
    // and the template copied. Typing alone would not show either, so the checks that follow a
    // call of Produto depend on this line.
    i.Focus("DBEdit3");
  }
  std::string Coluna(const std::string& coluna, int id) {
    return Valor("SELECT " + coluna +
                 " FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA_ITEM = " + std::to_string(id));
  }
  // The key of the only item of a product.
  std::string ChaveDo(int produto) {
    // Takes the product's key, not its code: ChaveDo(11) finds the item of product '300'. With two
    // items of the same product the answer would not be definite.
    return Valor("SELECT ID_ORDEM_VENDA_ITEM FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE SEQUENCIAL_PRODUTO = " +
                 std::to_string(produto));
  }
  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    const fs::path p = pasta_ / nome;
    // Binary mode keeps the bytes as given, and the temporary stream is closed at the end of the
    // statement, so the content is on disk before the path is handed to the file dialog.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // A file that cannot be opened reads as an empty string rather than throwing, so a missing file
  // shows up as a failed comparison in the test.
  static std::string Le(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Reads the current record of the item dataset, including edits not saved yet. Use Coluna to see
  // what was really stored.
  double Numero(const char* campo) const { return detalhe->itens.Q_Produto->FieldByName(campo)->AsFloat(); }
  std::string Texto(const char* campo) const {
    return VarToStr(detalhe->itens.Q_Produto->FieldByName(campo)->Value());
  }
  bool CaixaCom(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
  TF_OrdemVendaExportacaoDetalheProduto* item = nullptr;
  fs::path pasta_;
  std::vector<std::string> aberturas;
  std::string erros;
};

// ---- the template -------------------------------------------------------------------------

TEST_F(ItemDaOrdem, TemplateCopiadoNoItemNovoComSuaArteENaoNoItemAlterado) {
  // The new item gets a full template and is saved, then a second item goes in through the grid,
  // and last the saved item is given another product. The three steps show that the copy belongs
  // to new items in this window and that the waiting artwork reaches exactly the row it was meant
  // for.
  AbreLista();
  NosItens(500, [&](TUser& u) {
    NoItem(u, -1, [&](TUser& i) {
      EXPECT_EQ(i.Form()->Caption(), "Detalhes do Produto");
      EXPECT_EQ(i.Form()->FocusedControl(), item->DBEdit1) << "the show focuses the product code";
      Produto(i, "300");
      EXPECT_EQ(i.Value("DBText3"), "Picanha");
      EXPECT_TRUE(item->gravaArquivoEtiqueta);
      EXPECT_EQ(i.Value("DBText1"), "arte.jpg");
      EXPECT_EQ(i.Value("DBText4"), "Testeira padrão");
      EXPECT_EQ(i.Value("DBText7"), "Interna padrão");
      EXPECT_EQ(i.Value("DBText5"), "Boi");
      EXPECT_EQ(i.Value("DBText6"), "Acabado");
      i.Type("DBEdit3", "2");
      i.Click("B_Grava");
    });
    EXPECT_FALSE(item->gravaArquivoEtiqueta) << "stored once, then forgotten";
    // An item typed in the grid afterwards keeps its own (empty) artwork.
    u.TypeCell("cxGrid3", -1, "CODIGO_PRODUTO", "302");
    u.Key("cxGrid3", VK_RETURN);
    // NosItens leaves without saving what is pending, so the grid row has to be stored by these
    // keys; ChaveDo(13) further down needs it in the table.
    u.PickRow("cxGrid3", -1, "VALOR_TOTAL");
    u.Key("cxGrid3", VK_RETURN);
  });
  const int id = std::stoi(ChaveDo(11));
  EXPECT_EQ(
      Coluna("DESCRICAO_PRODUTO || '|' || EMBALAGEM_PRIMARIA || '|' || EMBALAGEM_SECUNDARIA || '|' || "
             "ETIQUETA_INTERNA || '|' || ETIQUETA_EXTERNA || '|' || TESTEIRA || '|' || SIF_DIPOA || '|' || "
             "QUANTIDADE_PECAS || '|' || TARA || '|' || VALIDADE || '|' || PADRAO_LIMPEZA || '|' || "
             "PESO_PADRAO || '|' || TO_CHAR(PREVISAO_INICIO_PRODUCAO, 'DD/MM/YYYY') || '|' || "
             "TO_CHAR(PREVISAO_EMBARQUE, 'DD/MM/YYYY')",
             id),
      "PICANHA EXPORT|VACUO|CAIXA|INTERNA|EXTERNA|TESTEIRA|SIF 42|6|1.5|90|LIMPA|27.5|05/01/2027|20/01/2027");
  // The links arrive as keys: sheet 31, layouts 41 and 42, image 7. The last number, 2, is the
  // quantity typed in the window and not a template value.
  EXPECT_EQ(Coluna("ID_FICHA_TECNICA || '|' || LAYOUT_TESTEIRA || '|' || LAYOUT_INTERNA || '|' || "
                   "ID_IMAGEM_ETIQUETA || '|' || NOME_ARQUIVO_ETIQUETA || '|' || QUANTIDADE",
                   id),
            "31|41|42|7|arte.jpg|2");
  EXPECT_EQ(Coluna("ARQUIVO_ETIQUETA", id), "bytes da arte");
  // NVL turns a null artwork into a visible word. Had the flag survived the first save, the bytes
  // of product 300 could have ended up in this row.
  EXPECT_EQ(Coluna("NVL(ARQUIVO_ETIQUETA, 'nenhum')", std::stoi(ChaveDo(13))), "nenhum");

  // A changed item takes no template, even for another product.
  NosItens(500, [&](TUser& u) {
    NoItem(u, 0, [&](TUser& i) {
      ASSERT_EQ(Texto("CODIGO_PRODUTO"), "300");
      Produto(i, "301");
      EXPECT_EQ(i.Value("DBText3"), "Alcatra");
      EXPECT_FALSE(item->gravaArquivoEtiqueta);
      i.Click("B_Grava");
    });
  });
  // Only the product key moved, from 11 to 12. A template copy would have brought 'ALCATRA EXPORT'
  // and an empty layout, so the old description and the 41 prove that none took place.
  EXPECT_EQ(Coluna("SEQUENCIAL_PRODUTO || '|' || DESCRICAO_PRODUTO || '|' || LAYOUT_TESTEIRA", id),
            "12|PICANHA EXPORT|41");
  EXPECT_EQ(erros, "");
}

TEST_F(ItemDaOrdem, MesmoProdutoCopiaUmaVezEDeNovoAoReabrirComLigacoesZeroOuVaziasLimpas) {
  AbreLista();
  NosItens(500, [&](TUser& u) {
    NoItem(u, -1, [&](TUser& i) {
      Produto(i, "300");
      // Plants a text that no template holds. If leaving the field with the same code copied
      // again, it would turn back into 'PICANHA EXPORT'.
      i.Do([&] { detalhe->itens.Q_Produto->FieldByName("DESCRICAO_PRODUTO")->SetAsString("MUDADA"); });
      Produto(i, "300");
      EXPECT_EQ(Texto("DESCRICAO_PRODUTO"), "MUDADA") << "the same code copies once";
      // Another code copies again: its zero or empty links clear the item's, the empty dates
      // and artwork stay empty.
      Produto(i, "301");
      EXPECT_EQ(Texto("DESCRICAO_PRODUTO"), "ALCATRA EXPORT");
      // Product 300 filled these fields just before, for example with sheet 31 and layout 41, so
      // an empty text here means the copy cleared them. The template of 301 covers both forms of a
      // missing link: 0 for the sheet and LAYOUT_INTERNA, null for LAYOUT_TESTEIRA and the image.
      // The descriptions beside the keys must go as well, or the window would name a link that is
      // no longer there.
      for (const char* c :
           {"ID_FICHA_TECNICA", "CODIGO_FICHA_TECNICA", "DESC_FICHA_TECNICA", "LAYOUT_TESTEIRA",
            "DESCRICAO_LAYOUT_TESTEIRA", "LAYOUT_INTERNA", "DESCRICAO_LAYOUT_INTERNA", "ID_IMAGEM_ETIQUETA",
            "DESC_IMAGEM_ETIQUETA", "PREVISAO_INICIO_PRODUCAO", "PREVISAO_EMBARQUE", "NOME_ARQUIVO_ETIQUETA",
            "ARQUIVO", "EMBALAGEM_PRIMARIA"})
        EXPECT_EQ(Texto(c), "") << c;
      EXPECT_FALSE(item->gravaArquivoEtiqueta);
      // No template at all clears what the last one brought.
      Produto(i, "300");
      Produto(i, "302");
      EXPECT_EQ(Texto("DESCRICAO_PRODUTO"), "");
      EXPECT_EQ(Texto("LAYOUT_TESTEIRA"), "");
      EXPECT_FALSE(item->gravaArquivoEtiqueta);
      i.Click("B_Sair");  // "Dados alterados" answered No
    });
    // After reopening, the next exit copies again; a cancelled window leaves no artwork to
    // store into the next item posted in the grid.
    NoItem(u, -1, [&](TUser& i) {
      Produto(i, "300");
      EXPECT_EQ(Texto("DESCRICAO_PRODUTO"), "PICANHA EXPORT");
      EXPECT_TRUE(item->gravaArquivoEtiqueta);
      i.Click("B_Sair");
    });
    EXPECT_FALSE(item->gravaArquivoEtiqueta);
    u.TypeCell("cxGrid3", -1, "CODIGO_PRODUTO", "302");
    u.Key("cxGrid3", VK_RETURN);
    u.PickRow("cxGrid3", -1, "VALOR_TOTAL");
    u.Key("cxGrid3", VK_RETURN);
  });
  // One row is the grid item of product 302: both item windows were left with No and stored
  // nothing. MAX skips nulls, so 'nenhum' means that no row at all received artwork.
  EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || NVL(MAX(ARQUIVO_ETIQUETA), 'nenhum') FROM "
                  "KORVA_VEN.ORDEM_VENDA_ITEM"),
            "1|nenhum");
}

// Two ways to have no valid product, treated differently. An empty code is accepted, clears
// DESC_PRODUTO and keeps what the template brought; an unknown code shows a message box, empties
// the description and puts the focus back on the code, without going through the error window.
TEST_F(ItemDaOrdem, CodigoEmBrancoLimpaSoADescricaoEDesconhecidoERecusado) {
  AbreLista();
  NosItens(500, [&](TUser& u) {
    NoItem(u, -1, [&](TUser& i) {
      Produto(i, "300");
      Produto(i, "");
      EXPECT_EQ(Texto("DESC_PRODUTO"), "");
      EXPECT_EQ(Texto("DESCRICAO_PRODUTO"), "PICANHA EXPORT");
      EXPECT_EQ(Texto("LAYOUT_TESTEIRA"), "41");
      EXPECT_FALSE(CaixaCom("Produto inválido"));
      i.Type("DBEdit1", "999");
      i.Focus("DBEdit3");
      EXPECT_TRUE(CaixaCom("|Produto inválido ou não cadastrado.")) << ::testing::PrintToString(Caixas());
      EXPECT_EQ(i.Form()->FocusedControl(), item->DBEdit1);
      EXPECT_EQ(Texto("DESC_PRODUTO"), "");
      EXPECT_EQ(erros, "") << "the silent abort";
      Produto(i, "300");  // else leaving runs the refusal again
      i.Click("B_Sair");
    });
  });
}

// ---- artwork and image --------------------------------------------------------------------

TEST_F(ItemDaOrdem, CarregarArquivoSoBmpOuJpgGuardaOsBytesEONome) {
  struct Caso {
    const char* nome;
    bool aceito;
  };
  // The spelling of the extension counts: jpg in all lower or all upper case is accepted, while
  // the mixed forms Jpg and Bmp are refused just like png. A comparison that ignores case would
  // change the fourth and fifth rows.
  const Caso casos[] = {{"foto.jpg", true},  {"foto.JPG", true},  {"foto.bmp", true},
                        {"foto.Jpg", false}, {"foto.Bmp", false}, {"foto.png", false}};
  Sql(Item(101, 12));
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts from an item without a file. Otherwise the name stored by the case before
    // would leave both buttons enabled at the first two checks and would show up in the final
    // query of a refused case.
    Sql("UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET NOME_ARQUIVO_ETIQUETA = NULL, ARQUIVO_ETIQUETA = NULL;");
    // Drops the messages of earlier cases; with the box of foto.Jpg still recorded, the check for
    // foto.Bmp could pass without a new refusal.
    ScriptedUser().ClearTranscript();
    const std::string bytes = std::string("bytes de ") + c.nome;
    NosItens(500, [&](TUser& u) {
      NoItem(u, 0, [&](TUser& i) {
        EXPECT_FALSE(item->SpeedButton3->Enabled());
        EXPECT_FALSE(item->SpeedButton4->Enabled());
        ScriptedUser().ChooseFile(Arquivo(c.nome, bytes));
        i.Click("SpeedButton2");
        EXPECT_EQ(CaixaCom("| Tipo de Arquivo inválido! "), !c.aceito);
        EXPECT_EQ(item->SpeedButton3->Enabled(), c.aceito);
        EXPECT_EQ(item->SpeedButton4->Enabled(), c.aceito);
        EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsEdit);
        if (c.aceito) {
          // An accepted file is stored at once and the row returns to editing with nothing
          // pending. That is why it is still in the table after B_Sair, although the window is
          // left without saving.
          EXPECT_FALSE(detalhe->itens.Q_Produto->UpdatesPending());
          EXPECT_EQ(i.Value("DBText1"), c.nome);
        }
        i.Click("B_Sair");
      });
    });
    EXPECT_EQ(Coluna("NVL(NOME_ARQUIVO_ETIQUETA, '-') || '|' || NVL(ARQUIVO_ETIQUETA, '-')", 101),
              c.aceito ? std::string(c.nome) + "|" + bytes : "-|-");
  }
  EXPECT_EQ(erros, "");
}

// Uploading needs a stored row, so for a new item the order is: read the file, save the item,
// store the bytes. The test breaks the first step, then the second, and then lets all three
// succeed; a failure at either point must leave the table empty.
TEST_F(ItemDaOrdem, CarregarArquivoNoItemNovoGravaOItemAntesENadaSeOArquivoOuAGravacaoFalham) {
  AbreLista();
  NosItens(500, [&](TUser& u) {
    // A file that cannot be read: a clear error, nothing saved or stored.
    NoItem(u, -1, [&](TUser& i) {
      Produto(i, "302");
      // This path was never written with Arquivo, so reading it fails. The state still being
      // dsInsert afterwards shows that the file is read before the item is saved.
      ScriptedUser().ChooseFile((pasta_ / "sumiu.jpg").string());
      i.Click("SpeedButton2");
      EXPECT_NE(erros.find("Não foi possível ler o arquivo"), std::string::npos) << erros;
      EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsInsert);
      // A save that fails (no product: the database refuses the row) leaves the row in
      // editing at the error window and uploads nothing.
      erros.clear();
      Produto(i, "");
      ScriptedUser().ChooseFile(Arquivo("arte.jpg", "nova arte"));
      i.Click("SpeedButton2");
      EXPECT_NE(erros.find("ORA-01400"), std::string::npos) << erros;
      EXPECT_TRUE(detalhe->itens.Q_Produto->State() == dsEdit ||
                  detalhe->itens.Q_Produto->State() == dsInsert);
      i.Do([&] {
        // Cancel ends the editing of the row and CancelUpdates drops changes still held in the
        // cache. The refused row is thereby gone before the window is left, and the count of 0
        // below holds.
        detalhe->itens.Q_Produto->Cancel();
        detalhe->itens.Q_Produto->CancelUpdates();
      });
      i.Click("B_Sair");
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_ITEM"), "0");
    // A new item is saved first, then its file is stored, over the template's artwork.
    erros.clear();
    NoItem(u, -1, [&](TUser& i) {
      Produto(i, "300");
      ScriptedUser().ChooseFile(Arquivo("minha.jpg", "minha arte"));
      i.Click("SpeedButton2");
      // The change from dsInsert to dsEdit is the sign that the upload saved the new item first
      // and then reopened it for editing.
      EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsEdit);
      i.Click("B_Grava");
    });
  });
  // With a single row each MAX simply reads its column. The count of 1 shows that the save before
  // the upload and the later B_Grava wrote the same item, and the name and bytes are the chosen
  // file's, not the 'arte.jpg' of the template.
  EXPECT_EQ(
      Valor("SELECT COUNT(*) || '|' || MAX(NOME_ARQUIVO_ETIQUETA) || '|' || MAX(ARQUIVO_ETIQUETA) || '|' || "
            "MAX(DESCRICAO_PRODUTO) FROM KORVA_VEN.ORDEM_VENDA_ITEM"),
      "1|minha.jpg|minha arte|PICANHA EXPORT");
  EXPECT_EQ(erros, "");
}

TEST_F(ItemDaOrdem, VisualizarEscreveOsBytesGuardadosNaPastaDeTrabalhoEAbre) {
  struct Caso {
    const char* guardado;
    const char* arquivo;
  };
  // Only the last part of the stored name is used: "../x.jpg" and "/tmp/x.jpg" both become x.jpg
  // in the working folder. A name kept with its path would write outside that folder.
  const Caso casos[] = {{"arte.jpg", "arte.jpg"}, {"../x.jpg", "x.jpg"}, {"/tmp/x.jpg", "x.jpg"}};
  // Item 101 links image 7, whose file is boi.jpg, so SpeedButton5 has something to open; item 102
  // has no image and serves the empty case at the end.
  Sql(Item(101, 11, ", ID_IMAGEM_ETIQUETA", ", 7") + Item(102, 12));
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardado);
    Sql(std::string("UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET NOME_ARQUIVO_ETIQUETA = '") + c.guardado +
        "', ARQUIVO_ETIQUETA = 'arte guardada' WHERE ID_ORDEM_VENDA_ITEM = 101;");
    aberturas.clear();
    NosItens(500, [&](TUser& u) {
      NoItem(u, 0, [&](TUser& i) {
        ASSERT_TRUE(item->SpeedButton3->Enabled());
        i.Click("SpeedButton3");
        i.Click("SpeedButton5");
        i.Click("B_Sair");
      });
    });
    const std::string pasta = detalhe->TempKorva;
    // An assertion, because the lines below index both entries. The order is that of the clicks:
    // the item's own artwork first, then the linked image.
    ASSERT_EQ(aberturas.size(), 2u) << erros;
    EXPECT_EQ(aberturas[0], "open|" + pasta + c.arquivo);
    EXPECT_EQ(Le(pasta + c.arquivo), "arte guardada");
    EXPECT_EQ(aberturas[1], "open|" + pasta + "boi.jpg");
    EXPECT_EQ(Le(pasta + "boi.jpg"), "bytes do boi");
  }
  // An item without an image and not stored yet opens nothing.
  aberturas.clear();
  NosItens(500, [&](TUser& u) {
    NoItem(u, 1, [&](TUser& i) {
      i.Click("SpeedButton5");
      i.Click("B_Sair");
    });
    NoItem(u, -1, [&](TUser& i) {
      Produto(i, "300");
      // The template's artwork is stored at the save: no row to open yet.
      i.Do([&] { item->SpeedButton3Click(item->SpeedButton3); });
      i.Click("B_Sair");
    });
  });
  EXPECT_TRUE(aberturas.empty());
  EXPECT_EQ(erros, "");
}

// Deleting clears the file name and leaves the bytes in the table, as the final query shows with
// "-|velha". The view and delete buttons go by the name, so both turn off although
// ARQUIVO_ETIQUETA is still filled.
TEST_F(ItemDaOrdem, ExcluirArquivoEsqueceSoONome) {
  Sql(Item(101, 12, ", NOME_ARQUIVO_ETIQUETA, ARQUIVO_ETIQUETA", ", 'velha.jpg', 'velha'"));
  AbreLista();
  NosItens(500, [&](TUser& u) {
    NoItem(u, 0, [&](TUser& i) {
      i.Click("SpeedButton4");
      EXPECT_EQ(i.Value("DBText1"), "");
      EXPECT_FALSE(item->SpeedButton3->Enabled());
      EXPECT_FALSE(item->SpeedButton4->Enabled());
      i.Click("B_Grava");
    });
  });
  EXPECT_EQ(Coluna("NVL(NOME_ARQUIVO_ETIQUETA, '-') || '|' || ARQUIVO_ETIQUETA", 101), "-|velha");
}

// ---- layout, names, prices ----------------------------------------------------------------

TEST_F(ItemDaOrdem, LayoutPelosParametrosEPelaBaseFob) {
  struct Caso {
    int especificacao, suprimento, fob;
    int altura;
    bool datas, grupo;
  };
  // The specification parameter decides first: when it is 0 the window has height 260 and neither
  // block, whatever the supply setting says. When it is 1, the supply setting picks the dates
  // panel (height 300) or the product group (height 700). The FOB flag takes no part in the height
  // and only changes the price fields.
  const Caso casos[] = {{1, 1, 0, 300, true, false},
                        {1, 0, 1, 700, false, true},
                        {0, 1, 0, 260, false, false},
                        {0, 0, 1, 260, false, false}};
  Sql(Item(101, 11));
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.especificacao) + std::to_string(c.suprimento) + std::to_string(c.fob));
    // Both tables are updated before the order is opened, so that the windows opened below work
    // with this case's settings.
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_ESPECIFICACAO_PRODUTO = " +
        std::to_string(c.especificacao) + ", UTILIZA_VALOR_BASE_FOB = " + std::to_string(c.fob) +
        " WHERE CODIGO_EMPRESA = 1;\nUPDATE KORVA.CONFIG_KORVA SET ATIVA_CAD_PRODUTO_SUPRIMENTO = " +
        std::to_string(c.suprimento) + ";");
    NosItens(500, [&](TUser& u) {
      NoItem(u, 0, [&](TUser& i) {
        EXPECT_EQ(i.Form()->Height, c.altura);
        EXPECT_EQ(item->pnlDadosAddProduto->Visible(), c.datas);
        EXPECT_EQ(item->grbDadosProdutos->Visible(), c.grupo);
        EXPECT_EQ(item->vAtivaCadProdutoSuprimento, c.suprimento == 1);
        EXPECT_EQ(item->PanelUnitFOB->Visible(), c.fob == 1);
        EXPECT_EQ(item->DBEdit2->Enabled(), c.fob == 0);
        EXPECT_EQ(item->DBEdit2->Color, c.fob == 1 ? clMenu : clWindow);
        // With the FOB base the unit price field is locked and its value is the sum of two others:
        // 10,5 + 0,25 = 10.75, and times the quantity 2 gives 21.5. Without it the stored price 2
        // applies, and 3 pieces give 6. In both branches the last Focus leaves the edited field,
        // which has to happen before the values are read.
        if (c.fob == 1) {
          i.Type("DBEdit3", "2");
          i.Type("DBEdit4", "10,5");
          i.Type("DBEdit5", "0,25");
          i.Focus("DBEdit3");
          EXPECT_DOUBLE_EQ(Numero("VALOR_UNITARIO"), 10.75);
          EXPECT_DOUBLE_EQ(Numero("VALOR_TOTAL"), 21.5);
        } else {
          i.Type("DBEdit3", "3");
          i.Focus("DBEdit1");
          EXPECT_DOUBLE_EQ(Numero("VALOR_TOTAL"), 6);
        }
        i.Click("B_Sair");
      });
    });
  }
}

TEST_F(ItemDaOrdem, ResumidoEnchaAListaDeNomesDaOrdemEDesmarcarEsvazia) {
  // Only item 101 is marked RESUMIDO, yet both names are expected in its combo: the list is made
  // of the names of the order's items, not just of the marked ones.
  Sql(Item(101, 11, ", NOME", ", 'Cortes nobres'") + Item(102, 12, ", NOME", ", 'Dianteiro'") +
      "UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET RESUMIDO = 1 WHERE ID_ORDEM_VENDA_ITEM = 101;");
  AbreLista();
  NosItens(500, [&](TUser& u) {
    NoItem(u, 0, [&](TUser& i) {
      EXPECT_EQ(i.Value("DBCheckBox1"), "[x]");
      EXPECT_TRUE(item->DBComboBox1->Enabled());
      EXPECT_EQ(item->DBComboBox1->Color, clWindow);
      // Sorted on a copy, so the test fixes which names are offered but not their order in the
      // combo.
      std::vector<std::string> nomes = item->DBComboBox1->Items().Lines();
      std::sort(nomes.begin(), nomes.end());
      EXPECT_EQ(nomes, (std::vector<std::string>{"Cortes nobres", "Dianteiro"}));
      i.Click("DBCheckBox1");
      EXPECT_FALSE(item->DBComboBox1->Enabled());
      EXPECT_EQ(item->DBComboBox1->Color, clMenu);
      EXPECT_EQ(item->DBComboBox1->Items().Count(), 0);
      // Leaves the check box before the field is read, so that the new value is in the dataset.
      i.Focus("DBEdit3");
      EXPECT_EQ(Texto("RESUMIDO"), "0");
      i.Click("B_Sair");
    });
    NoItem(u, 1, [&](TUser& i) {
      EXPECT_FALSE(item->DBComboBox1->Enabled()) << "not ticked: the combo stays disabled";
      i.Click("B_Sair");
    });
  });
}

// ---- lookups ------------------------------------------------------------------------------

TEST_F(ItemDaOrdem, PesquisasEscrevemACodigoEADescricao) {
  Sql(Item(101, 12));
  AbreLista();
  // Prepares the next lookup window only, so it is called once before each lookup. The search text
  // is captured by value because the script runs later, when the argument of this call no longer
  // exists.
  auto escolhe = [](const std::string& busca) {
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [busca](TUser& p) {
      p.Type("Word_Search", busca);
      p.Press("F3");
    });
  };
  NosItens(500, [&](TUser& u) {
    NoItem(u, -1, [&](TUser& i) {
      // A cancelled lookup changes nothing.
      ScriptedUser().OnShowModal("F_PesquisaGlobal5", [](TUser& p) { p.Close(mrCancel); });
      i.Key("DBEdit1", VK_F3);
      EXPECT_EQ(Texto("CODIGO_PRODUTO"), "");
      escolhe("Picanha");
      i.Key("DBEdit1", VK_F3);
      EXPECT_EQ(Texto("CODIGO_PRODUTO"), "300");
      EXPECT_EQ(i.Value("DBText3"), "Picanha");
      EXPECT_EQ(Texto("DESCRICAO_PRODUTO"), "PICANHA EXPORT") << "the exit ran: the template is copied";
      escolhe("FT-2");  // the sheet's second column is its code
      i.Key("DBEdit17", VK_F3);
      EXPECT_EQ(Texto("CODIGO_FICHA_TECNICA") + "|" + Texto("DESC_FICHA_TECNICA"), "FT-2|Outro acabado");
      escolhe("Interna");
      i.Click("btnEtqTesteira");
      EXPECT_EQ(Texto("LAYOUT_TESTEIRA") + "|" + Texto("DESCRICAO_LAYOUT_TESTEIRA"), "42|Interna padrão");
      // The layouts are chosen crosswise on purpose. The template copied above had already set 41
      // for the testeira and 42 for the interna, so finding 42 and 41 proves that the lookups
      // wrote them.
      escolhe("Testeira");
      i.Key("dbedtEtqInterna", VK_F3);
      EXPECT_EQ(Texto("LAYOUT_INTERNA") + "|" + Texto("DESCRICAO_LAYOUT_INTERNA"), "41|Testeira padrão");
      escolhe("Boi");
      i.Key("dbedtImagEtiqueta", VK_F3);
      EXPECT_EQ(Texto("ID_IMAGEM_ETIQUETA") + "|" + Texto("DESC_IMAGEM_ETIQUETA"), "7|Boi");
      // A key typed that does not exist leaves the description empty, without a box.
      i.Type("dbedtEtqTesteira", "99");
      i.Focus("DBEdit3");
      EXPECT_EQ(Texto("DESCRICAO_LAYOUT_TESTEIRA"), "");
      // F3 does nothing while the button is disabled.
      i.Do([&] { item->btnFichaTecnica->SetEnabled(false); });
      i.Key("DBEdit17", VK_F3);
      i.Do([&] { item->btnFichaTecnica->SetEnabled(true); });
      i.Click("B_Sair");
    });
  });
  // Nothing unused means that each prepared lookup really opened, including the cancelled one,
  // whose checks alone would also pass if F3 did nothing.
  EXPECT_TRUE(ScriptedUser().Unused().empty());
  EXPECT_EQ(erros, "");
}

// ---- technical sheet and the link label ---------------------------------------------------

TEST_F(ItemDaOrdem, FichaTecnicaDoProdutoDoItemSozinhoNoLayoutExportacao) {
  Sql(Item(101, 11));
  // Key 1 of CLAUSULA_IN starts with a leftover, 12, which is product 301. The report must list
  // the item's product alone, so the missing "301" in the page text depends on that key being
  // emptied before the item's own product goes in.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_ESPECIFICACAO_PRODUTO = 1 WHERE CODIGO_EMPRESA = "
      "1;\n"
      "UPDATE KORVA.CONFIG_KORVA SET ATIVA_CAD_PRODUTO_SUPRIMENTO = 1;\n"
      "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 12);");
  std::string pagina, relatorio;
  // The report name and page text are copied while the preview is open, because the report form is
  // expected to be released by the time they are compared.
  ScriptedUser().OnShowModal("F_Preview", [&](TUser& p) {
    auto* v = dynamic_cast<TF_Preview*>(p.Form());
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->ppViewer1->Report, nullptr);
    relatorio = v->ppViewer1->Report->Name();
    pagina = ReportPagesText(v->ppViewer1->Report->Pages());
    p.Press("Esc");
  });
  AbreLista();
  NosItens(500, [&](TUser& u) {
    NoItem(u, 0, [&](TUser& i) {
      i.Mouse("lblNomeDocumento", "enter");
      EXPECT_EQ(item->lblNomeDocumento->Cursor, crHandPoint);
      EXPECT_EQ(item->lblNomeDocumento->Font.Style, fsBold | fsUnderline);
      EXPECT_NE(i.Dump().find("lblNomeDocumento \"Visualizar Ficha Técnica\" [text colour clNavy] [cursor "
                              "crHandPoint] [font bold underline]"),
                std::string::npos)
          << i.Dump();
      // The click comes between down and up, as with a real mouse, so the preview opens and closes
      // while the label is red. The up event must still bring the colour back to navy, and only
      // leaving removes the bold and the hand cursor.
      i.Mouse("lblNomeDocumento", "down");
      EXPECT_EQ(item->lblNomeDocumento->Font.Color, clRed);
      i.Click("lblNomeDocumento");
      i.Mouse("lblNomeDocumento", "up");
      EXPECT_EQ(item->lblNomeDocumento->Font.Color, clNavy);
      i.Mouse("lblNomeDocumento", "leave");
      EXPECT_EQ(item->lblNomeDocumento->Cursor, crDefault);
      EXPECT_EQ(item->lblNomeDocumento->Font.Style, fsUnderline);
      i.Click("B_Sair");
    });
  });
  EXPECT_EQ(relatorio, "ppRelatorio");
  EXPECT_NE(pagina.find("300"), std::string::npos) << pagina;
  EXPECT_EQ(pagina.find("301"), std::string::npos) << "key 1 was emptied first";
  EXPECT_NE(pagina.find("PÁGINAS     1/1\n"), std::string::npos) << pagina;
  EXPECT_EQ(F_RFichaTecnica, nullptr) << "released";
  EXPECT_EQ(erros, "");
}

// ---- proforma -----------------------------------------------------------------------------

TEST_F(ItemDaOrdem, ProformaTravaOsPaineisDoItemEAlteraItemAindaAbre) {
  // The lock takes two things together: the parameter UTILIZA_PROFORMA set to 1 and a proforma
  // linked to the order, here number 3.
  Sql(Item(101, 11) +
      "INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA) VALUES (3, 1, 'PF-3');\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 3 WHERE ID_ORDEM_VENDA = 500;\n"
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 1 WHERE CODIGO_EMPRESA = 1;\n");
  AbreLista();
  NosItens(500, [&](TUser& u) {
    EXPECT_FALSE(detalhe->itens.b_AdicionaProduto->Enabled());
    ASSERT_TRUE(detalhe->itens.SpeedButton8->Enabled());
    NoItem(u, 0, [&](TUser& i) {
      // The edits become read-only, while the button, check box and radio group, which have no
      // such state in this test, are disabled. DBEdit16 further down stays editable, so the lock
      // does not cover the whole window.
      for (TDBEdit* e : {item->DBEdit1, item->DBEdit3, item->DBEdit2})
        EXPECT_TRUE(e->ReadOnly()) << e->Name();
      for (TControl* c :
           std::initializer_list<TControl*>{item->SpeedButton1, item->DBCheckBox1, item->cxDBRadioGroup1})
        EXPECT_FALSE(c->Enabled()) << c->Name();
      i.Key("DBEdit1", VK_F3);  // no lookup window: the product stays
      EXPECT_TRUE(item->DBEdit16->Enabled());
      EXPECT_FALSE(item->DBEdit16->ReadOnly());
      i.Click("B_Sair");
    });
  });
  // A link of 0 counts as no proforma. The parameter is still 1, so the order alone lifts the
  // lock.
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 0 WHERE ID_ORDEM_VENDA = 500;\n");
  // The order was changed directly in the database, so the list is searched again before the order
  // is reopened from it.
  TUser(lista).Do([&] { lista->B_Localiza->Click(); });
  NosItens(500, [&](TUser& u) {
    EXPECT_TRUE(detalhe->itens.b_AdicionaProduto->Enabled());
    NoItem(u, 0, [&](TUser& i) {
      EXPECT_FALSE(item->DBEdit1->ReadOnly());
      EXPECT_TRUE(item->SpeedButton1->Enabled());
      i.Click("B_Sair");
    });
  });
}

}  // namespace
