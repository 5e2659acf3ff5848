/*
 * Lists the payment orders of one company and holds the rules under which an order is written. The
 * constructor gives MainTable and UPD_MainTable their SQL and hands the constant tables to
 * leiaute::Monta, which ties queries, controls, columns and handlers to the window. A move in
 * Q_Empresa runs the search, which reopens MainTable for the combo's company. New, change and
 * delete are passed to F_OrdemPagamentoDetalhe together with MainTable itself, so what is inserted
 * or posted there runs MainTableAfterInsert and MainTableBeforePost here. FormCreate makes that
 * window and FormDestroy frees it, and the record handlers rely on it being there in between.
 */
#include "export_finance/ordem_pagamento/U_OrdemPagamento.h"

#include <cmath>

#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalhe.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"

// The detail window and the ordem_pagamento functions reach the company query, the order row and
// the style sheet through this pointer.
TF_OrdemPagamento* F_OrdemPagamento = nullptr;

namespace {

using W = TF_OrdemPagamento;
using namespace leiaute;

// clang-format off
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Empresa>, "Q_Empresa",
     "select codigo_empresa, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social\n"
     "  from korva_fis.empresa\n"
     " where korva.permissao_empresa(empresa.codigo_empresa) = 1\n"
     "   and codigo_empresa not in (select codigo_empresa_filial\n"
     "                                from korva_fis.filial\n"
     "                               where codigo_empresa <> codigo_empresa_filial\n"
     "                                 and coligada = 0)\n"
     " order by razao_social",
     "Data_Base", kDireta, em<&W::DS_Empresa>, "DS_Empresa"},
};
const Controle<W> kControles[] = {
    {em<&W::pnlFiltro>, "pnlFiltro", "", "", "", "", kTopo},
    {em<&W::lblEmpresa>, "lblEmpresa", "pnlFiltro", "Empresa"},
    {em<&W::cmbEmpresa>, "cmbEmpresa", "pnlFiltro", "", "", "", kTab},
    {em<&W::Main_StyleRepository>, "Main_StyleRepository"},
    {em<&W::cxGridPrincipal>, "cxGridPrincipal", "", "", "", "", kCliente},
};
// Editing, inserting and deleting are switched off in the grid, so a row changes by way of the
// detail window and its checks.
const Visao<W> kVisoes[] = {
    {em<&W::cxGridPrincipalDBBTV>, "cxGridPrincipalDBBTV", "cxGridPrincipal", "DS_MainTable",
     kSemEditar | kSemIncluir | kSemExcluir | kAutoLargura | kSemAgrupar},
};
// Two bands: the order, then its values.
const Coluna<W> kColunas[] = {
    {so<TcxGridDBBandedColumn>, "cxGridPrincipalDBBTV", "DATA", "Data", 0, kTituloCentrado, kTexto, "", -1,
     "", "", "", "", "", 0},
    {so<TcxGridDBBandedColumn>, "cxGridPrincipalDBBTV", "NUMERO_ORDEM_PAGAMENTO", "Número", 0,
     kTituloCentrado, kTexto, "", -1, "", "", "", "", "", 0},
    {so<TcxGridDBBandedColumn>, "cxGridPrincipalDBBTV", "CODIGO_BANCO", "Banco Recebedor", 0, kTituloCentrado,
     kTexto, "", -1, "", "", "", "", "", 0},
    {so<TcxGridDBBandedColumn>, "cxGridPrincipalDBBTV", "DESCRICAO_BANCO", "Nome", 0, kTituloCentrado, kTexto,
     "", -1, "", "", "", "", "", 0},
    {so<TcxGridDBBandedColumn>, "cxGridPrincipalDBBTV", "DESCRICAO_INDICE", "Moeda", 0, kTituloCentrado,
     kTexto, "", -1, "", "", "", "", "", 0},
    {so<TcxGridDBBandedColumn>, "cxGridPrincipalDBBTV", "VALOR", "Total", 0, kTituloCentrado, kTexto, "", -1,
     "", "", "", "", "", 1},
    {so<TcxGridDBBandedColumn>, "cxGridPrincipalDBBTV", "VALOR_VINCULADO", "Vinculado", 0, kTituloCentrado,
     kTexto, "", -1, "", "", "", "", "", 1},
    {so<TcxGridDBBandedColumn>, "cxGridPrincipalDBBTV", "VALOR_SALDO", "Saldo", 0, kTituloCentrado, kTexto,
     "", -1, "", "", "", "", "", 1},
};
// The first text names the component and an empty one stands for the window itself. The
// AfterScroll entry of Q_Empresa is what makes the list follow the chosen company.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"Q_Empresa", ao<&TDataSet::AfterScroll, &W::Q_EmpresaAfterScroll>},
    {"B_Localiza", Clique<&W::B_LocalizaClick>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Altera", Clique<&W::B_AlteraClick>},
    {"B_Exclui", Clique<&W::B_ExcluiClick>},
    {"cxGridPrincipalDBBTV",
     ao<&TcxCustomGridTableView::OnCellDblClick, &W::cxGridPrincipalDBBTVCellDblClick>},
    {"B_Print", Clique<&W::B_PrintClick>},
    {"MainTable", ao<&TDataSet::AfterInsert, &W::MainTableAfterInsert>},
    {"MainTable", ao<&TDataSet::AfterOpen, &W::MainTableAfterOpen>},
    {"MainTable", ao<&TDataSet::BeforePost, &W::MainTableBeforePost>},
};
// clang-format on

