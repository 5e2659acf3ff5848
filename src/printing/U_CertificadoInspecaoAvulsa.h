#pragma once
// The host's loose-certificate window as the loose editions see it. The host builds
// the window; the library only reads these fields.
#include "platform/data/bde.h"
#include "platform/textprinter/rdprint.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TF_CertificadoInspecaoAvulsa : public TForm {
  KORVA_CLASS(TF_CertificadoInspecaoAvulsa)
 public:
  explicit TF_CertificadoInspecaoAvulsa(TComponent* owner);
  ~TF_CertificadoInspecaoAvulsa() override;

  TEdit* Edit2 = nullptr;  // consignee
  TEdit* Edit3 = nullptr;  // means of transport
  TEdit* Edit4 = nullptr;  // destination
  TEdit* Edit5 = nullptr;  // seal time as text
  TEdit* Edit6 = nullptr;  // seal number
  TEdit* Edit7 = nullptr;  // copies
  TQuery* Q_Certificado_Avulsa = nullptr;
  TRDprint* RDprint1 = nullptr;
  TEdit* Edit9 = nullptr;  // invoice series
  TEdit* Edit8 = nullptr;  // invoice number
  TQuery* Q_Empresa = nullptr;
  TEdit* Edit10 = nullptr;  // temperature value
  TEdit* Edit11 = nullptr;  // temperature unit
  TEdit* Edit12 = nullptr;  // shipping point
  TEdit* Edit13 = nullptr;  // sender
  TEdit* Edit14 = nullptr;  // establishment of origin
  TEdit* Edit15 = nullptr;  // shipper
  TMemo* Memo1 = nullptr;   // observation
};

// The text with every CR and LF turned into one blank; the length is kept.
std::string RemoveQuebraLinha(TF_CertificadoInspecaoAvulsa* Form, const std::string& Texto);
