#pragma once
// The direct purchase order's "Observação" tab: the justification the category may ask for.
#include "export_finance/compra_direta/OrdemCompraDiretaAba.h"

struct OrdemCompraDiretaObservacao {
  explicit OrdemCompraDiretaObservacao(OrdemCompraDiretaJanela& janela) : janela(janela) {}
  void Monta();
  void Habilita(bool pode);

  TGroupBox* gbJustificativa = nullptr;
  TDBMemo* edtJustificativa = nullptr;

 private:
  OrdemCompraDiretaJanela& janela;
};