const char* const kConsulta =
    "SELECT TMP.*, TMP.VALOR - TMP.VALOR_VINCULADO VALOR_SALDO\n"
    "  FROM (SELECT OP.ID_ORDEM_PAGAMENTO, OP.CODIGO_EMPRESA, OP.DATA, OP.NUMERO_ORDEM_PAGAMENTO,\n"
    "               OP.CODIGO_BANCO, OP.CODIGO_INDICE, NVL(OP.VALOR, 0) VALOR,\n"
    "               OP.SEQUENCIAL_CONTA_CORRENTE, B.NOME DESCRICAO_BANCO,\n"
    "               I.CIFRA, I.CIFRA || ' - ' || I.DESCRICAO DESCRICAO_INDICE,\n"
    "               NVL((SELECT SUM(NVL(OPI.VALOR_VINCULADO, 0))\n"
    "                      FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI\n"
    "                     WHERE OPI.ID_ORDEM_PAGAMENTO = OP.ID_ORDEM_PAGAMENTO), 0) VALOR_VINCULADO,\n"
    "               CC.NOME NOME_CONTA_CORRENTE, CC.NUMERO_CONTA,\n"
    "               CC.CODIGO_INDICE CODIGO_INDICE_CONTA,\n"
    "               IC.CIFRA || ' - ' || IC.DESCRICAO DESCRICAO_INDICE_CONTA, IC.CIFRA CIFRA_MOEDA\n"
    "          FROM KORVA_FIN.ORDEM_PAGAMENTO OP, KORVA_FIS.EMPRESA E, KORVA_FIN.BANCO B,\n"
    "               KORVA_FIN.INDICE I, KORVA_FIN.CONTA_CORRENTE CC, KORVA_FIN.INDICE IC\n"
    "         WHERE OP.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
    "           AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "           AND OP.CODIGO_BANCO = B.CODIGO_BANCO(+)\n"
    "           AND OP.CODIGO_INDICE = I.CODIGO_INDICE(+)\n"
    "           AND OP.SEQUENCIAL_CONTA_CORRENTE = CC.SEQUENCIAL_CONTA_CORRENTE(+)\n"
    "           AND CC.CODIGO_INDICE = IC.CODIGO_INDICE(+)) TMP\n"
    " ORDER BY TMP.DATA DESC";

// The columns that belong to the table itself. Bank name, currency texts, VALOR_VINCULADO and
// VALOR_SALDO are worked out by kConsulta and must stay out of here. The InsertSQL pairs this list
// with its parameters by position, so both must keep the same order.
const char* const kColunasGravadas =
    "ID_ORDEM_PAGAMENTO, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR, CODIGO_EMPRESA, "
    "SEQUENCIAL_CONTA_CORRENTE";

// A refused check: its box, the focus on the detail window's control, the silent abort.
[[noreturn]] void Recusa(const std::string& texto, TMsgDlgType tipo, TWinControl* foco) {
  MessageDlg(texto, tipo, {mbOK}, 0);
  // The focus moves after the box is closed. foco is null when there is no detail window, and the
  // refusal holds then as well.
  if (foco != nullptr) FocaControle(foco);
  Abort();
}

