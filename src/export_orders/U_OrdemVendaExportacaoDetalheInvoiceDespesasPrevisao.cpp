/*
 * Edits one expected-expense row of an invoice: planned date, ledger account and value, with the
 * company shown for reference. The constructor builds the controls and ties each to a column name,
 * LigaDespesas then gives them their data source, and SomenteLeitura can switch the editing off.
 * The account is typed by its visible number or picked in the lookup dialog, and both ways end in
 * edtContaContabilExit, which turns the number into the internal key and description. The handlers
 * write through MainTable, so the controls show the result only when their data source is on that
 * same dataset.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao.h"

#include <initializer_list>
#include <memory>

#include "export_orders/ControlesJanela.h"
#include "export_orders/U_OrdemVendaExportacao.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

using controles::EmEdicao;

// The active accounts without children of the company :EMPRESA and of the companies it is
// a branch of.
const char* const kContasDaEmpresa =
    "  FROM KORVA_FIS.CONTA_CONTABIL C\n"
    " WHERE C.ATIVA = 1\n"
    "   AND (C.CODIGO_EMPRESA = :EMPRESA\n"
    "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA\n"
    "                                  FROM KORVA_FIS.FILIAL F\n"
    "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
    "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0\n";

// The lookup dialog takes a finished statement: the company enters as the digits of the
// row's whole number.
std::string ComEmpresa(std::string sql, const TField* empresa) {
  // Format "0" gives plain digits without decimals, and a null company becomes 0, so the text put
  // into the statement is always a number.
  const std::string e = FormatFloat("0", empresa->IsNull() ? 0 : empresa->AsFloat());
  // Replaces each occurrence, as the account filter names the company twice. With company 12 both
  // places read 12. The 8 is the length of ":EMPRESA"; the search can resume at the same position
  // because the digits put there cannot match it again.
  for (size_t p = sql.find(":EMPRESA"); p != std::string::npos; p = sql.find(":EMPRESA", p))
    sql.replace(p, 8, e);
  return sql;
}

}  // namespace

TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao");
  SetCaption("Detalhe Invoice Despesas Previsão");
  lbNomeEmpresa = NewControl<TLabel>(this, this, "lbNomeEmpresa");
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alClient;
  lbEmpresa = NewControl<TLabel>(this, Panel1, "lbEmpresa");
  lbEmpresa->SetCaption("Empresa");
  DBTextEmpresa = NewControl<TDBText>(this, Panel1, "DBTextEmpresa");
  DBTextEmpresa->DataField = "RAZAO_SOCIAL";
  lbDataPrevisao = NewControl<TLabel>(this, Panel1, "lbDataPrevisao");
  lbDataPrevisao->SetCaption("Data Prevista");
  edtDataPrevisao = NewControl<TcxDBDateEdit>(this, Panel1, "edtDataPrevisao");
  edtDataPrevisao->DataBinding.SetDataField("DATA_PREVISAO");
  edtDataPrevisao->TabStop = true;
  lbContaContabil = NewControl<TLabel>(this, Panel1, "lbContaContabil");
  lbContaContabil->SetCaption("Conta Contabil");
  edtContaContabil = NewControl<TDBEdit>(this, Panel1, "edtContaContabil");
  edtContaContabil->SetDataField("CONTA");
  edtContaContabil->TabStop = true;
  edtContaContabil->OnExit = [this](TObject* s) { edtContaContabilExit(s); };
  btnContaContabil = NewControl<TSpeedButton>(this, Panel1, "btnContaContabil");
  btnContaContabil->Hint = "Conta Contabil";
  btnContaContabil->OnClick = [this](TObject* s) { btnContaContabilClick(s); };
  edtDescContacontabil = NewControl<TDBEdit>(this, Panel1, "edtDescContacontabil");
  edtDescContacontabil->SetDataField("DESCRICAO_CONTA_CONTABIL");
  edtDescContacontabil->SetReadOnly(true);
  edtDescContacontabil->TabStop = false;
  lbValor = NewControl<TLabel>(this, Panel1, "lbValor");
  lbValor->SetCaption("Valor");
  edtValor = NewControl<TDBEdit>(this, Panel1, "edtValor");
  edtValor->SetDataField("VALOR");
  edtValor->TabStop = true;
  OnShow = [this](TObject* s) { FormShow(s); };
  // Only records where the focus starts; the data source is still unset at this point and comes
  // from LigaDespesas.
  SetActiveControl(edtDataPrevisao);
}

// Without this call the controls know their columns but have no rows to show. The date edit takes
// its source through DataBinding, unlike the plain edits.
void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::LigaDespesas(TDataSource* Despesas) {
  DBTextEmpresa->SetDataSource(Despesas);
  edtDataPrevisao->DataBinding.SetDataSource(Despesas);
  for (TDBEdit* e : {edtContaContabil, edtDescContacontabil, edtValor}) e->SetDataSource(Despesas);
}

// Turns off both routes to a change, the menu items and the buttons, together with the input
// controls. Nothing here enables them again, so the effect lasts as long as this window object
// unless other code reverts it.
void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::SomenteLeitura() {
  for (TMenuItem* m : {Novo1, Grava1}) m->SetEnabled(false);
  for (TControl* c : std::initializer_list<TControl*>{B_Novo, B_Grava, edtDataPrevisao, edtContaContabil,
                                                      edtValor, btnContaContabil})
    c->SetEnabled(false);
  // The description is already read-only from the constructor; the grey background just makes it
  // match the disabled edits.
  edtDescContacontabil->Color = clBtnFace;
}

void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // The order window may not exist, and its company query may be closed or empty; in each of these
  // cases the caption becomes empty instead of keeping the name from an earlier show.
  TQuery* empresas = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->Q_Empresa : nullptr;
  lbNomeEmpresa->SetCaption(empresas != nullptr && empresas->Active() && !empresas->IsEmpty()
                                ? empresas->FieldByName("RAZAO_SOCIAL")->AsString()
                                : "");
}

void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::edtContaContabilExit(TObject*) {
  // Leaving the edit while the row is only being browsed must not write to it.
  if (!EmEdicao(MainTable)) return;
  TField* conta = MainTable->FieldByName("CONTA");
  TField* codigo = MainTable->FieldByName("CODIGO_CONTA_CONTABIL");
  TField* descricao = MainTable->FieldByName("DESCRICAO_CONTA_CONTABIL");
  if (!conta->IsNull()) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL()->SetText(std::string("SELECT /*PRG #7309*/ C.CODIGO_CONTA_CONTABIL, C.DESCRICAO\n") +
                      kContasDaEmpresa + "   AND C.CONTA = :CONTA");
    // One named parameter serves both places where the filter uses :EMPRESA. The account number is
    // bound too, since it is text typed by the user.
    q->ParamByName("EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    q->ParamByName("CONTA")->SetValue(conta->Value());
    q->Open();
    // Key and description are taken from the same row, so they cannot disagree. The account has to
    // pass the same filter as the lookup: active, without children, and of this company or one it
    // is a branch of.
    if (!q->IsEmpty()) {
      codigo->SetValue(q->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
      descricao->SetValue(q->FieldByName("DESCRICAO")->Value());
      return;
    }
  }
  // Reached for an empty account number and for one the filter rejects. The typed number stays in
  // CONTA, but the key is cleared so that the row does not keep pointing at the previously chosen
  // account.
  codigo->Clear();
  descricao->Clear();
}

void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::btnContaContabilClick(TObject*) {
  // Focus goes to the account edit first, so that the user is back on it when the dialog closes.
  if (edtContaContabil->CanFocus()) edtContaContabil->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      ComEmpresa(std::string("SELECT /*PRG #7309*/ C.CONTA \"Conta\", C.CLASSIFICACAO \"Classificação\", "
                             "C.DESCRICAO \"Descrição\"\n") +
                     kContasDaEmpresa + " ORDER BY C.CLASSIFICACAO",
                 MainTable->FieldByName("CODIGO_EMPRESA")),
      1, 3, 3, pgWordSearch, "");
  // A null result means nothing was chosen, and the row keeps its account.
  if (v.IsNull()) return;
  MainTable->FieldByName("CONTA")->SetValue(v);
  // Setting the field from code does not leave the edit, so the exit handler is called by hand to
  // fill in the key and description.
  edtContaContabilExit(btnContaContabil);
}
