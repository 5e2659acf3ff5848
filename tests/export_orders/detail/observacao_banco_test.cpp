// The bank observations as a user keeps them: the list shown modally, new rows keyed at
// insert, the bank typed or looked up, a criteria filter on the bank's name, changes and
// deletes through the record window; then the rows of KORVA_VEN.ORDEM_VENDA_OBS_BANCO.
#include <map>
#include <string>

#include "detalhe_fixture.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoObservacaoBanco.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoObservacaoBancoDetalhe.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

const char* const kLista = "F_OrdemVendaExportacaoObservacaoBanco";
const char* const kDetalhe = "F_OrdemVendaExportacaoObservacaoBancoDetalhe";

class ObservacoesBanco : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    LibraryApplication->CreateForm(F_PesquisaGlobal5);
    Sql("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Um');\n"
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Banco Dois');\n"
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (104, 'Caixa Tres');\n"
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO) "
        "VALUES (101, 341, 'Agência 10');\n"
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO) "
        "VALUES (102, 237, 'Swift BDXX');\n");
  }
  void TearDown() override {
    DetalheOrdem::TearDown();
    F_PesquisaGlobal5 = nullptr;  // freed with the application
  }
  // The list as its opener would show it: made, shown modally, released.
  void Mostra(const TWindowScript& script) {
    LibraryApplication->CreateForm(F_OrdemVendaExportacaoObservacaoBanco);
    ScriptedUser().OnShowModal(kLista, script);
    TF_OrdemVendaExportacaoObservacaoBanco* l = F_OrdemVendaExportacaoObservacaoBanco;
    l->ShowModal();
    l->Free();
    EXPECT_EQ(F_OrdemVendaExportacaoObservacaoBanco, nullptr);
    EXPECT_EQ(F_OrdemVendaExportacaoObservacaoBancoDetalhe, nullptr);
  }
  static TQuery* Linhas() { return F_OrdemVendaExportacaoObservacaoBanco->MainTable; }
  // "key bank name" of every row listed, in key order; the current row stays.
  static std::string Listadas() {
    std::map<double, std::string> linhas;
    TQuery* q = Linhas();
    TBookmark atual = q->GetBookmark();  // the walk keeps the user's row
    for (q->First(); !q->Eof(); q->Next())
      linhas[q->FieldByName("ID_ORDEM_VENDA_OBS_BANCO")->AsFloat()] =
          q->FieldByName("ID_ORDEM_VENDA_OBS_BANCO")->AsString() + " " +
          q->FieldByName("CODIGO_BANCO")->AsString() + " " + q->FieldByName("NOME_BANCO")->AsString();
    if (q->BookmarkValid(atual)) q->GotoBookmark(atual);
    std::string s;
    for (const auto& [k, v] : linhas) s += (s.empty() ? "" : ";") + v;
    return s;
  }
  std::string Tabela() {
    return Valor(
        "SELECT LISTAGG(ID_ORDEM_VENDA_OBS_BANCO || '=' || CODIGO_BANCO || ':' || OBSERVACAO, ';') WITHIN "
        "GROUP "
        "(ORDER BY ID_ORDEM_VENDA_OBS_BANCO) FROM KORVA_VEN.ORDEM_VENDA_OBS_BANCO");
  }
};

