/*
 * Drives two editable grids of exchange-contract movements of one invoice, advances (ADIANTAMENTO
 * = 1) and applications (ADIANTAMENTO = 0), from tables that declare the queries, controls,
 * columns and events. Monta has to run first, since it fills the pointers the other methods use;
 * Abre then loads the rows for the window's current invoice. A row typed in a grid passes through
 * AfterInsert for its defaults, the column handlers for bank, contract and amount, BeforePost for
 * the contract's id, and AfterPost for the totals. The panel buttons take another path: they open
 * the movement window and reload the grid afterwards. Both paths share the invoice, order,
 * parameters and totals held by janela.
 */
#include "export_orders/invoice/InvoiceContratoCambio.h"

#include <cmath>
#include <memory>

#include "export_finance/contrato_cambio/U_MovimentoContratoCambio.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using P = InvoiceContratoCambio;
using namespace leiaute;
using PropsBotao = TcxButtonEditProperties;
using PropsEditor = TcxCustomEditProperties;
using VisaoGrade = TcxCustomGridTableView;

// The companies whose contracts an invoice of :EMPRESA may use: the company, its head
// offices and their branches.
const char* const kGrupoEmpresa =
    "SELECT E.CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :EMPRESA\n"
    " UNION SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA\n"
    " UNION SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F\n"
    "        WHERE F.CODIGO_EMPRESA IN (SELECT H.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL H\n"
    "                                    WHERE H.CODIGO_EMPRESA_FILIAL = :EMPRESA)";

// One contract of the company group of a company by bank and number; Null columns when none.
std::unique_ptr<TQuery> ContratoDoGrupo(const Variant& Empresa, const Variant& Banco, const Variant& Numero) {
  // The query has no owner, so the unique_ptr alone frees it; callers must read its fields while
  // they still hold it.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  // The outer join keeps a contract whose bank row is missing; NOME is then Null, but the contract
  // still counts as found.
  q->SQL()->SetText(std::string("SELECT /*PRG# 7309*/ C.ID_CONTRATO_CAMBIO, C.VALOR_CAMBIO, B.NOME\n"
                                "  FROM KORVA_FIN.CONTRATO_CAMBIO C, KORVA_FIN.BANCO B\n"
                                " WHERE B.CODIGO_BANCO (+) = C.CODIGO_BANCO\n"
                                "   AND C.CODIGO_BANCO = :CODIGO_BANCO\n"
                                "   AND C.NUMERO_CONTRATO = :NUMERO_CONTRATO\n"
                                "   AND C.CODIGO_EMPRESA IN (") +
                    kGrupoEmpresa + ")");
  q->ParamByName("CODIGO_BANCO")->SetDataType(ftFloat);
  q->ParamByName("CODIGO_BANCO")->SetValue(Banco);
  q->ParamByName("NUMERO_CONTRATO")->SetDataType(ftString);
  q->ParamByName("NUMERO_CONTRATO")->SetValue(Numero);
  q->ParamByName("EMPRESA")->SetDataType(ftFloat);
  q->ParamByName("EMPRESA")->SetValue(Empresa);
  q->Open();
  return q;
}

// Needs the dataset in insert or edit state and both source fields already up to date: an amount
// of 1,000.00 at a rate of 5.25 gives 5,250.00. It reads VALOR_TAXA, so it works for Q_Aplicacao
// but not for Q_Adiantamento, which does not select that column.
void Reais(TDataSet* ds) {
  ds->FieldByName("VALOR_REAIS")
      ->SetAsFloat(ds->FieldByName("VALOR")->AsFloat() * ds->FieldByName("VALOR_TAXA")->AsFloat());
}

// A grid's first footer; 0 when it cannot be read.
double RodapeDe(TcxGridDBTableView* v, TDataSet* ds) {
  // A closed or empty dataset answers 0 before the footer is touched.
  if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return 0.0;
  try {
    // Index 0 is the view's first footer sum. The applications grid sums both VALOR and
    // VALOR_REAIS, so the order of its summed columns matters here.
    const Variant soma = v->DataController().Summary.FooterSummaryValues(0);
    return soma.IsNullOrEmpty() ? 0.0 : soma.AsFloat();
  } catch (const Exception&) {
    // A footer that raises while being read counts as 0, so callers get a number and not an
    // exception.
    return 0.0;
  }
}

// The exchange-contract movements of the invoice, advances and applications.
const char* const kColunasMovimento =
    "SELECT /*PRG# 7309*/ M.ID_MOVIMENTO_CONTRATO_CAMBIO, M.ID_CONTRATO_CAMBIO, M.ID_INVOICE, "
    "M.CODIGO_EMPRESA,\n"
    "       M.DATA_CRIACAO, M.USUARIO_CRIACAO, M.VALOR, M.ADIANTAMENTO, M.OBSERVACAO, M.DATA_LIQUIDACAO,\n"
    "       NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO)) DATA_MOVIMENTO,\n"
    "       C.NUMERO_CONTRATO, B.CODIGO_BANCO, B.NOME NOME_BANCO,\n"
    "       MIN(NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO))) OVER () MENOR_DATA_MOVIMENTO,\n"
    "       MAX(NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO))) OVER () MAIOR_DATA_MOVIMENTO";
