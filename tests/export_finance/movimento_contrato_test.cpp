// The exchange-contract movement list on its own (the current company and the last 30
// days, reloaded by the company box and by leaving the second date only) and owned by a
// contract's record window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "export_finance/contrato_cambio/U_MovimentoContratoCambio.h"
#include "export_finance/contrato_cambio/U_MovimentoContratoCambioDetalhe.h"
#include "framework/C_DetailGrid5.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

namespace {

// Contract 10 has 6000 linked to it and contract 11 has 3000. Movements 101, 102 and 103 (100 + 50
// + 70) all sit on contract 10, which leaves it 5780, a figure several tests expect. 102 has no
// movement date and 103 belongs to company 3, so each list filter has a row to leave out. Invoice
// 801's container has no product row and contract 12 has nothing linked, so neither offers a
// balance. Changing an amount here shifts those expectations.
const char* const kLinhas = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Abatedouro Alvorada');
INSERT INTO KORVA.CONFIG_KORVA (NOME_SISTEMA) VALUES ('Korva');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, OPERACAO, MOEDA)
  VALUES (10, 'C-10', 1, 1, 'C', 2);
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, OPERACAO, MOEDA)
  VALUES (11, 'C-11', 1, 3, 'P', 2);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, VALOR) VALUES (1, 9000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO) VALUES (1, 1);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (1, 10, 6000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (1, 11, 3000);
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, NUMERO_REFERENCIA_FRIGORIFICO) VALUES (700, 1, 'OV-700');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES (800, 700, 'INV-800');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES (801, 700, 'INV-801');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (80, 800, 'CNT-80');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) VALUES (1, 80, 1000, 10);
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, OPERACAO, MOEDA)
  VALUES (12, 'C-12', 1, 1, 'E', 2);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (90, 1);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, SEQUENCIAL_PEDIDO) VALUES (81, 801, 'CNT-81', 90);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SERIE, SEQUENCIAL_PEDIDO, VALOR_TOTAL) VALUES (900, 4321, '1', 90, 500);
INSERT INTO KORVA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, DATE '2026-03-10', 5.4321);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO)
  VALUES (101, 10, 800, 1, DATE '2026-03-01', 100, 0);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_CRIACAO, VALOR, ADIANTAMENTO)
  VALUES (102, 10, 800, 1, DATE '2026-01-10', 50, 0);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO)
  VALUES (103, 10, 800, 3, DATE '2026-03-05', 70, 0);
)";

// The suite's contract record window, which lives outside the library: its contract query
// owns the movement list.
class TF_ContratoCambioDetalhe : public TF_DetailGrid5 {
  KORVA_CLASS(TF_ContratoCambioDetalhe)
 public:
  // The constructor only prepares the query for contract 11; the test must open it before it
  // creates the list with this window as owner.
  explicit TF_ContratoCambioDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetName("F_ContratoCambioDetalhe");
    contrato = new TQuery(this);
    contrato->SetDatabaseName("Data_Base");
    contrato->SQL()->SetText("SELECT * FROM KORVA_FIN.CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 11");
    MainTable = contrato;
  }
  // Owned by this form through the TComponent constructor argument, so it goes away with the form
  // and is not deleted by hand.
  TQuery* contrato;
};

