/*
 * Edits one movement that ties an exchange contract to an invoice, on the current row of the list
 * window's table. Leaving the contract or invoice field looks up its description, reopens the
 * balance query and, on a new row, proposes a value from the balances. Leaving the settlement date
 * fetches the rate for the index that the contract lookup stored. The queries take their
 * parameters in BeforeOpen handlers, so closing and opening one is enough to refresh it from the
 * row. FormShow decides which controls can be edited, from the company's parameters, the row's
 * state and the window the list was opened from.
 */
#include "export_finance/U_MovimentoContratoCambioDetalhe.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "export_finance/U_MovimentoContratoCambio.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_MovimentoContratoCambioDetalhe* F_MovimentoContratoCambioDetalhe = nullptr;

namespace {

// Reads the global at each call, so the handlers need the list window to exist. The constructor
// uses its owner instead and copes with an owner of another kind.
TF_MovimentoContratoCambio* Lista() {
  return F_MovimentoContratoCambio;
}

// Numbers of the row written into a lookup statement: whole numbers as plain digits.
std::string Inteiro(const Variant& v) {
  // Null or empty becomes 0, so the statement built around the number stays valid SQL. The "0"
  // format writes no thousands or decimal separators: 1234 gives 1234.
  if (v.IsNullOrEmpty()) return "0";
  return FormatFloat("0", std::trunc(v.AsFloat()));
}

// The owner frees the query along with the form, so callers keep only a plain pointer.
TQuery* NovaConsulta(TComponent* owner, const char* nome, const std::string& texto) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

}  // namespace