// Kept apart from the column list so that kSqlAplicacao can add its two extra columns between the
// two pieces. It ends in a complete condition, which lets each query append its own AND.
const char* const kOrigemMovimento =
    "\n  FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M,\n"
    "       KORVA_FIN.CONTRATO_CAMBIO C,\n"
    "       KORVA_FIN.BANCO B\n"
    " WHERE C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO\n"
    "   AND B.CODIGO_BANCO = C.CODIGO_BANCO\n"
    "   AND M.ID_INVOICE = :ID_INVOICE\n";
// ORDER BY 11 is the eleventh selected column, the DATA_MOVIMENTO that falls back to the creation
// day. Adding or removing a column before it in kColunasMovimento changes the sort without any
// error; the id settles ties within a day.
const std::string kSqlAdiantamento = std::string(kColunasMovimento) + kOrigemMovimento +
                                     "   AND M.ADIANTAMENTO = 1\n"
                                     " ORDER BY 11, M.ID_MOVIMENTO_CONTRATO_CAMBIO";
// VALOR_REAIS is computed by the database when the rows load; while a row is being edited, Reais
// repeats the same product in memory. The extra columns come last, so position 11 stays the
// movement date.
const std::string kSqlAplicacao =
    std::string(kColunasMovimento) +
    ",\n       C.VALOR_CAMBIO VALOR_TAXA, M.VALOR * C.VALOR_CAMBIO VALOR_REAIS" + kOrigemMovimento +
    "   AND M.ADIANTAMENTO = 0\n"
    " ORDER BY 11, M.ID_MOVIMENTO_CONTRATO_CAMBIO";

// The entries point into the two std::string constants above, which therefore have to be defined
// earlier in this file and must not change afterwards.
const Consulta<P> kConsultas[] = {
    {em<&P::Q_Adiantamento>, "Q_Adiantamento", kSqlAdiantamento.c_str(), "Data_Base", kCache,
     em<&P::DS_Adiantamento>, "DS_Adiantamento", "Upd_Adiantamento", em<&P::Upd_Adiantamento>},
    {em<&P::Q_Aplicacao>, "Q_Aplicacao", kSqlAplicacao.c_str(), "Data_Base", kCache, em<&P::DS_Aplicacao>,
     "DS_Aplicacao", "Upd_Aplicacao", em<&P::Upd_Aplicacao>},
};

// The names given here are the keys by which kVisoes and kEventos refer to the grids and buttons,
// so a rename has to be made in all the tables. The & in the titles marks the accelerator, Alt+D
// for the advances and Alt+A for the applications.
const Controle<P> kControles[] = {
    {.membro = em<&P::lbAdiantamentos>,
     .nome = "lbAdiantamentos",
     .pai = "TabSheet5",
     .titulo = "A&diantamentos Contrato Câmbio",
     .foco = "cxGridAdiantamento"},
    {em<&P::pnlAdiantamento>, "pnlAdiantamento", "TabSheet5"},
    {em<&P::btnIncluirAdiantamentoContrato>, "btnIncluirAdiantamentoContrato", "pnlAdiantamento", "", "",
     "Inclui Item"},
    {em<&P::btnExcluirAdiantamentoContrato>, "btnExcluirAdiantamentoContrato", "pnlAdiantamento", "", "",
     "Exclui Item"},
    {em<&P::btnAlteraAdiantamentoContrato>, "btnAlteraAdiantamentoContrato", "pnlAdiantamento", "", "",
     "Altera Item"},
    {.membro = em<&P::cxGridAdiantamento>,
     .nome = "cxGridAdiantamento",
     .pai = "TabSheet5",
     .menu = "PopupMenuAdiantamento"},
    {.membro = em<&P::lbAplicacoes>,
     .nome = "lbAplicacoes",
     .pai = "TabSheet5",
     .titulo = "&Aplicações Contrato Câmbio",
     .foco = "cxGridAplicacao"},
    {em<&P::pnlAplicacao>, "pnlAplicacao", "TabSheet5"},
    {em<&P::btnIncluirAplicacoesContrato>, "btnIncluirAplicacoesContrato", "pnlAplicacao", "", "",
     "Inclui Item"},
    {em<&P::btnExcluirAplicacoesContrato>, "btnExcluirAplicacoesContrato", "pnlAplicacao", "", "",
     "Exclui Item"},
    {em<&P::btnAlterarAplicacoesContrato>, "btnAlterarAplicacoesContrato", "pnlAplicacao", "", "",
     "Altera Item"},
    {.membro = em<&P::cxGridAplicacao>,
     .nome = "cxGridAplicacao",
     .pai = "TabSheet5",
     .menu = "PopupMenuAplicacao"},
};

// Adiantado and Aplicado read the footers of these views, so both need kRodape and a summed
// column.
const Visao<P> kVisoes[] = {
    {em<&P::DTVAdiantamento>, "DTVAdiantamento", "cxGridAdiantamento", "DS_Adiantamento",
     kRodape | kExcluiSemConfirmar | kEnterProximaCelula, "ID_MOVIMENTO_CONTRATO_CAMBIO",
     "Clique aqui para incluir um novo Registro"},
    {em<&P::DTVAplicacao>, "DTVAplicacao", "cxGridAplicacao", "DS_Aplicacao",
     kRodape | kExcluiSemConfirmar | kEnterProximaCelula, "ID_MOVIMENTO_CONTRATO_CAMBIO",
     "Clique aqui para incluir um novo Registro"},
};

