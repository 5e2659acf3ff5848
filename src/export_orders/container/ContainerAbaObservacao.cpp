/*
 * Shows the container row's shipping note in a memo that fills its page; Monta creates the memo,
 * and Liga, which must follow, binds it.
 */
#include "export_orders/container/ContainerAbaObservacao.h"

#include "framework/U_MontaJanela.h"

namespace {

using A = TAbaObservacao;
using namespace leiaute;

const Controle<A> kControles[] = {
    {em<&A::DBMemo1>, "DBMemo1", "TabSheet2", "", "OBSERVACAO_EXPEDICAO", "", kCliente},
};

}  // namespace

void TAbaObservacao::Monta() {
  leiaute::Monta(janela.Dono(), *this, {.controles = kControles, .fonte_posterior = true});
}

void TAbaObservacao::Liga(TDataSource* container) {
  DBMemo1->SetDataSource(container);
}