// Creates the controls in code, one row at a time. DS_Total and the queries come first because the
// balance fields further down are tied to DS_Total while they are being built.
TF_MovimentoContratoCambioDetalhe::TF_MovimentoContratoCambioDetalhe(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_MovimentoContratoCambioDetalhe");
  SetCaption("Detalhes Movimento de Contratos de Câmbio");
  auto* lista = dynamic_cast<TF_MovimentoContratoCambio*>(AOwner);
  // Without a list window as owner the data source is null and the fields are created unbound.
  TDataSource* ds = lista != nullptr ? lista->DS_MainTable : nullptr;

  B_DesfazLiquidacao = NewControl<TSpeedButton>(this, ToolBar1, "B_DesfazLiquidacao");
  B_DesfazLiquidacao->SetCaption("&Desfaz Liquidação");
  B_DesfazLiquidacao->Hint = "Desfazer a Liquidação";
  B_DesfazLiquidacao->OnClick = [this](TObject* s) { B_DesfazLiquidacaoClick(s); };

  Q_Invoice = NovaConsulta(this, "Q_Invoice",
                           "SELECT I.NUMERO_INVOICE\n"
                           "  FROM KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA O\n"
                           " WHERE I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA\n"
                           "   AND I.ID_INVOICE = :ID_INVOICE");
  // The type is declared here because the value set later can be null, as on a new movement, and a
  // null carries no type.
  Q_Invoice->ParamByName("ID_INVOICE")->SetDataType(ftFloat);
  // Reads the three balances in one trip to the server. ID_INVOICE and
  // ID_MOVIMENTO_CONTRATO_CAMBIO occur more than once in the text but are set once each, by name.
  Q_Total = NovaConsulta(
      this, "Q_Total",
      "SELECT KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(\n"
      "         :ID_MOVIMENTO_CONTRATO_CAMBIO, :ID_INVOICE, :DATA_MOVIMENTO) VALOR_SALDO_FINANCEIRO,\n"
      "       KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(\n"
      "         :ID_MOVIMENTO_CONTRATO_CAMBIO, :ID_CONTRATO_CAMBIO) VALOR_SALDO_CONTRATO,\n"
      "       KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_APLICACAO(:ID_INVOICE) "
      "VALOR_SALDO_APLICACAO\n"
      "  FROM DUAL");
  for (const char* p : {"ID_MOVIMENTO_CONTRATO_CAMBIO", "ID_INVOICE", "ID_CONTRATO_CAMBIO"})
    Q_Total->ParamByName(p)->SetDataType(ftFloat);
  Q_Total->ParamByName("DATA_MOVIMENTO")->SetDataType(ftDateTime);
  // The parameters are filled here on each opening, so AtualizaSaldos only has to close and open.
  Q_Total->BeforeOpen = [this](TDataSet* d) { Q_TotalBeforeOpen(d); };
  Q_Total->AfterOpen = [this](TDataSet* d) { Q_TotalAfterOpen(d); };
  DS_Total = new TDataSource(this);
  DS_Total->SetName("DS_Total");
  DS_Total->SetDataSet(Q_Total);
  Q_Parametro = NovaConsulta(this, "Q_Parametro",
                             "SELECt p.utiliza_integracao_dara,\n"
                             "       P.DARA_PERMITE_EDITAR_CONTRATO\n"
                             "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO P\n"
                             " WHERE p.codigo_empresa = :codigo_empresa");
  Q_Parametro->ParamByName("codigo_empresa")->SetDataType(ftFloat);
  Q_Parametro->BeforeOpen = [this](TDataSet* d) { Q_ParametroBeforeOpen(d); };
  Q_Cotacao = NovaConsulta(this, "Q_Cotacao",
                           "SELECT KORVA_FIN.VALOR_INDICE(:INDICE, :DATA_LIQUIDACAO) VALOR FROM DUAL");
  Q_Cotacao->ParamByName("INDICE")->SetDataType(ftFloat);
  Q_Cotacao->ParamByName("DATA_LIQUIDACAO")->SetDataType(ftDateTime);
  Q_Cotacao->BeforeOpen = [this](TDataSet* d) { Q_CotacaoBeforeOpen(d); };

  int topo = 40;
  // Puts the given controls on one line and moves down 26 for the next: the first row is at 40,
  // the second at 66, the third at 92. The order of the calls is the order on screen.
  auto linha = [&topo](std::initializer_list<TControl*> controles) {
    for (TControl* c : controles) c->Top = topo;
    topo += 26;
  };
  auto rotulo = [this](const char* nome, const char* titulo) {
    auto* l = NewControl<TLabel>(this, this, nome);
    l->SetCaption(titulo);
    return l;
  };
  auto edit = [this, ds](const char* nome, const char* campo) {
    auto* e = NewControl<TDBEdit>(this, this, nome);
    e->SetDataSource(ds);
    e->SetDataField(campo);
    e->TabStop = true;
    e->Color = clWindow;
    return e;
  };
  auto texto = [this](const char* nome, const char* campo, TDataSource* fonte) {
    auto* t = NewControl<TDBText>(this, this, nome);
    t->SetDataSource(fonte);
    t->DataField = campo;
    return t;
  };
  // A balance is only shown: it reads DS_Total instead of the edited row, refuses typing and is
  // skipped by the Tab key.
  auto saldo = [this](const char* nome, const char* campo) {
    auto* e = NewControl<TDBEdit>(this, this, nome);
    e->SetDataSource(DS_Total);
    e->SetDataField(campo);
    e->SetReadOnly(true);
    e->TabStop = false;
    return e;
  };
  auto data = [this, ds](const char* nome, const char* campo) {
    auto* e = NewControl<TcxDBDateEdit>(this, this, nome);
    e->DataBinding.SetDataSource(ds);
    e->DataBinding.SetDataField(campo);
    // Only the day is stored, without a time of day.
    e->Properties.SaveTime = false;
    e->TabStop = true;
    return e;
  };
  Label1 = rotulo("Label1", "Código");
  DBText1 = texto("DBText1", "ID_MOVIMENTO_CONTRATO_CAMBIO", ds);
  linha({Label1, DBText1});
  Label2 = rotulo("Label2", "Empresa");
  DBText2 = texto("DBText2", "RAZAO_SOCIAL", lista != nullptr ? lista->DS_Empresa : nullptr);
  linha({Label2, DBText2});
  Label3 = rotulo("Label3", "Contrato Cambio");
  DBEdit1 = edit("DBEdit1", "ID_CONTRATO_CAMBIO");
  SpeedButton1 = NewControl<TSpeedButton>(this, this, "SpeedButton1");
  DBText3 = texto("DBText3", "NUMERO_CONTRATO", ds);
  linha({Label3, DBEdit1, SpeedButton1, DBText3});
  lblSaldoVincular = rotulo("lblSaldoVincular", "Saldo a Vincular");
  edtSaldoVincular = saldo("edtSaldoVincular", "VALOR_SALDO_CONTRATO");
  linha({lblSaldoVincular, edtSaldoVincular});
  Label4 = rotulo("Label4", "Invoice");
  DBEdit2 = edit("DBEdit2", "ID_INVOICE");
  SpeedButton2 = NewControl<TSpeedButton>(this, this, "SpeedButton2");
  DBText4 = texto("DBText4", "NUMERO_INVOICE", ds);
  linha({Label4, DBEdit2, SpeedButton2, DBText4});
  lblSaldoFinanceiroInvoice = rotulo("lblSaldoFinanceiroInvoice", "Saldo Financeiro Invoice");
  edtSaldoFinanceiroInvoice = saldo("edtSaldoFinanceiroInvoice", "VALOR_SALDO_APLICACAO");
  linha({lblSaldoFinanceiroInvoice, edtSaldoFinanceiroInvoice});
  Label5 = rotulo("Label5", "Data Vinculação");
  cxDBDateEdit1 = data("cxDBDateEdit1", "DATA_MOVIMENTO");
  linha({Label5, cxDBDateEdit1});
  lblNotaFiscal = rotulo("lblNotaFiscal", "Nota Fiscal");
  edtNotaFiscal = edit("edtNotaFiscal", "NOTA_SAIDA");
  btnNotaFiscal = NewControl<TSpeedButton>(this, this, "btnNotaFiscal");
  DBText5 = texto("DBText5", "DESC_NOTA_SAIDA", ds);
  linha({lblNotaFiscal, edtNotaFiscal, btnNotaFiscal, DBText5});
  lblDataLiquidacao = rotulo("lblDataLiquidacao", "Data Liquidação");
  cxDBDateEdit2 = data("cxDBDateEdit2", "DATA_LIQUIDACAO");
  linha({lblDataLiquidacao, cxDBDateEdit2});
  lblCotacao = rotulo("lblCotacao", "Cotação");
  edtCotacao = NewControl<TcxDBCurrencyEdit>(this, this, "edtCotacao");
  edtCotacao->DataBinding.SetDataSource(ds);
  edtCotacao->DataBinding.SetDataField("TAXA_CONVERSAO");
  edtCotacao->Properties.DecimalPlaces = 4;
  // Shows four decimals even when they are zero: a rate of 5.1 appears as 5.1000, with the
  // system's separators.
  edtCotacao->Properties.DisplayFormat = ",0.0000";
  edtCotacao->TabStop = true;
  linha({lblCotacao, edtCotacao});
  Label6 = rotulo("Label6", "Valor ");
  DBEdit3 = edit("DBEdit3", "VALOR");
  linha({Label6, DBEdit3});
  DBCheckBox1 = NewControl<TDBCheckBox>(this, this, "DBCheckBox1");
  DBCheckBox1->SetCaption("Adiantamento");
  DBCheckBox1->SetDataSource(ds);
  DBCheckBox1->SetDataField("ADIANTAMENTO");
  DBCheckBox1->ValueChecked = "1";
  DBCheckBox1->ValueUnchecked = "0";
  DBCheckBox1->TabStop = true;
  linha({DBCheckBox1});
  // Tab follows the rows from top to bottom: DBEdit1 gets 0 and DBCheckBox1 gets 7. A new input
  // field has to be added to this list at its place.
  int ordem = 0;
  for (TWinControl* c : std::initializer_list<TWinControl*>{DBEdit1, DBEdit2, cxDBDateEdit1, edtNotaFiscal,
                                                            cxDBDateEdit2, edtCotacao, DBEdit3, DBCheckBox1})
    c->SetTabOrder(ordem++);

  // The lookups hang on OnExit, so a typed code is resolved when the field is left. The search
  // buttons call the same exit handlers after writing a picked code.
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  btnNotaFiscal->OnClick = [this](TObject* s) { btnNotaFiscalClick(s); };
  DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
  DBEdit2->OnExit = [this](TObject* s) { DBEdit2Exit(s); };
  edtNotaFiscal->OnExit = [this](TObject* s) { edtNotaFiscalExit(s); };
  cxDBDateEdit1->OnExit = [this](TObject* s) { cxDBDateEdit1Exit(s); };
  cxDBDateEdit2->OnEnter = [this](TObject* s) { cxDBDateEdit2Enter(s); };
  cxDBDateEdit2->OnExit = [this](TObject* s) { cxDBDateEdit2Exit(s); };
  DBEdit1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
  DBEdit2->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit2KeyDown(s, k, sh); };
  edtNotaFiscal->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    edtNotaFiscalKeyDown(s, k, sh);
  };
  OnShow = [this](TObject* s) { FormShow(s); };
  SetActiveControl(DBEdit1);
}