// Shown, never typed: the editor stays read-only also when the edit permission opens the columns.
constexpr unsigned kSomenteExibe = kSemEdicao | kEditorSoLeitura;

// Bank name, rate and the amount in reais are display-only because the handlers derive them from
// the bank, contract and amount. The kBotao columns are those with a button handler in kEventos,
// which F3 also reaches.
const Coluna<P> kColunas[] = {
    {em<&P::DTVAdiantamentoDATA_MOVIMENTO>, "DTVAdiantamento", "DATA_MOVIMENTO", "Data", 0, kColunaNormal,
     kDataCx},
    {em<&P::DTVAdiantamentoCODIGO_BANCO>, "DTVAdiantamento", "CODIGO_BANCO", "Banco", 0, kColunaNormal,
     kBotao},
    {em<&P::DTVAdiantamentoNOME_BANCO>, "DTVAdiantamento", "NOME_BANCO", "Nome", 0, kSomenteExibe},
    {em<&P::DTVAdiantamentoNUMERO_CONTRATO>, "DTVAdiantamento", "NUMERO_CONTRATO", "Contrato Câmbio", 0,
     kColunaNormal, kBotao},
    {.membro = em<&P::DTVAdiantamentoVALOR>,
     .visao = "DTVAdiantamento",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSomaVisao,
     .editor = kMoeda,
     .formato = ",0.00;(,0.00)",
     .rodape = ",0.00"},
    {em<&P::DTVAdiantamentoOBSERVACAO>, "DTVAdiantamento", "OBSERVACAO", "Observação", 0, kColunaNormal,
     kMemoPopup},
    {em<&P::DTVAplicacaoDATA_MOVIMENTO>, "DTVAplicacao", "DATA_MOVIMENTO", "Data", 0, kColunaNormal, kDataCx},
    {em<&P::DTVAplicacaoCODIGO_BANCO>, "DTVAplicacao", "CODIGO_BANCO", "Banco", 0, kColunaNormal, kBotao},
    {em<&P::DTVAplicacaoNOME_BANCO>, "DTVAplicacao", "NOME_BANCO", "Nome", 0, kSomenteExibe},
    {em<&P::DTVAplicacaoNUMERO_CONTRATO>, "DTVAplicacao", "NUMERO_CONTRATO", "Contrato Câmbio", 0,
     kColunaNormal, kBotao},
    {em<&P::DTVAplicacaoVALOR_TAXA>, "DTVAplicacao", "VALOR_TAXA", "Taxa", 0, kSomenteExibe},
    {.membro = em<&P::DTVAplicacaoVALOR>,
     .visao = "DTVAplicacao",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSomaVisao,
     .editor = kMoeda,
     .formato = ",0.00;(,0.00)",
     .rodape = ",0.00"},
    {.membro = em<&P::DTVAplicacaoVALOR_REAIS>,
     .visao = "DTVAplicacao",
     .campo = "VALOR_REAIS",
     .titulo = "Valor (R$)",
     .marcas = kSomenteExibe | kSomaVisao,
     .rodape = ",0.00"},
    {em<&P::DTVAplicacaoOBSERVACAO>, "DTVAplicacao", "OBSERVACAO", "Observação", 0, kColunaNormal, kMemoCx},
};

// The two grids are not wired alike. Only the applications validate the contract number and the
// amount while typing, since only they show a rate and a value in reais; an advance's contract
// number is first checked in BeforePost.
const Evento<P> kEventos[] = {
    {"Q_Adiantamento", ao<&TDataSet::AfterOpen, &P::Q_AdiantamentoAfterOpen>},
    {"Q_Adiantamento", ao<&TDataSet::AfterInsert, &P::Q_AdiantamentoAfterInsert>},
    {"Q_Adiantamento", ao<&TDataSet::BeforePost, &P::Q_AdiantamentoBeforePost>},
    {"Q_Adiantamento", ao<&TDataSet::AfterPost, &P::Q_AdiantamentoAfterPost>},
    {"Q_Adiantamento", ao<&TDataSet::AfterDelete, &P::Q_AdiantamentoAfterDelete>},
    {"Q_Aplicacao", ao<&TDataSet::AfterOpen, &P::Q_AplicacaoAfterOpen>},
    {"Q_Aplicacao", ao<&TDataSet::AfterInsert, &P::Q_AplicacaoAfterInsert>},
    {"Q_Aplicacao", ao<&TDataSet::BeforePost, &P::Q_AplicacaoBeforePost>},
    {"Q_Aplicacao", ao<&TDataSet::AfterPost, &P::Q_AplicacaoAfterPost>},
    {"Q_Aplicacao", ao<&TDataSet::AfterDelete, &P::Q_AplicacaoAfterDelete>},
    {"btnIncluirAdiantamentoContrato", Clique<&P::btnIncluirAdiantamentoContratoClick>},
    {"btnExcluirAdiantamentoContrato", Clique<&P::btnExcluirAdiantamentoContratoClick>},
    {"btnAlteraAdiantamentoContrato", Clique<&P::btnAlteraAdiantamentoContratoClick>},
    {"btnIncluirAplicacoesContrato", Clique<&P::btnIncluirAplicacoesContratoClick>},
    {"btnExcluirAplicacoesContrato", Clique<&P::btnExcluirAplicacoesContratoClick>},
    {"btnAlterarAplicacoesContrato", Clique<&P::btnAlterarAplicacoesContratoClick>},
    {"DTVAdiantamentoCODIGO_BANCO",
     ao<&PropsBotao::OnButtonClick, &P::DTVAdiantamentoCODIGO_BANCOPropertiesButtonClick>},
    {"DTVAdiantamentoCODIGO_BANCO",
     ao<&PropsEditor::OnValidate, &P::DTVAdiantamentoCODIGO_BANCOPropertiesValidate>},
    {"DTVAdiantamentoNUMERO_CONTRATO",
     ao<&PropsBotao::OnButtonClick, &P::DTVAdiantamentoNUMERO_CONTRATOPropertiesButtonClick>},
    {"DTVAplicacaoCODIGO_BANCO",
     ao<&PropsBotao::OnButtonClick, &P::DTVAplicacaoCODIGO_BANCOPropertiesButtonClick>},
    {"DTVAplicacaoCODIGO_BANCO",
     ao<&PropsEditor::OnValidate, &P::DTVAplicacaoCODIGO_BANCOPropertiesValidate>},
    {"DTVAplicacaoNUMERO_CONTRATO",
     ao<&PropsBotao::OnButtonClick, &P::DTVAplicacaoNUMERO_CONTRATOPropertiesButtonClick>},
    {"DTVAplicacaoNUMERO_CONTRATO",
     ao<&PropsEditor::OnValidate, &P::DTVAplicacaoNUMERO_CONTRATOPropertiesValidate>},
    {"DTVAplicacaoVALOR", ao<&PropsEditor::OnValidate, &P::DTVAplicacaoVALORPropertiesValidate>},
    {"DTVAdiantamento", ao<&VisaoGrade::OnKeyDown, &P::DTVAdiantamentoKeyDown>},
    {"DTVAplicacao", ao<&VisaoGrade::OnKeyDown, &P::DTVAplicacaoKeyDown>},
};

}  // namespace

