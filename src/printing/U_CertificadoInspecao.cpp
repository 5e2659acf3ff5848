/*
 * Decides whether the window's document counts as having several consignees and destinations, and
 * flattens line breaks in text. The decision lives in the form's fields and holds while
 * DiversosVerificado stays set.
 */
#include "printing/U_CertificadoInspecao.h"

#include "framework/U_KORVA.h"
#include "printing/U_CertificadoInspecaoAvulsa.h"

void VerificaDiversos(TF_CertificadoInspecao* Form) {
  if (VarToStr(ValorConfiguracao("calculo_faturamento")) == "METODO_C") {
    Form->ConsignatarioAnterior = Form->UltimoConsignatario;
    Form->DestinoAnterior = Form->UltimoDestino;
  }
  // The current names are refreshed on every call, even once the decision is fixed.
  Form->ConsignatarioAtual = Form->Q_Relatorio->FieldByName("CONSIGNATARIO")->AsString();
  Form->DestinoAtual = Form->Q_Relatorio->FieldByName("DESTINO")->AsString();
  if (Form->DiversosVerificado) return;
  // Both names must differ: two consignees sharing one destination leave Diversos false.
  Form->Diversos = Form->ConsignatarioAnterior != Form->ConsignatarioAtual &&
                   Form->DestinoAnterior != Form->DestinoAtual && Form->ContagemRegistros >= 2;
  Form->DiversosVerificado = true;
}

std::string RemoveQuebraLinha(TF_CertificadoInspecaoAvulsa* /*Form*/, const std::string& Texto) {
  // The typed null selects the other overload; a bare nullptr would be ambiguous.
  return RemoveQuebraLinha(static_cast<TF_CertificadoInspecao*>(nullptr), Texto);
}

std::string RemoveQuebraLinha(TF_CertificadoInspecao* /*Form*/, const std::string& Texto) {
  std::string out = Texto;
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}