TEST_F(ObservacoesBanco, IncluiPorCodigoEPelaPesquisaAlteraExcluiEFiltra) {
  std::string chave;
  std::string sqlPesquisa;
  Mostra([&](TUser& l) {
    auto* lista = F_OrdemVendaExportacaoObservacaoBanco;
    EXPECT_EQ(l.Form()->Caption(), "Observação Banco Exportação");
    EXPECT_FALSE(lista->B_Localiza->Visible());
    EXPECT_FALSE(lista->B_Print->Visible());
    EXPECT_TRUE(lista->B_Filtro->Visible());
    ASSERT_EQ(lista->DBGrid1->Columns().Count(), 2);
    EXPECT_EQ(lista->DBGrid1->Columns()[0]->Title.Caption, "Banco");
    EXPECT_EQ(lista->DBGrid1->Columns()[1]->Title.Caption, "Nome");
    EXPECT_EQ(Listadas(), "101 341 Banco Um;102 237 Banco Dois");

    // New: the key is there at insert; a code typed shows its bank, an unknown one none.
    ScriptedUser().OnShowModal(kDetalhe, [&](TUser& d) {
      auto* det = F_OrdemVendaExportacaoObservacaoBancoDetalhe;
      EXPECT_EQ(d.Form()->Caption(), "Detalhes Observação Banco Exportação");
      chave = Linhas()->FieldByName("ID_ORDEM_VENDA_OBS_BANCO")->AsString();
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_OBS_BANCO"), "2");  // not saved yet
      d.Type("DBEdit16", "237");
      d.Focus("DBMemo1");
      EXPECT_EQ(det->DBText1->Text(), "Banco Dois");
      d.Type("DBEdit16", "999");
      d.Focus("DBMemo1");
      EXPECT_EQ(det->DBText1->Text(), "");
      d.Type("DBEdit16", "237");
      d.Focus("DBMemo1");
      d.Type("DBMemo1", "Conta 55");
      d.Click("B_Grava");
    });
    l.Click("B_Novo");
    EXPECT_EQ(chave, "1");  // the sequence's first value

    // New again, the bank by the lookup: F3 in the code field, then the button.
    ScriptedUser().OnShowModal(kDetalhe, [&](TUser& d) {
      ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& p) {
        sqlPesquisa = F_PesquisaGlobal5->Query->SQL()->Text();
        p.Type("Word_Search", "Caixa");  // "Contendo": one row, Enter takes it
        p.Press("Enter");
      });
      d.Key("DBEdit16", 114);
      EXPECT_EQ(F_OrdemVendaExportacaoObservacaoBancoDetalhe->DBText1->Text(), "Caixa Tres");
      ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& p) {
        p.Type("Word_Search", "Um");
        p.Press("Enter");
      });
      d.Click("b_banco");
      EXPECT_EQ(Linhas()->FieldByName("CODIGO_BANCO")->AsString(), "341");
      EXPECT_EQ(F_OrdemVendaExportacaoObservacaoBancoDetalhe->DBText1->Text(), "Banco Um");
      d.Type("DBMemo1", "Segunda do Banco Um");
      d.Click("B_Grava");
    });
    l.Click("B_Novo");
    EXPECT_EQ(Linhas()->RecordCount(), 4);

    // A title click sorts by that column of the sub-query.
    l.ClickTitle("DBGrid1", "Nome");
    l.Do([] {
      Linhas()->First();
      EXPECT_EQ(Linhas()->FieldByName("NOME_BANCO")->AsString(), "Banco Dois");
      Linhas()->Last();
      EXPECT_EQ(Linhas()->FieldByName("NOME_BANCO")->AsString(), "Banco Um");
    });

    // Change by the double click.
    l.Do([] { ASSERT_TRUE(Linhas()->Locate("ID_ORDEM_VENDA_OBS_BANCO", 102)); });
    ScriptedUser().OnShowModal(kDetalhe, [&](TUser& d) {
      EXPECT_EQ(d.Value("DBEdit16"), "237");
      d.Type("DBMemo1", "Swift BDYY");
      d.Click("B_Grava");
    });
    l.DoubleClick("DBGrid1");

    // A criteria filter on the joined name: both observations of Banco Um.
    ScriptedUser().OnShowModal("F_FiltroGlobal2", [](TUser& f) {
      f.Choose("DBNavigator1", "Insert");
      f.Choose("DBComboBox1", "NOME_BANCO");
      f.Choose("DBComboBox2", "IGUAL");
      f.Type("DBEdit1", "Banco Um");
      f.Click("B_OK");
    });
    l.Click("B_Filtro");
    EXPECT_EQ(Listadas(), "2 341 Banco Um;101 341 Banco Um");
    // Delete: No keeps the row, Yes removes it.
    l.Do([] { ASSERT_TRUE(Linhas()->Locate("ID_ORDEM_VENDA_OBS_BANCO", 101)); });
    ScriptedUser().Answer("Deseja excluir", mrNo);
    l.Click("B_Exclui");
    EXPECT_EQ(Listadas(), "2 341 Banco Um;101 341 Banco Um");
    ScriptedUser().Answer("Deseja excluir", mrYes);
    l.Click("B_Exclui");
    EXPECT_EQ(Listadas(), "2 341 Banco Um");

    l.Click("B_Sair");
  });
  EXPECT_NE(
      sqlPesquisa.find("SELECT /*PRG# 8213*/ codigo_banco \"Código\", nome \"Nome\" FROM korva_fin.banco"),
      std::string::npos)
      << sqlPesquisa;
  EXPECT_EQ(Tabela(), "1=237:Conta 55;2=341:Segunda do Banco Um;102=237:Swift BDYY");

  // The order window's beneficiary bank picker offers what was kept.
  std::string oferecidas;
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl2", "tabDadosBancarios");
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& p) {
      TQuery* q = F_PesquisaGlobal5->Query;
      for (q->First(); !q->Eof(); q->Next()) oferecidas += q->Fields()->Fields(1)->AsString() + ";";
      p.Click("B_Cancela");
    });
    u.Click("btnBancoCliente");
    u.Do([&] {
      lista->MainTable->Cancel();
      lista->MainTable->Edit();
    });
    u.Click("B_Sair");
  });
  for (const char* texto : {"Conta 55;", "Segunda do Banco Um;", "Swift BDYY;"})
    EXPECT_NE(oferecidas.find(texto), std::string::npos) << oferecidas;
  EXPECT_TRUE(Caixas().size() == 2) << ::testing::PrintToString(Caixas());  // the two questions
}

}  // namespace