// The calls after leiaute::Monta dereference the members it fills through the tables, so they
// cannot move above it.
void InvoiceContratoCambio::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos});
  // The parameter's type is fixed once here; Abre and the reload after the movement window set
  // only its value.
  for (TQuery* q : {Q_Adiantamento, Q_Aplicacao}) q->ParamByName("ID_INVOICE")->SetDataType(ftFloat);
  // Gives names such as cxGridAdiantamentoLevel1, derived from the grid so that the two levels
  // differ.
  for (TcxGrid* g : {cxGridAdiantamento, cxGridAplicacao}) g->Levels(0)->SetName(g->Name() + "Level1");
  // The movements' dates without time, their notes of at most 1000 characters.
  for (TcxGridDBColumn* c : {DTVAdiantamentoDATA_MOVIMENTO, DTVAplicacaoDATA_MOVIMENTO})
    c->PropertiesOf<TcxDateEditProperties>().SaveTime = false;
  for (TcxGridDBColumn* c : {DTVAdiantamentoOBSERVACAO, DTVAplicacaoOBSERVACAO})
    c->PropertiesOf<TcxMemoProperties>().MaxLength = 1000;
}

// Null when the window has no order list. A contract lookup bound to a Null company matches no
// row, because an SQL comparison with NULL is not true.
Variant InvoiceContratoCambio::EmpresaDaOrdem() const {
  TDataSet* o = janela.OrdemDaLista();
  return o != nullptr ? o->FieldByName("CODIGO_EMPRESA")->Value() : Variant::Null();
}

// Takes the sum from the grid's footer without another query, so it reflects the rows loaded in
// the grid.
double InvoiceContratoCambio::Adiantado() const {
  return RodapeDe(DTVAdiantamento, Q_Adiantamento);
}

double InvoiceContratoCambio::Aplicado() const {
  return RodapeDe(DTVAplicacao, Q_Aplicacao);
}

// ---- opening and enabling ---------------------------------------------------------------------