// Unlike Vazio, a text of blanks counts as given.
bool NuloOuSemTexto(TField* f) {
  // A code of zero reads "0" and counts as given too, so for the bank and the currency it is the
  // lookup after this test that decides.
  return f->IsNull() || f->AsString().empty();
}

}  // namespace

// Members such as Q_Empresa, cmbEmpresa and Main_StyleRepository are named in the tables passed to
// Monta, so the lines that use them have to stay after that call.
TF_OrdemPagamento::TF_OrdemPagamento(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
  SetName("F_OrdemPagamento");
  SetCaption("Ordem de Pagamento");
  // The grid fills the window and shares its width among its columns.
  ClientWidth = 960;
  ClientHeight = 480;
  B_Filtro->SetVisible(false);

  // The balance comes from the query: an order of 1000.00 with items of 300.00 and 200.00 shows
  // 500.00 linked and 500.00 left. The outer NVL turns the missing sum of an order without items
  // into 0. The outer joins keep orders that lack a bank, currency or account in the list.
  MainTable->SQL()->SetText(kConsulta);
  // The value arrives as a Variant from the combo, and a Null one carries no type of its own, so
  // the type is fixed here.
  MainTable->ParamByName("CODIGO_EMPRESA")->SetDataType(ftFloat);
  UPD_MainTable->InsertSQL()->SetText(std::string("insert into korva_fin.ordem_pagamento\n  (") +
                                      kColunasGravadas +
                                      ")\nvalues\n  (:ID_ORDEM_PAGAMENTO, :DATA, :NUMERO_ORDEM_PAGAMENTO, "
                                      ":CODIGO_BANCO, :CODIGO_INDICE, :VALOR, :CODIGO_EMPRESA, "
                                      ":SEQUENCIAL_CONTA_CORRENTE)");
  // The key is in the set list too, so the row is found by the value it had when read,
  // :OLD_ID_ORDEM_PAGAMENTO. The eight columns are written back whether they changed or not.
  UPD_MainTable->ModifySQL()->SetText(
      "update KORVA_FIN.ORDEM_PAGAMENTO\nset\n"
      "  ID_ORDEM_PAGAMENTO = :ID_ORDEM_PAGAMENTO,\n"
      "  DATA = :DATA,\n"
      "  NUMERO_ORDEM_PAGAMENTO = :NUMERO_ORDEM_PAGAMENTO,\n"
      "  CODIGO_BANCO = :CODIGO_BANCO,\n"
      "  CODIGO_INDICE = :CODIGO_INDICE,\n"
      "  VALOR = :VALOR,\n"
      "  CODIGO_EMPRESA = :CODIGO_EMPRESA,\n"
      "  SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE\n"
      "where\n"
      "  ID_ORDEM_PAGAMENTO = :OLD_ID_ORDEM_PAGAMENTO");
  // The statement names the order's own table; it touches no item or movement row.
  UPD_MainTable->DeleteSQL()->SetText(
      "delete from korva_fin.ordem_pagamento\nwhere\n  ID_ORDEM_PAGAMENTO = :OLD_ID_ORDEM_PAGAMENTO");
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos});
  // KeyValue is therefore the company code while the user sees the name. B_LocalizaClick and
  // MainTableAfterInsert both read that key.
  cmbEmpresa->ListSource = DS_Empresa;
  cmbEmpresa->KeyField = "CODIGO_EMPRESA";
  cmbEmpresa->ListField = "RAZAO_SOCIAL";
  // The detail and item windows' grids take Default from this window.
  Default = Main_StyleRepository->CreateStyleSheet<TcxGridTableViewStyleSheet>("Default", "Windows Standard");
  Default2 = Main_StyleRepository->CreateStyleSheet<TcxGridBandedTableViewStyleSheet>("Default2",
                                                                                      "Windows Standard");
  // The banded view takes the banded sheet; Default is the plain table-view sheet for the grids of
  // the other windows.
  cxGridPrincipalDBBTV->Styles.StyleSheet = Default2;
  // The order matters: the last number of each entry in kColunas is an index into these bands, 0
  // for the untitled one and 1 for "Valores".
  cxGridPrincipalDBBTV->Bands = {{"", true, 0}, {"Valores", true, 0}};
  cxGridPrincipalLevel1 = cxGridPrincipal->Levels(0);
  cxGridPrincipalLevel1->SetName("cxGridPrincipalLevel1");
}

