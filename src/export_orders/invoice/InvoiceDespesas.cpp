// The invoice window's tab "Despesas": the invoice's expenses forecast per ledger account
// against those realized through the entry notes linked to it.
#include "export_orders/invoice/InvoiceDespesas.h"

#include <initializer_list>
#include <memory>

#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"

namespace {

using P = InvoiceDespesas;
using namespace leiaute;
using VisaoGrade = TcxCustomGridTableView;
using Col = TcxGridDBColumn;

// Sets the same display mask on each named field: 1234.5 shows with a thousands separator and two
// decimals, and the stored value keeps its full precision. FieldByName raises on a name the query
// doesn't select, so the lists passed by the AfterOpen handlers must follow the SQL aliases below.
void FormataValores(TDataSet* ds, std::initializer_list<const char*> campos) {
  for (const char* c : campos) ds->FieldByName(c)->SetDisplayFormat(",0.00");
}

// The forecast rows themselves, one per INVOICE_DESPESA_PREVISAO row of the invoice. The (+) joins
// keep a row whose account or company isn't found; its joined columns are then null and
// CONTA_CONTABIL ends after the dash, as in "310 - ". P.* brings the key and the audit columns
// that Q_DespesasPrevisaoAfterInsert fills, while RAZAO_SOCIAL belongs to the joined company and
// not to the forecast table.
const char* const kSqlDespesasPrevisao =
    "SELECT /*PRG #7309*/ P.*,\n"
    "       C.CONTA,\n"
    "       C.DESCRICAO DESCRICAO_CONTA_CONTABIL,\n"
    "       P.CODIGO_CONTA_CONTABIL || ' - ' || C.DESCRICAO CONTA_CONTABIL,\n"
    "       E.RAZAO_SOCIAL\n"
    "  FROM KORVA_VEN.INVOICE_DESPESA_PREVISAO P,\n"
    "       KORVA_FIS.CONTA_CONTABIL C,\n"
    "       KORVA_FIS.EMPRESA E\n"
    " WHERE C.CODIGO_CONTA_CONTABIL (+) = P.CODIGO_CONTA_CONTABIL\n"
    "   AND E.CODIGO_EMPRESA (+) = P.CODIGO_EMPRESA\n"
    "   AND P.ID_INVOICE = :ID_INVOICE\n"
    " ORDER BY P.CODIGO_CONTA_CONTABIL";

// The cost rows of the entry notes linked to the invoice. VALOR isn't read from the cost row:
// RATEIO_DESPESAS_INVOICE works it out from the invoice, the account and the note, and NVL turns a
// null result into 0. kSqlDespesas makes the same call, so a change to one must go into the other
// or the realized page and the summary will disagree.
const char* const kSqlNotasDespesa =
    "SELECT /*PRG #7309*/ N.CODIGO_EMPRESA,\n"
    "       N.NOTA_ENTRADA,\n"
    "       N.DATA_ENTRADA,\n"
    "       N.SEQUENCIAL_NOTA_ENTRADA,\n"
    "       F.RAZAO_SOCIAL,\n"
    "       NC.CODIGO_CONTA_CONTABIL,\n"
    "       NC.CODIGO_CONTA_CONTABIL || ' - ' || C.DESCRICAO CONTA_CONTABIL,\n"
    "       NVL(KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(NI.ID_INVOICE, NC.CODIGO_CONTA_CONTABIL,\n"
    "                                                         N.SEQUENCIAL_NOTA_ENTRADA), 0) VALOR\n"
    "  FROM KORVA_MAT.NOTA_ENTRADA_INVOICE NI,\n"
    "       KORVA_MAT.NOTA_ENTRADA N,\n"
    "       KORVA_MAT.NOTA_ENTRADA_CUSTO NC,\n"
    "       KORVA_MAT.FORNECEDOR F,\n"
    "       KORVA_FIS.CONTA_CONTABIL C\n"
    " WHERE NI.ID_INVOICE = :ID_INVOICE\n"
    "   AND N.SEQUENCIAL_NOTA_ENTRADA = NI.SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND NC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND F.CODIGO_FORNECEDOR (+) = N.CODIGO_FORNECEDOR\n"
    "   AND C.CODIGO_CONTA_CONTABIL (+) = NC.CODIGO_CONTA_CONTABIL\n"
    " ORDER BY NC.CODIGO_CONTA_CONTABIL";

// Forecast and realized rows are stacked by the UNION ALL, each with 0 in the other's column, then
// summed per account. An account with a forecast of 100 and realized notes of 130 gives PREVISTO
// 100, REALIZADO 130 and DIFERENCA -30. Stacking instead of joining keeps accounts present on one
// side only, and UNION ALL keeps equal rows that a plain UNION would merge, losing their amounts.
const char* const kSqlDespesas =
    "SELECT /*PRG #7309*/ X.CODIGO_CONTA_CONTABIL,\n"
    "       X.CODIGO_CONTA_CONTABIL || ' - ' || C.DESCRICAO CONTA_CONTABIL,\n"
    "       SUM(X.PREVISTO) PREVISTO,\n"
    "       SUM(X.REALIZADO) REALIZADO,\n"
    "       SUM(X.PREVISTO) - SUM(X.REALIZADO) DIFERENCA\n"
    "  FROM (SELECT P.CODIGO_CONTA_CONTABIL, NVL(P.VALOR, 0) PREVISTO, 0 REALIZADO\n"
    "          FROM KORVA_VEN.INVOICE_DESPESA_PREVISAO P\n"
    "         WHERE P.ID_INVOICE = :ID_INVOICE\n"
    "        UNION ALL\n"
    "        SELECT NC.CODIGO_CONTA_CONTABIL, 0 PREVISTO,\n"
    "               NVL(KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(NI.ID_INVOICE, "
    "NC.CODIGO_CONTA_CONTABIL,\n"
    "                                                                 "
    "NC.SEQUENCIAL_NOTA_ENTRADA), 0) REALIZADO\n"
    "          FROM KORVA_MAT.NOTA_ENTRADA_INVOICE NI,\n"
    "               KORVA_MAT.NOTA_ENTRADA_CUSTO NC\n"
    "         WHERE NI.ID_INVOICE = :ID_INVOICE\n"
    "           AND NC.SEQUENCIAL_NOTA_ENTRADA = NI.SEQUENCIAL_NOTA_ENTRADA) X,\n"
    "       KORVA_FIS.CONTA_CONTABIL C\n"
    " WHERE C.CODIGO_CONTA_CONTABIL (+) = X.CODIGO_CONTA_CONTABIL\n"
    " GROUP BY X.CODIGO_CONTA_CONTABIL, C.DESCRICAO\n"
    " ORDER BY X.CODIGO_CONTA_CONTABIL";

// Only the forecast is cached and has an update object, since it alone is changed from this tab.
// The notes and the summary are plain reads, renewed by closing and opening them.
const Consulta<P> kConsultas[] = {
    {em<&P::Q_DespesasPrevisao>, "Q_DespesasPrevisao", kSqlDespesasPrevisao, "Data_Base", kCache,
     em<&P::DS_DespesasPrevisao>, "DS_DespesasPrevisao", "UPD_DespesasPrevisao",
     em<&P::UPD_DespesasPrevisao>},
    {em<&P::Q_NotasDespesa>, "Q_NotasDespesa", kSqlNotasDespesa, "Data_Base", kDireta,
     em<&P::DS_NotasDespesa>, "DS_NotasDespesa"},
    {em<&P::Q_Despesas>, "Q_Despesas", kSqlDespesas, "Data_Base", kDireta, em<&P::DS_Despesas>,
     "DS_Despesas"},
};

// The page names double as the parent names in kControles, so renaming one means changing both
// tables.
const Aba<P> kAbas[] = {
    {em<&P::tsDespesasPrevistas>, "tsDespesasPrevistas", "PageControl2", "Despesas Previstas"},
    {em<&P::tsDespesasRealizadas>, "tsDespesasRealizadas", "PageControl2", "Despesas Realizadas"},
    {em<&P::tsResumoDespesas>, "tsResumoDespesas", "PageControl2", "Resumo Despesas"},
};

// PageControl2 sits on the window's own page TabSheet7 and fills it; everything else hangs on one
// of the three inner pages.
const Controle<P> kControles[] = {
    {em<&P::PageControl2>, "PageControl2", "TabSheet7", "", "", "", kCliente},
    {em<&P::btnInserirDespesasPrevisao>, "btnInserirDespesasPrevisao", "tsDespesasPrevistas", "", "",
     "Inclui Item"},
    {em<&P::btnExcluirDespesasPrevisao>, "btnExcluirDespesasPrevisao", "tsDespesasPrevistas", "", "",
     "Exclui Item"},
    {em<&P::btnAlterarDespesasPrevisao>, "btnAlterarDespesasPrevisao", "tsDespesasPrevistas", "", "",
     "Altera Item"},
    {em<&P::grdDespesasPrevisao>, "grdDespesasPrevisao", "tsDespesasPrevistas"},
    {em<&P::grdNotasDespesa>, "grdNotasDespesa", "tsDespesasRealizadas"},
    {em<&P::cxGridResumoDespesas>, "cxGridResumoDespesas", "tsResumoDespesas"},
};

// Rows are never typed into these grids: the forecast changes through its buttons and the window
// they open, and the other two views show computed figures.
constexpr unsigned kSomenteLeitura = kSemEditar | kSemIncluir | kSemExcluir;

// The forecast view alone names a key column, the same one Q_DespesasPrevisaoAfterInsert fills
// from the sequence.
const Visao<P> kVisoes[] = {
    {em<&P::grdDespesasPrevisaoDBTableView1>, "grdDespesasPrevisaoDBTableView1", "grdDespesasPrevisao",
     "DS_DespesasPrevisao", kSomenteLeitura | kRodape, "ID_INVOICE_DESPESA_PREVISAO"},
    {em<&P::grdNotasDespesaDBTableView1>, "grdNotasDespesaDBTableView1", "grdNotasDespesa", "DS_NotasDespesa",
     kSomenteLeitura | kRodape},
    {em<&P::cxGridDBResumoDespesas>, "cxGridDBResumoDespesas", "cxGridResumoDespesas", "DS_Despesas",
     kSomenteLeitura | kRodape},
};

// Each view is grouped by account through grupo 0, with the amounts summed in the footer; Expande
// opens those groups. Columns with so<Col> have no member here. DIFERENCA is tied to one because
// the cell drawing has to recognise that column by its pointer.
const Coluna<P> kColunas[] = {
    {.membro = so<Col>,
     .visao = "grdDespesasPrevisaoDBTableView1",
     .campo = "CONTA_CONTABIL",
     .titulo = "Conta Contábil",
     .grupo = 0},
    {so<Col>, "grdDespesasPrevisaoDBTableView1", "RAZAO_SOCIAL", "Empresa"},
    {so<Col>, "grdDespesasPrevisaoDBTableView1", "DATA_PREVISAO", "Data Prevista"},
    {.membro = so<Col>,
     .visao = "grdDespesasPrevisaoDBTableView1",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSoma,
     .rodape = "0.00"},
    {.membro = so<Col>,
     .visao = "grdNotasDespesaDBTableView1",
     .campo = "CONTA_CONTABIL",
     .titulo = "Conta Contábil",
     .grupo = 0},
    {so<Col>, "grdNotasDespesaDBTableView1", "CODIGO_EMPRESA", "Empresa"},
    {so<Col>, "grdNotasDespesaDBTableView1", "NOTA_ENTRADA", "Nota Entrada"},
    {so<Col>, "grdNotasDespesaDBTableView1", "DATA_ENTRADA", "Data Entrada"},
    {so<Col>, "grdNotasDespesaDBTableView1", "RAZAO_SOCIAL", "Fornecedor"},
    {.membro = so<Col>,
     .visao = "grdNotasDespesaDBTableView1",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSoma,
     .rodape = "0.00"},
    {.membro = so<Col>,
     .visao = "cxGridDBResumoDespesas",
     .campo = "CONTA_CONTABIL",
     .titulo = "Conta Contábil",
     .grupo = 0},
    {.membro = so<Col>,
     .visao = "cxGridDBResumoDespesas",
     .campo = "PREVISTO",
     .titulo = "Valor Previsto",
     .marcas = kSoma,
     .rodape = "0.00"},
    {.membro = so<Col>,
     .visao = "cxGridDBResumoDespesas",
     .campo = "REALIZADO",
     .titulo = "Valor Realizado",
     .marcas = kSoma,
     .rodape = "0.00"},
    {.membro = em<&P::cxGridDBResumoDespesasDIFERENCA>,
     .visao = "cxGridDBResumoDespesas",
     .campo = "DIFERENCA",
     .titulo = "Diferença",
     .marcas = kSoma,
     .rodape = "0.00"},
};

// The three forecast buttons share one handler, which tells them apart by Sender. Q_Despesas is
// the only query with a BeforeOpen: it fetches its own parameter there, so whoever opens it need
// not set it.
const Evento<P> kEventos[] = {
    {"Q_DespesasPrevisao", ao<&TDataSet::AfterInsert, &P::Q_DespesasPrevisaoAfterInsert>},
    {"Q_DespesasPrevisao", ao<&TDataSet::AfterOpen, &P::Q_DespesasPrevisaoAfterOpen>},
    {"Q_DespesasPrevisao", ao<&TDataSet::AfterPost, &P::Q_DespesasPrevisaoAfterPost>},
    {"Q_DespesasPrevisao", ao<&TDataSet::AfterDelete, &P::Q_DespesasPrevisaoAfterDelete>},
    {"Q_NotasDespesa", ao<&TDataSet::AfterOpen, &P::Q_NotasDespesaAfterOpen>},
    {"Q_Despesas", ao<&TDataSet::BeforeOpen, &P::Q_DespesasBeforeOpen>},
    {"Q_Despesas", ao<&TDataSet::AfterOpen, &P::Q_DespesasAfterOpen>},
    {"btnInserirDespesasPrevisao", Clique<&P::btnInserirDespesasPrevisaoClick>},
    {"btnExcluirDespesasPrevisao", Clique<&P::btnInserirDespesasPrevisaoClick>},
    {"btnAlterarDespesasPrevisao", Clique<&P::btnInserirDespesasPrevisaoClick>},
    {"grdDespesasPrevisaoDBTableView1",
     ao<&VisaoGrade::OnDblClick, &P::grdDespesasPrevisaoDBTableView1DblClick>},
    {"cxGridDBResumoDespesas", ao<&VisaoGrade::OnCustomDrawCell, &P::cxGridDBResumoDespesasCustomDrawCell>},
};

}  // namespace

