#pragma once
// The container item window: edits the current row of the container window's item list
// (its MainTable), with lookups, field exits and the enabling of its controls. The row's
// defaults, totals and save checks are the container window's item rules. Created and
// owned by the container window.
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"

class TF_OrdemVendaExportacaoDetalheContainerProduto : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheContainerProduto)
 public:
  explicit TF_OrdemVendaExportacaoDetalheContainerProduto(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* lbEmpresa;
  TDBEdit* dbCodEmpresa;  // CODIGO_EMPRESA
  TSpeedButton* b_empresa;
  TDBText* DBText6;  // RAZAO_SOCIAL_EMPRESA
  TLabel* lbProduto;
  TDBEdit* dbCodProduto;  // CODIGO_PRODUTO
  TSpeedButton* b_produto;
  TDBText* DBText1;  // DESCRICAO_PRODUTO
  TPanel* pnlUnidade;
  TcxDBRadioGroup* rgUnidade;  // TIPO_UNIDADE (display)
  TLabel* lblQtd;
  TDBEdit* dbQtd;  // QUANTIDADE
  TLabel* lbVlrUnitarioVenda;
  TDBEdit* dbVlrUnitarioVenda;  // VALOR
  TSpeedButton* b_valor_unit;
  TPanel* pnlSequencia;
  TLabel* lbSequencia;
  TDBEdit* DBEdit1;  // SEQUENCIA_EMBARQUE
  TLabel* lbDescricaoCliente;
  TDBEdit* DBEdit2;                    // DESCRICAO_CLIENTE, the description at the customer
  TcxDBRadioGroup* rdgLocalExpedicao;  // LOCAL_EXPEDICAO
  TGroupBox* gbEstufado;               // "Estufado"
  TDBEdit* dbUndExpedido;              // QUANTIDADE_EXPEDIDO
  TDBEdit* dbPesoExpedido;             // PESO_EXPEDIDO
  TPanel* PanelUnitFOB;
  TDBEdit* dbVlrUnitarioFOB;  // VALOR_UNITARIO_FOB
  TSpeedButton* b_valor_unit_fob;
  TDBEdit* dbVlrFrete;  // VALOR_FRETE
  TLabel* lbVlrDescontoUnitario;
  TDBEdit* dbVlrDescontoUnitario;  // VALOR_DESCONTO_TRANSFERENCIA
  TPanel* pnlTotal;                // "Valor Total"
  TDBText* DBTextTotal;            // VALOR_TOTAL
  TDBText* DBTextTotalTransferencia;
  TPanel* pnlTotalFOB;  // "Valor Total(FOB)"
  TDBText* DBTextTotalFOB;
  TDBText* DBTextTotalFOBTransferencia;
  TSpeedButton* B_Criterios;  // "&Critérios Expedição"
  // UTILIZA_INTEGRACAO_DARA of the export parameters, set by the container window.
  int Parametro_DARA = 0;

  // Binds the item controls to the container window's item rows.
  void LigaItem(TDataSource* Item);
  // True when the order has an item of the product whose column equals the value. Only the
  // columns "valor_unitario" and "valor_unitario_fob" are taken; the value is bound.
  static bool verificaValorCampoOVItem(double idOV, const std::string& codProduto, const std::string& campo,
                                       const Variant& valor);
  // The unit, prices, freight and customer description of the order's item of the product.
  void CarregaDadosItemOrdemVenda(const Variant& CodigoProduto, const Variant& IdOrdemVenda);

  void FormShow(TObject* Sender);
  void habilitaCampos();
  void b_empresaClick(TObject* Sender);
  void b_produtoClick(TObject* Sender);
  void b_valor_unitClick(TObject* Sender);
  void b_valor_unit_fobClick(TObject* Sender);
  void dbCodEmpresaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void dbCodProdutoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void dbVlrUnitarioVendaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void dbVlrUnitarioFOBKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void dbCodEmpresaExit(TObject* Sender);
  void dbCodProdutoExit(TObject* Sender);
  void dbVlrUnitarioVendaExit(TObject* Sender);
  void dbVlrUnitarioFOBExit(TObject* Sender);
  void dbQtdExit(TObject* Sender);
  void dbVlrDescontoUnitarioExit(TObject* Sender);
  void B_CriteriosClick(TObject* Sender);

 private:
  TField* Campo(const char* Nome) const { return MainTable->FieldByName(Nome); }
  // The lookup dialog; a value chosen goes into the column (the row put into editing first).
  bool Pesquisa(const std::string& Sql, const char* Coluna);
  // The price exits: a price not of the order becomes 0 and the exit is refused.
  void VerificaPreco(const char* ColunaOrdem, const char* ColunaItem);
};
extern TF_OrdemVendaExportacaoDetalheContainerProduto* F_OrdemVendaExportacaoDetalheContainerProduto;
