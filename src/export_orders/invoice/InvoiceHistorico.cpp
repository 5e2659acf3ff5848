// The invoice window's tab "Histórico": the invoice's history entries, each with the invoice's
// situation from then on.
#include "export_orders/invoice/InvoiceHistorico.h"

#include <memory>

#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoiceHistorico.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using P = InvoiceHistorico;
using namespace leiaute;
using VisaoGrade = TcxCustomGridTableView;
using Col = TcxGridDBColumn;

// The outer join (+) on the situation side keeps an entry whose ID_SITUACAO_INVOICE matches no
// situation: it still shows, with an empty DESCRICAO_SITUACAO. Rows come oldest first; entries
// with the same DATA have no fixed order between them.
const char* const kSqlOrdemVendaHistorico =
    "SELECT /*PRG #7309*/ H.*, S.DESCRICAO DESCRICAO_SITUACAO\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_HISTORICO H,\n"
    "       KORVA_VEN.SITUACAO_INVOICE S\n"
    " WHERE S.ID_SITUACAO_INVOICE (+) = H.ID_SITUACAO_INVOICE\n"
    "   AND H.ID_INVOICE = :id_invoice\n"
    " ORDER BY H.DATA";

// The tables below refer to these objects by their string names: kVisoes takes its rows from
// "DS_OrdemVendaHistorico" and kEventos hooks "Q_OrdemVendaHistorico". A renamed object must be
// renamed there as well.
const Consulta<P> kConsultas[] = {
    {em<&P::Q_OrdemVendaHistorico>, "Q_OrdemVendaHistorico", kSqlOrdemVendaHistorico, "Data_Base", kCache,
     em<&P::DS_OrdemVendaHistorico>, "DS_OrdemVendaHistorico", "Upd_OrdemVendaHistorico",
     em<&P::Upd_OrdemVendaHistorico>},
};

// The two date edits name fields of the invoice's own row, not of a history entry, which is why
// Liga gives them the invoice's data source.
const Controle<P> kControles[] = {
    {em<&P::lbDataAprovacao>, "lbDataAprovacao", "TabSheet6", "Data Aprovação"},
    {em<&P::cxDBDateEdit9>, "cxDBDateEdit9", "TabSheet6", "", "DATA_APROVACAO_DOCUMENTO"},
    {em<&P::lbDataAssinatura>, "lbDataAssinatura", "TabSheet6", "Data Assinatura"},
    {em<&P::cxDBDateEdit10>, "cxDBDateEdit10", "TabSheet6", "", "DATA_ASSINATURA_DOCUMENTO"},
    {em<&P::b_Add_Documento>, "b_Add_Documento", "TabSheet6", "", "", "Inclui Item"},
    {em<&P::b_exl_Documento>, "b_exl_Documento", "TabSheet6", "", "", "Exclui Item"},
    {em<&P::b_mod_Documento>, "b_mod_Documento", "TabSheet6", "", "", "Altera Item"},
    {.membro = em<&P::cxGridHistorico>,
     .nome = "cxGridHistorico",
     .pai = "TabSheet6",
     .menu = "PopHistorico"},
};

// With all three flags set the grid takes no typing, so its entries change through the entry
// window that b_Add_DocumentoClick opens.
constexpr unsigned kSomenteLeitura = kSemEditar | kSemIncluir | kSemExcluir;

const Visao<P> kVisoes[] = {
    {em<&P::DBTVHistoricoInvoice>, "DBTVHistoricoInvoice", "cxGridHistorico", "DS_OrdemVendaHistorico",
     kSomenteLeitura, "ID_ORDEM_VENDA_HISTORICO"},
};

const Coluna<P> kColunas[] = {
    {so<Col>, "DBTVHistoricoInvoice", "DATA", "Data"},
    {so<Col>, "DBTVHistoricoInvoice", "DESCRICAO_SITUACAO", "Situação"},
    {so<Col>, "DBTVHistoricoInvoice", "DESCRICAO", "Descrição", 0, kColunaNormal, kMemoCx},
    {so<Col>, "DBTVHistoricoInvoice", "DATA_CRIACAO", "Data Criação"},
    {so<Col>, "DBTVHistoricoInvoice", "USUARIO_CRIACAO", "Usuário Criação"},
    {so<Col>, "DBTVHistoricoInvoice", "DATA_ALTERACAO", "Data Alteração"},
    {so<Col>, "DBTVHistoricoInvoice", "USUARIO_ALTERACAO", "Usuário Alteração"},
};

// The three buttons share one handler, which tells them apart by Sender. The menu items go through
// small handlers that pass the matching button on; note that Excluir1 runs Grava1Click, which
// deletes.
const Evento<P> kEventos[] = {
    {"Q_OrdemVendaHistorico", ao<&TDataSet::AfterInsert, &P::Q_OrdemVendaHistoricoAfterInsert>},
    {"Q_OrdemVendaHistorico", ao<&TDataSet::AfterEdit, &P::Q_OrdemVendaHistoricoAfterEdit>},
    {"Q_OrdemVendaHistorico", ao<&TDataSet::BeforePost, &P::Q_OrdemVendaHistoricoBeforePost>},
    {"b_Add_Documento", Clique<&P::b_Add_DocumentoClick>},
    {"b_exl_Documento", Clique<&P::b_Add_DocumentoClick>},
    {"b_mod_Documento", Clique<&P::b_Add_DocumentoClick>},
    {"DBTVHistoricoInvoice", ao<&VisaoGrade::OnDblClick, &P::DBTVHistoricoInvoiceDblClick>},
    {"Novo2", CliqueMenu<&P::Novo1Click>},
    {"Alterar1", CliqueMenu<&P::Alterar1Click>},
    {"Excluir1", CliqueMenu<&P::Grava1Click>},
};

}  // namespace

