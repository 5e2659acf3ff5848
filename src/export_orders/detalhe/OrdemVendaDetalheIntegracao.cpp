// The outside foreign-trade integration of an export order: its queue rows, the header texts
// that show the order's announcement, the export type and the invoice buttons it governs.
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using namespace leiaute;
using W = TF_OrdemVendaExportacaoDetalhe;

// Looks for an update of the order, TIPO_TRANSACAO 'U' with status 'P', that still waits in the
// queue. SemAtualizacaoPendente binds CHAVE and needs just the presence of a row, hence the SELECT
// 1.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_VerificaIntegracaoFila>, "Q_VerificaIntegracaoFila",
     "SELECT 1\n"
     "FROM KORVA_VEN.INTEGRACAO_DARA\n"
     "WHERE TABELA = 'ORDEM_VENDA'\n"
     "AND   TIPO_TRANSACAO = 'U'\n"
     "AND   STATUS_INTEGRACAO = 'P'\n"
     "AND   CHAVE = :CHAVE"},
};

// The queue row's texts in the header, the export type on "Negociação".
const Controle<W> kControles[] = {
    {.membro = em<&W::lblIntegracao>,
     .nome = "lblIntegracao",
     .pai = "Panel1",
     .titulo = "Integração",
     .foco = "dbIntegracao"},
    {.membro = em<&W::lblOperacao>,
     .nome = "lblOperacao",
     .pai = "Panel1",
     .titulo = "Operação",
     .foco = "dbOperacao"},
    {.membro = em<&W::lblTipoExportacao>,
     .nome = "lblTipoExportacao",
     .pai = "tabNegociacao",
     .titulo = "Tipo Exportação",
     .marcas = kOculto,
     .foco = "dbTipoExportacao"},
};

// B_Integrar_DARAClick and GravaAtualizacaoIntegracao both rely on these events: Insert fills the
// queue row through AfterInsert, and Post sends it to the database through AfterPost.
const Evento<W> kEventos[] = {
    {"B_Integrar_DARA", Clique<&W::B_Integrar_DARAClick>},
    {"Q_Integracao_DARA", ao<&TDataSet::AfterInsert, &W::Q_Integracao_DARAAfterInsert>},
    {"Q_Integracao_DARA", ao<&TDataSet::AfterPost, &W::Q_Integracao_DARAAfterPost>},
    {"Q_Integracao_DARA", ao<&TDataSet::AfterOpen, &W::Q_Integracao_DARAAfterOpen>},
};

// The tests run in this order because a closed or empty parameter query has no row to read; either
// case counts as not integrated.
bool Integrada(TDataSet* Parametro) {
  return Parametro->Active() && !Parametro->IsEmpty() &&
         Parametro->FieldByName("UTILIZA_INTEGRACAO_DARA")->AsInteger() == 1;
}

bool PermiteEditarInvoice(TDataSet* Parametro) {
  return Parametro->Active() && !Parametro->IsEmpty() &&
         Parametro->FieldByName("DARA_PERMITE_EDITAR_INVOICE")->AsInteger() == 1;
}

// The standard colour of a decoded status; false for a text without one.
bool CorDoStatus(const std::string& Status, TColor& Cor) {
  // Expects the whole words, not the one-letter codes of the table. For another text Cor keeps the
  // value the caller gave it.
  if (Status == "PENDENTE")
    Cor = clNavy;
  else if (Status == "REALIZADA")
    Cor = clGreen;
  else if (Status == "ERRO")
    Cor = clRed;
  else
    return false;
  return true;
}

}  // namespace

void TF_OrdemVendaExportacaoDetalhe::MontaIntegracao() {
  Monta(this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos});
}

bool TF_OrdemVendaExportacaoDetalhe::SemAtualizacaoPendente(double Chave) {
  Q_VerificaIntegracaoFila->Close();
  Q_VerificaIntegracaoFila->ParamByName("CHAVE")->SetAsFloat(Chave);
  Q_VerificaIntegracaoFila->Open();
  // The answer is taken before Close, since a closed query has no rows to test.
  const bool sem = Q_VerificaIntegracaoFila->IsEmpty();
  Q_VerificaIntegracaoFila->Close();
  return sem;
}

