// The invoice window's tabs "Histórico" and "Despesas": the invoice's history entries,
// each with the invoice's situation from then on, and its expenses forecast per ledger
// account against those realized through the entry notes linked to it.
#include <initializer_list>
#include <memory>

#include "export_orders/ControlesJanela.h"
#include "export_orders/U_OrdemVendaExportacao.h"
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "export_orders/U_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao.h"
#include "export_orders/U_OrdemVendaExportacaoDetalheInvoiceHistorico.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"

namespace {

using controles::Botao;
using controles::Fonte;

using Janela = TF_OrdemVendaExportacaoDetalheInvoice;

// Makes a query that only reads. CriaAbasHistoricoDespesas adds the cache and an update object to
// the two whose rows can be changed, the history and the forecast expenses.
TQuery* Consulta(TComponent* owner, const std::string& nome, const std::string& texto) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

// A read-only grid view of one data source.
TcxGridDBTableView* Grade(TComponent* owner, TWinControl* parent, const std::string& grade,
                          const std::string& nome, TDataSource* fonte, TcxGrid*& g) {
  // The grid comes back through g and the view as the result. The view's name is given apart
  // because it does not always follow the grid's, as in cxGridHistorico with DBTVHistoricoInvoice.
  g = NewControl<TcxGrid>(owner, parent, grade);
  g->Levels(0)->SetName(grade + "Level1");
  auto* v = new TcxGridDBTableView(owner);
  v->SetName(nome);
  v->DataController().SetDataSource(fonte);
  // With all three switches off nothing changes inside the grid: rows are added, altered and
  // deleted through the record windows that the button handlers open.
  v->OptionsData.Editing = false;
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  g->Levels(0)->SetGridView(v);
  return v;
}

TcxGridDBColumn* Coluna(TcxGridDBTableView* v, const std::string& campo, const std::string& titulo,
                        bool soma = false) {
  auto* c = static_cast<TcxGridDBColumn*>(v->CreateColumn());
  // The field's name doubles as the suffix: view "DBTVHistoricoInvoice" and field "DATA" make
  // "DBTVHistoricoInvoiceDATA". One view can therefore show a field only once, or two columns
  // would share a name.
  c->SetName(v->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  if (soma) {
    c->Summary.FooterKind = skSum;
    c->Summary.FooterFormat = "0.00";
    // The footer belongs to the whole view, so it is turned on by the first summed column and
    // stays off in a view without one, such as the history.
    v->OptionsView.Footer = true;
  }
  return c;
}

// Grouped by the account: the code, " - " and the description.
void PorConta(TcxGridDBTableView* v) {
  // Level 0 is the outermost grouping. The view's query must supply CONTA_CONTABIL, which the
  // three expense queries each put together in their select.
  Coluna(v, "CONTA_CONTABIL", "Conta Contábil")->GroupIndex = 0;
}

// A record window made for one use, released after it, also after an error.
template <class T>
using Uso = std::unique_ptr<T, void (*)(T*)>;
// The lambda captures nothing and so converts to the plain function pointer that Uso expects. The
// window is released with Free, not delete, when the pointer is reset or goes out of scope.
template <class T>
Uso<T> CriaParaUso(TComponent* dono) {
  return Uso<T>(CreateForm<T>(dono), [](T* f) { f->Free(); });
}

void FormataValores(TDataSet* ds, std::initializer_list<const char*> campos) {
  // The comma asks for thousands separators: 1234.5 shows as 1,234.50, with the signs of the
  // regional settings. Only the display changes, not the value. The fields must exist, so this is
  // called from the AfterOpen events.
  for (const char* c : campos) ds->FieldByName(c)->SetDisplayFormat(",0.00");
}

}  // namespace

// Creates both tabs, data first, since each grid is given its data source as it is made.
// Upd_OrdemVendaHistorico, UPD_DespesasPrevisao and the sheets TabSheet6 and TabSheet7 are used
// but not created here, so they must exist before the call. No query is opened; that is left to
// AbreHistorico and AbreDespesas.
void TF_OrdemVendaExportacaoDetalheInvoice::CriaAbasHistoricoDespesas() {
  // ---- data ----
  Q_OrdemVendaHistorico = Consulta(this, "Q_OrdemVendaHistorico",
                                   "SELECT /*PRG #7309*/ H.*, S.DESCRICAO DESCRICAO_SITUACAO\n"
                                   "  FROM KORVA_VEN.ORDEM_VENDA_HISTORICO H,\n"
                                   "       KORVA_VEN.SITUACAO_INVOICE S\n"
                                   " WHERE S.ID_SITUACAO_INVOICE (+) = H.ID_SITUACAO_INVOICE\n"
                                   "   AND H.ID_INVOICE = :id_invoice\n"
                                   " ORDER BY H.DATA");
  // The select joins the situation's description, so its rows cannot be written back as they
  // stand; the cache and the update object carry the changes. The outer join keeps an entry in the
  // list even when its situation is not found.
  Q_OrdemVendaHistorico->SetCachedUpdates(true);
  Q_OrdemVendaHistorico->SetUpdateObject(Upd_OrdemVendaHistorico);
  Q_OrdemVendaHistorico->AfterInsert = [this](TDataSet* d) { Q_OrdemVendaHistoricoAfterInsert(d); };
  Q_OrdemVendaHistorico->AfterEdit = [this](TDataSet* d) { Q_OrdemVendaHistoricoAfterEdit(d); };
  // The situation is checked on the dataset and not in the record window, so no post of this query
  // gets round it.
  Q_OrdemVendaHistorico->BeforePost = [this](TDataSet* d) { Q_OrdemVendaHistoricoBeforePost(d); };
  DS_OrdemVendaHistorico = Fonte(this, "DS_OrdemVendaHistorico", Q_OrdemVendaHistorico);

  Q_DespesasPrevisao = Consulta(this, "Q_DespesasPrevisao",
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
                                " ORDER BY P.CODIGO_CONTA_CONTABIL");
  // CONTA_CONTABIL and RAZAO_SOCIAL are computed or joined, so writing needs the update object.
  // Both joins are outer: a forecast without a known account or company still appears, with those
  // texts incomplete or blank.
  Q_DespesasPrevisao->SetCachedUpdates(true);
  Q_DespesasPrevisao->SetUpdateObject(UPD_DespesasPrevisao);
  Q_DespesasPrevisao->AfterInsert = [this](TDataSet* d) { Q_DespesasPrevisaoAfterInsert(d); };
  Q_DespesasPrevisao->AfterOpen = [this](TDataSet* d) { Q_DespesasPrevisaoAfterOpen(d); };
  Q_DespesasPrevisao->AfterPost = [this](TDataSet* d) { Q_DespesasPrevisaoAfterPost(d); };
  Q_DespesasPrevisao->AfterDelete = [this](TDataSet* d) { Q_DespesasPrevisaoAfterDelete(d); };
  DS_DespesasPrevisao = Fonte(this, "DS_DespesasPrevisao", Q_DespesasPrevisao);

  // Gives one row per cost line of each entry note linked to the invoice. VALOR is not the note's
  // own amount but the share that RATEIO_DESPESAS_INVOICE returns for this invoice, account and
  // note, with null turned into 0 so that the footer can add it.
  Q_NotasDespesa = Consulta(
      this, "Q_NotasDespesa",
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
      " ORDER BY NC.CODIGO_CONTA_CONTABIL");
  Q_NotasDespesa->AfterOpen = [this](TDataSet* d) { Q_NotasDespesaAfterOpen(d); };
  DS_NotasDespesa = Fonte(this, "DS_NotasDespesa", Q_NotasDespesa);

  // Each half of the union fills the other's column with 0, so one grouping by account gives both
  // totals. Forecasts of 100 and 50 against a realized 180 give PREVISTO 150, REALIZADO 180 and
  // DIFERENCA -30. UNION ALL is needed: a plain UNION would merge two forecasts of equal account
  // and amount into one. An account found on one side only still gets its row.
  Q_Despesas = Consulta(this, "Q_Despesas",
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
                        " ORDER BY X.CODIGO_CONTA_CONTABIL");
  // The parameter, named in both halves of the union, is bound in this event, so whoever opens the
  // query does not have to set it.
  Q_Despesas->BeforeOpen = [this](TDataSet* d) { Q_DespesasBeforeOpen(d); };
  Q_Despesas->AfterOpen = [this](TDataSet* d) { Q_DespesasAfterOpen(d); };
  DS_Despesas = Fonte(this, "DS_Despesas", Q_Despesas);

  // ---- "Histórico" ----
  TWinControl* h = TabSheet6;
  lbDataAprovacao = NewControl<TLabel>(this, h, "lbDataAprovacao");
  lbDataAprovacao->SetCaption("Data Aprovação");
  cxDBDateEdit9 = NewControl<TcxDBDateEdit>(this, h, "cxDBDateEdit9");
  cxDBDateEdit9->DataBinding.SetDataField("DATA_APROVACAO_DOCUMENTO");
  cxDBDateEdit9->TabStop = true;
  lbDataAssinatura = NewControl<TLabel>(this, h, "lbDataAssinatura");
  lbDataAssinatura->SetCaption("Data Assinatura");
  cxDBDateEdit10 = NewControl<TcxDBDateEdit>(this, h, "cxDBDateEdit10");
  cxDBDateEdit10->DataBinding.SetDataField("DATA_ASSINATURA_DOCUMENTO");
  cxDBDateEdit10->TabStop = true;
  // The three buttons share one handler, which compares Sender with the button members to know
  // what to do. Another caller must therefore pass one of those buttons, not itself.
  auto historico = [this](TObject* s) { b_Add_DocumentoClick(s); };
  b_Add_Documento = Botao(this, h, "b_Add_Documento", "Inclui Item", historico);
  b_exl_Documento = Botao(this, h, "b_exl_Documento", "Exclui Item", historico);
  b_mod_Documento = Botao(this, h, "b_mod_Documento", "Altera Item", historico);
  DBTVHistoricoInvoice =
      Grade(this, h, "cxGridHistorico", "DBTVHistoricoInvoice", DS_OrdemVendaHistorico, cxGridHistorico);
  cxGridHistoricoLevel1 = cxGridHistorico->Levels(0);
  // The key lets the grid recognise an entry again after the list is reread.
  DBTVHistoricoInvoice->DataController().KeyFieldNames = "ID_ORDEM_VENDA_HISTORICO";
  Coluna(DBTVHistoricoInvoice, "DATA", "Data");
  Coluna(DBTVHistoricoInvoice, "DESCRICAO_SITUACAO", "Situação");
  // A description can run over several lines, which the memo editor shows and a plain text cell
  // would not.
  Coluna(DBTVHistoricoInvoice, "DESCRICAO", "Descrição")
      ->SetPropertiesClass<TcxMemoProperties>("TcxMemoProperties");
  Coluna(DBTVHistoricoInvoice, "DATA_CRIACAO", "Data Criação");
  Coluna(DBTVHistoricoInvoice, "USUARIO_CRIACAO", "Usuário Criação");
  Coluna(DBTVHistoricoInvoice, "DATA_ALTERACAO", "Data Alteração");
  Coluna(DBTVHistoricoInvoice, "USUARIO_ALTERACAO", "Usuário Alteração");
  DBTVHistoricoInvoice->OnDblClick = [this](TObject* s) { DBTVHistoricoInvoiceDblClick(s); };
  PopHistorico = new TPopupMenu(this);
  PopHistorico->SetName("PopHistorico");
  // The menu items go through small handlers of their own, because their Sender is the menu item
  // and b_Add_DocumentoClick would match it with no button.
  Novo2 = NewMenuItem(this, PopHistorico->Items(), "Novo2", "&Novo", "Ins",
                      [this](TObject* s) { Novo1Click(s); });
  Alterar1 = NewMenuItem(this, PopHistorico->Items(), "Alterar1", "&Alterar", "",
                         [this](TObject* s) { Alterar1Click(s); });
  // Grava1Click passes on the delete button, so this item deletes the entry, in line with its
  // caption and not with the handler's name.
  Excluir1 = NewMenuItem(this, PopHistorico->Items(), "Excluir1", "&Excluir", "Ctrl+S",
                         [this](TObject* s) { Grava1Click(s); });
  N2 = NewMenuItem(this, PopHistorico->Items(), "N2", "-");
  Sair2 = NewMenuItem(this, PopHistorico->Items(), "Sair2", "&Sair", "Esc",
                      [this](TObject* s) { Sair1Click(s); });
  cxGridHistorico->PopupMenu = PopHistorico;

  // ---- "Despesas" ----
  PageControl2 = NewControl<TPageControl>(this, TabSheet7, "PageControl2");
  PageControl2->Align = alClient;
  // Each sheet is created without a parent and placed by SetPageControl, so the order of the calls
  // below is the order of the tabs.
  auto aba = [this](const std::string& nome, const std::string& titulo) {
    auto* t = NewControl<TTabSheet>(this, nullptr, nome);
    t->SetPageControl(PageControl2);
    t->SetCaption(titulo);
    return t;
  };
  tsDespesasPrevistas = aba("tsDespesasPrevistas", "Despesas Previstas");
  tsDespesasRealizadas = aba("tsDespesasRealizadas", "Despesas Realizadas");
  tsResumoDespesas = aba("tsResumoDespesas", "Resumo Despesas");

  // As in the history, one handler serves the three buttons and tells them apart by Sender.
  auto despesa = [this](TObject* s) { btnInserirDespesasPrevisaoClick(s); };
  btnInserirDespesasPrevisao =
      Botao(this, tsDespesasPrevistas, "btnInserirDespesasPrevisao", "Inclui Item", despesa);
  btnExcluirDespesasPrevisao =
      Botao(this, tsDespesasPrevistas, "btnExcluirDespesasPrevisao", "Exclui Item", despesa);
  btnAlterarDespesasPrevisao =
      Botao(this, tsDespesasPrevistas, "btnAlterarDespesasPrevisao", "Altera Item", despesa);
  // Grade returns every grid of this tab through this one variable, so each must be copied to its
  // member before the next call overwrites it.
  TcxGrid* g = nullptr;
  grdDespesasPrevisaoDBTableView1 = Grade(this, tsDespesasPrevistas, "grdDespesasPrevisao",
                                          "grdDespesasPrevisaoDBTableView1", DS_DespesasPrevisao, g);
  grdDespesasPrevisao = g;
  grdDespesasPrevisaoDBTableView1->DataController().KeyFieldNames = "ID_INVOICE_DESPESA_PREVISAO";
  PorConta(grdDespesasPrevisaoDBTableView1);
  Coluna(grdDespesasPrevisaoDBTableView1, "RAZAO_SOCIAL", "Empresa");
  Coluna(grdDespesasPrevisaoDBTableView1, "DATA_PREVISAO", "Data Prevista");
  // The last argument asks for a sum, which also turns on the view's footer.
  Coluna(grdDespesasPrevisaoDBTableView1, "VALOR", "Valor", true);
  grdDespesasPrevisaoDBTableView1->OnDblClick = [this](TObject* s) {
    grdDespesasPrevisaoDBTableView1DblClick(s);
  };

  grdNotasDespesaDBTableView1 =
      Grade(this, tsDespesasRealizadas, "grdNotasDespesa", "grdNotasDespesaDBTableView1", DS_NotasDespesa, g);
  grdNotasDespesa = g;
  PorConta(grdNotasDespesaDBTableView1);
  Coluna(grdNotasDespesaDBTableView1, "CODIGO_EMPRESA", "Empresa");
  Coluna(grdNotasDespesaDBTableView1, "NOTA_ENTRADA", "Nota Entrada");
  Coluna(grdNotasDespesaDBTableView1, "DATA_ENTRADA", "Data Entrada");
  Coluna(grdNotasDespesaDBTableView1, "RAZAO_SOCIAL", "Fornecedor");
  Coluna(grdNotasDespesaDBTableView1, "VALOR", "Valor", true);

  cxGridDBResumoDespesas =
      Grade(this, tsResumoDespesas, "cxGridResumoDespesas", "cxGridDBResumoDespesas", DS_Despesas, g);
  cxGridResumoDespesas = g;
  PorConta(cxGridDBResumoDespesas);
  Coluna(cxGridDBResumoDespesas, "PREVISTO", "Valor Previsto", true);
  Coluna(cxGridDBResumoDespesas, "REALIZADO", "Valor Realizado", true);
  // This column is kept in a member because the drawing handler must tell it from the others.
  cxGridDBResumoDespesasDIFERENCA = Coluna(cxGridDBResumoDespesas, "DIFERENCA", "Diferença", true);
  cxGridDBResumoDespesas->OnCustomDrawCell = [this](TcxCustomGridTableView* v, TcxCanvas* c,
                                                    TcxGridTableDataCellViewInfo* i, bool& d) {
    cxGridDBResumoDespesasCustomDrawCell(v, c, i, d);
  };
}

// True only when the integration is in use and editing the invoice is not permitted: flags 1 and 0
// give true, 1 and 1 give false, and 0 gives false whatever the second holds. The click handlers
// use it to open records read-only.
bool TF_OrdemVendaExportacaoDetalheInvoice::SomenteConsultaDara() const {
  TDataSet* p = F_OrdemVendaExportacaoDetalhe != nullptr
                    ? F_OrdemVendaExportacaoDetalhe->Q_ParametroExportacao
                    : nullptr;
  // With no order window, or with its parameters closed or empty, no restriction applies.
  if (p == nullptr || !p->Active() || p->IsEmpty()) return false;
  return p->FieldByName("UTILIZA_INTEGRACAO_DARA")->AsInteger() != 0 &&
         p->FieldByName("DARA_PERMITE_EDITAR_INVOICE")->AsInteger() != 1;
}

void TF_OrdemVendaExportacaoDetalheInvoice::AbreHistorico() {
  // Closing first makes Open run the select again for the invoice now shown, instead of keeping
  // the previous one's entries.
  Q_OrdemVendaHistorico->Close();
  Q_OrdemVendaHistorico->ParamByName("id_invoice")->SetAsInteger(Campo("ID_INVOICE")->AsInteger());
  Q_OrdemVendaHistorico->Open();
}

// Rereads the forecast for the current invoice, and then the summary, so that its totals come from
// the same state of the table.
void TF_OrdemVendaExportacaoDetalheInvoice::AbreDespesas() {
  Q_DespesasPrevisao->Close();
  Q_DespesasPrevisao->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  Q_DespesasPrevisao->Open();
  // No parameter is set here because Q_DespesasBeforeOpen binds it during the Open.
  Q_Despesas->Close();
  Q_Despesas->Open();
}

// ---- history --------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::b_Add_DocumentoClick(TObject* Sender) {
  auto janela = CriaParaUso<TF_OrdemVendaExportacaoDetalheInvoiceHistorico>(this);
  // The window gets its data source before any record method runs, so its controls already show
  // the row when it is used.
  janela->LigaHistorico(DS_OrdemVendaHistorico);
  // Q_OrdemVendaHistoricoBeforePost uses this pointer to bring the focus back to the situation
  // field, so it has to be set before a post can happen.
  F_Historico = janela.get();
  try {
    if (!Q_OrdemVendaHistorico->Active()) AbreHistorico();
    // Altering and deleting need a current entry and do nothing on an empty list; adding works
    // either way.
    const bool temLinha = !Q_OrdemVendaHistorico->IsEmpty();
    if (Sender == b_Add_Documento) {
      janela->NovoRegistro(Q_OrdemVendaHistorico);
    } else if (Sender == b_mod_Documento && temLinha) {
      // This comes before AlteraRegistro, so that the window is already locked when the entry is
      // opened in it.
      if (SomenteConsultaDara()) janela->SomenteLeitura();
      janela->AlteraRegistro(Q_OrdemVendaHistorico);
    } else if (Sender == b_exl_Documento && temLinha) {
      janela->ExcluiRegistro(Q_OrdemVendaHistorico, true, 0);
    }
  } catch (...) {
    // The order counts: the shared pointer is cleared before the window it points to is released,
    // so no event finds a window that is gone. The error goes on to the caller only after the
    // invoice's situation has been brought up to date.
    F_Historico = nullptr;
    janela.reset();
    AtualizaSituacaoInvoice();
    throw;
  }
  F_Historico = nullptr;
  janela.reset();
  // The last entry decides the invoice's situation, so it is worked out again on every way out,
  // also when the user gave up or nothing was done.
  AtualizaSituacaoInvoice();
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBTVHistoricoInvoiceDblClick(TObject*) {
  // A double click acts as the alter button, so it does nothing on an empty list and opens the
  // entry locked when SomenteConsultaDara holds.
  b_Add_DocumentoClick(b_mod_Documento);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Novo1Click(TObject*) {
  b_Add_DocumentoClick(b_Add_Documento);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Alterar1Click(TObject*) {
  b_Add_DocumentoClick(b_mod_Documento);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Grava1Click(TObject*) {
  // Passing the delete button gives the menu the same row test and clean-up as the button itself.
  b_Add_DocumentoClick(b_exl_Documento);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_OrdemVendaHistoricoAfterInsert(TDataSet* DataSet) {
  // The key and the invoice are set as the entry begins, so the record window does not have to
  // supply them.
  DataSet->FieldByName("ID_ORDEM_VENDA_HISTORICO")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_ORDEM_VENDA_HISTORICO"));
  DataSet->FieldByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  // The time comes from the server, so entries made at different workstations follow one clock and
  // keep their order.
  DataSet->FieldByName("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
  DataSet->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_OrdemVendaHistoricoAfterEdit(TDataSet* DataSet) {
  // The stamp is set when editing begins, not when it is stored. Cancelling the edit discards it
  // with the other changes.
  DataSet->FieldByName("DATA_ALTERACAO")->SetAsDateTime(DataHoraServidor());
  DataSet->FieldByName("USUARIO_ALTERACAO")->SetAsString(UsuarioAtual());
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_OrdemVendaHistoricoBeforePost(TDataSet* DataSet) {
  TField* situacao = DataSet->FieldByName("ID_SITUACAO_INVOICE");
  // A code no situation has is refused too: the entry would give the invoice a situation
  // that does not exist.
  const bool falta = situacao->IsNull() || BuscaValor("KORVA_VEN.SITUACAO_INVOICE", "ID_SITUACAO_INVOICE",
                                                      "ID_SITUACAO_INVOICE", "", situacao->Value())
                                               .IsNull();
  if (!falta) return;
  Application->MessageBox("É obrigatório informar a situação da Invoice!", "", MB_OK | MB_ICONWARNING);
  // The focus moves only if the record window is open and its field can take it; a post without
  // the window just gets the message.
  if (F_Historico != nullptr && F_Historico->Showing() && F_Historico->dbSituacao->CanFocus())
    F_Historico->dbSituacao->SetFocus();
  // Raised before the post, so the entry remains in editing with what was typed and the user can
  // supply the situation.
  Abort();
}

// ---- expenses -------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::btnInserirDespesasPrevisaoClick(TObject* Sender) {
  auto janela = CriaParaUso<TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao>(this);
  janela->LigaDespesas(DS_DespesasPrevisao);
  // The steps common to success and error. The window goes first, since it is bound to the query
  // about to be closed. Reopening then fetches the account text and company name that only the
  // select supplies, and drops a row left unfinished by an error.
  auto depois = [&] {
    janela.reset();
    Q_DespesasPrevisao->Close();
    Q_DespesasPrevisao->Open();
    AtualizaSituacaoInvoice();
  };
  try {
    // The flag is taken once, before any record method can change the set. A closed query counts
    // as having no row.
    const bool temLinha = Q_DespesasPrevisao->Active() && !Q_DespesasPrevisao->IsEmpty();
    // In read-only mode the button pressed no longer matters: insert, alter and delete all show
    // the current forecast locked, and with no row nothing opens.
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
    // The same clean-up runs before the error is passed on, so the list is read again even when
    // the record could not be stored.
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
  // The order list's window may not exist; the company is then left blank for the user instead of
  // failing on a null pointer.
  TQuery* empresas = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->Q_Empresa : nullptr;
  TDataSet* lista = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->MainTable : nullptr;
  // A new forecast starts with the company of the order selected in the list.
  if (lista != nullptr)
    DataSet->FieldByName("CODIGO_EMPRESA")->SetValue(lista->FieldByName("CODIGO_EMPRESA")->Value());
  // The name is a joined column that the select would fill only on a reread, so it is copied here
  // for the window to show at once.
  if (empresas != nullptr && empresas->Active() && !empresas->IsEmpty())
    DataSet->FieldByName("RAZAO_SOCIAL")->SetValue(empresas->FieldByName("RAZAO_SOCIAL")->Value());
  DataSet->FieldByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  DataSet->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
  DataSet->FieldByName("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasPrevisaoAfterOpen(TDataSet* DataSet) {
  // Set on every open and not once at creation, because fields the query makes for itself are made
  // anew each time it opens.
  FormataValores(DataSet, {"VALOR"});
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasPrevisaoAfterPost(TDataSet*) {
  // Called at each post, so a forecast does not stay in the cache waiting for the invoice's own
  // save. The handler that opened the window rereads the list afterwards.
  Q_DespesasPrevisao->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasPrevisaoAfterDelete(TDataSet*) {
  Q_DespesasPrevisao->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_NotasDespesaAfterOpen(TDataSet* DataSet) {
  FormataValores(DataSet, {"VALOR"});
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasBeforeOpen(TDataSet*) {
  // Binding at this point means that each opening follows the invoice shown at that moment, so a
  // summary opened again after moving to another invoice cannot keep the old key.
  Q_Despesas->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_DespesasAfterOpen(TDataSet* DataSet) {
  FormataValores(DataSet, {"PREVISTO", "REALIZADO", "DIFERENCA"});
}

void TF_OrdemVendaExportacaoDetalheInvoice::cxGridDBResumoDespesasCustomDrawCell(
    TcxCustomGridTableView* Sender, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
  // The event comes for the cells of all columns; only those of the difference in an actual record
  // go on.
  if (AViewInfo->Item != cxGridDBResumoDespesasDIFERENCA || AViewInfo->GridRecord == nullptr) return;
  const Variant v = Sender->CellValue(AViewInfo->GridRecord->RecordIndex(), cxGridDBResumoDespesasDIFERENCA);
  // A negative difference means that more was spent than forecast: 150 less 180 gives -30, in red,
  // while 0 and positive values keep the normal colour. Only the font changes; the last argument
  // is left alone, so the grid goes on to draw the cell itself.
  if (!v.IsNullOrEmpty() && v.AsFloat() < 0) ACanvas->Font.Color = clRed;
}