void InvoiceHistorico::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // The level exists only once the layout call above has built the grid, so naming it and keeping
  // its pointer must come after. Its name becomes "cxGridHistoricoLevel1".
  cxGridHistorico->Levels(0)->SetName(cxGridHistorico->Name() + "Level1");
  cxGridHistoricoLevel1 = cxGridHistorico->Levels(0);
}

void InvoiceHistorico::Liga(TDataSource* invoice) {
  for (TcxDBDateEdit* e : {cxDBDateEdit9, cxDBDateEdit10}) e->DataBinding.SetDataSource(invoice);
}

void InvoiceHistorico::Abre() {
  // The query is closed first so that the new id takes effect: Open then runs the SELECT again for
  // the invoice now current.
  Q_OrdemVendaHistorico->Close();
  Q_OrdemVendaHistorico->ParamByName("id_invoice")->SetAsInteger(janela.Campo("ID_INVOICE")->AsInteger());
  Q_OrdemVendaHistorico->Open();
}

// Runs one action on the history, chosen by comparing Sender with the three buttons. Any other
// Sender, or a change or deletion on an empty history, opens no record but still ends with the
// refresh of the invoice's situation.
void InvoiceHistorico::b_Add_DocumentoClick(TObject* Sender) {
  auto historico = invoice_abas::CriaParaUso<TF_OrdemVendaExportacaoDetalheInvoiceHistorico>(janela.Dono());
  historico->LigaHistorico(DS_OrdemVendaHistorico);
  // Set before any record call, because Q_OrdemVendaHistoricoBeforePost uses this pointer to put
  // the focus back into the window when it refuses an entry.
  F_Historico = historico.get();
  try {
    // The history may not have been opened yet; IsEmpty below and the record calls need the query
    // open.
    if (!Q_OrdemVendaHistorico->Active()) Abre();
    const bool temLinha = !Q_OrdemVendaHistorico->IsEmpty();
    if (Sender == b_Add_Documento) {
      historico->NovoRegistro(Q_OrdemVendaHistorico);
    } else if (Sender == b_mod_Documento && temLinha) {
      // The read-only state is set before the record is shown, so the user can look at the entry
      // without changing it.
      if (janela.SomenteConsultaDara()) historico->SomenteLeitura();
      historico->AlteraRegistro(Q_OrdemVendaHistorico);
    } else if (Sender == b_exl_Documento && temLinha) {
      historico->ExcluiRegistro(Q_OrdemVendaHistorico, true, 0);
    }
  } catch (...) {
    // The pointer is cleared before the window is released, so no handler can reach a freed
    // window. The situation is refreshed even after an error, and the error then goes on to the
    // caller.
    F_Historico = nullptr;
    historico.reset();
    janela.AtualizaSituacaoInvoice();
    throw;
  }
  F_Historico = nullptr;
  historico.reset();
  janela.AtualizaSituacaoInvoice();
}

// Acts as the change button; a double click on an empty grid does nothing to a record, since
// b_Add_DocumentoClick checks for a row.
void InvoiceHistorico::DBTVHistoricoInvoiceDblClick(TObject*) {
  b_Add_DocumentoClick(b_mod_Documento);
}

void InvoiceHistorico::Novo1Click(TObject*) {
  b_Add_DocumentoClick(b_Add_Documento);
}

void InvoiceHistorico::Alterar1Click(TObject*) {
  b_Add_DocumentoClick(b_mod_Documento);
}

void InvoiceHistorico::Grava1Click(TObject*) {
  b_Add_DocumentoClick(b_exl_Documento);
}

void InvoiceHistorico::Q_OrdemVendaHistoricoAfterInsert(TDataSet* DataSet) {
  // The key, the invoice and the creation stamp are filled as soon as the insert starts, so the
  // entry already has them while the window is being filled in.
  DataSet->FieldByName("ID_ORDEM_VENDA_HISTORICO")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_ORDEM_VENDA_HISTORICO"));
  DataSet->FieldByName("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
  DataSet->FieldByName("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
  DataSet->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
}

void InvoiceHistorico::Q_OrdemVendaHistoricoAfterEdit(TDataSet* DataSet) {
  DataSet->FieldByName("DATA_ALTERACAO")->SetAsDateTime(DataHoraServidor());
  DataSet->FieldByName("USUARIO_ALTERACAO")->SetAsString(UsuarioAtual());
}

void InvoiceHistorico::Q_OrdemVendaHistoricoBeforePost(TDataSet* DataSet) {
  // The code is looked up by itself in the situation table. For a code 7 without a row there,
  // IsNull is false but BuscaValor returns null, so falta is true and the post is refused.
  TField* situacao = DataSet->FieldByName("ID_SITUACAO_INVOICE");
  // A code no situation has is refused too: the entry would give the invoice a situation
  // that does not exist.
  const bool falta = situacao->IsNull() || BuscaValor("KORVA_VEN.SITUACAO_INVOICE", "ID_SITUACAO_INVOICE",
                                                      "ID_SITUACAO_INVOICE", "", situacao->Value())
                                               .IsNull();
  if (!falta) return;
  Application->MessageBox("É obrigatório informar a situação da Invoice!", "", MB_OK | MB_ICONWARNING);
  // The pointer is null when the post does not come from the entry window, and a control that
  // cannot take the focus must not be given it.
  if (F_Historico != nullptr && F_Historico->Showing() && F_Historico->dbSituacao->CanFocus())
    F_Historico->dbSituacao->SetFocus();
  // Abort raises the silent exception that cancels the post; with a plain return the entry would
  // be saved after the message.
  Abort();
}