// Each test gets its own database and library application, then drives the windows through
// scripted users. Modal windows block the click that opens them, so every script and answer has to
// be registered before that click.
class MovimentoContrato : public ::testing::Test {
 protected:
  // The order matters: the database comes first because the data module is handed its session, and
  // the application must exist before the scope and the forms that hang on it.
  void SetUp() override {
    ScriptedUser().Reset();
    db = std::make_unique<suite::db::TempDatabase>(kLinhas);
    // The fixed clock makes the default date range predictable: 30 days before 20/03/2026 is
    // 18/02/2026.
    db->GetEngine().SetClock([] { return EncodeDate(2026, 3, 20) + EncodeTime(10, 30, 0, 0); });
    // Makes company 1 the session's current company, which the list then shows in its company box.
    db->Sess().ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    LibraryApplication->CreateForm(F_PesquisaGlobal5);
    // The data module borrows the session owned by db, so db has to outlive the application's
    // forms.
    DataModule_Library->Database1->SetHandle(&db->Sess());
    // Exceptions go to the error form, and the script below turns that form's appearance into a
    // test failure. Without it, an unexpected error window would have no script to report its
    // message and close it.
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
    ScriptedUser().OnEveryShowModal("TF_Erro", [](TUser& e) {
      ADD_FAILURE() << F_Erro->MensagemTecnica();
      e.Click("SpeedButton1");
    });
    // Tests often leave the record window by B_Sair with typed data pending. Answering No to the
    // question about changed data drops the edits, so those visits save nothing.
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
  }
  // The owner decides the mode under test: the application for the list on its own, or a contract
  // window for the list tied to one contract. The form is kept in the global as well, because
  // TearDown frees it from there.
  void Cria(TComponent* dono) {
    F_MovimentoContratoCambio = CreateForm<TF_MovimentoContratoCambio>(dono);
    lista = F_MovimentoContratoCambio;
  }
  std::string Valor(const std::string& sql) {
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL()->SetText(sql);
    q.Open();
    return q.IsEmpty() ? "<none>" : VarToStr(q.FieldByName("V")->Value());
  }
  // Queues what the user does in the record window the next time it opens. The lambda runs inside
  // the later click on B_Novo or B_Altera or the double click, so locals captured by reference are
  // still alive.
  static void NoMovimento(const std::function<void(TUser&)>& script) {
    ScriptedUser().OnShowModal("F_MovimentoContratoCambioDetalhe", script);
  }
  // Reads the global at the moment of the call, so it is meant for use inside a NoMovimento
  // script, while the record window is open.
  static TF_MovimentoContratoCambioDetalhe* Mov() { return F_MovimentoContratoCambioDetalhe; }
  // Tears down in the reverse of SetUp: list, application with its forms, scope, then the database
  // they query.
  void TearDown() override {
    // Goes through the global and not lista, since a test may already have freed the form itself
    // and lista would still hold the old address.
    if (F_MovimentoContratoCambio != nullptr) F_MovimentoContratoCambio->Free();
    EXPECT_EQ(F_MovimentoContratoCambioDetalhe, nullptr);
    FreeLibraryApplication();
    // These globals were filled by CreateForm and their forms are gone with the application, so
    // they are cleared before the next test's SetUp.
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    F_PesquisaGlobal5 = nullptr;
    scope.reset();
    db.reset();
    // A script or answer left over means that an expected window or message never appeared, so
    // this check also proves that the refusals and questions in the tests were really shown.
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
  }
  // The ids of the rows listed, sorted.
  std::string Linhas() const {
    // The set orders ids as text, not as numbers, and lists a repeated id once. All the ids
    // compared through it have three digits, so text order and number order agree.
    std::set<std::string> ids;
    TQuery* q = lista->MainTable;
    // Walks the list's own dataset and leaves its cursor at the end, so a test that needs a given
    // row must Locate it afterwards.
    for (q->First(); !q->Eof(); q->Next())
      ids.insert(q->FieldByName("ID_MOVIMENTO_CONTRATO_CAMBIO")->AsString());
    std::string out;
    for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
  }
  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
  TF_MovimentoContratoCambio* lista = nullptr;
};

