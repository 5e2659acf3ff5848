/*
 * Edits one forecast expense of an invoice, with its date, account and value, in a row held by the
 * invoice window. The controls are built without a data source, and LigaDespesas has to bind them
 * before they show anything. An account can be typed or picked in the lookup dialog; both ways end
 * in edtContaContabilExit, which fills the account's code and description from the database. The
 * dialog and that check share one condition, so they accept the same accounts for the row's
 * company.
 */
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao.h"

#include <initializer_list>
#include <memory>

#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

using W = TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao;
using namespace leiaute;

// Bound controls edit the forecast row of the invoice window's list.
const Controle<W> kControles[] = {
    {em<&W::lbNomeEmpresa>, "lbNomeEmpresa"},
    {em<&W::Panel1>, "Panel1", "", "", "", "", kCliente},
    {em<&W::lbEmpresa>, "lbEmpresa", "Panel1", "Empresa"},
    {em<&W::DBTextEmpresa>, "DBTextEmpresa", "Panel1", "", "RAZAO_SOCIAL"},
    {em<&W::lbDataPrevisao>, "lbDataPrevisao", "Panel1", "Data Prevista"},
    {em<&W::edtDataPrevisao>, "edtDataPrevisao", "Panel1", "", "DATA_PREVISAO"},
    {em<&W::lbContaContabil>, "lbContaContabil", "Panel1", "Conta Contabil"},
    {em<&W::edtContaContabil>, "edtContaContabil", "Panel1", "", "CONTA"},
    {em<&W::btnContaContabil>, "btnContaContabil", "Panel1", "", "", "Conta Contabil"},
    {em<&W::edtDescContacontabil>, "edtDescContacontabil", "Panel1", "", "DESCRICAO_CONTA_CONTABIL", "",
     kSoLeitura | kSemTab},
    {em<&W::lbValor>, "lbValor", "Panel1", "Valor"},
    {em<&W::edtValor>, "edtValor", "Panel1", "", "VALOR"},
};

const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"edtContaContabil", Saida<&W::edtContaContabilExit>},
    {"btnContaContabil", Clique<&W::btnContaContabilClick>},
};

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
  // A null company becomes 0, and the format leaves no decimals, so company 12 enters the
  // statement as "12".
  const std::string e = FormatFloat("0", empresa->IsNull() ? 0 : empresa->AsFloat());
  // The marker is 8 characters long and occurs twice in the shared condition. The search goes on
  // from the replaced spot, and as digits cannot contain the marker, the loop ends. A longer
  // parameter name starting with :EMPRESA would be cut into as well, so none may be added to the
  // statement.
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
  // fonte_posterior announces that the data source comes later, through LigaDespesas; the table
  // gives only the field names.
  Monta(this, {.controles = kControles, .eventos = kEventos, .fonte_posterior = true});
  SetActiveControl(edtDataPrevisao);
}

void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::LigaDespesas(TDataSource* Despesas) {
  DBTextEmpresa->SetDataSource(Despesas);
  // This editor keeps its source in DataBinding, unlike the plain data-aware controls around it.
  edtDataPrevisao->DataBinding.SetDataSource(Despesas);
  for (TDBEdit* e : {edtContaContabil, edtDescContacontabil, edtValor}) e->SetDataSource(Despesas);
}

// Leaves the window for viewing only. The description is read-only from the layout, so it just
// takes the grey of a disabled box. This unit has no method that enables the controls again.
void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::SomenteLeitura() {
  for (TMenuItem* m : {Novo1, Grava1}) m->SetEnabled(false);
  for (TControl* c : std::initializer_list<TControl*>{B_Novo, B_Grava, edtDataPrevisao, edtContaContabil,
                                                      edtValor, btnContaContabil})
    c->SetEnabled(false);
  edtDescContacontabil->Color = clBtnFace;
}

void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  TQuery* empresas = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->Q_Empresa : nullptr;
  // The heading falls back to empty when the order list is absent or its company query is closed
  // or has no row.
  lbNomeEmpresa->SetCaption(empresas != nullptr && empresas->Active() && !empresas->IsEmpty()
                                ? empresas->FieldByName("RAZAO_SOCIAL")->AsString()
                                : "");
}

void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::edtContaContabilExit(TObject*) {
  // Outside edit state the fields cannot be written, and merely passing through the box must not
  // start an edit.
  if (!EmEdicao(MainTable)) return;
  TField* conta = MainTable->FieldByName("CONTA");
  TField* codigo = MainTable->FieldByName("CODIGO_CONTA_CONTABIL");
  TField* descricao = MainTable->FieldByName("DESCRICAO_CONTA_CONTABIL");
  if (!conta->IsNull()) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL()->SetText(std::string("SELECT /*PRG #7309*/ C.CODIGO_CONTA_CONTABIL, C.DESCRICAO\n") +
                      kContasDaEmpresa + "   AND C.CONTA = :CONTA");
    // Here the company is bound as a parameter, while the lookup dialog gets it written into the
    // text.
    q->ParamByName("EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    q->ParamByName("CONTA")->SetValue(conta->Value());
    q->Open();
    if (!q->IsEmpty()) {
      codigo->SetValue(q->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
      descricao->SetValue(q->FieldByName("DESCRICAO")->Value());
      return;
    }
  }
  // Reached when the account is empty or not found among the company's active accounts without
  // children. Code and description are cleared together, so they never describe an earlier
  // account, while the typed CONTA stays for the user to correct.
  codigo->Clear();
  descricao->Clear();
}

void TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao::btnContaContabilClick(TObject*) {
  if (edtContaContabil->CanFocus()) edtContaContabil->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      ComEmpresa(std::string("SELECT /*PRG #7309*/ C.CONTA \"Conta\", C.CLASSIFICACAO \"Classificação\", "
                             "C.DESCRICAO \"Descrição\"\n") +
                     kContasDaEmpresa + " ORDER BY C.CLASSIFICACAO",
                 MainTable->FieldByName("CODIGO_EMPRESA")),
      1, 3, 3, pgWordSearch, "");
  // A null result means nothing was picked, and the row keeps its account.
  if (v.IsNull()) return;
  MainTable->FieldByName("CONTA")->SetValue(v);
  // Setting the field from code does not fire the box's exit event, so the handler is called
  // directly to bring the code and description into line with the picked account.
  edtContaContabilExit(btnContaContabil);
}
