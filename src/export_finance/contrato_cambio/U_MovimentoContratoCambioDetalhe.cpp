/*
 * Edits one movement that ties an amount of an exchange contract to an invoice and, on settlement,
 * holds a date, a rate and an outgoing invoice. The constructor builds the window from the
 * constant tables and binds it to the list window's data source, so the handlers read and write
 * the current row of that dataset through Campo. A lookup button stores the picked code and then
 * calls the exit handler that a typed code also goes through; that handler resolves the
 * description, and for contract and invoice it also reopens the balances and may propose a value.
 * FormShow decides from the list window's flags, the company's parameters and the settlement date
 * what may be edited. The list window must exist, with its flags already set, before this one is
 * shown.
 */
#include "export_finance/contrato_cambio/U_MovimentoContratoCambioDetalhe.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "export_finance/contrato_cambio/U_MovimentoContratoCambio.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_MovimentoContratoCambioDetalhe* F_MovimentoContratoCambioDetalhe = nullptr;

namespace {

using W = TF_MovimentoContratoCambioDetalhe;
using namespace leiaute;

// clang-format off
// The movement on the window, one line each (the contract, the invoice and the outgoing
// invoice with their lookups in kCampos).
const Controle<W> kControles[] = {
    {em<&W::Label1>, "Label1", "", "Código"},
    {em<&W::DBText1>, "DBText1", "", "", "ID_MOVIMENTO_CONTRATO_CAMBIO"},
    {em<&W::Label2>, "Label2", "", "Empresa"},
    {em<&W::DBText2>, "DBText2", ""},  // the company chosen in the list window
    {em<&W::lblSaldoVincular>, "lblSaldoVincular", "", "Saldo a Vincular"},
    {em<&W::edtSaldoVincular>, "edtSaldoVincular", "", "", "VALOR_SALDO_CONTRATO", "", kSoLeitura | kSemTab,
     "DS_Total"},
    {em<&W::lblSaldoFinanceiroInvoice>, "lblSaldoFinanceiroInvoice", "", "Saldo Financeiro Invoice"},
    {em<&W::edtSaldoFinanceiroInvoice>, "edtSaldoFinanceiroInvoice", "", "", "VALOR_SALDO_APLICACAO", "",
     kSoLeitura | kSemTab, "DS_Total"},
    {em<&W::Label5>, "Label5", "", "Data Vinculação"},
    {em<&W::cxDBDateEdit1>, "cxDBDateEdit1", "", "", "DATA_MOVIMENTO"},
    {em<&W::lblDataLiquidacao>, "lblDataLiquidacao", "", "Data Liquidação"},
    {em<&W::cxDBDateEdit2>, "cxDBDateEdit2", "", "", "DATA_LIQUIDACAO"},
    {em<&W::lblCotacao>, "lblCotacao", "", "Cotação"},
    {em<&W::edtCotacao>, "edtCotacao", "", "", "TAXA_CONVERSAO"},
    {em<&W::Label6>, "Label6", "", "Valor "},
    {em<&W::DBEdit3>, "DBEdit3", "", "", "VALOR"},
    {em<&W::DBCheckBox1>, "DBCheckBox1", "", "Adiantamento", "ADIANTAMENTO"},
    // the toolbar's own button
    {em<&W::B_DesfazLiquidacao>, "B_DesfazLiquidacao", "ToolBar1", "&Desfaz Liquidação", "",
     "Desfazer a Liquidação"},
};
// Each entry joins a code edit to its lookup button and to the text that shows the resolved
// description, such as ID_CONTRATO_CAMBIO with NUMERO_CONTRATO. The three handlers of an entry
// work as a chain: F3 clicks the button, the click stores the code, and the exit handler resolves
// it.
const CampoCodigo<W> kCampos[] = {
    {"DBText2", "", "Label3", "Contrato Cambio", em<&W::DBEdit1>, "DBEdit1", "ID_CONTRATO_CAMBIO",
     em<&W::SpeedButton1>, "SpeedButton1", {{"DBText3", "NUMERO_CONTRATO"}}, Saida<&W::DBEdit1Exit>,
     TeclaBaixa<&W::DBEdit1KeyDown>, Clique<&W::SpeedButton1Click>, em<&W::Label3>, em<&W::DBText3>},
    {"edtSaldoVincular", "", "Label4", "Invoice", em<&W::DBEdit2>, "DBEdit2", "ID_INVOICE",
     em<&W::SpeedButton2>, "SpeedButton2", {{"DBText4", "NUMERO_INVOICE"}}, Saida<&W::DBEdit2Exit>,
     TeclaBaixa<&W::DBEdit2KeyDown>, Clique<&W::SpeedButton2Click>, em<&W::Label4>, em<&W::DBText4>},
    {"cxDBDateEdit1", "", "lblNotaFiscal", "Nota Fiscal", em<&W::edtNotaFiscal>, "edtNotaFiscal",
     "NOTA_SAIDA", em<&W::btnNotaFiscal>, "btnNotaFiscal", {{"DBText5", "DESC_NOTA_SAIDA"}},
     Saida<&W::edtNotaFiscalExit>, TeclaBaixa<&W::edtNotaFiscalKeyDown>, Clique<&W::btnNotaFiscalClick>,
     em<&W::lblNotaFiscal>, em<&W::DBText5>},
};

// Q_Total, Q_Parametro and Q_Cotacao take their parameter values in BeforeOpen handlers, so a
// Close and an Open are enough to refresh them. Q_Invoice has no such handler; ResolveInvoice
// fills its parameter before opening it.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Invoice>, "Q_Invoice",
     "SELECT I.NUMERO_INVOICE\n"
     "  FROM KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA O\n"
     " WHERE I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA\n"
     "   AND I.ID_INVOICE = :ID_INVOICE"},
    // the balances of the package, one row
    {em<&W::Q_Total>, "Q_Total",
     "SELECT KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(\n"
     "         :ID_MOVIMENTO_CONTRATO_CAMBIO, :ID_INVOICE, :DATA_MOVIMENTO) VALOR_SALDO_FINANCEIRO,\n"
     "       KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(\n"
     "         :ID_MOVIMENTO_CONTRATO_CAMBIO, :ID_CONTRATO_CAMBIO) VALOR_SALDO_CONTRATO,\n"
     "       KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_APLICACAO(:ID_INVOICE) "
     "VALOR_SALDO_APLICACAO\n"
     "  FROM DUAL",
     "Data_Base", kDireta, em<&W::DS_Total>, "DS_Total"},
    {em<&W::Q_Parametro>, "Q_Parametro",
     "SELECt p.utiliza_integracao_dara,\n"
     "       P.DARA_PERMITE_EDITAR_CONTRATO\n"
     "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO P\n"
     " WHERE p.codigo_empresa = :codigo_empresa"},
    {em<&W::Q_Cotacao>, "Q_Cotacao",
     "SELECT KORVA_FIN.VALOR_INDICE(:INDICE, :DATA_LIQUIDACAO) VALOR FROM DUAL"},
};