// Follows the two filters one at a time. At the start 102 falls outside the dates (10 January) and
// 103 outside the company, leaving 101; widening the dates brings in 102, and switching company
// leaves only 103.
TEST_F(MovimentoContrato, AbreNaEmpresaAtualENosUltimos30Dias) {
  Cria(LibraryApplication);
  lista->Show();
  TUser u(lista);
  EXPECT_EQ(lista->Caption(), "Movimento de Contratos de Câmbio");
  EXPECT_FALSE(lista->B_Print->Visible());
  EXPECT_EQ(u.Value("DBLookupComboBox1"), "( 01) Frigorífico Korva Ltda");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", lista->cxDateEdit1->Date()), "18/02/2026");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", lista->cxDateEdit2->Date()), "20/03/2026");
  EXPECT_EQ(Linhas(), "101");
  // Linhas left the cursor on the last row, which here is the only one, 101, so these fields
  // belong to it. The contract's operation C is shown as the prefix ACC, and the currency sign
  // comes from index 2.
  EXPECT_EQ(lista->MainTable->FieldByName("ORDEM_VENDA")->AsString(), "OV-700");
  EXPECT_EQ(lista->MainTable->FieldByName("NUMERO_CONTRATO")->AsString(), "ACC - C-10");
  EXPECT_EQ(lista->MainTable->FieldByName("CIFRA")->AsString(), "US$");
  std::vector<std::string> colunas;
  for (int i = 0; i < lista->cxGrid1DBTableView1->ColumnCount(); ++i)
    colunas.push_back(lista->cxGrid1DBTableView1->Columns(i)->Caption());
  EXPECT_EQ(colunas, (std::vector<std::string>{"Data Movimento", "Contrato Cambio", "Ordem de Venda",
                                               "Invoice", "Moeda", "Valor"}));
  EXPECT_FALSE(lista->cxGrid1DBTableView1->OptionsData.Editing);
  // The first date alone reloads nothing; leaving the second does.
  u.Type("cxDateEdit1", "01/01/2026\t");
  EXPECT_EQ(Linhas(), "101");
  u.Type("cxDateEdit2", "31/03/2026\t");
  EXPECT_EQ(Linhas(), "101,102") << "a movement without a date counts by its creation day";
  // The footer adds the listed rows only: 100 for 101 plus 50 for 102.
  EXPECT_EQ(lista->cxGrid1DBTableView1->DataController().Summary.FooterSummaryTexts(0), "150,00");
  // Picks the second company in the box, company 3; the reload needs no date to be touched.
  u.Do([&] { lista->DBLookupComboBox1->UserChoose(1); });
  EXPECT_EQ(Linhas(), "103");
  lista->Close();
}

// Walks a movement through its whole life from the list: insert with B_Novo, change by double
// click, delete with B_Exclui. The contract and invoice can be typed on a new movement, but the
// contract is read-only once the movement exists.
TEST_F(MovimentoContrato, NovoAlteraEExclui) {
  Cria(LibraryApplication);
  lista->Show();
  TUser u(lista);
  NoMovimento([&](TUser& e) {
    EXPECT_FALSE(Mov()->DBEdit1->IsReadOnly());
    EXPECT_FALSE(Mov()->DBEdit2->IsReadOnly());
    EXPECT_TRUE(Mov()->SpeedButton1->Enabled());
    EXPECT_TRUE(Mov()->SpeedButton2->Enabled());
    e.Type("DBEdit1", "10\t");
    e.Type("DBEdit2", "800\t");
    // the smaller balance: the contract's 6000 less the 220 it holds
    EXPECT_EQ(e.Value("DBEdit3"), "5.780,00");
    // Replaces the proposed 5780 with a smaller amount, so the stored 120 shows that the typed
    // value wins over the proposal.
    e.Type("DBEdit3", "120\t");
    e.Click("B_Grava");
  });
  u.Click("B_Novo");
  EXPECT_EQ(
      Valor(
          "SELECT ID_CONTRATO_CAMBIO || '/' || ID_INVOICE || '/' || CODIGO_EMPRESA || '/' || VALOR || '/' || "
          "ADIANTAMENTO V FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE ID_MOVIMENTO_CONTRATO_CAMBIO NOT IN "
          "(101, 102, 103)"),
      "10/800/1/120/0");
  EXPECT_EQ(Valor("SELECT ID_MOVIMENTO_CONTRATO_CAMBIO V FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE "
                  "ID_MOVIMENTO_CONTRATO_CAMBIO NOT IN (101, 102, 103)"),
            "1")
      << "the key comes from the sequence";
  // A double click changes the current row.
  u.Do([&] { lista->MainTable->Locate("ID_MOVIMENTO_CONTRATO_CAMBIO", Variant(101), 0); });
  NoMovimento([&](TUser& e) {
    EXPECT_TRUE(Mov()->DBEdit1->IsReadOnly());
    e.Type("DBEdit3", "90\t");
    e.Click("B_Grava");
  });
  u.DoubleClick("cxGrid1");
  EXPECT_EQ(
      Valor(
          "SELECT VALOR V FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE ID_MOVIMENTO_CONTRATO_CAMBIO = 101"),
      "90");
  // Delete asks first; a settled movement is refused.
  ScriptedUser().Answer("Deseja excluir registro?", mrNo);
  u.Click("B_Exclui");
  EXPECT_EQ(Valor("SELECT COUNT(*) V FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE "
                  "ID_MOVIMENTO_CONTRATO_CAMBIO = 101"),
            "1");
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  u.Click("B_Exclui");
  EXPECT_EQ(Valor("SELECT COUNT(*) V FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE "
                  "ID_MOVIMENTO_CONTRATO_CAMBIO = 101"),
            "0");
  lista->Close();
}

