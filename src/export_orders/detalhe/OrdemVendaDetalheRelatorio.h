#pragma once
// The order printout: its query (one row per item, each with the order's header data), the
// pipeline over it, the A4 layout A and the Letter layout B, and the print button.
#include <cstdint>
#include <string>
#include <vector>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/report/ppreport.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaRelatorio {
  explicit OrdemVendaRelatorio(OrdemVendaJanela& janela) : janela(janela) {}
  // The printout's query, pipeline and both layouts.
  void Monta();

  // A party's free-text address memo and the structured block it replaces.
  struct TBlocoEndereco {
    const char* Campo;
    TppDBMemo* Memo;
    std::vector<TppComponent*> Partes;
  };

  // One row per item with the order's header data; the print dialog opens it.
  TQuery* Q_Relatorio = nullptr;
  TDataSource* ds_Relatorio = nullptr;
  TppDBPipeline* ppDBEPrincipal = nullptr;
  TppReport* RB_Relatorio = nullptr;   // layout A, A4
  TppReport* ppRep_LayoutB = nullptr;  // layout B, Letter
  TppHeaderBand* ppHeaderBand1 = nullptr;
  TppHeaderBand* ppHeaderBand3 = nullptr;
  TppImage* ppImage1 = nullptr;
  TppImage* ppImage3 = nullptr;
  std::vector<TBlocoEndereco> BlocosLayoutA, BlocosLayoutB;
  void B_ImprimirClick(TObject* Sender);
  void RB_RelatorioBeforePrint(TObject* Sender);
  void ppRep_LayoutBBeforePrint(TObject* Sender);
  void ppHeaderBand1BeforePrint(TObject* Sender);
  void ppHeaderBand3BeforePrint(TObject* Sender);

 private:
  OrdemVendaJanela& janela;
};