// The BeforeOpen entries are what load the query parameters from the row; without its entry a
// query would open with unset or stale values.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"cxDBDateEdit1", Saida<&W::cxDBDateEdit1Exit>},
    {"cxDBDateEdit2", Entrada<&W::cxDBDateEdit2Enter>},
    {"cxDBDateEdit2", Saida<&W::cxDBDateEdit2Exit>},
    {"Q_Total", ao<&TDataSet::BeforeOpen, &W::Q_TotalBeforeOpen>},
    {"Q_Total", ao<&TDataSet::AfterOpen, &W::Q_TotalAfterOpen>},
    {"Q_Parametro", ao<&TDataSet::BeforeOpen, &W::Q_ParametroBeforeOpen>},
    {"Q_Cotacao", ao<&TDataSet::BeforeOpen, &W::Q_CotacaoBeforeOpen>},
    {"B_DesfazLiquidacao", Clique<&W::B_DesfazLiquidacaoClick>},
};
// clang-format on

TF_MovimentoContratoCambio* Lista() {
  // The handlers use this pointer without a null check, so the list window has to be alive
  // whenever they can run. Only the constructor copes with its absence, because it looks at its
  // owner instead.
  return F_MovimentoContratoCambio;
}

}  // namespace

TF_MovimentoContratoCambioDetalhe::TF_MovimentoContratoCambioDetalhe(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_MovimentoContratoCambioDetalhe");
  SetCaption("Detalhes Movimento de Contratos de Câmbio");
  // An owner of another type gives null here, and the window is then built without data sources.
  auto* lista = dynamic_cast<TF_MovimentoContratoCambio*>(AOwner);
  // The lines below dereference controls and queries listed in the tables, so they must stay after
  // this call.
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .campos = kCampos,
                        .eventos = kEventos,
                        .fonte = lista != nullptr ? lista->DS_MainTable : nullptr});
  // The company name comes from the list window's company query and not from the movement row, so
  // its source and field are set by hand instead of in kControles.
  DBText2->SetDataSource(lista != nullptr ? lista->DS_Empresa : nullptr);
  DBText2->DataField = "RAZAO_SOCIAL";
  // Keeps the time of day out of the dates these two edits store.
  for (TcxDBDateEdit* d : {cxDBDateEdit1, cxDBDateEdit2}) d->Properties.SaveTime = false;
  edtCotacao->Properties.DecimalPlaces = 4;
  edtCotacao->Properties.DisplayFormat = ",0.0000";
  // Parameter types are fixed up front because a new movement can bind null ids, and a null
  // carries no type of its own.
  Q_Invoice->ParamByName("ID_INVOICE")->SetDataType(ftFloat);
  for (const char* p : {"ID_MOVIMENTO_CONTRATO_CAMBIO", "ID_INVOICE", "ID_CONTRATO_CAMBIO"})
    Q_Total->ParamByName(p)->SetDataType(ftFloat);
  Q_Total->ParamByName("DATA_MOVIMENTO")->SetDataType(ftDateTime);
  Q_Parametro->ParamByName("codigo_empresa")->SetDataType(ftFloat);
  Q_Cotacao->ParamByName("INDICE")->SetDataType(ftFloat);
  Q_Cotacao->ParamByName("DATA_LIQUIDACAO")->SetDataType(ftDateTime);

  // One line each, from the top; the field swap of the invoice mode exchanges them.
  int topo = 40;
  // Rows start at 40 and are 26 apart: the company is at 66, the contract at 92 and the check box,
  // twelfth and last, at 326. Controls of one row share the same Top, so a row added here pushes
  // down those after it.
  for (const std::vector<TControl*>& linha :
       std::initializer_list<std::vector<TControl*>>{{Label1, DBText1},
                                                     {Label2, DBText2},
                                                     {Label3, DBEdit1, SpeedButton1, DBText3},
                                                     {lblSaldoVincular, edtSaldoVincular},
                                                     {Label4, DBEdit2, SpeedButton2, DBText4},
                                                     {lblSaldoFinanceiroInvoice, edtSaldoFinanceiroInvoice},
                                                     {Label5, cxDBDateEdit1},
                                                     {lblNotaFiscal, edtNotaFiscal, btnNotaFiscal, DBText5},
                                                     {lblDataLiquidacao, cxDBDateEdit2},
                                                     {lblCotacao, edtCotacao},
                                                     {Label6, DBEdit3},
                                                     {DBCheckBox1}}) {
    for (TControl* c : linha) c->Top = topo;
    topo += 26;
  }
  int ordem = 0;
  // Tab positions run from 0 to 7 in this order. The settlement date precedes the rate because
  // leaving the date fills the rate, which the user can then correct in the next field.
  for (TWinControl* c : std::initializer_list<TWinControl*>{DBEdit1, DBEdit2, cxDBDateEdit1, edtNotaFiscal,
                                                            cxDBDateEdit2, edtCotacao, DBEdit3, DBCheckBox1})
    c->SetTabOrder(ordem++);
  SetActiveControl(DBEdit1);
}