// With a contract window as owner, the new movement starts on that window's contract and the user
// cannot change it. The saved row takes contract 11 from the owner but company 1 from the box,
// although the contract is company 3's.
TEST_F(MovimentoContrato, NoContratoONovoLevaOContratoDoDono) {
  auto* dono = CreateForm<TF_ContratoCambioDetalhe>(LibraryApplication);
  dono->contrato->Open();
  Cria(dono);
  lista->Show();
  TUser u(lista);
  NoMovimento([&](TUser& e) {
    // contract 11 is company 3's, the box shows company 1
    EXPECT_EQ(e.Value("DBText3"), "Pronto - C-11");
    EXPECT_TRUE(Mov()->DBEdit1->IsReadOnly());
    EXPECT_FALSE(Mov()->SpeedButton1->Enabled());
    e.Key("DBEdit1", "F3");  // no lookup: the contract stays the owner's
    e.Type("DBEdit2", "800\t");
    // Contract 11 has 3000 linked and no movements yet, so the whole 3000 is proposed and then
    // saved untouched.
    EXPECT_EQ(e.Value("DBEdit3"), "3.000,00");
    e.Click("B_Grava");
  });
  u.Click("B_Novo");
  EXPECT_EQ(
      Valor("SELECT ID_CONTRATO_CAMBIO || '/' || ID_INVOICE || '/' || CODIGO_EMPRESA || '/' || VALOR V FROM "
            "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE ID_MOVIMENTO_CONTRATO_CAMBIO NOT IN (101, 102, 103)"),
      "11/800/1/3000");
  lista->Close();
  // The list is owned by dono, so it is freed first; freeing dono would destroy it too. TearDown
  // then has to find the global empty, or it would free the form again.
  F_MovimentoContratoCambio->Free();
  dono->Free();
}

// The value proposal fills only a value still 0.
TEST_F(MovimentoContrato, ValorDigitadoAntesDoContratoFica) {
  Cria(LibraryApplication);
  lista->Show();
  TUser u(lista);
  NoMovimento([&](TUser& e) {
    e.Type("DBEdit3", "75\t");
    e.Type("DBEdit1", "10\t");
    e.Type("DBEdit2", "800\t");
    EXPECT_EQ(e.Value("DBEdit3"), "75,00");
    e.Type("DBEdit3", "0\t");
    e.Type("DBEdit2", "800\t");
    EXPECT_EQ(e.Value("DBEdit3"), "5.780,00");
    e.Click("B_Sair");
  });
  u.Click("B_Novo");
  lista->Close();
}

// The invoice lookup outside invoice mode: invoices with a balance on the movement's date,
// the server date when it has none, the operation letter quoted.
TEST_F(MovimentoContrato, PesquisaDeInvoiceForaDoModoInvoice) {
  Cria(LibraryApplication);
  lista->Show();
  TUser u(lista);
  std::string texto;
  std::vector<std::string> invoices;
  // Queues one visit to the search window: it records the query text and the invoices offered,
  // then picks invoice 800. It is called again before each click on the lookup button, because
  // each queued script serves one opening.
  auto escolhe = [&] {
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& p) {
      texto = F_PesquisaGlobal5->Query->SQL()->Text();
      invoices.clear();
      TQuery* q = F_PesquisaGlobal5->Query;
      for (q->First(); !q->Eof(); q->Next()) invoices.push_back(q->FieldByName("Invoice")->AsString());
      p.Do([] { F_PesquisaGlobal5->Query->Locate("Código", Variant(800), 0); });
      p.Click("B_OK");
    });
  };
  NoMovimento([&](TUser& e) {
    e.Type("DBEdit1", "10\t");
    escolhe();
    e.Click("SpeedButton2");
    // The new movement has no date yet, so the query carries the fixed clock's day.
    EXPECT_NE(texto.find("c.id_invoice, '20/03/2026', 'C'), 2) > 0"), std::string::npos) << texto;
    EXPECT_EQ(invoices, std::vector<std::string>{"INV-800"}) << "INV-801 has no balance";
    EXPECT_EQ(e.Value("DBText4"), "INV-800");
    // A letter with a quote in it shows the escaping: C' has to reach the SQL as 'C''', with the
    // inner quote doubled, or the statement would break.
    lista->OperacaoContrato = "C'";
    e.Type("cxDBDateEdit1", "05/03/2026\t");
    escolhe();
    e.Click("SpeedButton2");
    EXPECT_NE(texto.find("c.id_invoice, '05/03/2026', 'C'''), 2) > 0"), std::string::npos) << texto;
    e.Click("B_Sair");
  });
  u.Click("B_Novo");
  lista->Close();
}

