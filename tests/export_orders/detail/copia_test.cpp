// "Copia Itens": the source order's lookup and exit, the marks, and the copy through the
// order package into the order being edited, new or stored.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoCopia.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

const char* const kItens = R"(
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, '300', 'PICANHA');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, '100', 'CONTRAFILE');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (13, '200', 'FRALDINHA');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO)
  VALUES (901, 504, 11, 'P', 600, 4.5);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO)
  VALUES (902, 504, 12, 'P', 400, 7);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO)
  VALUES (903, 504, 13, 'C', 10, 2);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO)
  VALUES (904, 503, 11, 'P', 1, 1);
)";

class Copia : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    Sql(kItens);
    CreateGlobal(F_PesquisaGlobal5);
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [this](TUser& e) {
          ADD_FAILURE() << F_Erro->MensagemTecnica();
          e.Click("SpeedButton1");
        },
        this);
  }
  void TearDown() override {
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
  }
  // The copy window opened by "Copia Itens" of a stored order; the detail window closes after.
  void NaCopia(int destino, const std::function<void(TUser&)>& script) {
    AbreLista();
    Altera(destino, [&](TUser& u) {
      ScriptedUser().OnShowModal("F_OrdemVendaExportacaoCopia", [&](TUser& c) {
        EXPECT_EQ(c.Form()->Caption(), "Copiar Itens");
        script(c);
        c.Click("B_Sair");
      });
      u.SelectPage("PageControl1", "TabProdutos");
      u.Click("btnCopiar");
      // Showing the tab left the order posted in the list's cache.
      ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrNo);
      u.Click("B_Sair");
    });
  }
  // The source order typed and left, as the user does.
  static void Origem(TUser& c, int id) {
    c.Type("edtOrdemVenda", std::to_string(id));
    c.Do([] { F_OrdemVendaExportacaoCopia->edtOrdemVendaExit(nullptr); });
  }
  // The marks of the list, in its order.
  static std::string Marcas() {
    TQuery* q = F_OrdemVendaExportacaoCopia->qryOrdemVendas;
    std::string s;
    if (!q->Active()) return s;
    TBookmark b = q->GetBookmark();
    for (q->First(); !q->Eof(); q->Next()) s += q->FieldByName("SELECIONADO")->AsString();
    q->GotoBookmark(b);
    return s;
  }
  static void Marca(TUser& c, int linha) {
    c.Do([linha] {
      TQuery* q = F_OrdemVendaExportacaoCopia->qryOrdemVendas;
      q->First();
      q->MoveBy(linha);
      q->Edit();
      q->FieldByName("SELECIONADO")->SetAsString("1");
      q->Post();
    });
  }
  std::string Itens(int ordem) {
    return Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = " +
                 std::to_string(ordem));
  }
};

// The lookup lists the other orders of the destination's company, newest first; the chosen
// one is shown with its items, all unmarked.
TEST_F(Copia, PesquisaOfereceAsOutrasOrdensDaEmpresa) {
  std::vector<std::string> codigos;
  NaCopia(500, [&](TUser& c) {
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& p) {
      TDataSet* linhas = F_PesquisaGlobal5->Query;
      for (linhas->First(); !linhas->Eof(); linhas->Next())
        codigos.push_back(linhas->FieldByName("Código")->AsString());
      ASSERT_TRUE(linhas->Locate("Código", Variant(504)));
      p.Click("B_OK");
    });
    c.Focus("edtOrdemVenda");
    c.Press("F3");
    EXPECT_EQ(c.Value("edtOrdemVenda"), "504");
    EXPECT_EQ(c.Value("txtOrdemVenda"), "Indireta estoque");
    EXPECT_EQ(Marcas(), "000");
    Origem(c, 9999);
    EXPECT_EQ(c.Value("txtOrdemVenda"), "");
    EXPECT_EQ(Marcas(), "");
  });
  // 503 belongs to the branch, 500 is the destination.
  EXPECT_EQ(codigos, (std::vector<std::string>{"506", "505", "504", "502"}));
}