// Needs MainTable to be set; Novo, by contrast, answers false when it is not.
TField* TF_MovimentoContratoCambioDetalhe::Campo(const char* Nome) const {
  return MainTable->FieldByName(Nome);
}

// True only while the row is being inserted. Once posted, the same movement counts as an existing
// one even when it is put back into edit, so no value is proposed for it any more.
bool TF_MovimentoContratoCambioDetalhe::Novo() const {
  return MainTable != nullptr && MainTable->State() == dsInsert;
}

// ---- balances and the value proposal ---------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::AtualizaSaldos() {
  // Opening a query that is already open does nothing, so without the Close the parameters would
  // not be reloaded and the old balances would stay on screen.
  Q_Total->Close();
  Q_Total->Open();
}

void TF_MovimentoContratoCambioDetalhe::Q_TotalBeforeOpen(TDataSet*) {
  for (const char* p : {"ID_MOVIMENTO_CONTRATO_CAMBIO", "ID_INVOICE", "ID_CONTRATO_CAMBIO"})
    Q_Total->ParamByName(p)->SetValue(Campo(p)->Value());
  TField* data = Campo("DATA_MOVIMENTO");
  // A null date, or one not above zero, is replaced by the server's date and time, so the invoice
  // balance can be asked for before the user has entered a date.
  Q_Total->ParamByName("DATA_MOVIMENTO")
      ->SetAsDateTime(data->IsNull() || !(data->AsDateTime() > 0) ? DataHoraServidor() : data->AsDateTime());
}

