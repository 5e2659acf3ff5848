#pragma once
// The editor of one item of an export order: the order window's current item row (its
// Q_Produto, handed over as MainTable) with its product, prices, summary name and export
// details (packaging, labels). A new item that receives a product takes the product's export template;
// the label artwork is stored with the item and opened from the database, and the
// product's technical sheet is previewed in the export layout. One instance lives with
// the order window.
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"

class TF_OrdemVendaExportacaoDetalheProduto : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheProduto)
 public:
  explicit TF_OrdemVendaExportacaoDetalheProduto(TComponent* AOwner);

  // Product, unit type, quantity, summary
  TPanel* Panel1;
  TDBEdit* DBEdit1;  // CODIGO_PRODUTO
  TSpeedButton* SpeedButton1;
  TDBText* DBText3;                  // DESC_PRODUTO
  TcxDBRadioGroup* cxDBRadioGroup1;  // TIPO_UNIDADE
  TDBEdit* DBEdit3;                  // QUANTIDADE
  TDBCheckBox* DBCheckBox1;          // RESUMIDO
  TDBComboBox* DBComboBox1;          // NOME
  TPanel* PanelUnitFOB;
  TDBEdit* DBEdit4;  // VALOR_UNITARIO_FOB
  TDBEdit* DBEdit5;  // VALOR_FRETE
  TPanel* Panel2;
  TDBEdit* DBEdit2;  // VALOR_UNITARIO
  TDBText* DBText2;  // VALOR_TOTAL

  // "Especificação do Produto"
  TGroupBox* grbDadosProdutos;
  TDBEdit* DBEdit16;         // DESCRICAO_PRODUTO
  TDBEdit* DBEdit6;          // EMBALAGEM_PRIMARIA
  TDBEdit* DBEdit7;          // EMBALAGEM_SECUNDARIA
  TDBEdit* DBEdit8;          // ETIQUETA_INTERNA
  TDBEdit* DBEdit9;          // ETIQUETA_EXTERNA
  TDBEdit* DBEdit10;         // TESTEIRA
  TDBEdit* DBEdit11;         // QUANTIDADE_PECAS
  TDBEdit* DBEdit12;         // TARA
  TDBEdit* DBEdit13;         // VALIDADE
  TDBEdit* DBEdit14;         // PADRAO_LIMPEZA
  TDBEdit* DBEdit15;         // PESO_PADRAO
  TDBEdit* DBEdit18;         // SIF_DIPOA
  TDBEdit* dbedtEtqInterna;  // LAYOUT_INTERNA
  TSpeedButton* btnEtqInterna;
  TDBText* DBText7;           // DESCRICAO_LAYOUT_INTERNA
  TDBEdit* dbedtEtqTesteira;  // LAYOUT_TESTEIRA
  TSpeedButton* btnEtqTesteira;
  TDBText* DBText4;            // DESCRICAO_LAYOUT_TESTEIRA
  TDBEdit* dbedtImagEtiqueta;  // ID_IMAGEM_ETIQUETA
  TSpeedButton* btnImagEtiqueta;
  TDBText* DBText5;   // DESC_IMAGEM_ETIQUETA
  TDBEdit* DBEdit17;  // CODIGO_FICHA_TECNICA
  TSpeedButton* btnFichaTecnica;
  TDBText* DBText6;              // DESC_FICHA_TECNICA
  TDBText* DBText1;              // ARQUIVO
  TSpeedButton* SpeedButton2;    // "Carregar Arquivo"
  TSpeedButton* SpeedButton3;    // "Visualizar Arquivo" (artwork)
  TSpeedButton* SpeedButton4;    // "Excluir Arquivo"
  TSpeedButton* SpeedButton5;    // "Visualizar Arquivo" (label image)
  TcxDBDateEdit* cxDBDateEdit1;  // PREVISAO_INICIO_PRODUCAO
  TcxDBDateEdit* cxDBDateEdit2;  // PREVISAO_EMBARQUE

  // The two planned dates and the technical sheet link alone
  TPanel* pnlDadosAddProduto;
  TcxDBDateEdit* cxDBDateEdit3;  // PREVISAO_INICIO_PRODUCAO
  TcxDBDateEdit* cxDBDateEdit4;  // PREVISAO_EMBARQUE
  TLabel* lblNomeDocumento;      // "Visualizar Ficha Técnica"

  TOpenDialog* OpenDialog1;
  TQuery* Q_Nome;
  TQuery* Q_ArquivoEtiqueta;
  TQuery* Q_ArquivoImagem;
  TQuery* qryTemplateExp;

  // The product code whose template was copied last (0 after a show). Kept as the code's
  // value: product codes are texts in the database.
  Variant codigoProdutoAntes = Variant(0);
  bool vAtivaCadProdutoSuprimento = false;
  // The last template copy brought a label artwork: the item's post stores its bytes.
  bool gravaArquivoEtiqueta = false;

  // Binds the data-aware controls to the order window's item rows.
  void LigaProduto(TDataSource* Produto);
  // Copies the product's export template into the item, once per code and show.
  void CopiaTemplateExportacao(const Variant& Codigo);

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void SpeedButton1Click(TObject* Sender);
  void DBEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit1Exit(TObject* Sender);
  void DBEdit3Exit(TObject* Sender);
  void DBEdit4Exit(TObject* Sender);
  void DBEdit5Exit(TObject* Sender);
  void DBEdit2Exit(TObject* Sender);
  void DBCheckBox1Click(TObject* Sender);
  void btnEtqTesteiraClick(TObject* Sender);
  void btnEtqInternaClick(TObject* Sender);
  void btnImagEtiquetaClick(TObject* Sender);
  void btnFichaTecnicaClick(TObject* Sender);
  void dbedtEtqTesteiraKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void dbedtEtqInternaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void dbedtImagEtiquetaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit17KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void dbedtEtqTesteiraExit(TObject* Sender);
  void dbedtEtqInternaExit(TObject* Sender);
  void dbedtImagEtiquetaExit(TObject* Sender);
  void DBEdit17Exit(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void SpeedButton4Click(TObject* Sender);
  void SpeedButton5Click(TObject* Sender);
  void lblNomeDocumentoClick(TObject* Sender);
  void lblNomeDocumentoMouseEnter(TObject* Sender);
  void lblNomeDocumentoMouseLeave(TObject* Sender);
  void lblNomeDocumentoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void lblNomeDocumentoMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 private:
  TField* Campo(const char* Nome) const { return MainTable->FieldByName(Nome); }
  // The summary-name list: enabled and refilled from the order's names, or disabled.
  void AjustaNomes(bool Esvazia);
  // "Excluir Arquivo" and "Visualizar Arquivo" of the artwork follow the item's file name.
  void AtualizaBotoesArquivo();
  // Focus, lookup dialog, the chosen value written into the column, then the exit.
  void Pesquisa(TDBEdit* Edit, const char* Coluna, const std::string& Sql, int ResultField,
                void (TF_OrdemVendaExportacaoDetalheProduto::*Saida)(TObject*));
  void Descricao(const char* Coluna, const char* Tabela, const char* Chave, const char* Destino);
  // Writes a stored file into the order window's working folder and opens it.
  void AbreArquivo(const std::string& Nome, const std::string& Bytes);
};
extern TF_OrdemVendaExportacaoDetalheProduto* F_OrdemVendaExportacaoDetalheProduto;
