#include "printing/U_CertificadoInspecao.h"

#include <memory>

#include "platform/core/sysutils.h"

#if __has_include("framework/U_KORVA.h")
#include "framework/U_KORVA.h"
#else
namespace {
// The suite configuration's column, Null when the table has no row.
Variant ValorConfiguracao(const std::string& Campo) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->Add("SELECT " + Campo + " FROM KORVA.CONFIG_KORVA");
  q->Open();
  return q->Eof() ? Null : q->FieldByName(Campo)->Value();
}
}  // namespace
#endif

void VerificaDiversos(TF_CertificadoInspecao* Form) {
  if (VarToStr(ValorConfiguracao("calculo_faturamento")) == "METODO_C") {
    Form->ConsignatarioAnterior = Form->UltimoConsignatario;
    Form->DestinoAnterior = Form->UltimoDestino;
  }
  Form->ConsignatarioAtual = Form->Q_Relatorio->FieldByName("CONSIGNATARIO")->AsString();
  Form->DestinoAtual = Form->Q_Relatorio->FieldByName("DESTINO")->AsString();
  if (Form->DiversosVerificado) return;
  Form->Diversos = Form->ConsignatarioAnterior != Form->ConsignatarioAtual &&
                   Form->DestinoAnterior != Form->DestinoAtual && Form->ContagemRegistros >= 2;
  Form->DiversosVerificado = true;
}

std::string RemoveQuebraLinha(TF_CertificadoInspecao* /*Form*/, const std::string& Texto) {
  std::string out = Texto;
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}