// Must run before any other method, as it is what fills the member pointers they use.
void InvoiceDespesas::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .abas = kAbas,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos});
  // The level names are derived from the grid, for example "grdNotasDespesaLevel1". Level 0 and
  // the grid pointers exist only after the build above.
  for (TcxGrid* g : {grdDespesasPrevisao, grdNotasDespesa, cxGridResumoDespesas})
    g->Levels(0)->SetName(g->Name() + "Level1");
}

// The query is closed before its parameter changes, so that the Open reads the notes of the
// invoice now current instead of leaving the earlier rows in place.
void InvoiceDespesas::AbreNotas() {
  Q_NotasDespesa->Close();
  Q_NotasDespesa->ParamByName("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
  Q_NotasDespesa->Open();
}

// Rereads the forecast and the summary for the current invoice; the notes have their own step,
// AbreNotas.
void InvoiceDespesas::Abre() {
  Q_DespesasPrevisao->Close();
  Q_DespesasPrevisao->ParamByName("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
  Q_DespesasPrevisao->Open();
  // No parameter is set here because Q_DespesasBeforeOpen does it during the Open. The Close is
  // needed for that event to run again when the query is already open.
  Q_Despesas->Close();
  Q_Despesas->Open();
}

// Expands the groups of the rows loaded at that moment, so it belongs after AbreNotas and Abre.
void InvoiceDespesas::Expande() {
  for (TcxGridDBTableView* v :
       {grdNotasDespesaDBTableView1, cxGridDBResumoDespesas, grdDespesasPrevisaoDBTableView1})
    v->ExpandAllGroups(true);
}

void InvoiceDespesas::Entra() {
  PageControl2->SetActivePage(tsDespesasPrevistas);
}

// Every path creates the forecast window, lets it work on the shared query and ends in the same
// clean-up, whether or not a row was changed. Sender must be one of the three button members; any
// other object only triggers the reread, unless the window is in consultation mode.
void InvoiceDespesas::btnInserirDespesasPrevisaoClick(TObject* Sender) {
  auto previsao =
      invoice_abas::CriaParaUso<TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao>(janela.Dono());
  // The window edits through this tab's data source, so its changes land in Q_DespesasPrevisao and
  // fire the insert, post and delete handlers below.
  previsao->LigaDespesas(DS_DespesasPrevisao);
  // The window is released first, while the dataset it is linked to is still open. The reread then
  // brings in the joined account and company names, and the invoice's situation is refreshed last,
  // over the new rows.
  auto depois = [&] {
    previsao.reset();
    Q_DespesasPrevisao->Close();
    Q_DespesasPrevisao->Open();
    janela.AtualizaSituacaoInvoice();
  };
  try {
    // Active is tested first so that IsEmpty is asked only of an open query. Changing, deleting
    // and viewing need a current row; inserting doesn't.
    const bool temLinha = Q_DespesasPrevisao->Active() && !Q_DespesasPrevisao->IsEmpty();
    // Tested before Sender: in this mode all three buttons, Exclui included, just show the current
    // row read-only.
    if (janela.SomenteConsultaDara()) {
      previsao->SomenteLeitura();
      if (temLinha) previsao->AlteraRegistro(Q_DespesasPrevisao);
    } else if (Sender == btnInserirDespesasPrevisao) {
      previsao->NovoRegistro(Q_DespesasPrevisao);
    } else if (Sender == btnAlterarDespesasPrevisao) {
      if (temLinha) previsao->AlteraRegistro(Q_DespesasPrevisao);
    } else if (Sender == btnExcluirDespesasPrevisao && temLinha) {
      previsao->ExcluiRegistro(Q_DespesasPrevisao, true, 0);
    }
  } catch (...) {
    // The clean-up must also run when the window's work fails; the exception then goes on to the
    // caller.
    depois();
    throw;
  }
  depois();
}

// Passes the change button as Sender, so a double click follows exactly the path of "Altera Item",
// including its read-only case.
void InvoiceDespesas::grdDespesasPrevisaoDBTableView1DblClick(TObject*) {
  btnInserirDespesasPrevisaoClick(btnAlterarDespesasPrevisao);
}

// Completes a new forecast row before the user sees it: key, company, invoice and audit fields.
void InvoiceDespesas::Q_DespesasPrevisaoAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_INVOICE_DESPESA_PREVISAO")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_invoice_despesa_previsao"));
  // Either list may be missing, and the company name also needs an open list with a row; otherwise
  // the field is left for the user or stays null.
  TDataSet* empresas = janela.EmpresaDaLista();
  TDataSet* lista = janela.OrdemDaLista();
  if (lista != nullptr)
    DataSet->FieldByName("CODIGO_EMPRESA")->SetValue(lista->FieldByName("CODIGO_EMPRESA")->Value());
  // RAZAO_SOCIAL comes from the join, which a new row hasn't been through, so the name is copied
  // by hand for display until the query is read again.
  if (empresas != nullptr && empresas->Active() && !empresas->IsEmpty())
    DataSet->FieldByName("RAZAO_SOCIAL")->SetValue(empresas->FieldByName("RAZAO_SOCIAL")->Value());
  // Ties the row to the invoice; without it the reread, which filters on ID_INVOICE, would not
  // find the row.
  DataSet->FieldByName("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
  DataSet->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
  DataSet->FieldByName("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
}

void InvoiceDespesas::Q_DespesasPrevisaoAfterOpen(TDataSet* DataSet) {
  FormataValores(DataSet, {"VALOR"});
}

// The query is cached, so a posted row is still pending at this point. It has to be committed now,
// because the button handler closes and reopens the query right afterwards.
void InvoiceDespesas::Q_DespesasPrevisaoAfterPost(TDataSet*) {
  Q_DespesasPrevisao->CommitUpdates();
}

// A deletion is pending in the cache just like a post and is committed for the same reason.
void InvoiceDespesas::Q_DespesasPrevisaoAfterDelete(TDataSet*) {
  Q_DespesasPrevisao->CommitUpdates();
}

void InvoiceDespesas::Q_NotasDespesaAfterOpen(TDataSet* DataSet) {
  FormataValores(DataSet, {"VALOR"});
}

// Runs inside each Open, so the summary follows the invoice that is current at that time.
void InvoiceDespesas::Q_DespesasBeforeOpen(TDataSet*) {
  Q_Despesas->ParamByName("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
}

void InvoiceDespesas::Q_DespesasAfterOpen(TDataSet* DataSet) {
  FormataValores(DataSet, {"PREVISTO", "REALIZADO", "DIFERENCA"});
}

// Changes only the font and leaves the last argument untouched, so the grid still draws the cell
// itself, now in red.
void InvoiceDespesas::cxGridDBResumoDespesasCustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                                                           TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
  // The column is compared by pointer, which is why kColunas binds DIFERENCA to a member; a cell
  // without a record has no value to test.
  if (AViewInfo->Item != cxGridDBResumoDespesasDIFERENCA || AViewInfo->GridRecord == nullptr) return;
  // The sign is taken from the record's value, not from the formatted text. With 100 forecast and
  // 130 realized the value is -30 and turns red; 0 and null keep the normal colour.
  const Variant v = Sender->CellValue(AViewInfo->GridRecord->RecordIndex(), cxGridDBResumoDespesasDIFERENCA);
  if (!v.IsNullOrEmpty() && v.AsFloat() < 0) ACanvas->Font.Color = clRed;
}