void TF_MovimentoContratoCambioDetalhe::Q_TotalAfterOpen(TDataSet* DataSet) {
  // This changes only how the numbers are shown; PropoeValor reads the field values themselves.
  for (const char* c : {"VALOR_SALDO_FINANCEIRO", "VALOR_SALDO_CONTRATO"})
    DataSet->FieldByName(c)->SetDisplayFormat("##,###,##0.00");
}

// Suggests the largest amount both sides can take: with 1000 left on the invoice and 750 on the
// contract it proposes 750. Nothing is proposed when either balance is null, zero or negative, and
// an amount already entered is kept. Q_Total must be open with current balances, so callers run
// AtualizaSaldos first.
void TF_MovimentoContratoCambioDetalhe::PropoeValor() {
  if (!Novo()) return;
  if (!Campo("VALOR")->IsNull() && Campo("VALOR")->AsFloat() != 0) return;
  const double invoice = Q_Total->FieldByName("VALOR_SALDO_FINANCEIRO")->AsFloat();
  const double contrato = Q_Total->FieldByName("VALOR_SALDO_CONTRATO")->AsFloat();
  if (invoice > 0 && contrato > 0) Campo("VALOR")->SetAsFloat(std::min(invoice, contrato));
}

// ---- contract --------------------------------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::SpeedButton1Click(TObject*) {
  if (!SpeedButton1->Enabled()) return;
  FocaControle(DBEdit1);
  // The balance is computed in the inner select so that the outer WHERE can filter on it by name.
  // The filter uses the full balance while the column shows it truncated to two places, so a
  // contract with 0.005 left is listed as 0.00. Only contracts of the company chosen in the list
  // window are offered.
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7549*/ T.ID_CONTRATO_CAMBIO \"Código\", T.CONTRATO \"Contrato\",\n"
      "       TO_CHAR(TRUNC(T.SALDO,2),'FM9999999999999990.00') \"Saldo\"\n"
      "  FROM (SELECT C.ID_CONTRATO_CAMBIO,\n"
      "               DECODE(C.OPERACAO,'P', 'Pronto', 'C', 'ACC', 'E', 'ACE')  || ' - ' || "
      "C.NUMERO_CONTRATO "
      "CONTRATO,\n"
      "               KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(" +
          Inteiro(Campo("ID_MOVIMENTO_CONTRATO_CAMBIO")->Value()) +
          ", C.ID_CONTRATO_CAMBIO) SALDO\n"
          "          FROM KORVA_FIN.Contrato_Cambio C\n"
          "         WHERE C.CODIGO_EMPRESA = " +
          Inteiro(Lista()->DBLookupComboBox1->KeyValue()) +
          ") T\n"
          " WHERE T.SALDO > 0",
      1, 2, 3, pgWordSearch, "");
  // A null result means nothing was picked, and the row keeps its present contract.
  if (v.IsNull()) return;
  Campo("ID_CONTRATO_CAMBIO")->SetValue(v);
  // Storing the field from code does not fire the edit's exit event, so the handler is called
  // directly to resolve the picked contract.
  DBEdit1Exit(DBEdit1);
}

void TF_MovimentoContratoCambioDetalhe::DBEdit1KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && SpeedButton1->Enabled()) SpeedButton1->Click();
}