// The save checks of a movement on its own, in their order; each refusal keeps the row.
TEST_F(MovimentoContrato, VerificacoesDaGravacao) {
  // On contract 12 and invoice 801, neither with a balance left: settled and not.
  db->Sess().ExecuteDirect(
      "INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
      "ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO, DATA_LIQUIDACAO, "
      "SEQUENCIAL_NOTA_SAIDA) "
      "VALUES (105, 12, 801, 1, DATE '2026-03-02', 40, 0, DATE '2026-03-10', 900)");
  db->Sess().ExecuteDirect(
      "INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
      "ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO) "
      "VALUES (106, 12, 801, 1, DATE '2026-03-02', 40, 0)");
  Cria(LibraryApplication);
  lista->Show();
  TUser u(lista);
  // One visit to the record window. digita makes the change under test, on top of contract 10 and
  // invoice 800 when the movement is new.
  struct Caso {
    const char* nome;
    std::function<void(TUser&)> digita;
    const char* recusa;  // "" when it saves
    int movimento = 0;   // 0 new, else the movement changed
  };
  // Builds a step that types a value. The pointer is captured by copy and refers to a string
  // literal, so it stays valid after the lambda returns.
  auto valor = [](const char* v) { return [v](TUser& e) { e.Type("DBEdit3", std::string(v) + "\t"); }; };
  // Order counts here. The refused cases save nothing, so contract 10 still has 5780 when the
  // whole-balance case takes it all; a new-movement case relying on that balance has to come
  // before it. In the first case the proposed 5780 also exceeds contract 11's 3000, yet the
  // company message is expected, so that check runs first. The last two use contract 12 and are
  // not affected.
  const Caso casos[] = {
      {"another company's contract",
       [](TUser& e) { e.Do([] { Mov()->MainTable->FieldByName("ID_CONTRATO_CAMBIO")->SetAsFloat(11); }); },
       "Este Contrato de Câmbio não pertence à empresa selecionada! "},
      {"value 0 passes the balances", valor("0"), "Informe o Valor Maior que 0."},
      {"one cent above the contract's balance", valor("5780,01"),
       "O  valor vinculado (5780,01)ultrapassa o Saldo disponível do Contrato (5780)."},
      {"settled before the movement",
       [](TUser& e) {
         e.Type("cxDBDateEdit1", "05/03/2026\t");
         e.Type("cxDBDateEdit2", "04/03/2026\t");
       },
       "A Data Liquidação deverá ser maior ou igual a Data de Movimento."},
      {"settled on the movement's day, without an outgoing invoice",
       [](TUser& e) {
         // Settling on the same day passes the date check, which refuses only an earlier day, and
         // so reaches the outgoing invoice check.
         e.Type("cxDBDateEdit1", "05/03/2026\t");
         e.Type("cxDBDateEdit2", "05/03/2026\t");
       },
       "Para a Liquidação precisa ser Informado o Número da Nota Fiscal."},
      {"an outgoing invoice not among the invoice's",
       [](TUser& e) {
         e.Type("cxDBDateEdit1", "05/03/2026\t");
         e.Type("cxDBDateEdit2", "05/03/2026\t");
         // Set on the field directly. The only outgoing invoice in the data is number 4321, tied
         // through order 90 to invoice 801, so 999 matches nothing.
         e.Do([] { Mov()->MainTable->FieldByName("NOTA_SAIDA")->SetAsFloat(999); });
       },
       "Nota Fiscal não localizada. Por favor verifique."},
      {"the contract's whole balance", valor("5780"), ""},
      {"a changed settled movement skips the balances", [](TUser& e) { e.Check("DBCheckBox1", true); }, "",
       105},
      {"a changed movement not settled runs them", [](TUser& e) { e.Check("DBCheckBox1", true); },
       "A Invoice não possui saldo a ser vinculado.", 106},
  };
  for (const Caso& c : casos) {
    NoMovimento([&](TUser& e) {
      if (c.movimento == 0) {
        e.Type("DBEdit1", "10\t");
        e.Type("DBEdit2", "800\t");
      }
      c.digita(e);
      e.Focus("DBEdit3");
      // Queued only when a refusal is expected; in the saving cases the window closes on B_Grava.
      if (*c.recusa != '\0') ScriptedUser().Answer(c.recusa, mrOk);
      e.Click("B_Grava");
      if (*c.recusa != '\0') {
        // The dataset must still be in insert or edit state, which shows the refusal kept what was
        // typed. B_Sair then abandons it.
        EXPECT_EQ(Mov()->MainTable->State(), c.movimento == 0 ? dsInsert : dsEdit) << c.nome;
        e.Click("B_Sair");
      }
    });
    if (c.movimento == 0) {
      u.Click("B_Novo");
    } else {
      u.Do([&] { lista->MainTable->Locate("ID_MOVIMENTO_CONTRATO_CAMBIO", Variant(c.movimento), 0); });
      u.Click("B_Altera");
    }
    // Checked per case as well as in TearDown, so that a message that never came is reported under
    // its own case.
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << c.nome;
  }
  // All new rows are joined into one text, so a refused case that had been stored would show up
  // beside the single 5780.
  EXPECT_EQ(Valor("SELECT WM_CONCAT(VALOR) V FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE "
                  "ID_MOVIMENTO_CONTRATO_CAMBIO NOT IN (101, 102, 103, 105, 106)"),
            "5780");
  // Saved without a stored rate, the settled movement keeps the index value the list showed.
  EXPECT_EQ(
      Valor("SELECT ID_MOVIMENTO_CONTRATO_CAMBIO || '/' || ADIANTAMENTO || '/' || TAXA_CONVERSAO V FROM "
            "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE ID_MOVIMENTO_CONTRATO_CAMBIO IN (105, 106) AND "
            "ADIANTAMENTO = 1"),
      "105/1/5.4321");
  lista->Close();
}

