#pragma once
// The direct purchase order detail: the record window on the list window's MainTable.
// For now its one field check is the currency's; the base save writes the order.
#include "framework/C_DetailGridXE.h"
#include "platform/ui/dbctrls.h"

class TF_OrdemCompraDiretaDetalhe : public TCF_DetailGridXE {
  KORVA_CLASS(TF_OrdemCompraDiretaDetalhe)
 public:
  // AOwner is the list window, whose data source the editors show.
  explicit TF_OrdemCompraDiretaDetalhe(TComponent* AOwner);

  TLabel* lblMoeda;
  TDBEdit* edtMoeda;
  TDBEdit* edtDescricaoMoeda;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  // Fills the currency's description; an unknown currency refuses with its message.
  void edtMoedaExit(TObject* Sender);
};
extern TF_OrdemCompraDiretaDetalhe* F_OrdemCompraDiretaDetalhe;
