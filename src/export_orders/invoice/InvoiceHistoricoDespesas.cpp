// The invoice window's tabs "Histórico" and "Despesas": the invoice's history entries,
// each with the invoice's situation from then on, and its expenses forecast per ledger
// account against those realized through the entry notes linked to it.
#include <initializer_list>
#include <memory>

#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoiceHistorico.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"

namespace {

// A record window made for one use, released after it, also after an error.
template <class T>
using Uso = std::unique_ptr<T, void (*)(T*)>;
// The deleter calls Free instead of delete, the way a form is released. The lambda captures
// nothing, so it converts to the plain function pointer that Uso expects.
template <class T>
Uso<T> CriaParaUso(TComponent* dono) {
  return Uso<T>(CreateForm<T>(dono), [](T* f) { f->Free(); });
}

// Shows 1234.5 as 1,234.50, with the separators of the locale. It is called from the AfterOpen
// handlers, when the query's fields exist.
void FormataValores(TDataSet* ds, std::initializer_list<const char*> campos) {
  for (const char* c : campos) ds->FieldByName(c)->SetDisplayFormat(",0.00");
}

}  // namespace

// True when the integration is in use and editing is not expressly allowed. With
// UTILIZA_INTEGRACAO_DARA 1, a DARA_PERMITE_EDITAR_INVOICE of 0 gives true and of 1 gives false;
// with the first at 0 the result is false whatever the second holds.
bool TF_OrdemVendaExportacaoDetalheInvoice::SomenteConsultaDara() const {
  TDataSet* p = F_OrdemVendaExportacaoDetalhe != nullptr
                    ? F_OrdemVendaExportacaoDetalhe->Q_ParametroExportacao
                    : nullptr;
  // Without the detail window, or with its parameters closed or empty, no restriction applies and
  // editing stays possible.
  if (p == nullptr || !p->Active() || p->IsEmpty()) return false;
  return p->FieldByName("UTILIZA_INTEGRACAO_DARA")->AsInteger() != 0 &&
         p->FieldByName("DARA_PERMITE_EDITAR_INVOICE")->AsInteger() != 1;
}

void TF_OrdemVendaExportacaoDetalheInvoice::AbreHistorico() {
  Q_OrdemVendaHistorico->Close();
  Q_OrdemVendaHistorico->ParamByName("id_invoice")->SetAsInteger(Campo("ID_INVOICE")->AsInteger());
  Q_OrdemVendaHistorico->Open();
}

void TF_OrdemVendaExportacaoDetalheInvoice::AbreDespesas() {
  Q_DespesasPrevisao->Close();
  Q_DespesasPrevisao->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  Q_DespesasPrevisao->Open();
  // No parameter is set here because Q_DespesasBeforeOpen sets ID_INVOICE each time this query
  // opens.
  Q_Despesas->Close();
  Q_Despesas->Open();
}

// ---- history --------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::b_Add_DocumentoClick(TObject* Sender) {
  // The window lives only for this click. Sender decides between a new entry, a change and a
  // deletion, so the double click and the menu handlers below pass the button whose action they
  // want.
  auto janela = CriaParaUso<TF_OrdemVendaExportacaoDetalheInvoiceHistorico>(this);
  janela->LigaHistorico(DS_OrdemVendaHistorico);
  // Lets Q_OrdemVendaHistoricoBeforePost find the situation edit while the window is in use.
  F_Historico = janela.get();
  try {
    if (!Q_OrdemVendaHistorico->Active()) AbreHistorico();
    // Read after the query is surely open; without a row, change and delete are skipped.
    const bool temLinha = !Q_OrdemVendaHistorico->IsEmpty();
    if (Sender == b_Add_Documento) {
      janela->NovoRegistro(Q_OrdemVendaHistorico);
    } else if (Sender == b_mod_Documento && temLinha) {
      if (SomenteConsultaDara()) janela->SomenteLeitura();
      janela->AlteraRegistro(Q_OrdemVendaHistorico);
    } else if (Sender == b_exl_Documento && temLinha) {
      janela->ExcluiRegistro(Q_OrdemVendaHistorico, true, 0);
    }
  } catch (...) {
    // Same order as on the normal path: forget the pointer, release the window, refresh the
    // invoice's situation, and only then pass the error on.
    F_Historico = nullptr;
    janela.reset();
    AtualizaSituacaoInvoice();
    throw;
  }
  F_Historico = nullptr;
  janela.reset();
  AtualizaSituacaoInvoice();
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBTVHistoricoInvoiceDblClick(TObject*) {
  b_Add_DocumentoClick(b_mod_Documento);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Novo1Click(TObject*) {
  b_Add_DocumentoClick(b_Add_Documento);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Alterar1Click(TObject*) {
  b_Add_DocumentoClick(b_mod_Documento);
}

// Despite its name this deletes the current entry, through the delete button's branch.
void TF_OrdemVendaExportacaoDetalheInvoice::Grava1Click(TObject*) {
  b_Add_DocumentoClick(b_exl_Documento);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_OrdemVendaHistoricoAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_ORDEM_VENDA_HISTORICO")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_ORDEM_VENDA_HISTORICO"));
  // Ties the new entry to the invoice on screen; AbreHistorico selects by this id, so an entry
  // without it would not appear when the history is reopened.
  DataSet->FieldByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  DataSet->FieldByName("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
  DataSet->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
}

// Only the change stamp is written; the creation date and user set at the insert stay as they
// were.
void TF_OrdemVendaExportacaoDetalheInvoice::Q_OrdemVendaHistoricoAfterEdit(TDataSet* DataSet) {
  DataSet->FieldByName("DATA_ALTERACAO")->SetAsDateTime(DataHoraServidor());
  DataSet->FieldByName("USUARIO_ALTERACAO")->SetAsString(UsuarioAtual());
}

// Checks the situation before each post, for new and changed entries alike. Both a null code and a
// code missing from SITUACAO_INVOICE show the message and stop the post.
void TF_OrdemVendaExportacaoDetalheInvoice::Q_OrdemVendaHistoricoBeforePost(TDataSet* DataSet) {
  TField* situacao = DataSet->FieldByName("ID_SITUACAO_INVOICE");
  // A code no situation has is refused too: the entry would give the invoice a situation
  // that does not exist.
  const bool falta = situacao->IsNull() || BuscaValor("KORVA_VEN.SITUACAO_INVOICE", "ID_SITUACAO_INVOICE",
                                                      "ID_SITUACAO_INVOICE", "", situacao->Value())
                                               .IsNull();
  if (!falta) return;
  Application->MessageBox("É obrigatório informar a situação da Invoice!", "", MB_OK | MB_ICONWARNING);
  // The focus moves only if the entry window is open, visible and its edit can take it; otherwise
  // the message alone tells the user.
  if (F_Historico != nullptr && F_Historico->Showing() && F_Historico->dbSituacao->CanFocus())
    F_Historico->dbSituacao->SetFocus();
  Abort();
}

// ---- expenses -------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::btnInserirDespesasPrevisaoClick(TObject* Sender) {
  auto janela = CriaParaUso<TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao>(this);
  janela->LigaDespesas(DS_DespesasPrevisao);
  // Shared end of both paths. It releases the window first, since that window is bound to the
  // query about to be closed, then reopens the forecast and refreshes the situation. The reopening
  // keeps the ID_INVOICE parameter last set by AbreDespesas.
  auto depois = [&] {
    janela.reset();
    Q_DespesasPrevisao->Close();
    Q_DespesasPrevisao->Open();
    AtualizaSituacaoInvoice();
  };
  try {
    // Unlike the history's handler, this one does not open a closed query; it counts it as having
    // no row.
    const bool temLinha = Q_DespesasPrevisao->Active() && !Q_DespesasPrevisao->IsEmpty();
    // Tested before Sender, so in consultation mode each button, insert and delete included, only
    // shows the current row read-only, or nothing if there is none.
    if (SomenteConsultaDara()) {
      janela->SomenteLeitura();
      if (temLinha) janela->AlteraRegistro(Q_DespesasPrevisao);
    } else if (Sender == btnInserirDespesasPrevisao) {
      janela->NovoRegistro(Q_DespesasPrevisao);
    } else if (Sender == btnAlterarDespesasPrevisao) {
      if (temLinha) janela->AlteraRegistro(Q_DespesasPrevisao);
    } else if (Sender == btnExcluirDespesasPrevisao && temLinha) {
      janela->ExcluiRegistro(Q_DespesasPrevisao, true, 0);
    }
  } catch (...) {
    depois();
    throw;
  }
  depois();
}