void InvoiceContratoCambio::Abre() {
  // A new parameter value has no effect on rows already fetched, so each query is closed, bound
  // and opened again. Call this whenever the window moves to another invoice.
  for (TQuery* q : {Q_Adiantamento, Q_Aplicacao}) {
    q->Close();
    q->ParamByName("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
    // Opening fires the AfterOpen handlers, which set the display formats and the contract mask.
    q->Open();
  }
}

void InvoiceContratoCambio::Habilita() {
  // Only the value 1 allows linking contracts; with any other value the tab remains as a read-only
  // list.
  const bool vincula = janela.ValorParametro("PERMITE_VINC_CONTRATO_INVOICE").AsInteger() == 1;
  for (TPanel* p : {pnlAdiantamento, pnlAplicacao}) {
    p->SetEnabled(vincula);
    p->SetVisible(vincula);
  }
  for (TcxGridDBTableView* v : {DTVAdiantamento, DTVAplicacao}) {
    // The new-item row, inserting and editing are switched together, so the grid never offers an
    // entry row that it would refuse.
    v->OptionsView.NewItemRow = vincula;
    v->OptionsData.Inserting = vincula;
    v->OptionsData.Editing = vincula;
  }
}

void InvoiceContratoCambio::Q_AdiantamentoAfterOpen(TDataSet* DataSet) {
  // Set on every opening, so the formats hold again after each reload of the query.
  DataSet->FieldByName("VALOR")->SetDisplayFormat(",0.00");
  DataSet->FieldByName("NUMERO_CONTRATO")
      ->SetEditMask(Trim(janela.ValorParametro("MASCARA_CONTRATO_CAMBIO").AsString()));
}

void InvoiceContratoCambio::Q_AplicacaoAfterOpen(TDataSet* DataSet) {
  // The shared columns get the same formats as in the advances; the two lines below concern fields
  // that only Q_Aplicacao has.
  Q_AdiantamentoAfterOpen(DataSet);
  DataSet->FieldByName("VALOR_REAIS")->SetDisplayFormat(",0.00");
  DataSet->FieldByName("VALOR_TAXA")->SetDisplayFormat(",0.0000");
}

// ---- rows -----------------------------------------------------------------------------------

void InvoiceContratoCambio::NovoMovimento(TDataSet* DataSet, bool Adiantamento) {
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  // The key is drawn when the row is inserted, not when it is posted, so a cancelled row leaves a
  // gap in the numbering.
  campo("ID_MOVIMENTO_CONTRATO_CAMBIO")
      ->SetAsFloat(ProximoSequencial("korva_fin.sq_movimento_contrato_cambio"));
  campo("CODIGO_EMPRESA")->SetValue(EmpresaDaOrdem());
  campo("ADIANTAMENTO")->SetAsInteger(Adiantamento ? 1 : 0);
  campo("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
  // Starts at 0 and not Null, so the product in Reais and the footer sum have a number to work
  // with.
  campo("VALOR")->SetAsFloat(0);
  TDataSet* ordem = janela.OrdemDaLista();
  // Only an advance is prefilled, and only when there is an order to take the preferred contract
  // from.
  if (!Adiantamento || ordem == nullptr) return;
  // Without a preferred contract number the bank is not proposed either, and the user fills in
  // both.
  if (Trim(ordem->FieldByName("NUMERO_CONTRATO_PREFERENCIA")->AsString()).empty()) return;
  // Only bank, bank name and number are proposed; ID_CONTRATO_CAMBIO stays unset until
  // AntesDeGravarMovimento finds the contract.
  campo("CODIGO_BANCO")->SetValue(ordem->FieldByName("CODIGO_BANCO_PREFERENCIA")->Value());
  campo("NOME_BANCO")->SetValue(ordem->FieldByName("NOME_BANCO_PREFERENCIA")->Value());
  campo("NUMERO_CONTRATO")->SetValue(ordem->FieldByName("NUMERO_CONTRATO_PREFERENCIA")->Value());
}

void InvoiceContratoCambio::Q_AdiantamentoAfterInsert(TDataSet* DataSet) {
  NovoMovimento(DataSet, true);
}

void InvoiceContratoCambio::Q_AplicacaoAfterInsert(TDataSet* DataSet) {
  NovoMovimento(DataSet, false);
}

// Common to both BeforePost handlers: stores a new invoice first, then turns the bank and number
// shown in the row into the contract's id. An application also gets its rate and value in reais
// again, whatever the column handlers had left there.
void InvoiceContratoCambio::AntesDeGravarMovimento(TQuery* Query, bool Aplicacao) {
  // The movement refers to a stored invoice.
  if (janela.Invoice()->State() == dsInsert) janela.GravaEContinua();
  // An advance is checked against the company stored in its own row, an application against the
  // company of the current order. For a newly inserted row they start out equal, as NovoMovimento
  // copies the order's company.
  const Variant empresa = Aplicacao ? EmpresaDaOrdem() : Query->FieldByName("CODIGO_EMPRESA")->Value();
  auto contrato = ContratoDoGrupo(empresa, Query->FieldByName("CODIGO_BANCO")->Value(),
                                  Query->FieldByName("NUMERO_CONTRATO")->Value());
  // An edited row may still hold the id of its former contract, so the id is cleared before the
  // post is stopped. Abort raises a silent exception: the row is not written and the user sees
  // only this message.
  if (contrato->IsEmpty()) {
    Query->FieldByName("ID_CONTRATO_CAMBIO")->Clear();
    MessageDlg("Contrato Câmbio inexistente !", mtError, {mbOK}, 0);
    Abort();
  }
  Query->FieldByName("ID_CONTRATO_CAMBIO")->SetValue(contrato->FieldByName("ID_CONTRATO_CAMBIO")->Value());
  // An advance ends here: its query has no VALOR_TAXA or VALOR_REAIS, and FieldByName raises for a
  // missing field.
  if (!Aplicacao) return;
  Query->FieldByName("VALOR_TAXA")->SetValue(contrato->FieldByName("VALOR_CAMBIO")->Value());
  Reais(Query);
}

void InvoiceContratoCambio::Q_AdiantamentoBeforePost(TDataSet*) {
  AntesDeGravarMovimento(Q_Adiantamento, false);
}

void InvoiceContratoCambio::Q_AplicacaoBeforePost(TDataSet*) {
  AntesDeGravarMovimento(Q_Aplicacao, true);
}

// Every post and delete in either grid ends here. The cached updates are committed before the
// window refreshes its totals.
void InvoiceContratoCambio::MovimentoGravado(TQuery* Query) {
  Query->CommitUpdates();
  janela.AtualizaTotais();
}

void InvoiceContratoCambio::Q_AdiantamentoAfterPost(TDataSet*) {
  MovimentoGravado(Q_Adiantamento);
}

void InvoiceContratoCambio::Q_AdiantamentoAfterDelete(TDataSet*) {
  MovimentoGravado(Q_Adiantamento);
}

void InvoiceContratoCambio::Q_AplicacaoAfterPost(TDataSet*) {
  MovimentoGravado(Q_Aplicacao);
}

void InvoiceContratoCambio::Q_AplicacaoAfterDelete(TDataSet*) {
  MovimentoGravado(Q_Aplicacao);
}

// ---- bank and contract columns ----------------------------------------------------------------

void InvoiceContratoCambio::BancoEscolhido(TQuery* Query, const Variant& Codigo) {
  // A button or F3 can be used on a row that is only being browsed, and assigning a field outside
  // edit or insert state raises an exception.
  if (!EmEdicao(Query)) Query->Edit();
  Query->FieldByName("CODIGO_BANCO")->SetValue(Codigo);
  // The name is looked up with the value read back from the field, that is, after the typed text
  // has been converted to the field's type.
  Query->FieldByName("NOME_BANCO")
      ->SetValue(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "",
                            Query->FieldByName("CODIGO_BANCO")->Value()));
}

void InvoiceContratoCambio::DTVAdiantamentoCODIGO_BANCOPropertiesButtonClick(TObject*, int) {
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7309*/ codigo_banco \"Código\", nome \"Nome\" FROM korva_fin.banco ", 1, 1, 3,
      pgWordSearch, "");
  // A Null result means nothing was chosen; the row is then left alone and does not enter edit
  // state.
  if (!v.IsNull()) BancoEscolhido(Q_Adiantamento, v);
}

