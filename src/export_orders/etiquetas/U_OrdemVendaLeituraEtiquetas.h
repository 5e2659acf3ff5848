#pragma once
// Reads box and pallet labels from the serial barcode reader (or typed with "Manual") and
// moves each valid box or pallet at once from the origin export order to the destination.
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/data/bde.h"
#include "platform/serial/cport.h"

class TF_OrdemVendaLeituraEtiquetas : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaLeituraEtiquetas)
 public:
  explicit TF_OrdemVendaLeituraEtiquetas(TComponent* AOwner);

  std::string DadosEntrada;
  std::string numero_caixa;
  std::string numero_pallet;
  int tot_caixas = 0;
  double OrdemVendaOrigem = 0;
  double OrdemVendaDestino = 0;

  TSpeedButton* B_Configurar;
  TLabel* Label1;
  TLabel* Label4;
  TLabel* Label2;
  TLabel* lblOrigem;
  TLabel* Label3;
  TLabel* lblDestino;
  TLabel* Label5;
  TLabel* lblProduto;
  TEdit* EdtCodBar;
  TCheckBox* checkManual;
  TComPort* ComPortLeitor;
  TComDataPacket* ComDataPacketLeitor;
  TTimer* Timer2;

  TQuery* Q_ParametroLeitor;
  TQuery* Q_Parametros;
  TQuery* Q_ParametroCodigoBarras;
  TQuery* Q_LoteEntrada;
  TQuery* Q_BuscaPallet;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void B_ConfigurarClick(TObject* Sender);
  void checkManualClick(TObject* Sender);
  void EdtCodBarKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void EdtCodBarExit(TObject* Sender);
  void ComDataPacketLeitorPacket(TObject* Sender, const std::string& Str);
  void Timer2Timer(TObject* Sender);
  void AcumulaCaixas(int ncx);

  void ConfiguraPortaLeitor();
  void BuscaParametroCodigoBarras(const std::string& coluna_relacionada, int campo_chave);
  void LeCaixa();
  void LePallet();
  void TransfereCaixa();
  void TransferePallet();

 private:
  // A warning in the message box (only "&OK"; closes itself when the company says so).
  void Aviso(const std::string& Texto);
  void LiberaMensagem();
  std::string Ordem(double Id);
  bool ProdutoDifere(const Variant& Codigo);
};

extern TF_OrdemVendaLeituraEtiquetas* F_OrdemVendaLeituraEtiquetas;
