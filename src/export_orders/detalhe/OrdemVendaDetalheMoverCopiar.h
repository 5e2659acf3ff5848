#pragma once
// The tab "Invoices": the move of the current container to another invoice and its copy
// into an invoice, each through its dialog.
#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/controls.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaMoverCopiar {
  explicit OrdemVendaMoverCopiar(OrdemVendaJanela& janela) : janela(janela) {}
  // The buttons on the invoices' panel, the entries in their menu.
  void Monta();

  TSpeedButton* b_MoverContainer = nullptr;
  TSpeedButton* b_CopiarContainer = nullptr;
  TMenuItem* MoverContainer1 = nullptr;   // Ctrl+M
  TMenuItem* CopiarContainer1 = nullptr;  // Ctrl+O
  void b_MoverContainerClick(TObject* Sender);
  void b_CopiarContainerClick(TObject* Sender);
  void MoverContainer1Click(TObject* Sender);
  void CopiarContainer1Click(TObject* Sender);

 private:
  OrdemVendaJanela& janela;
};