// What the record window lets the user touch, by the DARA parameters, new or changed and
// settled or not: enabled (1/0) and, for the fields, read-only (r) or writable (w).
TEST_F(MovimentoContrato, EditabilidadeForaDoModoInvoice) {
  db->Sess().ExecuteDirect(
      "INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
      "ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO, DATA_LIQUIDACAO) VALUES (104, 10, "
      "800, 1, "
      "DATE '2026-03-02', 40, 0, DATE '2026-03-10')");
  Cria(LibraryApplication);
  lista->Show();
  TUser u(lista);
  // The expected text lists ten controls in the order in which the estado lambda visits them:
  // contract and its lookup, invoice and its lookup, movement date, settlement date, value, rate,
  // save, undo settlement.
  struct Caso {
    const char* dara;  // "" no parameter row, else UTILIZA_INTEGRACAO_DARA, DARA_PERMITE_EDITAR_CONTRATO
    int movimento;     // 0 new
    const char* estado;
  };
  // Only the pair 1, 0 locks the window; 1, 1 gives the same states as no parameter row. For
  // settled movement 104 under 1, 0, all is disabled except undo settlement, and the read-only
  // marks stay as they were without the lock.
  const Caso casos[] = {
      {"", 0, "1w 1 1w 1 1w 1w 1w 1w 1 0"},       {"", 101, "1r 1 1r 1 1w 1w 1w 1w 1 0"},
      {"", 104, "1r 1 1r 1 0w 0w 1r 1r 1 1"},     {"0, 0", 104, "1r 1 1r 1 0w 0w 1r 1r 1 1"},
      {"1, 0", 0, "0w 0 0w 0 0w 0w 0w 0w 0 0"},   {"1, 0", 104, "0r 0 0r 0 0w 0w 0r 0r 0 1"},
      {"1, 1", 101, "1r 1 1r 1 1w 1w 1w 1w 1 0"}, {"1, 0", 101, "0r 0 0r 0 0w 0w 0w 0w 0 0"},
      {"1, 1", 0, "1w 1 1w 1 1w 1w 1w 1w 1 0"},   {"1, 1", 104, "1r 1 1r 1 0w 0w 1r 1r 1 1"},
  };
  auto estado = [] {
    TF_MovimentoContratoCambioDetalhe* d = Mov();
    std::string s;
    auto campo = [&](TControl* c, bool somenteLeitura) {
      s += std::string(c->Enabled() ? "1" : "0") + (somenteLeitura ? "r " : "w ");
    };
    auto botao = [&](TControl* c) { s += std::string(c->Enabled() ? "1" : "0") + " "; };
    campo(d->DBEdit1, d->DBEdit1->IsReadOnly());
    botao(d->SpeedButton1);
    campo(d->DBEdit2, d->DBEdit2->IsReadOnly());
    botao(d->SpeedButton2);
    campo(d->cxDBDateEdit1, d->cxDBDateEdit1->BaseProperties().ReadOnly);
    campo(d->cxDBDateEdit2, d->cxDBDateEdit2->BaseProperties().ReadOnly);
    campo(d->DBEdit3, d->DBEdit3->IsReadOnly());
    campo(d->edtCotacao, d->edtCotacao->BaseProperties().ReadOnly);
    botao(d->B_Grava);
    botao(d->B_DesfazLiquidacao);
    // Drops the space after the last entry so the text compares equal to the table.
    s.pop_back();
    return s;
  };
  for (const Caso& c : casos) {
    // Clears the previous case's row, since the list stays open through the loop and each record
    // window must see only its own parameters.
    db->Sess().ExecuteDirect("DELETE FROM KORVA_VEN.PARAMETRO_EXPORTACAO");
    if (*c.dara != '\0')
      db->Sess().ExecuteDirect(
          std::string("INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, UTILIZA_INTEGRACAO_DARA, "
                      "DARA_PERMITE_EDITAR_CONTRATO) VALUES (1, ") +
          c.dara + ")");
    std::string visto;
    NoMovimento([&](TUser& e) {
      // Taken inside the script because the controls exist only while the window is open. If the
      // window never opened, visto would stay empty and the comparison would fail.
      visto = estado();
      e.Click("B_Sair");
    });
    if (c.movimento == 0) {
      u.Click("B_Novo");
    } else {
      u.Do([&] { lista->MainTable->Locate("ID_MOVIMENTO_CONTRATO_CAMBIO", Variant(c.movimento), 0); });
      u.Click("B_Altera");
    }
    EXPECT_EQ(visto, c.estado) << "DARA '" << c.dara << "', movement " << c.movimento;
  }
  lista->Close();
}