// The three buttons over the list's rows, each from the marks left by the one before.
TEST_F(Copia, MarcarDesmarcarEInverter) {
  NaCopia(500, [&](TUser& c) {
    Origem(c, 504);
    Marca(c, 1);
    const struct {
      const char* botao;
      const char* marcas;
    } passos[] = {{"b_InverterSelecaoEtqOV", "101"},
                  {"b_InverterSelecaoEtqOV", "010"},
                  {"b_SelecionarTodosEtqOV", "111"},
                  {"b_DesmarcarTodosEtqOv", "000"}};
    c.Do([] { F_OrdemVendaExportacaoCopia->qryOrdemVendas->Last(); });
    for (const auto& p : passos) {
      c.Click(p.botao);
      EXPECT_EQ(Marcas(), p.marcas) << p.botao;
      // Back on the row the user was on.
      EXPECT_EQ(F_OrdemVendaExportacaoCopia->qryOrdemVendas->FieldByName("ID_ORDEM_VENDA_ITEM")->AsInteger(),
                903);
    }
  });
}

// The copy's outcomes, checked in the destination's items.
TEST_F(Copia, ResultadosDaCopia) {
  struct Caso {
    const char* nome;
    std::vector<int> linhas;  // rows marked
    bool apagaDestino;        // the destination is gone when the package runs: it refuses
    const char* caixa;
    const char* itens500;
    const char* marcasDepois;
  };
  const Caso casos[] = {
      {"nenhum",
       {},
       false,
       "MessageDlg|Informação|ATENÇÃO: É necessário selecionar ao menos um item para copiar. Por favor "
       "verifique.",
       "0",
       "000"},
      {"dois", {0, 2}, false, "MessageDlg|Informação|Produto(s) copiado(s) com sucesso!", "2", ""},
      {"recusa",
       {1},
       true,
       "MessageDlg|Erro|ATENÇÃO: Não foi possível copiar os produtos! Ocorreu o seguinte erro: ORA-20001: "
       "Ordem de "
       "venda de destino não encontrada.",
       "2",
       "010"},  // nothing added to the two copied before
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    ScriptedUser().Reset();
    NaCopia(k.apagaDestino ? 505 : 500, [&](TUser& c) {
      Origem(c, 504);
      for (int l : k.linhas) Marca(c, l);
      if (k.apagaDestino) Sql("DELETE FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 505;");
      const std::string caixa = k.caixa;
      ScriptedUser().Answer(caixa.substr(caixa.rfind('|') + 1, 30), mrOk);
      c.Click("B_Novo");
      ASSERT_FALSE(Caixas().empty());
      EXPECT_EQ(Caixas().back(), k.caixa);
      EXPECT_EQ(Marcas(), k.marcasDepois);
      EXPECT_EQ(c.Value("edtOrdemVenda"), k.marcasDepois[0] ? "504" : "0");
      EXPECT_EQ(F_OrdemVendaExportacaoCopia->ModalResult(), mrNone);  // the window stays
    });
    EXPECT_EQ(Itens(500), k.itens500);
  }
  // The copies carry the source's values under new keys.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = 504"), "3");
}

// The item list of the detail window reloads after the copy; a new order is saved first,
// copied into and saved again without a second insert; the window opens empty again.
TEST_F(Copia, OrdemNovaGravadaUmaVezEItensRecarregados) {
  AbreLista();
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& u) {
    u.Type("DBEdit1", "Nova copiada");
    u.Choose("rdgTipo", "Exportação Indireta (Estoque)");
    u.Type("DBEdit6", "160");
    u.Focus("DBEdit1");
    u.SelectPage("PageControl1", "TabProdutos");
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoCopia", [&](TUser& c) {
      Origem(c, 504);
      Marca(c, 0);
      Marca(c, 1);
      ScriptedUser().Answer("Produto(s) copiado(s)", mrOk);
      c.Click("B_Novo");
      EXPECT_EQ(Caixas().back(), "MessageDlg|Informação|Produto(s) copiado(s) com sucesso!");
      c.Click("B_Sair");
    });
    u.Click("btnCopiar");
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
    EXPECT_EQ(detalhe->itens.Q_Produto->RecordCount(), 2);
    u.Type("DBEdit1", "Nova gravada");
    u.Click("B_Grava");
    EXPECT_NE(u.Form()->ModalResult(), mrNone);
  });
  TUser(lista).Click("B_Novo");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO LIKE 'Nova%'"), "1");
  const std::string id =
      Valor("SELECT ID_ORDEM_VENDA FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Nova gravada'");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = " + id), "2");
  EXPECT_EQ(Valor("SELECT SUM(QUANTIDADE) FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = " + id),
            "1000");
  EXPECT_EQ(F_OrdemVendaExportacaoCopia->edtOrdemVenda->Value(), 0);
  EXPECT_TRUE(F_OrdemVendaExportacaoCopia->qryOrdemVendas->IsEmpty());
}

}  // namespace