void InvoiceContratoCambio::DTVAplicacaoCODIGO_BANCOPropertiesButtonClick(TObject*, int) {
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7309*/ codigo_banco \"Código\", nome \"Nome\" FROM korva_fin.banco ", 1, 1, 3,
      pgWordSearch, "");
  if (!v.IsNull()) BancoEscolhido(Q_Aplicacao, v);
}

void InvoiceContratoCambio::DTVAdiantamentoCODIGO_BANCOPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                          std::string&, bool&) {
  // Without this test, leaving the cell of a browsed row would put it in edit state, because
  // BancoEscolhido calls Edit itself.
  if (EmEdicao(Q_Adiantamento)) BancoEscolhido(Q_Adiantamento, DisplayValue);
}

void InvoiceContratoCambio::DTVAplicacaoCODIGO_BANCOPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                       std::string&, bool&) {
  if (EmEdicao(Q_Aplicacao)) BancoEscolhido(Q_Aplicacao, DisplayValue);
}

void InvoiceContratoCambio::ContratoClick(TQuery* Query, bool Aplicacao) {
  TField* banco = Query->FieldByName("CODIGO_BANCO");
  // The list below is restricted to one bank, so the bank has to be known before the search opens.
  if (banco->IsNull()) {
    Application->MessageBox("Informe o Banco do Contrato de Câmbio!", "Atenção", MB_OK | MB_ICONWARNING);
    Abort();
  }
  // The search takes plain SQL text, so bank and company are written into it as integers instead
  // of being bound. kGrupoEmpresa names :EMPRESA three times, hence rfReplaceAll; one left over
  // would be an unbound variable in the statement.
  const Variant v = F_PesquisaGlobal5->Open(
      std::string("SELECT /*PRG# 7309*/ C.NUMERO_CONTRATO \"Número\",\n"
                  "       DECODE(C.OPERACAO, 'P', 'Pronto', 'C', 'ACC', 'E', 'ACE') \"Operação\"\n"
                  "  FROM KORVA_FIN.CONTRATO_CAMBIO C\n"
                  " WHERE C.CODIGO_BANCO = " +
                  Inteiro(banco->Value()) + "\n   AND C.CODIGO_EMPRESA IN (" +
                  StringReplace(kGrupoEmpresa, ":EMPRESA", Inteiro(EmpresaDaOrdem()), rfReplaceAll) + ")"),
      1, 1, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  // Edit state starts only after a contract was picked, so a cancelled search leaves no pending
  // change.
  if (!EmEdicao(Query)) Query->Edit();
  Query->FieldByName("NUMERO_CONTRATO")->SetValue(v);
  if (!Aplicacao) return;
  // The search returns just the number, so the contract is read again for its rate and bank name.
  // Advances have returned by now, as they have no rate columns.
  auto contrato = ContratoDoGrupo(EmpresaDaOrdem(), banco->Value(), v);
  Query->FieldByName("VALOR_TAXA")->SetValue(contrato->FieldByName("VALOR_CAMBIO")->Value());
  // Has to follow the assignment of VALOR_TAXA, or the product would use the previous contract's
  // rate.
  Reais(Query);
  Query->FieldByName("NOME_BANCO")->SetValue(contrato->FieldByName("NOME")->Value());
}

void InvoiceContratoCambio::DTVAdiantamentoNUMERO_CONTRATOPropertiesButtonClick(TObject*, int) {
  ContratoClick(Q_Adiantamento, false);
}

void InvoiceContratoCambio::DTVAplicacaoNUMERO_CONTRATOPropertiesButtonClick(TObject*, int) {
  ContratoClick(Q_Aplicacao, true);
}

void InvoiceContratoCambio::DTVAplicacaoNUMERO_CONTRATOPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                          std::string&, bool&) {
  if (!EmEdicao(Q_Aplicacao)) return;
  // The company's contracts and those of its head office's branches, whatever the bank.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  // The bank takes no part in this lookup, so several contracts may share the number; the first
  // row returned supplies rate and bank name. This is a preview while typing: BeforePost searches
  // again by bank and number and sets the final rate.
  q->SQL()->SetText(
      "SELECT /*PRG# 7309*/ C.VALOR_CAMBIO, B.NOME\n"
      "  FROM KORVA_FIN.CONTRATO_CAMBIO C, KORVA_FIN.BANCO B\n"
      " WHERE B.CODIGO_BANCO (+) = C.CODIGO_BANCO\n"
      "   AND C.NUMERO_CONTRATO = :NUMERO_CONTRATO\n"
      "   AND (C.CODIGO_EMPRESA = :EMPRESA\n"
      "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F\n"
      "                                 WHERE F.CODIGO_EMPRESA IN (SELECT H.CODIGO_EMPRESA FROM "
      "KORVA_FIS.FILIAL H\n"
      "                                                             WHERE H.CODIGO_EMPRESA_FILIAL = "
      ":EMPRESA)))");
  q->ParamByName("NUMERO_CONTRATO")->SetDataType(ftString);
  q->ParamByName("NUMERO_CONTRATO")->SetValue(DisplayValue);
  q->ParamByName("EMPRESA")->SetDataType(ftFloat);
  q->ParamByName("EMPRESA")->SetValue(EmpresaDaOrdem());
  q->Open();
  Q_Aplicacao->FieldByName("NUMERO_CONTRATO")->SetValue(DisplayValue);
  // An unknown number gives rate 0 and therefore 0.00 reais, with the bank name emptied. No error
  // is raised here; whether the contract exists is decided in BeforePost.
  Q_Aplicacao->FieldByName("VALOR_TAXA")
      ->SetAsFloat(q->IsEmpty() ? 0 : q->FieldByName("VALOR_CAMBIO")->AsFloat());
  Reais(Q_Aplicacao);
  Q_Aplicacao->FieldByName("NOME_BANCO")
      ->SetValue(q->IsEmpty() ? Variant::Null() : q->FieldByName("NOME")->Value());
}