// A settled movement cannot be deleted until its settlement is undone.
TEST_F(MovimentoContrato, LiquidadoSoSaiDepoisDeDesfeito) {
  db->Sess().ExecuteDirect(
      "INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
      "ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO, DATA_LIQUIDACAO) VALUES (104, 10, "
      "800, 1, "
      "DATE '2026-03-02', 40, 0, DATE '2026-03-10')");
  Cria(LibraryApplication);
  lista->Show();
  TUser u(lista);
  const std::string existe =
      "SELECT COUNT(*) V FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE ID_MOVIMENTO_CONTRATO_CAMBIO = 104";
  u.Do([&] { lista->MainTable->Locate("ID_MOVIMENTO_CONTRATO_CAMBIO", Variant(104), 0); });
  // Both answers are needed: the confirmation is asked first, and the refusal comes only after
  // Yes.
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  ScriptedUser().Answer("Operação não permitida! O Movimento de Contratos de Câmbio já foi liquidado.", mrOk);
  u.Click("B_Exclui");
  EXPECT_EQ(Valor(existe), "1");
  NoMovimento([&](TUser& e) {
    // Undoing asks its own question and is followed by B_Grava in the same visit; the query after
    // it confirms that the cleared date reached the database.
    ScriptedUser().Answer("Deseja Desfazer a Liquidação", mrYes);
    e.Click("B_DesfazLiquidacao");
    e.Click("B_Grava");
  });
  u.Click("B_Altera");
  EXPECT_EQ(
      Valor("SELECT NVL(TO_CHAR(DATA_LIQUIDACAO), '-') V FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE "
            "ID_MOVIMENTO_CONTRATO_CAMBIO = 104"),
      "-");
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  u.Click("B_Exclui");
  EXPECT_EQ(Valor(existe), "0");
  lista->Close();
}

}  // namespace
