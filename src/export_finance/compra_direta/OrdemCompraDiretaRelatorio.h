#pragma once
// The printed direct purchase order: one section per order with the billing company, the
// supplier, delivery terms and instalments, the approved items with their requisitions,
// the totals and the closing block. Owned by the send window; every query runs on the
// second connection, and laying out an order's header marks that order sent.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "platform/data/firedac.h"
#include "platform/i18n/silang.h"
#include "platform/report/ppreport.h"

class TF_OrdemCompraDireta;

class TRelatorioOrdemCompraDireta : public TComponent {
  KORVA_CLASS(TRelatorioOrdemCompraDireta)
 public:
  // AOwner: the send window. Lista: the order list whose current row AtualizarOrdemCompra
  // updates (may be nullptr: only the database is marked then).
  TRelatorioOrdemCompraDireta(TComponent* AOwner, TF_OrdemCompraDireta* Lista);
  ~TRelatorioOrdemCompraDireta() override;

  // Q_Relatorio for a KORVA.CLAUSULA_IN key, a number (0 = every number of the key) and a year.
  void AbreRelatorio(int Chave, int Numero, int Ano);
  // Rows of Q_Relatorio.
  int RegistrosRelatorio();
  // The instalment columns from the main data's current row (the print path only).
  void ConfiguraColunasParcelas();
  // PDF device, that file, no print dialog; printed (laid-out orders marked sent).
  void ImprimePdf(const std::string& Caminho);
  // Marks one order sent, and the list's current row when it reads "Aprovado".
  void AtualizarOrdemCompra(int Ano, int Numero);

  TppReport* ppReport1;  // handed to the preview window

  // Data.
  TFDQuery* Q_Relatorio;
  TFDQuery* Q_Solicitacao;
  TFDQuery* Q_CondicaoFE;
  TFDQuery* Q_CondicaoF;
  TFDQuery* QR_Obs;
  TFDQuery* Q_PagamentoCompra;
  TDataSource *DS_Relatorio, *DS_Solicitacao, *DS_CondicaoFE, *DS_CondicaoF, *DS_Obs, *DS_PagamentoCompra;
  TppDBPipeline* DBPipeline1;
  TppDBPipeline* DBPipeline2;
  TppDBPipeline* Condicao_FE;
  TppDBPipeline* Condicao_F;
  TppDBPipeline* DBPipelineObs;
  TppDBPipeline* pagamentoCompra;

  // Bands and the components the events reach.
  TppGroup* ppGroup1;  // one per ORDEM_COMPRA
  TppGroupHeaderBand* ppGroupHeaderBand1;
  TppGroupFooterBand* ppGroupFooterBand1;
  TppDetailBand* ppDetailBand1;
  TppFooterBand* ppFooterBand1;
  TppImage* ppImage1;  // the company logo
  TppDBText* ppDBTextEmpCnpj;
  TppLabel* ppLabelBarraIE;  // "/" before the company's state registration
  TppDBText* ppDBTextEmpIE;
  TppDBText* ppDBTextForCgc;
  TppLabel* ppLabelForIE;
  TppDBText* ppDBTextForIE;
  TppLabel* ppLabelForCep;
  TppDBText* ppDBTextForCep;
  TppShape* ppShape3;  // prints just before the instalments
  TppSubReport* ppSubReportParcelas;
  TppLabel* ppLabelParcela1;  // instalment column titles
  TppLabel* ppLabelParcela2;
  TppDBText* ppDBTextParcela1;  // instalment columns
  TppDBText* ppDBTextParcela2;
  TppRegion* ppRegionEntrega;  // process, delivery and the item column titles
  TppSubReport* ppSubReportSolicitacao;
  TppDetailBand* ppDetailBand2;         // one requisition
  TppBand* ppGroupFooterBand2;          // that requisition's observation, printed after it
  TppLabel* ppLabelEmpenho;             // the account label
  TppLabel* ppLabelTotal;               // the total caption
  TppRegion* ppRegionQuantidade;        // the quantity total and its unit
  TppSubReport* ppSubReportCondicaoFE;  // special-conditions block
  TppSubReport* ppSubReportCondicaoF;   // company-conditions block
  TppSubReport* ppSubReportAssinatura;  // signature block
  TppSummaryBand* ppSummaryBand2;       // of the special-conditions block
  TppSummaryBand* ppSummaryBand3;       // of the company-conditions block
  TppSummaryBand* ppSummaryBand4;       // of the signature block
  TppRegion *ppRegionObsFE, *ppRegionObsF, *ppRegionObsAssinatura;  // each block's observation
  TppLine* ppLineCondicao;  // the vertical rule of the special-conditions title

  // The report's texts by language (1 Portuguese, 2 Spanish, 3 English).
  TsiLang* siLang_Relatorio;

  void ppReport1BeforePrint(TObject* Sender);
  void Q_RelatorioAfterOpen(TDataSet* DataSet);
  void ppShape3Print(TObject* Sender);
  void ppGroupHeaderBand1AfterPrint(TObject* Sender);
  void ppDetailBand1BeforePrint(TObject* Sender);
  void ppDetailBand2BeforePrint(TObject* Sender);
  void ppGroupFooterBand2BeforePrint(TObject* Sender);
  void ppGroupFooterBand1BeforePrint(TObject* Sender);
  void ppSummaryBand3BeforePrint(TObject* Sender);

 private:
  void MontaRelatorio();
  // Gives a label its Spanish text (the layout's caption is the Portuguese one).
  void Traduz(TppLabel* l, const std::string& espanhol);

  TF_OrdemCompraDireta* lista_;
  std::vector<std::pair<TppLabel*, std::string>> traduzidos_;
  bool logoCarregado_ = false;
};
