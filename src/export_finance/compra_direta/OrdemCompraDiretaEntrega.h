#pragma once
// The direct purchase order's "Entrega" tab: where the goods go and who carries them.
#include <cstdint>

#include "export_finance/compra_direta/OrdemCompraDiretaAba.h"

struct OrdemCompraDiretaEntrega {
  explicit OrdemCompraDiretaEntrega(OrdemCompraDiretaJanela& janela) : janela(janela) {}
  // Builds the tab's rows on the window's page tabEntrega.
  void Monta();
  // A closed order's delivery stays as it is.
  void Habilita(bool pode);

  TLabel* lblLocalEntrega = nullptr;
  TDBEdit* edtLocalEntrega = nullptr;
  TSpeedButton* btnLocalEntrega = nullptr;
  TDBEdit* edtDescricaoLocalEntrega = nullptr;
  TLabel* lblTransportadora = nullptr;
  TDBEdit* edtTransportadora = nullptr;
  TSpeedButton* btnTransportadora = nullptr;
  TDBEdit* edtRazaoSocialTransportadora = nullptr;
  TDBRadioGroup* rgFretePorConta = nullptr;
  TLabel* lblValorFrete = nullptr;
  TDBEdit* edtValorFrete = nullptr;

  void btnLocalEntregaClick(TObject* Sender);
  void btnTransportadoraClick(TObject* Sender);
  void edtLocalEntregaExit(TObject* Sender);
  void edtTransportadoraExit(TObject* Sender);
  // F3 in a code editor clicks its lookup button.
  void edtLocalEntregaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtTransportadoraKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

 private:
  OrdemCompraDiretaJanela& janela;
};