TField* TF_MovimentoContratoCambioDetalhe::Campo(const char* Nome) const {
  return MainTable->FieldByName(Nome);
}

// True only while the row is being inserted. A missing table counts as not new.
bool TF_MovimentoContratoCambioDetalhe::Novo() const {
  return MainTable != nullptr && MainTable->State() == dsInsert;
}

// ---- balances and the value proposal ---------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::AtualizaSaldos() {
  // Closing first makes Open run the query again, with the parameters Q_TotalBeforeOpen takes from
  // the row as it stands now.
  Q_Total->Close();
  Q_Total->Open();
}

void TF_MovimentoContratoCambioDetalhe::Q_TotalBeforeOpen(TDataSet*) {
  // The parameters have the same names as the row's fields, so one string serves for both.
  for (const char* p : {"ID_MOVIMENTO_CONTRATO_CAMBIO", "ID_INVOICE", "ID_CONTRATO_CAMBIO"})
    Q_Total->ParamByName(p)->SetValue(Campo(p)->Value());
  TField* data = Campo("DATA_MOVIMENTO");
  // A movement date that is null or not above zero is replaced by the server's date and time, so
  // the balance is always asked for as of some day.
  Q_Total->ParamByName("DATA_MOVIMENTO")
      ->SetAsDateTime(data->IsNull() || !(data->AsDateTime() > 0) ? DataHoraServidor() : data->AsDateTime());
}

