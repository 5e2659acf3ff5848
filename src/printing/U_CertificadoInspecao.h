#pragma once
// The host's certificate window as the print editions see it, and the two routines of
// its unit that live in the library. The host builds the window (its constructor and
// destructor are the host's); the library only reads and writes these fields.
#include <cstdint>
#include <string>

#include "platform/data/bde.h"
#include "platform/textprinter/rdprint.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TF_CertificadoInspecao : public TForm {
  KORVA_CLASS(TF_CertificadoInspecao)
 public:
  explicit TF_CertificadoInspecao(TComponent* owner);
  ~TF_CertificadoInspecao() override;

  // Published components, in declaration order.
  TQuery* Q_Empresa = nullptr;
  TRDprint* RDprint1 = nullptr;
  TQuery* Q_Relatorio = nullptr;
  TDBGrid* DBGrid2 = nullptr;
  TQuery* Q_Pedidos = nullptr;
  TQuery* Q_Verifica_Imprime_Dados = nullptr;
  TQuery* Q_SIF = nullptr;
  TRDprint* RDprint2 = nullptr;
  TcxRadioGroup* AdrockRadioGroup1 = nullptr;
  TEdit* edSerie = nullptr;
  TEdit* edGrau2 = nullptr;
  TNumEdit* edVias = nullptr;
  TEdit* edGrau1 = nullptr;
  TEdit* edit_notas = nullptr;
  TEdit* edit_consignatario = nullptr;
  TEdit* edit_destino = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TcxTimeEdit* AdrockDateTimeEdit3 = nullptr;
  TEdit* edtPontoEmbarque = nullptr;
  TEdit* edtMarca = nullptr;
  TEdit* edtEstabelecimentoOrigem = nullptr;
  TEdit* edtRemetente = nullptr;
  TEdit* edtEmbarcador = nullptr;
  TCheckBox* CheckBox2 = nullptr;
  TEdit* EdtSIF = nullptr;
  TDBMemo* DBMemo1 = nullptr;
  TMemo* Memo1 = nullptr;
  TEdit* edObsGeral = nullptr;
  TEdit* edit_embarcador = nullptr;
  TEdit* edit_remetente = nullptr;
  TcxDateEdit* edit_data_emissao = nullptr;

  // The window's own state.
  int32_t DeslocamentoColuna = 0;
  bool Diversos = false;
  bool DiversosVerificado = false;
  std::string ConsignatarioAnterior;
  std::string ConsignatarioAtual;
  std::string DestinoAnterior;
  std::string DestinoAtual;
  double QuantidadeTotalMetodoC = 0;
  double PesoTotalMetodoC = 0;
  std::string UltimoConsignatario;
  std::string UltimoDestino;
  double QuantidadeTotal = 0;
  double PesoTotal = 0;
  int32_t NumeroDocumento = 0;
  int32_t ContagemRegistros = 0;
  bool SegundoLayout = false;
};

// Decides once per document whether it names several consignees and destinations.
void VerificaDiversos(TF_CertificadoInspecao* Form);
// The text with every CR and LF turned into one blank; the length is kept.
std::string RemoveQuebraLinha(TF_CertificadoInspecao* Form, const std::string& Texto);

// The window's trailer blocks, at fixed lines and at DeslocamentoColuna plus their columns.
void ImprimeRodapeUlmaro(TF_CertificadoInspecao* Form);
void ImprimeRodapeOsmalta(TF_CertificadoInspecao* Form);
void ImprimeRodapeCertificadoOsmalta(TF_CertificadoInspecao* Form);
void ImprimeRodapeReduzido(TF_CertificadoInspecao* Form);
void ImprimeRodapeTarvo(TF_CertificadoInspecao* Form);