void TF_OrdemVendaExportacaoDetalheInvoice::grdDespesasPrevisaoDBTableView1DblClick(TObject*) {
  btnInserirDespesasPrevisaoClick(btnAlterarDespesasPrevisao);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasPrevisaoAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_INVOICE_DESPESA_PREVISAO")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_invoice_despesa_previsao"));
  // The company comes from the order list window, which may not exist. Then CODIGO_EMPRESA and
  // RAZAO_SOCIAL are left unfilled and the rest of the row is still set.
  TQuery* empresas = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->Q_Empresa : nullptr;
  TDataSet* lista = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->MainTable : nullptr;
  if (lista != nullptr)
    DataSet->FieldByName("CODIGO_EMPRESA")->SetValue(lista->FieldByName("CODIGO_EMPRESA")->Value());
  // The name is taken from the current row of the company query, so the query must be open and
  // hold a row.
  if (empresas != nullptr && empresas->Active() && !empresas->IsEmpty())
    DataSet->FieldByName("RAZAO_SOCIAL")->SetValue(empresas->FieldByName("RAZAO_SOCIAL")->Value());
  DataSet->FieldByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  DataSet->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
  DataSet->FieldByName("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasPrevisaoAfterOpen(TDataSet* DataSet) {
  FormataValores(DataSet, {"VALOR"});
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasPrevisaoAfterPost(TDataSet*) {
  Q_DespesasPrevisao->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasPrevisaoAfterDelete(TDataSet*) {
  Q_DespesasPrevisao->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_NotasDespesaAfterOpen(TDataSet* DataSet) {
  FormataValores(DataSet, {"VALOR"});
}

// Setting the id here makes each opening use the current invoice, whoever calls Open.
void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasBeforeOpen(TDataSet*) {
  Q_Despesas->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasAfterOpen(TDataSet* DataSet) {
  FormataValores(DataSet, {"PREVISTO", "REALIZADO", "DIFERENCA"});
}

void TF_OrdemVendaExportacaoDetalheInvoice::cxGridDBResumoDespesasCustomDrawCell(
    TcxCustomGridTableView* Sender, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
  // Cells of other columns, and cells without a record behind them, keep their normal drawing.
  if (AViewInfo->Item != cxGridDBResumoDespesasDIFERENCA || AViewInfo->GridRecord == nullptr) return;
  // The value is read by the record's index in the data, not by its place on screen, which can
  // differ once the grid is sorted.
  const Variant v = Sender->CellValue(AViewInfo->GridRecord->RecordIndex(), cxGridDBResumoDespesasDIFERENCA);
  // A difference of -12.50 is drawn in red, while 0, a positive or an empty one keeps its colour.
  // Only the font changes; the handler's last argument is left alone, so the grid still draws the
  // cell itself.
  if (!v.IsNullOrEmpty() && v.AsFloat() < 0) ACanvas->Font.Color = clRed;
}