// Turns the contract code into its description, the currency sign in the value label and the index
// used for the settlement rate. An empty code skips the query but still refreshes the balances,
// while an unknown code clears the description and stops.
void TF_MovimentoContratoCambioDetalhe::DBEdit1Exit(TObject*) {
  if (!Campo("ID_CONTRATO_CAMBIO")->IsNull()) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    // The outer join keeps a contract whose currency has no row in INDICE. In that case the sign
    // is empty and the index reads as 0, but the contract is still found.
    q->SQL()->SetText(
        "SELECT DECODE(CC.OPERACAO,'P', 'Pronto', 'C', 'ACC', 'E', 'ACE')  || ' - ' || CC.NUMERO_CONTRATO "
        "NUMERO_CONTRATO,\n"
        "       I.CIFRA, I.CODIGO_INDICE\n"
        "  FROM KORVA_FIN.CONTRATO_CAMBIO CC, KORVA_FIN.INDICE I\n"
        " WHERE I.CODIGO_INDICE (+) = CC.MOEDA\n"
        "   AND (:QUALQUER_EMPRESA = 1 OR CC.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
        "   AND CC.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO");
    q->ParamByName("CODIGO_EMPRESA")->SetDataType(ftFloat);
    // The owner's contract may belong to another company, as the save check allows.
    q->ParamByName("QUALQUER_EMPRESA")->SetDataType(ftInteger);
    q->ParamByName("QUALQUER_EMPRESA")->SetAsInteger(Lista()->CadastroContrato() ? 1 : 0);
    q->ParamByName("CODIGO_EMPRESA")->SetValue(Lista()->DBLookupComboBox1->KeyValue());
    q->ParamByName("ID_CONTRATO_CAMBIO")->SetDataType(ftFloat);
    q->ParamByName("ID_CONTRATO_CAMBIO")->SetValue(Campo("ID_CONTRATO_CAMBIO")->Value());
    q->Open();
    if (q->IsEmpty()) {
      MessageDlg("Contrato Câmbio não localizado. Por favor verifique.", mtWarning, {mbOK}, 0);
      Campo("NUMERO_CONTRATO")->Clear();
      Label6->SetCaption("Valor ");
      // Abort raises a silent exception, so the balances and the value proposal below are skipped
      // and the calling handler ends too.
      Abort();
    }
    Campo("NUMERO_CONTRATO")->SetValue(q->FieldByName("NUMERO_CONTRATO")->Value());
    Label6->SetCaption("Valor " + q->FieldByName("CIFRA")->AsString());
    // Kept for Q_CotacaoBeforeOpen, which asks for the settlement rate under this index.
    codigo_indice = q->FieldByName("CODIGO_INDICE")->AsFloat();
  }
  AtualizaSaldos();
  PropoeValor();
}

// ---- invoice ---------------------------------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::SpeedButton2Click(TObject*) {
  // Opened from an invoice, the movement stays with that invoice.
  if (Lista()->CadastroInvoice || !SpeedButton2->Enabled()) return;
  FocaControle(DBEdit2);
  TField* data = Campo("DATA_MOVIMENTO");
  // The date goes into the search as dd/mm/yyyy text, so its time of day is lost; without a
  // movement date the server's day is used.
  const TDateTime dia = data->IsNull() ? DataHoraServidor() : data->AsDateTime();
  std::string operacao;
  // The operation is placed inside a quoted SQL literal, so each apostrophe is doubled: A'B
  // becomes A''B. Without this the literal would end at the apostrophe.
  for (char c : Lista()->OperacaoContrato) operacao += c == '\'' ? std::string("''") : std::string(1, c);
  // Invoices are offered only when their balance rounds to more than zero at two places: 0.004 is
  // left out, 0.005 counts as 0.01 and stays.
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7549*/ c.id_invoice \"Código\", c.Numero_Invoice \"Invoice\"\n"
      "  FROM KORVA_VEN.INVOICE c\n"
      " WHERE ROUND(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE(" +
          Inteiro(Campo("ID_MOVIMENTO_CONTRATO_CAMBIO")->Value()) + ", c.id_invoice, '" +
          FormatDateTime("dd/mm/yyyy", dia) + "', '" + operacao +
          "'), 2) > 0\n"
          " ORDER BY c.Numero_Invoice",
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  Campo("ID_INVOICE")->SetValue(v);
  DBEdit2Exit(DBEdit2);
}

