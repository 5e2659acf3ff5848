/*
 * Drives the purchase-order send window the way a user would, against a temporary database, and
 * checks what reaches the screen, the tables and the attached PDFs. The fixture fills the
 * database, builds the library application and the order list, and lets scripted handlers act when
 * each modal window opens. Handlers therefore have to be registered before the call that shows
 * their window, since ShowModal runs them and returns only when they have closed it. Results are
 * read back as lines of text, from the window's own datasets while it is open and from SQL queries
 * afterwards. Most tests share one send routine and differ in what they tick, which answer they
 * give and which row they change beforehand.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export_finance/compra_direta/OrdemCompraDiretaRelatorio.h"
#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaEnviar.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "platform/core/datetime.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

namespace {

using Lines = std::vector<std::string>;

// Company 1 e-mails purchase orders with auto text 5 of process 2. Suppliers: 10 by e-mail
// (trade name, two purchasing addresses), 20 on paper, 30 by web, 40 by e-mail with every
// order already sent. Approved orders, each with one approved item:
//   2024/41 (10), 2023/42 (10, sent), 2024/42 (20), 2024/43 (20), 2023/44 (20, sent),
//   2024/45 (30), 2023/46 (40, sent).
// The list shows them newest first: rows 0 2024/45, 1 2024/43, 2 2024/42, 3 2024/41,
// 4 2023/46, 5 2023/44, 6 2023/42.
std::string Banco() {
  // Several rows are shaped for one test. The blanks around process 2's sender show whether it is
  // trimmed, the FI address must stay out of the recipients, the lower-case tag in the subject
  // must still be filled, and supplier 40 has no send form at all, which the window shows as
  // E-Mail. Entities 930 and 940 have no address rows, so their notifications carry an empty
  // recipient.
  std::string sql = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE, ENDERECO, NUMERO, FONE_EMPRESA, E_MAIL_COMPRADOR, CIDADE, UF, CEP) VALUES (1, 'Frigorífico Korva', 1, 'Rua das Charqueadas', '90', '(53) 3222-1000', 'compras@korva.com.br', 'Pelotas', 'RS', '96010-000');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'DOLAR', 'US$');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO) VALUES (2, 'EXP', 'Exportação');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (100, 'Faca de desossa');
INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (ID_PARAMETRO_MATERIAIS, CODIGO_EMPRESA, ID_AUTO_TEXTO_ORDEM_COMPRA, LINK_COTACAO_WEB) VALUES (1, 1, 5, 'https://korva.com.br/oc?fone=<FONE_EMPRESA>&n=<NUMERO_ORDEM_COMPRA>');
INSERT INTO KORVA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT, TAMANHO_MAXIMO_ANEXO) VALUES (2, 'Ordem de compra', ' oc@korva.com.br ', 5);
INSERT INTO KORVA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT, TAMANHO_MAXIMO_ANEXO) VALUES (3, 'Outro', 'outro@korva.com.br', 5);
INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES (5, 'OC', 2, 'Ordem de Compra <numero_ordem_compra>', 'Prezado <RAZAO_SOCIAL_FORNECEDOR> (<NOME_VENDEDOR>): ordem <NUMERO_ORDEM_COMPRA> em [<LISTA_ANEXO>]. <LINK_COTACAO> | <NOME_COMPRADOR> <E_MAIL_COMPRADOR> | <RAZAO_SOCIAL_EMPRESA>, <ENDERECO_EMPRESA>, <FONE_EMPRESA>');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (900, 'Ana Compradora');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, ID_ENTIDADE, NOME) VALUES ('KORVA', 900, 'Ana');
INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) VALUES (1, 900, 'ana@korva.com.br', 'CP');
INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) VALUES (2, 910, 'vendas@embasul.com.br', 'CP');
INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) VALUES (3, 910, 'financeiro@embasul.com.br', 'FI');
INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) VALUES (4, 910, 'rui@embasul.com.br', 'CP');
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, FORMA_ENVIO_COTACAO, ID_ENTIDADE, NOME_VENDEDOR, E_MAIL) VALUES (10, 'Embalagens Sul Ltda', 'Embasul', 'E', 910, 'Rui', 'vendas@embasul.com.br');
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, FORMA_ENVIO_COTACAO, ID_ENTIDADE) VALUES (20, 'Facas Norte', 'F', 920);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, FORMA_ENVIO_COTACAO, ID_ENTIDADE, NOME_VENDEDOR) VALUES (30, 'Couros Web', 'W', 930, 'Lia');
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (40, 'Sal Grosso', 940);
)";
  struct Ordem {
    int ano, numero, fornecedor, enviada;
  };
  // Position in this array fixes the row ids: 2024/41 becomes 1 and 2023/46 becomes 7. Many tests
  // spell out these orders, so a new row changes their expected lists as well as the row numbers
  // they pick.
  const Ordem ordens[] = {{2024, 41, 10, 0}, {2023, 42, 10, 1}, {2024, 42, 20, 0}, {2024, 43, 20, 0},
                          {2023, 44, 20, 1}, {2024, 45, 30, 0}, {2023, 46, 40, 1}};
  int id = 0;
  for (const Ordem& o : ordens) {
    const std::string ano = std::to_string(o.ano), numero = std::to_string(o.numero);
    ++id;
    // DATA_ENVIO is left out even for orders with ENVIADA = 1. An order that was sent beforehand
    // thus has no date, and a date appearing later proves that the test's own send marked it.
    sql +=
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
        "NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR, DIRETA, WORKFLOW, ENVIADA, APROVADO, ORIGEM, "
        "ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO, CODIGO_INDICE, PREVISAO_ENTREGA, TIPO_FRETE, FRETE, "
        "VALOR_TOTAL) VALUES (" +
        std::to_string(id) + ", " + ano + ", " + numero + ", '" + ano + "/" + numero + "', 1, " +
        std::to_string(o.fornecedor) + ", 1, 0, " + std::to_string(o.enviada) +
        ", 'S', 'C', 2, TO_DATE('20/05/2024', 'DD/MM/YYYY'), 1, TO_DATE('20/06/2024', 'DD/MM/YYYY'), 'C', 0, "
        "20);\n";
    // The order's id serves as its item's id too, because each order has exactly one item. The
    // amounts agree: 2 units at 10 give the 20 stored as the total of both the item and the order.
    sql +=
        "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
        "CODIGO_MATERIAL, "
        "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, PERCENTUAL_IPI, CODIGO_UNIDADE_MEDIDA, APROVADO) VALUES (" +
        std::to_string(id) + ", " + ano + ", " + numero + ", 100, 2, 10, 20, 0, 'UN', 1);\n";
  }
  return sql;
}

// Runs a shell command and returns its standard output, or an empty string when the pipe can't be
// opened. The exit status is dropped with pclose, so a command that fails shows up only as missing
// text in the caller's checks.
std::string Comando(const std::string& cmd) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  if (!p) return out;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p.get())) out += buf.data();
  return out;
}

const std::string kNenhum = "É necessário informar o(s) fornecedor(es) que deseja enviar a ordem de compra !";
// Used both as the key for scripting an answer and as the text expected in the transcript. The
// script file quotes only its opening words, so a change of wording has to be made there too.
const std::string kPergunta = "Deseja enviar o E-Mail para todos os fornecedores selecionados ?";

// Holds one application, one order list and one database per test, so that ticks, notifications
// and sent marks from one test can't reach the next.
class EnvioCompraDireta : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVA_ROLE_PASSWORD", "papel-secreto", 1);
    // The path is worked out before TMPDIR is changed, because temp_directory_path reads that
    // variable itself. The process id keeps test programs running side by side out of each other's
    // folder.
    tmp = std::filesystem::temp_directory_path() / ("enviar_" + std::to_string(::getpid()));
    std::filesystem::create_directories(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);  // the PDF's folder
    ScriptedUser().Reset();
    ScriptedUser().AutoAcceptOk = true;  // the boxes are read from the transcript
    db = std::make_unique<suite::db::TempDatabase>(Banco());
    // Stops the database clock at 10 June 2024, 10:30, which is why an order sent during a test is
    // expected with the date 10/06/2024.
    db->GetEngine().SetClock([] { return EncodeDate(2024, 6, 10) + EncodeTime(10, 30, 0, 0); });
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    DataModule_Library->Database1->SetHandle(&db->Sess());
    // Exceptions that reach the application are turned over to the error form. The handler below
    // records its technical message in erros and closes it, so a test can assert that erros is
    // empty instead of hanging on an open window.
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
    ScriptedUser().OnEveryShowModal("TF_Erro", [this](TUser& e) {
      erros.push_back(F_Erro->MensagemTecnica());
      e.Click("SpeedButton1");
    });
    // The same form is kept in the member and in the global. Tests show it through lista, while
    // TearDown frees it through the global and only if that is not null.
    lista = CreateForm<TF_OrdemCompraDireta>(LibraryApplication, db->Path(), "KORVA", "senha", "1");
    F_OrdemCompraDireta = lista;
  }
  // Takes things down in reverse: the form first, then the library and the application, and the
  // database last, because Database1 was given the address of its session. The final check fails a
  // test whose scripted steps were not all used, for example an answer to a question that was
  // never asked.
  void TearDown() override {
    if (F_OrdemCompraDireta != nullptr) F_OrdemCompraDireta->Free();
    FechaGlobalLibrary();
    FreeLibraryApplication();
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    scope.reset();
    db.reset();
    unsetenv("KORVA_ROLE_PASSWORD");
    unsetenv("TMPDIR");
    std::filesystem::remove_all(tmp);
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
  }

  // Shows the list, ticks every order but 2024/42 (which shares a ticked year and a ticked
  // number), leaves the cursor there and opens the send window, where envio acts.
  void Envia(const std::function<void(TUser&)>& envio) {
    // The handler for the send window is registered inside the list's handler, just before the
    // click that opens it. Select all ticks the seven rows and the pick on row 2 then unticks
    // 2024/42. Capturing envio by reference is sound because both windows open and close before
    // ShowModal returns.
    ScriptedUser().OnShowModal("F_OrdemCompraDireta", [&](TUser& u) {
      u.Click("b_SelecionarTodos");
      u.PickRow("cxGridPrincipalDBTV", 2, "SELECIONADO");
      ScriptedUser().OnShowModal("F_OrdemCompraDiretaEnviar", [&](TUser& e) {
        envio(e);
        e.Close(mrCancel);
      });
      u.Click("btnEnviarOrdemCompra");
      EXPECT_EQ(F_OrdemCompraDiretaEnviar, nullptr) << "released after showing";
      u.Close(mrCancel);
    });
    lista->ShowModal();
  }
  // Usable only inside the envio callback: the global is null again once the button click in Envia
  // has returned.
  TF_OrdemCompraDiretaEnviar* Janela() const { return F_OrdemCompraDiretaEnviar; }

  // Walks the dataset from the first row and leaves its cursor past the last one. The separator
  // depends on the text gathered so far, so an empty first field leaves no leading bar: an empty
  // value followed by x gives "x" here, but " | x" in Consulta. Later empty fields keep their
  // bars, as in "920 |  | ".
  static Lines Linhas(TDataSet* d, const std::vector<const char*>& campos) {
    Lines out;
    for (d->First(); !d->Eof(); d->Next()) {
      std::string l;
      for (const char* c : campos) l += (l.empty() ? "" : " | ") + d->FieldByName(c)->AsString();
      out.push_back(l);
    }
    return out;
  }
  // A query on the second connection, one line per row with the columns joined by " | ".
  Lines Consulta(const std::string& sql) const {
    TFDQuery q(nullptr);
    q.SetConnection(Global_Library->DBXConnection);
    q.SQL()->Add(sql);
    q.Open();
    Lines out;
    for (; !q.Eof(); q.Next()) {
      std::string l;
      // The bar depends on the column's index, not on the text, so empty columns keep their place
      // and a missing recipient shows as two bars with nothing between them.
      for (int i = 0; i < q.FieldCount(); ++i) l += (i ? " | " : "") + q.Fields()->Fields(i)->AsString();
      out.push_back(l);
    }
    return out;
  }
  // Lists orders marked as sent with their date, or "-" where there is none. "2023/44 -" is the
  // state the fixture created, while "2023/44 10/06/2024" means the test sent it again.
  Lines Enviadas() const {
    return Consulta(
        "SELECT ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA || ' ' || NVL(TO_CHAR(DATA_ENVIO, "
        "'DD/MM/YYYY'), "
        "'-') FROM KORVA_MAT.ORDEM_COMPRA WHERE ENVIADA = 1 ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA");
  }
  // Sorted by notification id rather than by order, so the expected lists also pin the sequence in
  // which the rows were numbered: suppliers 10, 30 and 40, which puts 202346 after 202445.
  Lines Notificacoes() const {
    return Consulta(
        "SELECT CHAVE, ID_PROCESSO_NOTIFICACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, ENVIADO, TABELA, "
        "CODIGO_EMPRESA, USUARIO_CRIACAO FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO");
  }
  // The join drops notifications without an attachment, so an empty result says nothing about
  // whether a notification exists. Tests check that separately.
  Lines Anexos() const {
    return Consulta(
        "SELECT N.CHAVE, A.NOME_ARQUIVO FROM KORVA.NOTIFICACAO N, KORVA.NOTIFICACAO_ANEXO A WHERE "
        "A.ID_NOTIFICACAO = N.ID_NOTIFICACAO ORDER BY A.ID_NOTIFICACAO_ANEXO");
  }
  // Picks only the message boxes out of the transcript, each as its title and text. The transcript
  // grows from the reset in SetUp onwards, so a test that cares about one step clears it first.
  Lines Caixas() const {
    Lines out;
    for (const TTranscriptEntry& e : ScriptedUser().Transcript())
      if (e.Kind == "MessageDlg") out.push_back(e.Title + ": " + e.Text);
    return out;
  }

  std::filesystem::path tmp;
  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
  TF_OrdemCompraDireta* lista = nullptr;
  Lines erros;
};

// Checks the window as it opens. A supplier starts ticked if it has an order still to send, so
// supplier 40, whose only order was sent, starts at 0. Among the orders, those already sent start
// unticked even under a ticked supplier: 2023/42 is 0 beside 2024/41 at 1. The name shown is the
// trade name where there is one, otherwise the company name.
TEST_F(EnvioCompraDireta, ListsTheSuppliersAndOrdersOfTheTickedPairsOnly) {
  Envia([&](TUser&) {
    EXPECT_EQ(Linhas(Janela()->Q_FornecedorGrid,
                     {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "FORMA_ENVIO", "ENVIAR_ORDEM"}),
              (Lines{"10 | Embasul | E-Mail | 1", "20 | Facas Norte | Impresso | 1",
                     "30 | Couros Web | Web | 1", "40 | Sal Grosso | E-Mail | 0"}));
    // 2024/42 is not listed: its year and its number were ticked, the pair was not.
    EXPECT_EQ(
        Linhas(Janela()->Q_Fornecedor, {"CODIGO_FORNECEDOR", "ORDEM_COMPRA_FORNECEDOR", "FORMA_ENVIO",
                                        "ENVIAR_ORDEM", "ID_ENTIDADE", "NOME_VENDEDOR", "E_MAIL_FORNECEDOR"}),
        (Lines{"10 | 2023/42 | E-Mail | 0 | 910 | Rui | vendas@embasul.com.br",
               "10 | 2024/41 | E-Mail | 1 | 910 | Rui | vendas@embasul.com.br",
               "20 | 2023/44 | Impresso | 0 | 920 |  | ", "20 | 2024/43 | Impresso | 1 | 920 |  | ",
               "30 | 2024/45 | Web | 1 | 930 | Lia | ", "40 | 2023/46 | E-Mail | 0 | 940 |  | "}));
    // The sender list: the process's sender, then the user's own addresses.
    EXPECT_EQ(Linhas(Janela()->qryRemetente, {"ORDEM", "REMETENTE_DEFAULT"}),
              (Lines{"1 |  oc@korva.com.br ", "2 | ana@korva.com.br"}));
  });
}

// Follows edits in the supplier grid down to the order dataset. A tick or a send form set on a
// supplier is copied to each of its orders, and the two are independent: choosing Web for supplier
// 20 changes the form of 2023/44 and 2024/43 but leaves their ticks at 0 and 1.
TEST_F(EnvioCompraDireta, ASuppliersTickAndSendFormReachAllItsOrdersAndNeverTheDatabase) {
  Envia([&](TUser& e) {
    TFDQuery* ordens = Janela()->Q_Fornecedor;
    e.PickRow("DBTVFornecedor", 0, "ENVIAR_ORDEM");  // Embasul unticked
    e.PickRow("DBTVFornecedor", 3, "ENVIAR_ORDEM");  // Sal Grosso ticked: sent again
    e.ChooseCell("DBTVFornecedor", 1, "FORMA_ENVIO", "Web");
    EXPECT_EQ(Linhas(ordens, {"ORDEM_COMPRA_FORNECEDOR", "FORMA_ENVIO", "ENVIAR_ORDEM"}),
              (Lines{"2023/42 | E-Mail | 0", "2024/41 | E-Mail | 0", "2023/44 | Web | 0", "2024/43 | Web | 1",
                     "2024/45 | Web | 1", "2023/46 | E-Mail | 1"}));
    EXPECT_EQ(Linhas(Janela()->Q_FornecedorGrid, {"FORMA_ENVIO", "ENVIAR_ORDEM"}),
              (Lines{"E-Mail | 0", "Web | 1", "Web | 1", "E-Mail | 1"}));
    EXPECT_EQ(Janela()->Q_FornecedorGrid->State(), dsBrowse) << "posted at once";
    // Ticking the supplier again ticks all its orders, the sent one too.
    e.PickRow("DBTVFornecedor", 0, "ENVIAR_ORDEM");
    // The third value is still 0: 2023/44 belongs to supplier 20, whose tick was not touched. Its
    // supplier already shows 1, so only select all, in the next step, reaches that order.
    EXPECT_EQ(Linhas(ordens, {"ENVIAR_ORDEM"}), (Lines{"1", "1", "0", "1", "1", "1"}));
    e.Click("b_SelecionarTodos");
    EXPECT_EQ(Linhas(ordens, {"ENVIAR_ORDEM"}), (Lines{"1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(Linhas(Janela()->Q_FornecedorGrid, {"ENVIAR_ORDEM"}), (Lines{"1", "1", "1", "1"}));
  });
  // Supplier 20 still reads F although Web was chosen for it, and supplier 40 still has no form,
  // so the choices hold for this window only.
  EXPECT_EQ(
      Consulta(
          "SELECT CODIGO_FORNECEDOR || NVL(FORMA_ENVIO_COTACAO, '-') FROM KORVA_MAT.FORNECEDOR ORDER BY 1"),
      (Lines{"10E", "20F", "30W", "40-"}));
  EXPECT_EQ(Enviadas(), (Lines{"2023/42 -", "2023/44 -", "2023/46 -"})) << "nothing was sent";
}

TEST_F(EnvioCompraDireta, SendingWithNoOrderTickedIsRefused) {
  Envia([&](TUser& e) {
    // Row 3 starts unticked, so clearing the first three rows leaves no order ticked.
    for (int linha : {0, 1, 2}) e.PickRow("DBTVFornecedor", linha, "ENVIAR_ORDEM");
    // Drops whatever was recorded while the windows opened, so the comparison sees only the box
    // raised by the shortcut.
    ScriptedUser().ClearTranscript();
    e.Press("Ctrl+E");
    EXPECT_EQ(Caixas(), Lines{"Error: " + kNenhum});
  });
  // No order numbers were filed under either key, so the refusal has to come before that step and
  // not merely before the notifications.
  EXPECT_EQ(Consulta("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (1, 2)"), Lines{"0"});
  EXPECT_EQ(Notificacoes(), Lines{});
}

// The window caption, the send form's column title and the send button's hint read the same in all
// three cases, whereas the exit button, select all and two column titles change for language 2.
TEST_F(EnvioCompraDireta, TextsFollowTheLanguageAndTheOpeningFixesThree) {
  struct Caso {
    int idioma;
    Lines textos;  // caption, exit, send, select all, the four column titles, send hint
  };
  const Caso casos[] = {
      {1,
       {"Enviar Orden(s) de Compra", "&Sair", "&Enviar", "Se&lecionar Todos", "Código", "Fornecedor",
        "Formato Envio", "Enviar", "Enviar a(s) orden(s) de compra"}},
      {2,
       {"Enviar Orden(s) de Compra", "&Salir", "&Enviar", "Se&leccionar Todo", "Codigo", "Proveedor",
        "Formato Envio", "Enviar", "Enviar a(s) orden(s) de compra"}},
      // No English entries: the Portuguese texts.
      {3,
       {"Enviar Orden(s) de Compra", "&Sair", "&Enviar", "Se&lecionar Todos", "Código", "Fornecedor",
        "Formato Envio", "Enviar", "Enviar a(s) orden(s) de compra"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    // Has to come before Envia, because the send window is created during that call and its texts
    // are read as soon as it opens.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(c.idioma);
    Envia([&](TUser&) {
      TF_OrdemCompraDiretaEnviar* j = Janela();
      EXPECT_EQ((Lines{j->Caption(), j->B_Sair->Caption(), j->b_Enviar->Caption(),
                       j->b_SelecionarTodos->Caption(), j->DBTVFornecedorCODIGO_FORNECEDOR->Caption(),
                       j->DBTVFornecedorRAZAO_SOCIAL_FORNECEDOR->Caption(),
                       j->DBTVFornecedorFORMATO_ENVIO->Caption(), j->DBTVFornecedorENVIAR_ORDEM->Caption(),
                       j->b_Enviar->Hint}),
                c.textos);
      // These three are compared outside the table because they are expected in Portuguese
      // whichever language is active: under language 2 the exit button reads "&Salir" while the
      // menu entry stays "&Sair".
      EXPECT_EQ(j->B_Sair->Hint, "Fechar a tela");
      EXPECT_EQ(j->Sair1->Caption(), "&Sair");
      EXPECT_EQ(j->lblRemetente->Caption(), "Remetente");
    });
  }
}

// Needs no window or database, since the limit check depends on two numbers. One Mb is 1024 x 1024
// = 1048576 bytes, so that size passes a limit of 1 and one byte more does not. A limit of 0
// admits only an empty file; it does not mean unlimited.
TEST(EnvioCompraDiretaAnexo, AnAttachmentExactlyAtTheLimitIsKept) {
  struct Caso {
    int64_t bytes, limite;
    bool anexa;
  };
  const Caso casos[] = {{1048576, 1, true}, {1048577, 1, false}, {0, 0, true}, {1, 0, false}, {5, 5, true}};
  for (const Caso& c : casos)
    EXPECT_EQ(AnexoDentroDoLimite(c.bytes, c.limite), c.anexa) << c.bytes << " bytes, " << c.limite << " Mb";
}

// The full text expected for 2024/41. The phone tag inside the link is filled in while the link's
// order number tag stays as written, although the same tag in the message body becomes 2024/41.
// The buyer's address is the one stored for the company, not the user's own.
const std::string kMensagem41 =
    "Prezado Embasul (Rui): ordem 2024/41 em [ORDEM_COMPRA.PDF]. "
    "https://korva.com.br/oc?fone=(53) 3222-1000&n=<NUMERO_ORDEM_COMPRA> | Ana Compradora "
    "compras@korva.com.br | "
    "Frigorífico Korva, Rua das Charqueadas 90, (53) 3222-1000";

// The orders each preview laid out, as "year/number".
struct Previas {
  // One entry per preview opened, in order, so {{"2023/44"}, {"2024/43"}} means two previews of
  // one order each, not one preview with two.
  std::vector<Lines> vistas;
  // Must be created before the send and stay alive until it ends, because the handler keeps a
  // pointer to this object. It reads the report through the global send window, which exists while
  // a preview is open on top of it.
  Previas() {
    ScriptedUser().OnEveryShowModal("TCF_PreviewXE", [this](TUser& p) {
      p.Focus("NumEdit1");  // the viewer generates the pages
      Lines ordens;
      TFDQuery* q = F_OrdemCompraDiretaEnviar->Relatorio->Q_Relatorio;
      for (q->First(); !q->Eof(); q->Next())
        ordens.push_back(q->FieldByName("ANO_ORDEM_COMPRA")->AsString() + "/" +
                         q->FieldByName("NUMERO_ORDEM_COMPRA")->AsString());
      vistas.push_back(ordens);
      p.Click("B_Sair");
    });
  }
};

// From a script file, as a user would: Facas Norte's orders of both years on paper, Sal
// Grosso's sent order again, Couros Web by web, the user's own address as the sender.
TEST_F(EnvioCompraDireta, AScriptedSendEMailsAndPreviewsExactlyTheTickedOrders) {
  const std::filesystem::path arquivo = tmp / "envio.txt";
  {
    // The inner block closes the stream, so the script is completely on disk before the runner
    // reads it.
    std::ofstream out(arquivo);
    // Picking supplier 1 twice is deliberate. The first pick unticks its orders and the second
    // ticks them all, which brings in 2023/44, already sent and unticked at the start. Supplier 0
    // is left alone, so its 2023/42 stays out of the send.
    out << "on F_OrdemCompraDireta\n"
           "  click b_SelecionarTodos\n"
           "  pick cxGridPrincipalDBTV 2 SELECIONADO\n"
           "  on F_OrdemCompraDiretaEnviar\n"
           "    pick DBTVFornecedor 1 ENVIAR_ORDEM\n"
           "    pick DBTVFornecedor 1 ENVIAR_ORDEM\n"
           "    pick DBTVFornecedor 3 ENVIAR_ORDEM\n"
           "    cellchoose DBTVFornecedor 2 FORMA_ENVIO \"Web\"\n"
           "    choose cmbRemetente \"ana@korva.com.br\"\n"
           "    answer \"Deseja enviar o E-Mail\" yes\n"
           "    click b_Enviar\n"
           "    close\n"
           "  end\n"
           "  click btnEnviarOrdemCompra\n"
           "  close\n"
           "end\n";
  }
  Previas previas;
  TScriptRunner runner;
  // The script is loaded before the list is shown, so its blocks are waiting when the windows they
  // name open.
  runner.RunFile(arquivo.string());
  lista->ShowModal();
  EXPECT_EQ(erros, Lines{});
  EXPECT_EQ(Caixas(), Lines{"Confirm: " + kPergunta});
  // Embasul's two CP addresses are joined with a semicolon and the FI one is left out. The orders
  // of suppliers 30 and 40 still get a notification, with an empty recipient. The sender is the
  // address chosen in the combo box, not the process default.
  EXPECT_EQ(
      Notificacoes(),
      (Lines{
          "202441 | 2 | E | ana@korva.com.br | vendas@embasul.com.br;rui@embasul.com.br | Ordem de Compra "
          "2024/41 | 0 | KORVA_MAT.ORDEM_COMPRA | 1 | KORVA",
          "202445 | 2 | E | ana@korva.com.br |  | Ordem de Compra 2024/45 | 0 | KORVA_MAT.ORDEM_COMPRA | 1 | "
          "KORVA",
          "202346 | 2 | E | ana@korva.com.br |  | Ordem de Compra 2023/46 | 0 | KORVA_MAT.ORDEM_COMPRA | 1 | "
          "KORVA"}));
  EXPECT_EQ(Consulta("SELECT MENSAGEM FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO")[0], kMensagem41);
  EXPECT_EQ(Anexos(),
            (Lines{"202441 | ORDEM_COMPRA.PDF", "202445 | ORDEM_COMPRA.PDF", "202346 | ORDEM_COMPRA.PDF"}));
  EXPECT_TRUE(std::filesystem::exists(tmp / "KORVA" / "ORDEM_COMPRA.PDF"));
  // Each attachment is its own order's PDF.
  {
    // Every order's PDF has the same file name, so the name alone can't show that the right one
    // was attached. The stored bytes are read back and their text is searched for the order
    // number.
    TFDQuery q(nullptr);
    q.SetConnection(Global_Library->DBXConnection);
    q.SQL()->Add("SELECT N.CHAVE, A.ANEXO FROM KORVA.NOTIFICACAO N, KORVA.NOTIFICACAO_ANEXO A");
    q.SQL()->Add(" WHERE A.ID_NOTIFICACAO = N.ID_NOTIFICACAO ORDER BY A.ID_NOTIFICACAO_ANEXO");
    q.Open();
    const std::filesystem::path lido = tmp / "anexo.pdf";
    for (const char* ordem : {"2024/41", "2024/45", "2023/46"}) {
      SCOPED_TRACE(ordem);
      ASSERT_FALSE(q.Eof());
      const std::string bytes = q.FieldByName("ANEXO")->AsString();
      EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
      // The temporary stream is destroyed at the end of this statement, which flushes and closes
      // the file before pdftotext opens it.
      std::ofstream(lido, std::ios::binary) << bytes;
      const std::string texto = Comando("pdftotext -layout '" + lido.string() + "' -");
      // The layout keeps the report's columns: the title and its number stand apart.
      std::string corrido;
      // Squeezes each run of blanks into one and drops leading ones, so a title and a number set
      // far apart on the page become "Ordem de Compra Nº 2024/41" and can be found as one string.
      for (char c : texto)
        if (c != ' ' || (!corrido.empty() && corrido.back() != ' ')) corrido += c;
      EXPECT_NE(corrido.find(std::string("Ordem de Compra Nº ") + ordem), std::string::npos) << texto;
      // 2024/43 is in this list although it was printed rather than e-mailed, so a PDF holding
      // every ticked order would also fail here.
      for (const char* outra : {"2024/41", "2024/45", "2023/46", "2024/43"})
        if (std::string(outra) != ordem) {
          EXPECT_EQ(texto.find(outra), std::string::npos) << outra;
        }
      q.Next();
    }
  }
  // Laid out: the three e-mailed orders and the two printed ones; 2024/42 untouched.
  EXPECT_EQ(Enviadas(), (Lines{"2023/42 -", "2023/44 10/06/2024", "2023/46 10/06/2024", "2024/41 10/06/2024",
                               "2024/43 10/06/2024", "2024/45 10/06/2024"}));
  EXPECT_EQ(previas.vistas, (std::vector<Lines>{{"2023/44"}, {"2024/43"}}));
}

// Answering no drops only the e-mails: 2024/41 and 2024/45 stay unmarked, while the paper order is
// previewed and dated. Their numbers are still found under key 2, so finding a number there
// doesn't mean its order was sent.
TEST_F(EnvioCompraDireta, AnsweringNoEMailsNothingButStillPreviewsThePrintedOrders) {
  Previas previas;
  ScriptedUser().Answer(kPergunta, mrNo);
  Envia([&](TUser& e) { e.Click("b_Enviar"); });
  EXPECT_EQ(Notificacoes(), Lines{});
  EXPECT_EQ(previas.vistas, (std::vector<Lines>{{"2024/43"}}));
  EXPECT_EQ(Enviadas(), (Lines{"2023/42 -", "2023/44 -", "2023/46 -", "2024/43 10/06/2024"}));
  // Key 1 holds the printed numbers, key 2 the e-mailed ones.
  EXPECT_EQ(Consulta("SELECT CHAVE || ':' || NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (1, 2) ORDER BY "
                     "CHAVE, NUMERO"),
            (Lines{"1:43", "2:41", "2:45"}));
}

// Supplier 20 is the only one on paper, so without it nothing is left to preview. The web
// supplier's order goes out as a notification, like the e-mailed ones.
TEST_F(EnvioCompraDireta, OnlyEMailedOrdersOpenNoPreview) {
  Previas previas;
  ScriptedUser().Answer(kPergunta, mrYes);
  Envia([&](TUser& e) {
    e.PickRow("DBTVFornecedor", 1, "ENVIAR_ORDEM");  // Facas Norte, on paper, left out
    e.Click("b_Enviar");
  });
  EXPECT_EQ(previas.vistas, std::vector<Lines>{});
  EXPECT_EQ(Consulta("SELECT CHAVE FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO"),
            (Lines{"202441", "202445"}));
}

TEST_F(EnvioCompraDireta, APdfAboveTheLimitIsLeftOutAndReported) {
  // With a limit of 0 any PDF that isn't empty is too large, so the test doesn't depend on the
  // size of the report.
  db->Run("UPDATE KORVA.PROCESSO_NOTIFICACAO SET TAMANHO_MAXIMO_ANEXO = 0");
  ScriptedUser().Answer(kPergunta, mrYes);
  Envia([&](TUser& e) {
    e.PickRow("DBTVFornecedor", 1, "ENVIAR_ORDEM");
    e.PickRow("DBTVFornecedor", 2, "ENVIAR_ORDEM");  // only Embasul's 2024/41
    e.Click("b_Enviar");
  });
  EXPECT_EQ(Caixas(),
            (Lines{"Confirm: " + kPergunta,
                   "Warning: ATENÇÃO: Cada arquivo anexado deverá ter no máximo 0 Mb.\rOs Arquivos abaixo "
                   "não serão anexados.\rArquivo: ORDEM_COMPRA.PDF Ordem Compra: 41"}));
  EXPECT_EQ(Anexos(), Lines{});
  const Lines mensagem = Consulta("SELECT MENSAGEM FROM KORVA.NOTIFICACAO");
  ASSERT_EQ(mensagem.size(), 1u);
  // The notification is still created, and its attachment list is empty instead of naming a file
  // that isn't there.
  EXPECT_NE(mensagem[0].find("ordem 2024/41 em []."), std::string::npos) << mensagem[0];
}

// A refusal ends the whole send at that order: the orders before it keep their
// notifications, the refused one its PDF and sent mark, and nothing after it is handled.
struct Recusa {
  // Becomes part of the test's name, so it must be unique in the list and use only characters
  // Google Test accepts there, such as letters and digits.
  const char* nome;
  const char* sql;
  std::string caixa;
  Lines notificadas;  // keys
  Lines enviadas;     // newly marked
};

// Google Test finds this by argument type, so it has to stay in the same namespace as Recusa.
// Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const Recusa& r, std::ostream* os) {
  *os << r.nome;
}

class RecusaEnvio : public EnvioCompraDireta, public ::testing::WithParamInterface<Recusa> {};

TEST_P(RecusaEnvio, EndsTheSendAtTheRefusedOrder) {
  const Recusa& r = GetParam();
  // Statements separated by "; ".
  std::string resto = r.sql;
  // Each pass runs the text before the next separator and erases it together with the separator's
  // two characters; what remains is run after the loop. AutoTextoZero thus runs its INSERT here
  // and its UPDATE below, while a single statement skips the loop. No statement may contain "; "
  // within its own text.
  for (size_t fim; (fim = resto.find("; ")) != std::string::npos; resto.erase(0, fim + 2))
    db->Run(resto.substr(0, fim));
  db->Run(resto);
  ScriptedUser().Answer(kPergunta, mrYes);
  Previas previas;
  Envia([&](TUser& e) { e.Click("b_Enviar"); });
  EXPECT_EQ(Caixas(), (Lines{"Confirm: " + kPergunta, r.caixa}));
  EXPECT_EQ(Consulta("SELECT CHAVE FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO"), r.notificadas);
  // Looks at the date rather than ENVIADA, which leaves out the three orders the fixture created
  // as already sent.
  EXPECT_EQ(
      Consulta("SELECT ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA WHERE "
               "DATA_ENVIO IS NOT NULL ORDER BY 1"),
      r.enviadas);
  EXPECT_EQ(previas.vistas, std::vector<Lines>{}) << "the print path is not reached";
  EXPECT_EQ(erros, Lines{});
}

// The e-mailed orders are 2024/41 and then 2024/45. Cases that break shared settings stop at the
// first, with its mark set and no notification. FornecedorSemEntidade breaks only supplier 30, so
// 2024/41 keeps its notification and the send stops at 2024/45. A missing auto text and one
// numbered 0 give different messages, so each has its own case.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaEnvio,
    ::testing::Values(
        Recusa{"SemAutoTextoNosParametros",
               "UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET ID_AUTO_TEXTO_ORDEM_COMPRA = NULL",
               "Error: ATENÇÃO! Não foi informado o Auto Texto do grupo Ordem Compra, aba Compras nos "
               "Parâmetros "
               "Materiais. Por favor verifique.",
               {},
               {"2024/41"}},
        Recusa{
            "ProcessoDeOutroTipo",
            "UPDATE KORVA.AUTO_TEXTO SET ID_PROCESSO_NOTIFICACAO = 3",
            "Error: ATENÇÃO! Não foi encontrado o cadastro de Processo de Notificação. Por favor verifique.",
            {},
            {"2024/41"}},
        Recusa{
            "SemParametros",
            "DELETE FROM KORVA_MAT.PARAMETRO_MATERIAIS",
            "Warning: ATENÇÃO: Não existe dados para o Envio do email. Por favor verifique os parâmetros no "
            "Cadastro de Empresa.",
            {},
            {"2024/41"}},
        Recusa{
            "FornecedorSemEntidade",
            "UPDATE KORVA_MAT.FORNECEDOR SET ID_ENTIDADE = NULL WHERE CODIGO_FORNECEDOR = 30",
            "Warning: ATENÇÃO: Não existe dados para o Envio do email. Por favor verifique os parâmetros no "
            "Cadastro de Empresa.",
            {"202441"},
            {"2024/41", "2024/45"}},
        Recusa{"SemRemetente",
               "UPDATE KORVA.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = '   '",
               "Error: ATENÇÃO! O Remetente não foi informado no cadastro de Processo notificação. Por favor "
               "verifique.",
               {},
               {"2024/41"}},
        Recusa{"AutoTextoZero",
               "INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (0, "
               "'Zero', 2); "
               "UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET ID_AUTO_TEXTO_ORDEM_COMPRA = 0",
               "Error: ATENÇÃO! Não foi informado o Auto Texto do grupo Ordem Compra nos Parâmetros "
               "Materiais. Por "
               "favor verifique.",
               {},
               {"2024/41"}}),
    [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

// Each of the twelve addresses is 189 or 190 characters long, 2281 in all once joined with single
// separators. Unlike the refusals above, the failure costs only 2024/45 its notification: 2023/46,
// which follows it, is still notified, and the paper order is still previewed.
TEST_F(EnvioCompraDireta, ARefusedNotificationIsReportedAndTheSendGoesOn) {
  // Couros Web's purchasing addresses do not fit one recipient column.
  for (int i = 0; i < 12; ++i)
    db->Run(
        "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) VALUES (" +
        std::to_string(100 + i) + ", 930, '" + std::string(180, 'c') + std::to_string(i) +
        "@web.com', 'CP')");
  Previas previas;
  ScriptedUser().Answer(kPergunta, mrYes);
  Envia([&](TUser& e) {
    e.PickRow("DBTVFornecedor", 3, "ENVIAR_ORDEM");  // Sal Grosso's 2023/46 after it
    e.Click("b_Enviar");
  });
  const Lines caixas = Caixas();
  // Stops the test here if the count is off, because the next lines index into the list.
  ASSERT_EQ(caixas.size(), 3u) << ::testing::PrintToString(caixas);
  // Compares only the beginning of the text, since what follows the prefix is the detail of the
  // error and is not pinned here.
  EXPECT_EQ(caixas[1].rfind("Error: Erro ao gerar Notificação. Erro: ", 0), 0u) << caixas[1];
  EXPECT_EQ(caixas[2], "Error: ATENÇÃO: Erro ao gerar a notificação de email. Por favor tente novamente.");
  EXPECT_EQ(Consulta("SELECT CHAVE FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO"),
            (Lines{"202441", "202346"}));
  EXPECT_EQ(previas.vistas, (std::vector<Lines>{{"2024/43"}}));
}

// Deleting the employee row leaves the process default as the only sender in the list. It is
// listed with its surrounding blanks but stored in the notification without them.
TEST_F(EnvioCompraDireta, WithoutAnEmployeeRowTheCompanyTagsAreEmpty) {
  db->Run("DELETE FROM KORVA_RH.FUNCIONARIO");
  ScriptedUser().Answer(kPergunta, mrYes);
  Envia([&](TUser& e) {
    EXPECT_EQ(Linhas(Janela()->qryRemetente, {"REMETENTE_DEFAULT"}), Lines{" oc@korva.com.br "});
    e.PickRow("DBTVFornecedor", 1, "ENVIAR_ORDEM");
    e.PickRow("DBTVFornecedor", 2, "ENVIAR_ORDEM");
    e.Click("b_Enviar");
  });
  // The supplier, order and attachment tags are still filled. The link, buyer and company tags
  // become empty, and the bars and commas left over come from the auto text itself.
  EXPECT_EQ(
      Consulta("SELECT REMETENTE || ' | ' || MENSAGEM FROM KORVA.NOTIFICACAO"),
      Lines{"oc@korva.com.br | Prezado Embasul (Rui): ordem 2024/41 em [ORDEM_COMPRA.PDF].  |   | , , "});
}

}  // namespace
