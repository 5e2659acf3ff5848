#pragma once
// The advanced search of the export order list: lists the company's orders, invoices or
// containers, jumps to a row by the beginning of a value and closes with the row and the
// window to open for it. The window last chosen is the user's preference in the registry.
#include <string>

#include "framework/C_Form5.h"
#include "platform/ui/cxgrid.h"

// The preference: key under the current user, value, and its three stored words.
inline constexpr const char* kChavePreferenciaOrdemVenda =
    "\\Software\\Tavonara\\Preferencias\\OrdemVendaExportacao";
inline constexpr const char* kValorLocalizadorPrincipal = "localizadorPrincipal";

class TF_OrdemVendaLocalizaInvoice : public TF_Single_Form5 {
  KORVA_CLASS(TF_OrdemVendaLocalizaInvoice)
 public:
  explicit TF_OrdemVendaLocalizaInvoice(TComponent* AOwner);

  TSpeedButton* B_Confirma;
  TSpeedButton* B_Localiza;
  TPanel* Panel1;
  TLabel* Label1;  // "Origem"
  TComboBox* cbOrigem;
  TLabel* Label2;  // "Campo"
  TComboBox* cbCampo;
  TLabel* Label3;  // "Conteúdo"
  TEdit* edtConteudo;
  TLabel* Label4;  // "Abrir Tela"
  TComboBox* cbAcao;
  TcxGrid* cxGrid1;
  TcxGridLevel* cxGrid1Level1;
  TcxGridDBBandedTableView* DbtvPesquisa;
  // The origins' texts; Q_Pesquisa receives the chosen one.
  TQuery* Q_OrdemVenda;
  TQuery* Q_Invoice;
  TQuery* Q_Container;
  TQuery* Q_Pesquisa;
  TDataSource* DS_Pesquisa;

  std::string vOrigemVelha;
  std::string vOrigemNova;

  void MontaPesquisa();

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void cbOrigemEnter(TObject* Sender);
  void cbOrigemExit(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  void edtConteudoChange(TObject* Sender);
  void B_ConfirmaClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
};