// Changes only what is displayed: 1234.5 shows as 1,234.50 with English separators, while
// PropoeValor still reads the unrounded number.
void TF_MovimentoContratoCambioDetalhe::Q_TotalAfterOpen(TDataSet* DataSet) {
  for (const char* c : {"VALOR_SALDO_FINANCEIRO", "VALOR_SALDO_CONTRATO"})
    DataSet->FieldByName(c)->SetDisplayFormat("##,###,##0.00");
}

// Proposes the smaller of the two balances: 1000 on the invoice and 750 on the contract give 750.
// If either is zero or less, nothing is proposed. A value already there is kept, even an earlier
// proposal, so choosing another contract afterwards does not change it. It reads Q_Total, so
// AtualizaSaldos has to run first.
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
  // Lists the contracts of the company chosen in the list window that still have a balance. The
  // balance is computed in the inner select so that the outer WHERE can test it by name. The test
  // uses the full number and the column a truncated one: a balance of 0.004 is listed and shows
  // 0.00.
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
  // Null means nothing was picked, and the row stays as it was.
  if (v.IsNull()) return;
  Campo("ID_CONTRATO_CAMBIO")->SetValue(v);
  // Setting the field in code does not fire its exit event, so the lookup is run by hand.
  DBEdit1Exit(DBEdit1);
}

