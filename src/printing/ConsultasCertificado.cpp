/*
 * Creates queries bound to the "Data_Base" alias, and stops a print with a message and Abort when
 * its check query finds no rows.
 */
#include "printing/ConsultasCertificado.h"

#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace consultas_certificado {

std::unique_ptr<TQuery> NovaQuery() {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  return q;
}

void ExigeProdutos(TQuery& q) {
  q.Open();
  if (q.Eof()) {
    MessageDlg("Não há produtos para imprimir!", mtError, {mbOK}, 0);
    Abort();
  }
}

}  // namespace consultas_certificado