void TF_OrdemVendaExportacaoDetalhe::IntegracaoNaExibicao() {
  // Without the integration the invoice buttons are free and the integration's controls disappear.
  // The return also keeps the order row from being touched further down.
  if (!Integrada(Q_ParametroExportacao)) {
    B_Integrar_DARA->SetVisible(false);
    invoices.b_adiciona->SetEnabled(true);
    invoices.b_exclui->SetEnabled(true);
    for (TControl* c : std::initializer_list<TControl*>{lblIntegracao, dbIntegracao, lblOperacao, dbOperacao,
                                                        venda.dbTipoExportacao, lblTipoExportacao})
      c->SetVisible(false);
    return;
  }
  B_Integrar_DARA->SetVisible(true);
  // One right governs the two buttons and their menu entries, so the menu can't offer what the
  // buttons refuse.
  const bool edita = PermiteEditarInvoice(Q_ParametroExportacao);
  invoices.b_adiciona->SetEnabled(edita);
  invoices.b_exclui->SetEnabled(edita);
  Adiciona1->SetEnabled(edita);
  Exclui1->SetEnabled(edita);
  Q_TipoExportacao->Close();
  Q_TipoExportacao->Open();
  venda.dbTipoExportacao->SetVisible(true);
  venda.dbTipoExportacao->SetEnabled(true);
  for (TControl* c : std::initializer_list<TControl*>{lblTipoExportacao, lblIntegracao, dbIntegracao,
                                                      lblOperacao, dbOperacao})
    c->SetVisible(true);
  TField* tipo = MainTable->FieldByName("TIPO_EXPORTACAO_DARA");
  // An order without an export type gets "01". The field can be written just in edit or insert, so
  // a browsed order is put into edit here, and the block after this one then runs for it too.
  if (tipo->AsString().empty()) {
    if (!EmEdicao(MainTable)) MainTable->Edit();
    tipo->SetAsString("01");
  }
  // In browse the button keeps the state it had.
  if (EmEdicao(MainTable)) {
    // An order is announced once: a queue row of its own disables the button.
    const bool daOrdem = Q_Integracao_DARA->Active() && !Q_Integracao_DARA->IsEmpty() &&
                         Q_Integracao_DARA->FieldByName("chave")->AsFloat() ==
                             MainTable->FieldByName("id_ordem_venda")->AsFloat();
    B_Integrar_DARA->SetEnabled(!daOrdem);
  }
}

void TF_OrdemVendaExportacaoDetalhe::IntegracaoNaAbaInvoices() {
  // Where invoices may not be edited, b_modifica stays usable as long as there is an invoice,
  // because b_modificaClick shows the editor with its controls disabled.
  if (Integrada(Q_ParametroExportacao) && !PermiteEditarInvoice(Q_ParametroExportacao))
    invoices.b_modifica->SetEnabled(invoices.Q_Invoice->Active() && !invoices.Q_Invoice->IsEmpty());
}

void TF_OrdemVendaExportacaoDetalhe::B_Integrar_DARAClick(TObject*) {
  if (venda.dbTipoExportacao->KeyValue().IsNullOrEmpty()) {
    MessageDlg("Informe o tipo exportação!", mtError, {mbOK}, 0);
    dbIntegracao->SetText("");
    dbOperacao->SetText("");
    if (venda.dbTipoExportacao->CanFocus()) venda.dbTipoExportacao->SetFocus();
    return;
  }
  // The order is saved first because the queue row takes its key and company from it; Edit then
  // puts the window back in edit.
  Grava();
  MainTable->Edit();
  if (!Q_Integracao_DARA->Active()) Q_Integracao_DARA->Open();
  // Insert runs Q_Integracao_DARAAfterInsert, which fills the row. If that fails, its Abort leaves
  // this method before Post, and the button is not disabled.
  Q_Integracao_DARA->Insert();
  Q_Integracao_DARA->Post();
  B_Integrar_DARA->SetEnabled(false);
}

