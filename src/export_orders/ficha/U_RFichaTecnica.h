/*
 * Declares the form as one set of components that two reports share out between them. The order
 * print dialog shows the order of calls: create the form, give the product key through
 * setSequencialProduto, fill the scratch list, set the layout boxes, then call B_VisualizaClick
 * with one of the form's own buttons. For a single file, gerarPDF takes its product and layout as
 * arguments instead of from the boxes.
 */
#pragma once
// The product technical sheet: one product (and the products listed under key 1 of the
// scratch list) in up to five layouts, each previewed or printed in turn.
#include "framework/C_Print_Form5.h"
#include "platform/ui/stdctrls.h"

// Without explicit values these run from 0 (ltComercial) to 4 (ltFiscal), in the same order as the
// five check boxes below. A layout inserted in the middle would shift the numbers after it.
enum TLayoutType { ltComercial, ltExportacao, ltFabrica, ltPD, ltFiscal };

class TF_RFichaTecnica : public TF_Print_Form5 {
  KORVA_CLASS(TF_RFichaTecnica)
 public:
  explicit TF_RFichaTecnica(TComponent* AOwner);

  TPanel* pnlProduto;
  TLabel* lblProduto;
  // A numeric edit, while a product code can be text such as 'P900'. That is why callers in code
  // use setSequencialProduto and leave this field alone.
  TNumEdit* edtProduto;
  TSpeedButton* btnProduto;
  TLabel* txtProduto;
  TPanel* pnlTipoRelatorio;
  // The boxes are independent of each other, so more than one can be ticked. A caller must set
  // each one it depends on: the order dialog unticks this one, ticks ckbLayoutExportacao and
  // leaves the other three as the form created them.
  TCheckBox* ckbLayoutComercial;
  TCheckBox* ckbLayoutExportacao;
  TCheckBox* ckbLayoutFabrica;
  TCheckBox* ckbLayoutPD;
  TCheckBox* ckbLayoutFiscal;

  TQuery *Q_ProdutoPrincipal, *Q_Produto, *Q_DescricaoIdiomas, *Q_PadraoQualidade, *Q_PadraoMicrobiologico,
      *Q_InformacaoNutricional, *Q_ImagensProduto, *Q_ImagensEmbalagemPrimaria, *Q_ImagensEmbalagemSecundaria,
      *Q_EmbalagemPrimaria, *Q_EmbalagemSecundaria, *Q_Revisao, *Q_ProdutoFiscal, *Q_ProdutoFiscalLog;
  // A ReportBuilder report reads its rows through a pipeline, not from the query itself. These
  // follow the order of the queries above, one for each, so a new query that must appear on paper
  // needs its pipeline too.
  TppDBPipeline *ppDBPrincipal, *ppBDERelatorioProduto, *ppBDERelatorioIdioma, *ppBDERelatorioPadraoQualidade,
      *ppBDERelatorioPadraoMicrobiologico, *ppBDERelatorioInformacaoNutricional,
      *ppBDERelatorioImagensProduto, *ppBDERelatorioImagensEmbalagemPrimaria,
      *ppBDERelatorioImagensEmbalagemSecundaria, *ppBDEEmbalagemPrimaria, *ppBDEEmbalagemSecundaria,
      *ppBDERevisao, *ppBDERelatorioFiscal, *ppBDERelatorioFiscalLog;