void TF_MovimentoContratoCambioDetalhe::DBEdit1KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && SpeedButton1->Enabled()) SpeedButton1->Click();
}

// Resolves the contract into its description, currency symbol and index, then refreshes the
// balances and the proposal. With no contract the lookup is skipped, but the balances are still
// read again.
void TF_MovimentoContratoCambioDetalhe::DBEdit1Exit(TObject*) {
  if (!Campo("ID_CONTRATO_CAMBIO")->IsNull()) {
    // The query has no owner; the smart pointer frees it on each way out, including the exception
    // that Abort raises.
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    // The outer join keeps a contract whose currency has no row in INDICE; its symbol and index
    // are then null. With QUALQUER_EMPRESA at 1 the company test is true for each contract, at 0
    // only the chosen company's contracts are found.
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
      // Abort raises an exception that shows no message, so the index, the balances and the
      // proposal below keep their earlier state.
      Abort();
    }
    Campo("NUMERO_CONTRATO")->SetValue(q->FieldByName("NUMERO_CONTRATO")->Value());
    Label6->SetCaption("Valor " + q->FieldByName("CIFRA")->AsString());
    // Kept in the form for Q_CotacaoBeforeOpen, which asks for the rate of this index.
    codigo_indice = q->FieldByName("CODIGO_INDICE")->AsFloat();
  }
  // The order matters: PropoeValor reads the balances that this call loads.
  AtualizaSaldos();
  PropoeValor();
}

// ---- invoice ---------------------------------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::SpeedButton2Click(TObject*) {
  // Opened from an invoice, the movement stays with that invoice.
  if (Lista()->CadastroInvoice || !SpeedButton2->Enabled()) return;
  FocaControle(DBEdit2);
  TField* data = Campo("DATA_MOVIMENTO");
  // Without a movement date the balance is asked for as of the server's current day.
  const TDateTime dia = data->IsNull() ? DataHoraServidor() : data->AsDateTime();
  std::string operacao;
  // Quotes are doubled because the text goes inside a quoted SQL literal, where a single one would
  // end it: P'C becomes P''C.
  for (char c : Lista()->OperacaoContrato) operacao += c == '\'' ? std::string("''") : std::string(1, c);
  // Offers the invoices whose balance is above zero once rounded to cents: 0.004 rounds to 0.00
  // and is left out, 0.005 rounds to 0.01 and is listed.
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
  // Runs the same lookup as leaving the field by hand.
  DBEdit2Exit(DBEdit2);
}

void TF_MovimentoContratoCambioDetalhe::DBEdit2KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && SpeedButton2->Enabled()) SpeedButton2->Click();
}