void TF_MovimentoContratoCambioDetalhe::DBEdit2KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && SpeedButton2->Enabled()) SpeedButton2->Click();
}

// Shared by the edit's exit and by FormShow, which calls it for a new movement opened from an
// invoice, where the user never leaves the field. The balances are reopened before the proposal,
// since PropoeValor works on what Q_Total holds.
void TF_MovimentoContratoCambioDetalhe::ResolveInvoice() {
  Q_Invoice->Close();
  Q_Invoice->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  Q_Invoice->Open();
  // With no invoice id the stored number is left alone; an id that finds no row stores the null of
  // the empty result.
  if (!Campo("ID_INVOICE")->IsNull())
    Campo("NUMERO_INVOICE")->SetValue(Q_Invoice->FieldByName("NUMERO_INVOICE")->Value());
  AtualizaSaldos();
  PropoeValor();
}

void TF_MovimentoContratoCambioDetalhe::DBEdit2Exit(TObject*) {
  ResolveInvoice();
}

// ---- outgoing invoice ------------------------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::btnNotaFiscalClick(TObject*) {
  FocaControle(edtNotaFiscal);
  // AsFloat reads null as 0, so this one test turns away a missing invoice as well as a zero id.
  if (!(Campo("ID_INVOICE")->AsFloat() > 0)) {
    MessageDlg("Invoice Precisa ser Informada. Por favor verifique!", mtWarning, {mbOK}, 0);
    Campo("NOTA_SAIDA")->Clear();
    Campo("DESC_NOTA_SAIDA")->Clear();
    return;
  }
  // Outgoing invoices have no direct link to the export invoice here: the path runs from the
  // invoice to its containers, from these to their orders, and from the orders to the notes issued
  // for them.
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7549*/ NS.NOTA_SAIDA \"Número\", NS.SERIE \"Série\", NS.VALOR_TOTAL \"Valor Nota\",\n"
      "       C.VALOR_TAXA_CAMBIO \"Valor Taxa Cambio\"\n"
      "  FROM KORVA_MAT.NOTA_SAIDA NS, KORVA_VEN.PEDIDO P, KORVA_VEN.CONTAINER C, KORVA_VEN.INVOICE I\n"
      " WHERE I.ID_INVOICE = C.ID_INVOICE\n"
      "   AND P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
      "   AND C.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
      "   AND I.ID_INVOICE = " +
          Inteiro(Campo("ID_INVOICE")->Value()),
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  Campo("NOTA_SAIDA")->SetValue(v);
  edtNotaFiscalExit(edtNotaFiscal);
}

void TF_MovimentoContratoCambioDetalhe::edtNotaFiscalKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && btnNotaFiscal->Enabled()) btnNotaFiscal->Click();
}

// Accepts a number only if NotaSaidaDaInvoice finds it for the movement's invoice, whether it was
// typed or picked. On a missing invoice or an unknown number both the number and its description
// are cleared, so the two do not disagree.
void TF_MovimentoContratoCambioDetalhe::edtNotaFiscalExit(TObject*) {
  auto limpa = [this] {
    Campo("NOTA_SAIDA")->Clear();
    Campo("DESC_NOTA_SAIDA")->Clear();
  };
  // Emptying the number must also remove the description left from the previous one.
  if (Campo("NOTA_SAIDA")->IsNull()) {
    limpa();
    return;
  }
  if (Campo("ID_INVOICE")->IsNull()) {
    MessageDlg("Invoice Precisa ser Informada. Por favor verifique!", mtWarning, {mbOK}, 0);
    limpa();
    return;
  }
  auto q = NotaSaidaDaInvoice(Campo("ID_INVOICE")->Value(), Campo("NOTA_SAIDA")->Value());
  if (q->IsEmpty()) {
    MessageDlg("Nota Fiscal não localizada. Por favor verifique.", mtWarning, {mbOK}, 0);
    limpa();
    return;
  }
  Campo("NOTA_SAIDA")->SetValue(q->FieldByName("NOTA_SAIDA")->Value());
  Campo("DESC_NOTA_SAIDA")->SetValue(q->FieldByName("DESC_NOTA_SAIDA")->Value());
}

