#pragma once
// The record window of an order's attached documents: the file is chosen when the row is
// created, saved with the row and then written into the row; later only the observation
// changes. The order window hands it its attached-document query.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/stdctrls.h"

class TF_OrdemVendaExportacaoDetalheDocsAnexos : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheDocsAnexos)
 public:
  explicit TF_OrdemVendaExportacaoDetalheDocsAnexos(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* Label1;  // "Nome Arquivo"
  TDBEdit* DBEdit1;
  TLabel* Label2;  // "Observação"
  TDBMemo* mmObservacao;
  TSpeedButton* btnAnexarDocumento;
  TOpenDialog* opdDocAnexo;
  TQuery* qryInserirAnexo;

  // Binds the controls to the order window's data source of attached documents.
  void LigaDocumentos(TDataSource* Documentos);

  void FormShow(TObject* Sender);
  void btnAnexarDocumentoClick(TObject* Sender);
  void GravarAnexo(const std::string& Arquivo);
};

extern TF_OrdemVendaExportacaoDetalheDocsAnexos* F_OrdemVendaExportacaoDetalheDocsAnexos;