// Shared by DBEdit2Exit and by FormShow for a movement opened from an invoice.
void TF_MovimentoContratoCambioDetalhe::ResolveInvoice() {
  Q_Invoice->Close();
  Q_Invoice->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  Q_Invoice->Open();
  // With no invoice the number on the row is left alone; the balances are refreshed either way.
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
  // Written as "not above zero" so that a negative id is turned away along with zero.
  if (!(Campo("ID_INVOICE")->AsFloat() > 0)) {
    MessageDlg("Invoice Precisa ser Informada. Por favor verifique!", mtWarning, {mbOK}, 0);
    // The note and its description are cleared together, so no note stays on the row without an
    // invoice.
    Campo("NOTA_SAIDA")->Clear();
    Campo("DESC_NOTA_SAIDA")->Clear();
    return;
  }
  // The notes are reached through the invoice's containers: each container leads to its order, and
  // the order to its outgoing notes. The number picked is then checked again by edtNotaFiscalExit.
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

// Checks the note against the invoice. Each failure clears both the number and the description, so
// a description never outlives its note.
void TF_MovimentoContratoCambioDetalhe::edtNotaFiscalExit(TObject*) {
  auto limpa = [this] {
    Campo("NOTA_SAIDA")->Clear();
    Campo("DESC_NOTA_SAIDA")->Clear();
  };
  // The user emptied the number: the description goes too, without a message.
  if (Campo("NOTA_SAIDA")->IsNull()) {
    limpa();
    return;
  }
  if (Campo("ID_INVOICE")->IsNull()) {
    MessageDlg("Invoice Precisa ser Informada. Por favor verifique!", mtWarning, {mbOK}, 0);
    limpa();
    return;
  }
  // The note is looked up together with the invoice, so the test below turns down a number not
  // found for that invoice.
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
  // The balance query takes the movement date as a parameter, so a new date needs a new reading.
  // The value is not proposed again here.
  AtualizaSaldos();
}

void TF_MovimentoContratoCambioDetalhe::cxDBDateEdit2Enter(TObject*) {
  oldDataLiquidacao = cxDBDateEdit2->Date();
}

void TF_MovimentoContratoCambioDetalhe::cxDBDateEdit2Exit(TObject*) {
  // Stored before the query is opened, because Q_CotacaoBeforeOpen takes the date from this member
  // and not from the row.
  newDataLiquidacao = cxDBDateEdit2->Date();
  const std::string texto = Trim(cxDBDateEdit2->Text());
  // With one of these texts in the field no rate is fetched, and the one on the row stays.
  if (texto.empty() || texto == "00/00/0000" || texto == "31/12/2000") return;
  Q_Cotacao->Close();
  Q_Cotacao->Open();
  TField* valor = Q_Cotacao->FieldByName("VALOR");
  // When the function returns no rate, 0 is written over the earlier one.
  Campo("TAXA_CONVERSAO")->SetAsFloat(valor->IsNull() ? 0 : valor->AsFloat());
}

void TF_MovimentoContratoCambioDetalhe::Q_ParametroBeforeOpen(TDataSet*) {
  Q_Parametro->ParamByName("codigo_empresa")->SetValue(Campo("CODIGO_EMPRESA")->Value());
}

void TF_MovimentoContratoCambioDetalhe::Q_CotacaoBeforeOpen(TDataSet*) {
  Q_Cotacao->ParamByName("INDICE")->SetAsFloat(codigo_indice);
  // Only the day is sent: 46013.75 becomes 46013.
  Q_Cotacao->ParamByName("DATA_LIQUIDACAO")->SetAsDateTime(std::trunc(newDataLiquidacao));
}

// ---- opening ---------------------------------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::Editavel(TControl* Controle, bool Habilitado, bool SomenteLeitura) {
  // Enabled and read-only are set separately: a read-only field still takes the focus and can be
  // copied from, a disabled one cannot. The two control families keep read-only and colour in
  // different places, hence the two branches; another kind of control is only enabled or disabled.
  // The grey background follows read-only alone.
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
  // The base form's own preparation runs before the fields and buttons are adjusted here.
  TF_DetailGrid5::FormShow(Sender);
  Q_Parametro->Close();
  Q_Parametro->Open();
  TField* liquidacao = Campo("DATA_LIQUIDACAO");
  // An unsettled movement is held as 0 in both members.
  oldDataLiquidacao = newDataLiquidacao = liquidacao->IsNull() ? 0 : liquidacao->AsDateTime();
  Label6->SetCaption("Valor " + Campo("CIFRA")->AsString());
  TF_MovimentoContratoCambio* lista = Lista();
  const bool invoice = lista->CadastroInvoice;
  const bool novo = Novo();
  const bool contrato = lista->CadastroContrato();
  // A new movement opened from a contract or an invoice already carries that code, and the user
  // may never leave its field, so the lookup is run here.
  if (novo && contrato) DBEdit1Exit(DBEdit1);
  if (novo && invoice) ResolveInvoice();

  // Editing is open when the company has no parameter row, when the integration is off, or when
  // the integration is on and contract editing is allowed. Integration 1 with permission 0 locks
  // the form.
  const bool permite = Q_Parametro->IsEmpty() ||
                       Q_Parametro->FieldByName("utiliza_integracao_dara")->AsInteger() == 0 ||
                       Q_Parametro->FieldByName("DARA_PERMITE_EDITAR_CONTRATO")->AsInteger() == 1;
  const bool liquidado = !liquidacao->IsNull();
  const bool alterado = !novo;
  // Opened from an invoice, settling needs the list's permission; opened in another way it does
  // not.
  const bool liquidar = !invoice || lista->vPermitirLiquidar;
  Editavel(DBEdit1, permite, alterado || (novo && contrato));
  // Opened from a contract, a new movement stays with that contract.
  SpeedButton1->SetEnabled(permite && !(novo && contrato));
  // Opened from an invoice the invoice is fixed: neither its lookup nor a typed one.
  SpeedButton2->SetEnabled(permite && !invoice);
  Editavel(DBEdit2, permite, alterado || invoice);
  // Once settled, both dates are disabled; undoing the settlement is what opens them again.
  Editavel(cxDBDateEdit1, permite && !liquidado, false);
  Editavel(cxDBDateEdit2, permite && !liquidado, !liquidar);
  // A new movement can always have its value typed when editing is allowed. An existing one is
  // read-only once it is settled or when settling is not permitted.
  Editavel(DBEdit3, permite, alterado && (liquidado || !liquidar));
  Editavel(edtCotacao, permite, alterado && liquidado);
  DBCheckBox1->SetEnabled(permite);
  for (TSpeedButton* b : {B_Novo, B_Grava}) b->SetEnabled(permite);
  for (TMenuItem* m : {Novo1, Grava1}) m->SetEnabled(permite);
  // This does not depend on permite: the undo stays available on a settled movement even when the
  // integration locks the fields.
  B_DesfazLiquidacao->SetEnabled(alterado && liquidado && liquidar);
  // A row that took neither lookup path above gets its balances only from this call.
  AtualizaSaldos();
}