  // The two reports have separate logo images, user labels and BeforePrint handlers. A change to
  // the heading has to be made for both.
  TppReport* ppRelatorio;
  TppReport* ppReportFiscal;
  TppGroup* ppGroup1;
  TppGroupHeaderBand* ppGroupHeaderBand1;
  TppImage* ppImageLogo;
  TppImage* ppImageLogoFiscal;
  TppLabel* ppLabelUsuario;
  TppLabel* ppLabelUsuarioFiscal;
  TppSubReport* ppSubReportProduto;
  TppRegion* ppRegionProduto;
  TppSubReport* ppSubReportIdiomas;
  TppRegion* ppRegionDadosProduto;
  TppRegion* RegionPadraoProduto;
  TppSubReport* ppSubReportTabelaNutricional;
  TppSubReport* ppSubReportCaracteristicasProduto;
  TppSubReport* ppSubReportEmbalagemPrimaria;
  TppSubReport* ppSubReportEmbalagemSecundaria;
  TppSubReport* ppSubReportMaterialEmbalagemPrimaria;
  TppSubReport* ppSubReportMaterialEmbalagemSecundaria;
  TppSubReport* ppSubReportFotosProduto;
  TppSubReport* ppSubReportFotosEmbalagemPrimaria;
  TppSubReport* ppSubReportFotosEmbalagemSecundaria;
  TppSubReport* ppSubReportRevisao;
  TppDetailBand *ppDetailBand7, *ppDetailBand8, *ppDetailBand9, *ppDetailBand10, *ppDetailBand11,
      *ppDetailBand12, *ppDetailBand15, *ppDetailBand16, *ppDetailBand17;
  TppDBImage *ppDBImage1, *ppDBImage2, *ppDBImage3;
  TppShape *ppShapeCaracteristicas, *ppShapeEmbalagemPrimaria, *ppShapeEmbalagemSecundaria;
  TppDBMemo *ppDBMemoCaracteristicas, *ppDBMemoEmbalagemPrimaria, *ppDBMemoEmbalagemSecundaria,
      *ppDBMemoRevisao, *ppDBMemoFiscalLog;
  TppLine *ppLine40, *ppLine41, *ppLine42, *ppLineDescritivoRevisao;

  Variant vSequencialProduto;
  std::string tipoRelatorio;

  void FormCreate(TObject* Sender);
  void habilitaPesquisaProduto(bool ativar);
  void edtProdutoExit(TObject* Sender);
  void edtProdutoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void btnProdutoClick(TObject* Sender);
  void B_VisualizaClick(TObject* Sender);
  // Takes the SEQUENCIAL_PRODUTO key, not the product code. The order dialog calls it before
  // B_VisualizaClick and then writes the description into txtProduto itself.
  void setSequencialProduto(const Variant& pSequencialProduto);
  std::string gerarPDF(const Variant& pSequencialProduto, TLayoutType layout);
  float retornaTamanhoMemo(const std::string& pTexto, int pTamanhoLinha, double pAlturaLinha);
  void AbreConsultasFichaTecnica(const std::string& layout);

  // ReportBuilder fires BeforePrint just before it generates the report or band, so this is the
  // last point at which a handler can still change what that object shows.
  void ppRelatorioBeforePrint(TObject* Sender);
  void ppReportFiscalBeforePrint(TObject* Sender);
  void ppGroupHeaderBand1BeforePrint(TObject* Sender);
  void ppDetailBand7BeforePrint(TObject* Sender);
  void ppDetailBand8BeforePrint(TObject* Sender);
  void ppDetailBand9BeforePrint(TObject* Sender);
  void ppDetailBand10BeforePrint(TObject* Sender);
  void ppDetailBand11BeforePrint(TObject* Sender);
  void ppDetailBand12BeforePrint(TObject* Sender);
  void ppDetailBand15BeforePrint(TObject* Sender);
  void ppDetailBand16BeforePrint(TObject* Sender);
  void ppDetailBand17BeforePrint(TObject* Sender);

 private:
  void MontaRelatorio();
  void MontaRelatorioFiscal();
  void ReabrePrincipal();
  void ReabreFiscal();
  // The working folder of the library's files, a private one under the temporary folder.
  std::string PastaTrabalho();
  // Starts false in each new form and then lasts as long as the form does, across several layouts
  // of one run.
  bool materiais_ = false;
};

// The order dialog does not go through this pointer: it works on a local instance of its own and
// frees it afterwards.
extern TF_RFichaTecnica* F_RFichaTecnica;