void TF_OrdemPagamento::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  // Owned by this window on purpose: the detail constructor casts its owner to find MainTable and
  // DS_MainTable, and FormDestroy frees it only when the owner matches.
  F_OrdemPagamentoDetalhe = CreateForm<TF_OrdemPagamentoDetalhe>(this);
}

void TF_OrdemPagamento::FormShow(TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  // Reopened at each showing, so the companies and the user's permissions are read again. The
  // query is ordered by name, so the list starts with the first permitted company by name.
  Q_Empresa->Close();
  Q_Empresa->Open();
  cmbEmpresa->SetKeyValue(Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value());
}

void TF_OrdemPagamento::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  // Only a detail window made by this list is freed here; one with another owner is left to that
  // owner.
  if (F_OrdemPagamentoDetalhe != nullptr && F_OrdemPagamentoDetalhe->Owner() == this) {
    TF_OrdemPagamentoDetalhe* d = F_OrdemPagamentoDetalhe;
    // The global is emptied before the object goes, so code running during the destruction finds
    // null and not a half-destroyed window.
    F_OrdemPagamentoDetalhe = nullptr;
    d->Free();
  }
  // Tested so that the pointer of another list window is not wiped by the end of this one.
  if (F_OrdemPagamento == this) F_OrdemPagamento = nullptr;
}

// The search uses the combo's key and not the row of Q_Empresa, so the two have to stand on the
// same company.
void TF_OrdemPagamento::Q_EmpresaAfterScroll(TDataSet*) {
  B_LocalizaClick(this);
}

void TF_OrdemPagamento::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  // A new parameter value has no effect on rows already fetched, hence close, set, open.
  MainTable->Close();
  MainTable->ParamByName("CODIGO_EMPRESA")->SetValue(cmbEmpresa->KeyValue());
  MainTable->Open();
}

// The record window edits the list's row in place: nothing reloads the list.
void TF_OrdemPagamento::B_NovoClick(TObject*) {
  // Inserting into MainTable runs MainTableAfterInsert, which gives the new order its key, company
  // and date.
  F_OrdemPagamentoDetalhe->NovoRegistro(MainTable);
}

void TF_OrdemPagamento::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_OrdemPagamentoDetalhe->AlteraRegistro(MainTable);
}

void TF_OrdemPagamento::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  F_OrdemPagamentoDetalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_OrdemPagamento::cxGridPrincipalDBBTVCellDblClick(TcxCustomGridTableView*,
                                                         TcxGridTableDataCellViewInfo*, TMouseButton,
                                                         TShiftState, bool&) {
  // Going through the button keeps one path for the double click and the button.
  B_Altera->Click();
}

void TF_OrdemPagamento::B_PrintClick(TObject* Sender) {
  // Set before the base handler is called, so that it already finds this list's banded view there.
  cxGridBandTV = cxGridPrincipalDBBTV;
  TF_EntryGrid5::B_PrintClick(Sender);
}

void TF_OrdemPagamento::MainTableAfterInsert(TDataSet* DataSet) {
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  // One sequence number serves twice: 1250 becomes both the key and the proposed order number. The
  // user may then change the number, which has its own edit, while the key stays. A cancelled
  // insert leaves a gap in the sequence.
  const double id = ProximoSequencial("KORVA_FIN.SQ_ORDEM_PAGAMENTO");
  campo("ID_ORDEM_PAGAMENTO")->SetAsFloat(id);
  campo("NUMERO_ORDEM_PAGAMENTO")->SetAsFloat(id);
  campo("CODIGO_EMPRESA")->SetValue(cmbEmpresa->KeyValue());
  // The time of day is cut off: 45000.75, which is 18:00, is stored as 45000.
  campo("DATA")->SetAsDateTime(std::trunc(DataHoraServidor()));
  // The last two are results of the query, so a new row has no value for them until it is set
  // here.
  for (const char* zero : {"VALOR", "VALOR_VINCULADO", "VALOR_SALDO"}) campo(zero)->SetAsFloat(0);
}