// ---- dates and rate --------------------------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::cxDBDateEdit1Exit(TObject*) {
  // The movement date is a parameter of the financial balance, so a changed date calls for new
  // figures. No value is proposed at this point.
  AtualizaSaldos();
}

void TF_MovimentoContratoCambioDetalhe::cxDBDateEdit2Enter(TObject*) {
  oldDataLiquidacao = cxDBDateEdit2->Date();
}

void TF_MovimentoContratoCambioDetalhe::cxDBDateEdit2Exit(TObject*) {
  // Must be set before Q_Cotacao is opened, because Q_CotacaoBeforeOpen takes the rate's date from
  // it.
  newDataLiquidacao = cxDBDateEdit2->Date();
  const std::string texto = Trim(cxDBDateEdit2->Text());
  // An empty edit and these two texts count as no date, and the rate already in the row is then
  // left unchanged.
  if (texto.empty() || texto == "00/00/0000" || texto == "31/12/2000") return;
  Q_Cotacao->Close();
  Q_Cotacao->Open();
  TField* valor = Q_Cotacao->FieldByName("VALOR");
  // Leaving the field with a date always overwrites the rate, even one typed by hand; when no rate
  // exists for that day it becomes 0.
  Campo("TAXA_CONVERSAO")->SetAsFloat(valor->IsNull() ? 0 : valor->AsFloat());
}

void TF_MovimentoContratoCambioDetalhe::Q_ParametroBeforeOpen(TDataSet*) {
  // The parameters are those of the movement's own company, not of the company selected in the
  // list window.
  Q_Parametro->ParamByName("codigo_empresa")->SetValue(Campo("CODIGO_EMPRESA")->Value());
}

void TF_MovimentoContratoCambioDetalhe::Q_CotacaoBeforeOpen(TDataSet*) {
  Q_Cotacao->ParamByName("INDICE")->SetAsFloat(codigo_indice);
  // The whole part of the date is the day and the fraction the time, so 45000.75 is sent as 45000
  // and the rate is looked up for the day alone.
  Q_Cotacao->ParamByName("DATA_LIQUIDACAO")->SetAsDateTime(std::trunc(newDataLiquidacao));
}

// ---- opening ---------------------------------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::Editavel(TControl* Controle, bool Habilitado, bool SomenteLeitura) {
  // Enabled and read-only are separate: a read-only edit can stay enabled, so it still takes the
  // focus, and is shown in the button colour. The two edit families keep their read-only flag and
  // colour in different places, hence the two casts; a control of another type gets only its
  // enabled state.
  Controle->SetEnabled(Habilitado);
  const TColor cor = SomenteLeitura ? clBtnFace : clWindow;
  if (auto* e = dynamic_cast<TDBEdit*>(Controle)) {
    e->SetReadOnly(SomenteLeitura);
    e->Color = cor;
  } else if (auto* c = dynamic_cast<TcxCustomEdit*>(Controle)) {
    c->BaseProperties().ReadOnly = SomenteLeitura;
    c->Style.Color = cor;
  }
}