void TF_OrdemVendaExportacaoDetalhe::Q_Integracao_DARAAfterInsert(TDataSet* DataSet) {
  try {
    DataSet->FieldByName("ID_INTEGRACAO_DARA")->SetAsFloat(ProximoSequencial("korva_ven.sq_integracao_dara"));
    DataSet->FieldByName("CODIGO_EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    // Whole seconds: the time goes out as text and is read back ("nn" is the minutes).
    DataSet->FieldByName("DATA_TRANSACAO")
        ->SetAsDateTime(StrToDateTime(FormatDateTime("dd/mm/yyyy hh:nn:ss", Now())));
    DataSet->FieldByName("USUARIO")->SetAsString(UsuarioAtual());
    DataSet->FieldByName("TABELA")->SetAsString("ORDEM_VENDA");
    DataSet->FieldByName("CHAVE")->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA")->Value());
    // These defaults announce a new order; GravaAtualizacaoIntegracao replaces the "I" with "U"
    // before it posts.
    DataSet->FieldByName("TIPO_TRANSACAO")->SetAsString("I");
    DataSet->FieldByName("STATUS_INTEGRACAO")->SetAsString("P");
  } catch (const EAbort&) {
    // EAbort descends from Exception, so it needs its own handler ahead of the general one;
    // otherwise a silent abort would show a message.
    throw;
  } catch (const Exception& E) {
    // The unfinished row stays in the query, in insert.
    MessageDlg(E.Message, mtError, {mbOK}, 0);
    // Leaves by the silent exception, so the caller does not go on to Post and no second message
    // appears.
    Abort();
  }
}

void TF_OrdemVendaExportacaoDetalhe::Q_Integracao_DARAAfterPost(TDataSet* DataSet) {
  auto* q = static_cast<TQuery*>(DataSet);
  // ApplyUpdates sends the cached row and CommitUpdates then clears the cache. If the first
  // raises, the second is not reached and the row stays cached.
  q->ApplyUpdates();
  q->CommitUpdates();
  // The row just posted still carries the one-letter code, so it is turned into a word here: "P"
  // shows as PENDENTE in navy. A code such as "X" leaves text and colour as they are.
  const std::string status = DataSet->FieldByName("status_integracao")->AsString();
  TColor cor = clWindowText;
  if (CorDoStatus(status == "P"   ? "PENDENTE"
                  : status == "I" ? "REALIZADA"
                  : status == "E" ? "ERRO"
                                  : status,
                  cor)) {
    dbIntegracao->SetText(status == "P" ? "PENDENTE" : status == "I" ? "REALIZADA" : "ERRO");
    dbIntegracao->Font.Color = cor;
  }
  const std::string tipo = DataSet->FieldByName("tipo_transacao")->AsString();
  if (tipo == "I")
    dbOperacao->SetText("INCLUSÃO");
  else if (tipo == "U")
    dbOperacao->SetText("ATUALIZAÇÃO");
  else if (tipo == "D")
    dbOperacao->SetText("REMOÇÃO");
}

void TF_OrdemVendaExportacaoDetalhe::Q_Integracao_DARAAfterOpen(TDataSet* DataSet) {
  TColor cor = clWindowText;
  if (CorDoStatus(DataSet->FieldByName("status_integracao")->AsString(), cor)) dbIntegracao->Font.Color = cor;
}

bool TF_OrdemVendaExportacaoDetalhe::AtualizacaoIntegracaoDevida() {
  // A new order is in insert, not dsEdit, so it owes no update. A queue row still being edited
  // also ends the check.
  if (MainTable->State() != dsEdit || EmEdicao(Q_Integracao_DARA)) return false;
  if (!Q_Integracao_DARA->Active() || Q_Integracao_DARA->IsEmpty()) return false;
  const double ordem = MainTable->FieldByName("id_ordem_venda")->AsFloat();
  auto f = [this](const char* c) { return Q_Integracao_DARA->FieldByName(c)->AsString(); };
  if (Q_Integracao_DARA->FieldByName("chave")->AsFloat() != ordem) return false;
  // An update is owed once the announcement itself went through, so the current row must be this
  // order's finished inclusion, compared in words. A row posted by the button holds "I" and "P"
  // and does not pass.
  if (f("tabela") != "ORDEM_VENDA" || f("tipo_transacao") != "INCLUSÃO" ||
      f("status_integracao") != "REALIZADA")
    return false;
  // While one "U" row is pending, further saves add no second one.
  return SemAtualizacaoPendente(ordem);
}

void TF_OrdemVendaExportacaoDetalhe::GravaAtualizacaoIntegracao() {
  if (!AtualizacaoIntegracaoDevida()) return;
  Q_Integracao_DARA->Insert();
  // Written after Insert, because Q_Integracao_DARAAfterInsert has just set "I", and before Post,
  // which sends the row.
  Q_Integracao_DARA->FieldByName("TIPO_TRANSACAO")->SetAsString("U");
  Q_Integracao_DARA->Post();
}

void TF_OrdemVendaExportacaoDetalhe::GravaComIntegracao(TObject* Sender) {
  // The update row is written at once, before the order row and outside its transaction:
  // a refused save leaves it queued.
  GravaAtualizacaoIntegracao();
  // The qualified name runs the base class's save directly, whatever overrides B_GravaClick.
  TF_DetailGrid5::B_GravaClick(Sender);
}
