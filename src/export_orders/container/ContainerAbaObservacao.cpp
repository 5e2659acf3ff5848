#include "export_orders/container/ContainerAbaObservacao.h"

#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "framework/U_MontaJanela.h"

namespace {

using A = TAbaObservacao;
using namespace leiaute;

const Controle<A> kControles[] = {
    {em<&A::DBMemo1>, "DBMemo1", "TabSheet2", "", "OBSERVACAO_EXPEDICAO", "", kCliente},
};

}  // namespace

void TAbaObservacao::Monta() {
  leiaute::Monta(static_cast<TComponent*>(&janela), *this,
                 {.controles = kControles, .fonte_posterior = true});
}

void TAbaObservacao::Liga(TDataSource* container) {
  DBMemo1->SetDataSource(container);
}