void TF_MovimentoContratoCambioDetalhe::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  Q_Parametro->Close();
  // Reopened at each show, as the company of the current row may differ from the last time.
  Q_Parametro->Open();
  TField* liquidacao = Campo("DATA_LIQUIDACAO");
  // 0 stands for no settlement date in both members.
  oldDataLiquidacao = newDataLiquidacao = liquidacao->IsNull() ? 0 : liquidacao->AsDateTime();
  Label6->SetCaption("Valor " + Campo("CIFRA")->AsString());
  TF_MovimentoContratoCambio* lista = Lista();
  const bool invoice = lista->CadastroInvoice;
  const bool novo = Novo();
  const bool contrato = lista->CadastroContrato();
  // The contract is already in the new row and no exit event has fired for it, so it is resolved
  // here; the same goes for the invoice on the next line.
  if (novo && contrato) DBEdit1Exit(DBEdit1);
  if (novo && invoice) ResolveInvoice();

  // Editing is blocked only when the company has a parameter row, the integration is on and the
  // edit flag is not 1. Flags of 1 and 0 block it; 1 and 1, 0 and 0, or no row at all allow it. A
  // null flag reads as 0.
  const bool permite = Q_Parametro->IsEmpty() ||
                       Q_Parametro->FieldByName("utiliza_integracao_dara")->AsInteger() == 0 ||
                       Q_Parametro->FieldByName("DARA_PERMITE_EDITAR_CONTRATO")->AsInteger() == 1;
  const bool liquidado = !liquidacao->IsNull();
  const bool alterado = !novo;
  // Settlement is open to any movement not reached from an invoice; from an invoice it depends on
  // vPermitirLiquidar.
  const bool liquidar = !invoice || lista->vPermitirLiquidar;
  // The contract can be chosen only while the movement is new and did not come from a contract; on
  // an existing movement it is read-only.
  Editavel(DBEdit1, permite, alterado || (novo && contrato));
  // Opened from a contract, a new movement stays with that contract.
  SpeedButton1->SetEnabled(permite && !(novo && contrato));
  // Opened from an invoice the invoice is fixed: neither its lookup nor a typed one.
  SpeedButton2->SetEnabled(permite && !invoice);
  Editavel(DBEdit2, permite, alterado || invoice);
  Editavel(cxDBDateEdit1, permite && !liquidado, false);
  // A settled movement has both dates disabled until the settlement is undone. On an unsettled one
  // the settlement date is shown read-only if settling is not permitted.
  Editavel(cxDBDateEdit2, permite && !liquidado, !liquidar);
  // A new movement's amount is open to editing. An existing one is locked once settled, and also
  // when it was opened from an invoice without permission to settle; the same unsettled movement
  // opened from the list stays editable.
  Editavel(DBEdit3, permite, alterado && (liquidado || !liquidar));
  Editavel(edtCotacao, permite, alterado && liquidado);
  DBCheckBox1->SetEnabled(permite);
  for (TSpeedButton* b : {B_Novo, B_Grava}) b->SetEnabled(permite);
  for (TMenuItem* m : {Novo1, Grava1}) m->SetEnabled(permite);
  B_DesfazLiquidacao->SetEnabled(alterado && liquidado && liquidar);
  // An existing movement has gone through no exit handler at this point, so this is what first
  // loads its balances.
  AtualizaSaldos();
}

// ---- settlement undo -------------------------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::B_DesfazLiquidacaoClick(TObject*) {
  if (B_DesfazLiquidacao->Enabled()) DesfazLiquidacao();
}

// Takes effect in the database at once, without waiting for the save button. Any answer other than
// yes leaves the row as it was.
void TF_MovimentoContratoCambioDetalhe::DesfazLiquidacao() {
  if (MessageDlg("Deseja Desfazer a Liquidação do Movimento de Contrato de Câmbio?", mtConfirmation, mbYesNo,
                 0) != mrYes)
    return;
  try {
    // A row already in edit or insert is used as it stands, so other changes pending in it are
    // posted together with the cleared settlement.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
    Campo("DATA_LIQUIDACAO")->Clear();
    Campo("TAXA_CONVERSAO")->Clear();
    // The order matters: Post closes the row, ApplyUpdates sends the cached change to the
    // database, and CommitUpdates drops it from the cache only after the sending succeeded. The
    // Edit that follows puts the row back in edit so the user can go on working.
    MainTable->Post();
    MainTable->ApplyUpdates();
    MainTable->CommitUpdates();
    MainTable->Edit();
    newDataLiquidacao = oldDataLiquidacao = 0;
    // Brings the controls to the state of an unsettled movement without running FormShow again.
    // The dates had been disabled by the settlement and are enabled here, while the amount and the
    // rate keep their enabled state and only lose the read-only lock.
    for (TcxDBDateEdit* e : {cxDBDateEdit1, cxDBDateEdit2}) Editavel(e, true, false);
    Editavel(DBEdit3, DBEdit3->Enabled(), false);
    Editavel(edtCotacao, edtCotacao->Enabled(), false);
    B_DesfazLiquidacao->SetEnabled(false);
  } catch (const Exception& E) {
    // An error in the database calls arrives here before any control was changed, so the fields
    // keep the locks of a settled movement.
    MessageDlg("Falha ao Desfazer a Liquidação! \r\nErro: " + E.Message, mtError, {mbOK}, 0);
  }
}
