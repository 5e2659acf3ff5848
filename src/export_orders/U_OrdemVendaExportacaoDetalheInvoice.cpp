#include "export_orders/U_OrdemVendaExportacaoDetalheInvoice.h"

TF_OrdemVendaExportacaoDetalheInvoice* F_OrdemVendaExportacaoDetalheInvoice = nullptr;

namespace {
TSpeedButton* Botao(TComponent* owner, TWinControl* parent, const std::string& nome,
                    const std::string& dica) {
  auto* b = NewControl<TSpeedButton>(owner, parent, nome);
  b->Hint = dica;
  return b;
}
}  // namespace

TF_OrdemVendaExportacaoDetalheInvoice::TF_OrdemVendaExportacaoDetalheInvoice(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheInvoice");
  SetCaption("Detalhes Invoice");
  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
  PageControl1->Align = alClient;
  TabSheet1 = NewControl<TTabSheet>(this, nullptr, "TabSheet1");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption("Geral");
  TabSheet2 = NewControl<TTabSheet>(this, nullptr, "TabSheet2");
  TabSheet2->SetPageControl(PageControl1);
  TabSheet2->SetCaption("Comissão");
  DBEdit3 = NewControl<TDBEdit>(this, TabSheet1, "DBEdit3");
  DBEdit3->SetDataField("NUMERO_INVOICE");
  DBEdit3->TabStop = true;
  DBEdit10 = NewControl<TDBEdit>(this, TabSheet1, "DBEdit10");
  DBEdit10->SetDataField("CODIGO_EMPRESA_FATURAMENTO");
  DBEdit10->TabStop = true;
  SpeedButton4 = Botao(this, TabSheet1, "SpeedButton4", "Empresa Faturamento");
  btnInserirDespesasPrevisao = Botao(this, TabSheet1, "btnInserirDespesasPrevisao", "Inserir Despesa");
  btnExcluirDespesasPrevisao = Botao(this, TabSheet1, "btnExcluirDespesasPrevisao", "Excluir Despesa");
  b_adiciona = Botao(this, TabSheet1, "b_adiciona", "Inclui Item");
  b_exclui = Botao(this, TabSheet1, "b_exclui", "Exclui Item");
  b_Add_Documento = Botao(this, TabSheet1, "b_Add_Documento", "Inclui Documento");
  b_exl_Documento = Botao(this, TabSheet1, "b_exl_Documento", "Exclui Documento");
  btnIncluirAdiantamentoContrato =
      Botao(this, TabSheet1, "btnIncluirAdiantamentoContrato", "Incluir Adiantamento");
  btnExcluirAdiantamentoContrato =
      Botao(this, TabSheet1, "btnExcluirAdiantamentoContrato", "Excluir Adiantamento");
  btnIncluirAplicacoesContrato = Botao(this, TabSheet1, "btnIncluirAplicacoesContrato", "Incluir Aplicação");
  btnExcluirAplicacoesContrato = Botao(this, TabSheet1, "btnExcluirAplicacoesContrato", "Excluir Aplicação");
  PopupMenuAplicacao = new TPopupMenu(this);
  PopupMenuAplicacao->SetName("PopupMenuAplicacao");
  IncluirAplicacao1 = NewMenuItem(this, PopupMenuAplicacao->Items(), "IncluirAplicacao1", "Incluir");
  ExcluirAplicacao1 = NewMenuItem(this, PopupMenuAplicacao->Items(), "ExcluirAplicacao1", "Excluir");
  SetActiveControl(DBEdit3);
}

void TF_OrdemVendaExportacaoDetalheInvoice::LigaInvoice(TDataSource* Invoice) {
  for (TDBEdit* e : {DBEdit3, DBEdit10})
    if (e->DataSource() != Invoice) e->SetDataSource(Invoice);
}