void InvoiceContratoCambio::DTVAplicacaoVALORPropertiesValidate(TObject*, Variant& DisplayValue, std::string&,
                                                                bool&) {
  if (!EmEdicao(Q_Aplicacao)) return;
  // The typed amount must reach the field before Reais reads it. Changing 100 to 200 at a rate of
  // 5.10 gives 1,020.00; without this line the result would still be 510.00.
  Q_Aplicacao->FieldByName("VALOR")->SetValue(DisplayValue);
  Reais(Q_Aplicacao);
}

void InvoiceContratoCambio::DTVAdiantamentoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3 does the same as the button of the focused column; in a column without a button it does
  // nothing, and other keys are left to the grid.
  if (Key != VK_F3) return;
  TcxCustomGridColumn* coluna = DTVAdiantamento->Controller().FocusedColumn();
  if (coluna == DTVAdiantamentoNUMERO_CONTRATO)
    DTVAdiantamentoNUMERO_CONTRATOPropertiesButtonClick(coluna, 0);
  if (coluna == DTVAdiantamentoCODIGO_BANCO) DTVAdiantamentoCODIGO_BANCOPropertiesButtonClick(coluna, 0);
}

void InvoiceContratoCambio::DTVAplicacaoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // The same F3 shortcut as in the advances grid, acting on the applications' columns.
  if (Key != VK_F3) return;
  TcxCustomGridColumn* coluna = DTVAplicacao->Controller().FocusedColumn();
  if (coluna == DTVAplicacaoNUMERO_CONTRATO) DTVAplicacaoNUMERO_CONTRATOPropertiesButtonClick(coluna, 0);
  if (coluna == DTVAplicacaoCODIGO_BANCO) DTVAplicacaoCODIGO_BANCOPropertiesButtonClick(coluna, 0);
}

// ---- panel buttons and the movement window ----------------------------------------------------

void InvoiceContratoCambio::IncluiMovimento(bool Adiantamento, TQuery* Query) {
  // Written as a negated comparison, so zero and negative balances are both refused: 0.00 stops
  // here, 0.01 goes on.
  if (!(janela.Totais()->FieldByName("VALOR_SALDO")->AsFloat() > 0)) {
    MessageDlg("Operação não permitida! A Invoice não possui Saldo.", mtError, {mbOK}, 0);
    return;
  }
  AbreMovimentoContratoCambio(0, Adiantamento, Query);
}

void InvoiceContratoCambio::AlteraMovimento(bool Adiantamento, TQuery* Query) {
  // Changing needs a current row, so a closed or empty query makes the button do nothing.
  if (Query->Active() && !Query->IsEmpty()) AbreMovimentoContratoCambio(1, Adiantamento, Query);
}

void InvoiceContratoCambio::ExcluiMovimento(bool Adiantamento, TQuery* Query) {
  if (!Query->Active() || Query->IsEmpty()) return;
  // A movement with a settlement date cannot be deleted. Abort, unlike the plain return above,
  // also stops whatever code called this handler.
  if (!Query->FieldByName("DATA_LIQUIDACAO")->IsNull()) {
    MessageDlg("Operação não permitida! O Movimento de Contratos de Câmbio já foi liquidado.", mtError,
               {mbOK}, 0);
    Abort();
  }
  AbreMovimentoContratoCambio(2, Adiantamento, Query);
}

