#pragma once
// The grid listing: one column per grid column (title, width, alignment) over the grid's
// own dataset, in the page frame of TF_Relatorio_Default5.
#include "framework/U_Relatorio_Default5.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"

class TF_Listagem5 : public TF_Relatorio_Default5 {
  KORVA_CLASS(TF_Listagem5)
 public:
  explicit TF_Listagem5(TComponent* AOwner);

  TQRBand* ColumnHeaderBand1;
  TQRBand* DetailBand1;

  void CriaRelatorio(TDBGrid* Grid);
  void CriaRelatorio(TcxGridDBTableView* cxGridTV);
  void CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV);

 private:
  void AdicionaColuna(const std::string& titulo, int largura, const std::string& campo, bool direita);
};

extern TF_Listagem5* F_Listagem5;
