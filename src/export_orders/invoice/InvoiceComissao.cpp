/*
 * Runs the commission fields of the invoice window: the type decides whether percentage and bank
 * data can be typed, and the agent's code brings in the agent's name. Monta must run before Liga,
 * because it creates the components that Liga binds to the invoice's data source. A code typed,
 * found by search or taken as a default ends in DBEdit14Exit, which fills in the name and checks
 * that the agent is active. The invoice row is reached through InvoiceJanela, which also supplies
 * the order's agent and company.
 */
#include "export_orders/invoice/InvoiceComissao.h"

#include <memory>

#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/ui/dialogs.h"

namespace {

using P = InvoiceComissao;
using namespace leiaute;
using PropsEditor = TcxCustomEditProperties;

// The column stores the letter, but the change handler goes by position: "S" is the third option,
// index 2. Reordering the options means changing that test too.
const Controle<P> kControles[] = {
    {.membro = em<&P::RadioGroupTipoComissao>,
     .nome = "RadioGroupTipoComissao",
     .pai = "TabSheet2",
     .titulo = "Tipo",
     .campo = "TIPO_COMISSAO",
     .opcoes = {{"Conta Gráfica", "G"},
                {"Remeter", "R"},
                {"Sem Comissão", "S"},
                {"Pago em Território Nacional", "P"},
                {"Deduzido da Fatura", "D"}}},
    {em<&P::lbPercentual>, "lbPercentual", "TabSheet2", "Percentual"},
    {em<&P::DBEdit13>, "DBEdit13", "TabSheet2", "", "PERCENTUAL_COMISSAO"},
    {em<&P::lbDadosBanco>, "lbDadosBanco", "TabSheet2", "Dados Bancários"},
    {em<&P::DBMemo2>, "DBMemo2", "TabSheet2", "", "DADOS_BANCO_COMISSAO"},
    {em<&P::lbAgente>, "lbAgente", "TabSheet2", "Comag"},
    {em<&P::DBEdit14>, "DBEdit14", "TabSheet2", "", "CODIGO_AGENTE"},
    {em<&P::b_agente_comissao>, "b_agente_comissao", "TabSheet2", "", "", "Comag"},
    {em<&P::DBText9>, "DBText9", "TabSheet2", "", "RAZAO_SOCIAL"},
};

const Evento<P> kEventos[] = {
    {"RadioGroupTipoComissao", ao<&PropsEditor::OnChange, &P::RadioGroupTipoComissaoPropertiesChange>},
    {"DBEdit14", Saida<&P::DBEdit14Exit>},
    {"DBEdit14", TeclaBaixa<&P::DBEdit14KeyDown>},
    {"b_agente_comissao", Clique<&P::b_agente_comissaoClick>},
};

}  // namespace

// The components belong to the window returned by Dono, not to this struct, so the struct has
// nothing to free.
void InvoiceComissao::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.controles = kControles, .eventos = kEventos, .fonte_posterior = true});
}

void InvoiceComissao::Liga(TDataSource* invoice) {
  for (TDBEdit* e : {DBEdit13, DBEdit14})
    if (e->DataSource() != invoice) e->SetDataSource(invoice);
  RadioGroupTipoComissao->DataBinding.SetDataSource(invoice);
  DBMemo2->SetDataSource(invoice);
  DBText9->SetDataSource(invoice);
}

void InvoiceComissao::RadioGroupTipoComissaoPropertiesChange(TObject*) {
  // The event can also come from a mere change of the displayed row. Outside an edit nothing is
  // written, and the read-only flags stay as they were.
  if (!EmEdicao(janela.Invoice())) return;
  const bool semComissao = RadioGroupTipoComissao->ItemIndex() == 2;
  // Going to index 2 sets the percentage to 0 and clears the bank data. Going back to another type
  // only unlocks the two fields; the earlier values do not return.
  if (semComissao) {
    janela.Campo("PERCENTUAL_COMISSAO")->SetAsFloat(0);
    janela.Campo("DADOS_BANCO_COMISSAO")->Clear();
  }
  DBEdit13->SetReadOnly(semComissao);
  DBMemo2->SetReadOnly(semComissao);
}