void TF_OrdemPagamento::MainTableAfterOpen(TDataSet* DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  // The mask changes what is displayed and not the stored value; it is set again at each opening.
  for (const char* c : {"VALOR", "VALOR_VINCULADO", "VALOR_SALDO"})
    DataSet->FieldByName(c)->SetDisplayFormat("##,###,##0.00");
}

// The checks run in the order number, date, bank, currency, value and account currency, and the
// first failure stops the post. On the way the bank and currency texts are read again from the
// database, which keeps the list's row right without a reload.
void TF_OrdemPagamento::MainTableBeforePost(TDataSet* DataSet) {
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  // Used for placing the focus and for the financial control flag. Without the window the refusals
  // still hold, but the account currency is not compared.
  TF_OrdemPagamentoDetalhe* d = F_OrdemPagamentoDetalhe;
  if (NuloOuSemTexto(campo("NUMERO_ORDEM_PAGAMENTO")))
    Recusa("Atenção! É obrigatório informar o Número da Ordem de Pagamento. Por favor verifique", mtError,
           d != nullptr ? d->edtNumero : nullptr);
  // A date of zero counts as missing, like an empty one.
  if (campo("DATA")->IsNull() || !(campo("DATA")->AsDateTime() > 0))
    Recusa("Atenção! É obrigatório informar a Data da Ordem de Pagamento. Por favor verifique", mtError,
           d != nullptr ? d->edtData : nullptr);
  if (NuloOuSemTexto(campo("CODIGO_BANCO")))
    Recusa("Atenção! É obrigatório informar o Banco Recebedor da Ordem de Pagamento. Por favor verifique",
           mtError, d != nullptr ? d->edtBancoRecebedor : nullptr);
  // Emptied before the lookup, so that a refused code does not keep the name of the bank that
  // stood there before.
  campo("DESCRICAO_BANCO")->Clear();
  const Variant banco =
      BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "", Variant(campo("CODIGO_BANCO")->AsFloat()));
  if (banco.IsNull())
    Recusa("ATENÇÃO! Banco Recebedor não localizado. Por favor verifique!", mtWarning,
           d != nullptr ? d->edtBancoRecebedor : nullptr);
  campo("DESCRICAO_BANCO")->SetValue(banco);
  if (NuloOuSemTexto(campo("CODIGO_INDICE")))
    Recusa("Atenção! É obrigatório informar a Moeda da Ordem de Pagamento. Por favor verifique", mtError,
           d != nullptr ? d->edtMoeda : nullptr);
  // Same order as for the bank. The expression equals the one in kConsulta, so the text does not
  // change when the list is read again.
  campo("DESCRICAO_INDICE")->Clear();
  const Variant moeda = BuscaValor("KORVA_FIN.INDICE", "CIFRA || ' - ' || DESCRICAO", "CODIGO_INDICE", "",
                                   Variant(campo("CODIGO_INDICE")->AsFloat()));
  if (moeda.IsNull())
    Recusa("ATENÇÃO! Moeda não localizada. Por favor verifique!", mtWarning,
           d != nullptr ? d->edtMoeda : nullptr);
  campo("DESCRICAO_INDICE")->SetValue(moeda);
  if (!(campo("VALOR")->AsFloat() > 0))
    Recusa("Atenção! O Valor da Ordem de Pagamento deve ser maior que zero. Por favor verifique", mtError,
           d != nullptr ? d->edtValor : nullptr);
  // An order without an account has an empty account currency: it reads as 0 and is
  // refused while financial control is on.
  if (d != nullptr && d->vAtivaControleFinanceiroNaOrdemPagamento &&
      campo("CODIGO_INDICE_CONTA")->AsFloat() != campo("CODIGO_INDICE")->AsFloat())
    Recusa("Atenção! A moeda informada na Ordem de Pagamento " + campo("CODIGO_INDICE")->AsString() + " - " +
               campo("DESCRICAO_INDICE")->AsString() + " precisa ser a mesma da Conta Corrente " +
               campo("CODIGO_INDICE_CONTA")->AsString() + " - " + campo("DESCRICAO_INDICE_CONTA")->AsString(),
           mtError, d->edtMoeda);
}