// ---- settlement undo -------------------------------------------------------------------------

void TF_MovimentoContratoCambioDetalhe::B_DesfazLiquidacaoClick(TObject*) {
  if (B_DesfazLiquidacao->Enabled()) DesfazLiquidacao();
}

// Clears the settlement date and the rate, writes the row at once and reopens the fields without
// closing the form. An answer other than yes changes nothing.
void TF_MovimentoContratoCambioDetalhe::DesfazLiquidacao() {
  if (MessageDlg("Deseja Desfazer a Liquidação do Movimento de Contrato de Câmbio?", mtConfirmation, mbYesNo,
                 0) != mrYes)
    return;
  try {
    // Clearing a field needs the row in edit or insert state; a row already in one of them is not
    // touched.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
    Campo("DATA_LIQUIDACAO")->Clear();
    Campo("TAXA_CONVERSAO")->Clear();
    MainTable->Post();
    // Post stores the change in the cache, ApplyUpdates sends it and CommitUpdates clears the
    // cache so it is not sent twice. Edit then lets the user carry on with the same row.
    MainTable->ApplyUpdates();
    MainTable->CommitUpdates();
    MainTable->Edit();
    // Reached only after the write succeeded: an error jumps to the handler below and the controls
    // stay locked as for a settled movement.
    newDataLiquidacao = oldDataLiquidacao = 0;
    for (TcxDBDateEdit* e : {cxDBDateEdit1, cxDBDateEdit2}) Editavel(e, true, false);
    // The value and the rate lose only their read-only state; whether they are enabled stays as
    // FormShow set it.
    Editavel(DBEdit3, DBEdit3->Enabled(), false);
    Editavel(edtCotacao, edtCotacao->Enabled(), false);
    // With the settlement gone there is nothing left to undo.
    B_DesfazLiquidacao->SetEnabled(false);
  } catch (const Exception& E) {
    MessageDlg("Falha ao Desfazer a Liquidação! \r\nErro: " + E.Message, mtError, {mbOK}, 0);
  }
}