// Uses a query of its own, released on every return and on an error. A company without a parameter
// row and one whose default is null both give 0.
int InvoiceComissao::BuscaAgentePadrao(const std::string& Empresa) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT /*PRG# 7309*/ CODIGO_AGENTE_PADRAO\n"
      "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q->ParamByName("CODIGO_EMPRESA")->SetAsString(Empresa);
  q->Open();
  if (q->IsEmpty() || q->Fields()->Fields(0)->IsNull()) return 0;
  return q->Fields()->Fields(0)->AsInteger();
}

// An agent already on the invoice is never replaced. Otherwise the order's agent is tried first,
// and the company's default only if the column is still null.
void InvoiceComissao::AgentePadrao() {
  if (!janela.Campo("CODIGO_AGENTE")->IsNull()) return;
  if (const std::string agente = janela.AgenteDaOrdem(); !agente.empty()) {
    janela.Campo("CODIGO_AGENTE")->SetAsString(agente);
    DBEdit14Exit(DBEdit14);
  }
  // Tested again instead of using an else, so that the default is also tried if the column is null
  // after the exit handling.
  if (!janela.Campo("CODIGO_AGENTE")->IsNull()) return;
  TDataSet* lista = janela.OrdemDaLista();
  const std::string empresa = lista != nullptr ? lista->FieldByName("CODIGO_EMPRESA")->AsString() : "";
  janela.Campo("CODIGO_AGENTE")->SetAsInteger(BuscaAgentePadrao(empresa));
  // The lookup's 0 for "no default" has just gone into the column, and the bound edit shows it as
  // "0". Another number, say 57, is treated like a typed code and gets its name and active check.
  if (DBEdit14->Text() != "0") {
    DBEdit14Exit(DBEdit14);
    return;
  }
  DBEdit14->SetText("");
  MessageDlg("Agente Padrão não parametrizado no Parametros de Exportação!", mtConfirmation, {mbOK}, 0);
}

void InvoiceComissao::DBEdit14KeyDown(TObject*, uint16_t& Key, TShiftState) {
  // Goes through the button's Click, so the key and the mouse run the same search.
  if (Key == VK_F3 && b_agente_comissao->Enabled()) b_agente_comissao->Click();
}

void InvoiceComissao::b_agente_comissaoClick(TObject*) {
  // A search closed without a choice leaves the invoice untouched. The join keeps out
  // representatives that have no row in V_ENTIDADE.
  invoice_abas::PesquisaCodigo(
      janela, *this, DBEdit14, "CODIGO_AGENTE",
      "SELECT /*PRG# 7313*/ R.CODIGO_REPRESENTANTE \"Código\", R.RAZAO_SOCIAL \"Razão Social\"\n"
      "  FROM KORVA_FIN.REPRESENTANTE R,\n"
      "       KORVA_VEN.V_ENTIDADE E\n"
      " WHERE R.ID_ENTIDADE = E.ID_ENTIDADE\n"
      " ORDER BY R.RAZAO_SOCIAL",
      &P::DBEdit14Exit);
}

void InvoiceComissao::DBEdit14Exit(TObject*) {
  // Reads the column, not the edit's text, so callers must store the code before calling this, as
  // AgentePadrao and PesquisaCodigo do.
  const Variant nome = BuscaValor("KORVA_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "",
                                  janela.Campo("CODIGO_AGENTE")->Value());
  // Written whatever the lookup gave, so the name of the previous agent does not stay beside a new
  // code.
  janela.Campo("RAZAO_SOCIAL")->SetValue(nome);
  invoice_abas::VerificaEntidadeAtiva(janela, "CODIGO_AGENTE", "KORVA_FIN.REPRESENTANTE",
                                      "CODIGO_REPRESENTANTE", "Comag", nome);
}
