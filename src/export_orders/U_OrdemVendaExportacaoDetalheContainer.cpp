#include "export_orders/U_OrdemVendaExportacaoDetalheContainer.h"

TF_OrdemVendaExportacaoDetalheContainer* F_OrdemVendaExportacaoDetalheContainer = nullptr;

TF_OrdemVendaExportacaoDetalheContainer::TF_OrdemVendaExportacaoDetalheContainer(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheContainer");
  SetCaption("Detalhes Container");
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alTop;
  DBEdit1 = NewControl<TDBEdit>(this, Panel1, "DBEdit1");
  DBEdit1->SetDataField("NUMERO_CONTAINER");
  DBEdit1->TabStop = true;
  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
  PageControl1->Align = alClient;
  auto aba = [this](const std::string& nome, const std::string& titulo) {
    auto* t = NewControl<TTabSheet>(this, nullptr, nome);
    t->SetPageControl(PageControl1);
    t->SetCaption(titulo);
    return t;
  };
  TabSheet1 = aba("TabSheet1", "Produtos");
  TabSheet2 = aba("TabSheet2", "Observação Expedição");
  TabSheet3 = aba("TabSheet3", "Certificados");
  TabSheet4 = aba("TabSheet4", "Exportação Indireta");
  tabShiping = aba("tabShiping", "Shipping Marks");
  b_adiciona = NewControl<TSpeedButton>(this, TabSheet1, "b_adiciona");
  b_adiciona->Hint = "Inclui Item";
  b_exclui = NewControl<TSpeedButton>(this, TabSheet1, "b_exclui");
  b_exclui->Hint = "Exclui Item";
  DBTVContainerProdutoDetalhe = new TcxGridDBTableView(this);
  DBTVContainerProdutoDetalhe->SetName("DBTVContainerProdutoDetalhe");
  DBTVContainerProdutoDetalheQUANTIDADE =
      static_cast<TcxGridDBColumn*>(DBTVContainerProdutoDetalhe->CreateColumn());
  DBTVContainerProdutoDetalheQUANTIDADE->SetName("DBTVContainerProdutoDetalheQUANTIDADE");
  DBTVContainerProdutoDetalheQUANTIDADE->DataBinding.FieldName = "QUANTIDADE";
  DBTVContainerProdutoDetalheQUANTIDADE->SetCaption("Quantidade");
  SetActiveControl(DBEdit1);
}

void TF_OrdemVendaExportacaoDetalheContainer::LigaContainer(TDataSource* Container) {
  if (DBEdit1->DataSource() != Container) DBEdit1->SetDataSource(Container);
}
