// The order window's tab "Invoices": the move of the current container to another invoice
// and its copy into an invoice, each through its dialog.
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheCopiarContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheMoverContainer.h"

void TF_OrdemVendaExportacaoDetalhe::MontaMoverCopiar() {
  b_MoverContainer = NewControl<TSpeedButton>(this, TabInvoices, "b_MoverContainer");
  b_MoverContainer->Hint = "Mover container para outra invoice";
  b_MoverContainer->OnClick = [this](TObject* s) { b_MoverContainerClick(s); };
  b_CopiarContainer = NewControl<TSpeedButton>(this, TabInvoices, "b_CopiarContainer");
  b_CopiarContainer->Hint = "Copiar container";
  b_CopiarContainer->OnClick = [this](TObject* s) { b_CopiarContainerClick(s); };
  MoverContainer1 = NewMenuItem(this, PopupMenu2->Items(), "MoverContainer1", "Mover Container", "Ctrl+M");
  MoverContainer1->OnClick = [this](TObject* s) { MoverContainer1Click(s); };
  CopiarContainer1 = NewMenuItem(this, PopupMenu2->Items(), "CopiarContainer1", "Copiar Container", "Ctrl+O");
  CopiarContainer1->OnClick = [this](TObject* s) { CopiarContainer1Click(s); };
}

void TF_OrdemVendaExportacaoDetalhe::b_MoverContainerClick(TObject*) {
  F_OrdemVendaExportacaoDetalheMoverContainer->ShowModal();
}

void TF_OrdemVendaExportacaoDetalhe::b_CopiarContainerClick(TObject*) {
  F_OrdemVendaExportacaoDetalheCopiarContainer->ShowModal();
}

void TF_OrdemVendaExportacaoDetalhe::MoverContainer1Click(TObject*) {
  if (b_MoverContainer->Enabled()) b_MoverContainer->Click();
}

void TF_OrdemVendaExportacaoDetalhe::CopiarContainer1Click(TObject*) {
  if (b_CopiarContainer->Enabled()) b_CopiarContainer->Click();
}
