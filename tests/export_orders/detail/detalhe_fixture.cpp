/*
 * Builds a fresh database and a running library application for each test, then drives the order
 * list and its detail window through a scripted user. SetUp connects the application's database
 * component to the temporary session before it creates the list, and the list brings the detail
 * window with it. Altera and AbreLista act on those windows, while Sql and Valor reach the
 * database without passing through them. Caixas and ErroMostrado read the transcript of what was
 * shown. TearDown releases everything with the database last, and fails a test whose scripted
 * answers were not all used.
 */
#include "detalhe_fixture.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"

namespace {

// Company 2 is the branch of company 1. Orders 500, 504, 505 and 506 are category C with types ED,
// IE, IC and FE; 502 is the category S order, and 503 belongs to the branch. Order 500 owns
// invoice 70 with container 80, and order 504 has one document row. Tests depend on these keys and
// counts, so a row added here can change the lists they expect.
const char* const kLinhas = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (1, 'Frigorífico Korva', 'Korva');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (2, 'Korva Sul', 'Sul');
INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2);
INSERT INTO KORVA.CONFIG_KORVA (NOME_SISTEMA, MOEDA_NACIONAL) VALUES ('Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, MASCARA_NUMERO_INVOICE, ULTIMO_NUMERO_INVOICE, SUFIXO_NUMERACAO_INVOICE, PREFIXO_NUMERACAO_PROFORMA, ULTIMO_NUMERO_PROFORMA)
  VALUES (1, '9999/99', 41, 'HQ', 'PF-', 12);
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, UTILIZA_PROFORMA, DISTRIBUI_PRODUCAO_ENCOMENDADA, MASCARA_NUMERO_RE, MASCARA_CONTRATO_CAMBIO, ULTIMO_NUMERO_INVOICE, UTILIZA_VALOR_BASE_FOB)
  VALUES (2, 1, 1, '99/9999999-999', 'AAA-9', 7, 1);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (20, 160, 'China');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO) VALUES (1, 'Mercado Geral');
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, EXIGE_CONTROLE_CONTRA_MARCA) VALUES (2, 'União Europeia', 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO)
  VALUES (500, 1, 'Direta', 100, 20, 1, 'N', 'G', 'C', 'ED', 'P');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO)
  VALUES (504, 1, 'Indireta estoque', 100, 20, 2, 'N', 'G', 'C', 'IE', 'P');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO)
  VALUES (505, 1, 'Indireta compra', 100, 20, 1, 'N', 'G', 'C', 'IC', 'P');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO)
  VALUES (506, 1, 'Fins exportação', 100, 20, 1, 'N', 'G', 'C', 'FE', 'P');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO)
  VALUES (502, 1, 'Sem contrato', 100, 20, 1, 'N', 'G', 'S', 'ED', 'P');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO)
  VALUES (503, 2, 'Da filial', 100, 20, 1, 'N', 'G', 'C', 'ED', 'P');
INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (1, 500, 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (2, 503, 2);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (9, 504, 3);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (70, 'INV-70', 500);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (80, 70, 'CNT-80');
UPDATE KORVA_PEC.DESTINO_ABATE SET ATIVO = 1, TIPO_DESTINO = 'D';
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (1, 20);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (2, 20);
)";

}  // namespace

void DetalheOrdem::SetUp() {
  // Scripts often capture local variables of a test by reference, so nothing registered by an
  // earlier test may remain to be called.
  ScriptedUser().Reset();
  db = std::make_unique<suite::db::TempDatabase>(kLinhas);
  // Selects company 1 on the session that the windows will use, matching the default company of
  // AbreLista.
  db->Sess().ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
  CreateLibraryApplication();
  scope = std::make_unique<TApplicationScope>(LibraryApplication);
  LibraryApplication->CreateForm(F_Erro);
  LibraryApplication->CreateForm(DataModule_Library);
  // The session has to be in place before the list form is created below, since its datasets work
  // through this component. The handle is only borrowed; db keeps ownership.
  DataModule_Library->Database1->SetHandle(&db->Sess());
  // Exceptions that reach the application are shown in the error window, which is why F_Erro is
  // created earlier. Tests catch them by scripting "TF_Erro".
  LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
  LibraryApplication->CreateForm(F_OrdemVendaExportacao);
  lista = F_OrdemVendaExportacao;
  // Nothing here creates the detail window: it must exist once the list has been created, and the
  // two assertions check this and that the list points to the same one.
  detalhe = F_OrdemVendaExportacaoDetalhe;
  ASSERT_NE(detalhe, nullptr);
  ASSERT_EQ(lista->Detalhe, detalhe);
}

void DetalheOrdem::TearDown() {
  // Freeing the list must take the detail and complement windows with it, as the next two checks
  // require. The null test covers a SetUp that stopped before the list existed.
  if (F_OrdemVendaExportacao != nullptr) F_OrdemVendaExportacao->Free();
  EXPECT_EQ(F_OrdemVendaExportacaoDetalhe, nullptr);
  EXPECT_EQ(F_OrdemVendaExportacaoComplemento, nullptr);
  lista = nullptr;
  detalhe = nullptr;
  FreeLibraryApplication();
  // These globals still point to forms of the application just freed, so they are cleared before
  // the next test creates its own.
  F_Erro = nullptr;
  DataModule_Library = nullptr;
  scope.reset();
  // The database goes last because the application's database component was using its session.
  db.reset();
  // A script or answer that was never used means an expected window or box did not appear, and
  // that fails the test even when its other checks pass.
  EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
}

void DetalheOrdem::Sql(const std::string& script) {
  db->Run(script);
}

// Since the session is not the one the windows use, a value found here has really been committed
// and is not just held in a dataset's cache.
std::string DetalheOrdem::Valor(const std::string& query) {
  return db->FirstValue(query);
}

TUser DetalheOrdem::AbreLista(int empresa, const std::string& categoria) {
  lista->Show();
  TUser u(lista);
  // The defaults, company 1 and category C, are taken as the state in which the list opens, so
  // nothing is clicked for them.
  if (categoria == "S") u.Click("rbSemContrato");
  if (empresa != 1)
    u.Do([&] {
      // Setting the key does not reload the list by itself; the search button does, and both run
      // as one user action.
      lista->DBLookupComboBox1->SetKeyValue(Variant(empresa));
      lista->B_Localiza->Click();
    });
  return u;
}

void DetalheOrdem::Altera(int idOrdem, const std::function<void(TUser&)>& script) {
  // A failed assertion leaves only this helper, so the calling test goes on without the window
  // having been opened.
  ASSERT_TRUE(lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(idOrdem))) << idOrdem;
  // The script is registered before the click because the click opens a modal window and returns
  // only after it has closed. That is also why scripts can capture the caller's locals by
  // reference.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", script);
  TUser(lista).Click("B_Altera");
}

std::vector<std::string> DetalheOrdem::Caixas() const {
  std::vector<std::string> out;
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Kind == "MessageDlg" || e.Kind.rfind("MessageBox", 0) == 0 || e.Kind == "ShowMessage")
      out.push_back(e.Kind + "|" + e.Title + "|" + e.Text);
  return out;
}

// Searches the whole transcript, so an error window from an earlier step counts until the
// transcript is cleared.
bool DetalheOrdem::ErroMostrado() const {
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Kind == "ShowModal" && e.Text.find("TF_Erro") != std::string::npos) return true;
  return false;
}