// In these six handlers the flag and the query have to match: the flag tells the movement window
// which kind it handles, and the query supplies the current row and is reloaded afterwards.
void InvoiceContratoCambio::btnIncluirAdiantamentoContratoClick(TObject*) {
  IncluiMovimento(true, Q_Adiantamento);
}
void InvoiceContratoCambio::btnAlteraAdiantamentoContratoClick(TObject*) {
  AlteraMovimento(true, Q_Adiantamento);
}
void InvoiceContratoCambio::btnExcluirAdiantamentoContratoClick(TObject*) {
  ExcluiMovimento(true, Q_Adiantamento);
}
void InvoiceContratoCambio::btnIncluirAplicacoesContratoClick(TObject*) {
  IncluiMovimento(false, Q_Aplicacao);
}
void InvoiceContratoCambio::btnAlterarAplicacoesContratoClick(TObject*) {
  AlteraMovimento(false, Q_Aplicacao);
}
void InvoiceContratoCambio::btnExcluirAplicacoesContratoClick(TObject*) {
  ExcluiMovimento(false, Q_Aplicacao);
}

void InvoiceContratoCambio::AbreMovimentoContratoCambio(int Acao, bool Adiantamento, TQuery* Query) {
  // Pending changes of the invoice are saved first, because the movement window works from the
  // stored ID_INVOICE.
  if (EmEdicao(janela.Invoice())) janela.GravaEContinua();
  TComponent* dono = janela.Dono();
  // Reloads the grid's query after the window has changed rows behind its back. The invoice id is
  // read again at that moment, not captured beforehand.
  auto reabre = [this, Query] {
    Query->Close();
    Query->ParamByName("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
    Query->Open();
  };
  F_MovimentoContratoCambio = CreateForm<TF_MovimentoContratoCambio>(janela.Dono());
  // The local pointer makes sure that the form freed below is the one created here, even if the
  // global is reassigned meanwhile.
  TF_MovimentoContratoCambio* movimento = F_MovimentoContratoCambio;
  try {
    movimento->CadastroInvoice = true;
    movimento->vId_Invoice = janela.Campo("ID_INVOICE")->AsFloat();
    movimento->vAdiantamentoInvoice = Adiantamento ? 1 : 0;
    movimento->vPermitirLiquidar = janela.ValorParametro("PERMITE_LIQ_CONTRATO_INVOICE").AsInteger() == 1;
    TQuery* lista = movimento->MainTable;
    // The list is closed before its SQL text changes. This line opens the WHERE clause, so the AND
    // added further down depends on it coming first.
    lista->Close();
    lista->SQL()->Add("WHERE ID_INVOICE = " + Inteiro(janela.Campo("ID_INVOICE")->Value()));
    movimento->Q_Empresa->Close();
    movimento->Q_Empresa->Open();
    movimento->DBLookupComboBox1->SetKeyValue(EmpresaDaOrdem());
    // With no movements there is no date range to take over, so the last 30 days by the server's
    // clock are used: on 31 March the range starts on 1 March.
    if (Query->IsEmpty()) {
      const TDateTime agora = DataHoraServidor();
      movimento->cxDateEdit1->SetDate(agora - 30);
      movimento->cxDateEdit2->SetDate(agora);
      lista->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaDaOrdem());
    } else {
      // The analytic MIN and MAX give every row the range of the whole result, so the current row
      // is enough to read it. TDateTime counts days, with the time as the fraction, so trunc turns
      // 45000.75 into 45000.
      movimento->cxDateEdit1->SetDate(std::trunc(Query->FieldByName("MENOR_DATA_MOVIMENTO")->AsDateTime()));
      movimento->cxDateEdit2->SetDate(std::trunc(Query->FieldByName("MAIOR_DATA_MOVIMENTO")->AsDateTime()));
      // Narrows the window's list to the row currently focused in the grid, which is the one to
      // change or delete.
      lista->SQL()->Add("AND ID_MOVIMENTO_CONTRATO_CAMBIO = " +
                        Inteiro(Query->FieldByName("ID_MOVIMENTO_CONTRATO_CAMBIO")->Value()));
      lista->ParamByName("CODIGO_EMPRESA")->SetAsFloat(0);
    }
    // The dates are taken from the window's own edits, so the list is filtered by the same range
    // the user sees there.
    lista->ParamByName("DATA_INICIAL")->SetAsDateTime(movimento->cxDateEdit1->Date());
    lista->ParamByName("DATA_FINAL")->SetAsDateTime(movimento->cxDateEdit2->Date());
    lista->Open();
    movimento->InverterCamposInvoiceContratoCambio();
    // Each call must finish its work before it returns, since the form is freed right afterwards.
    // Any action other than 0 or 1 falls into default and deletes, so a new action code needs its
    // own case.
    switch (Acao) {
      case 0:
        movimento->B_NovoClick(dono);
        break;
      case 1:
        movimento->B_AlteraClick(dono);
        break;
      default:
        movimento->B_ExcluiClick(dono);
        break;
    }
  } catch (...) {
    // Also reached by the silent exception of an Abort inside the window. The form is freed and
    // the grid reloaded exactly as on success, then the exception goes on to the caller.
    movimento->Free();
    reabre();
    throw;
  }
  movimento->Free();
  reabre();
}
