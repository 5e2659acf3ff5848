/*
 * Shows the order's OBSERVACAO in one memo filling its tab, built by Monta and then locked or
 * opened by Habilita.
 */
#include "export_finance/compra_direta/OrdemCompraDiretaObservacao.h"

#include "framework/U_MontaJanela.h"

namespace {

using P = OrdemCompraDiretaObservacao;
using namespace leiaute;

const Controle<P> kControles[] = {
    {em<&P::gbJustificativa>, "gbJustificativa", "tabObservacao", "Justificativa", "", "", kCliente},
    {em<&P::edtJustificativa>, "edtJustificativa", "gbJustificativa", "", "OBSERVACAO", "", kCliente},
};

}  // namespace

void OrdemCompraDiretaObservacao::Monta() {
  leiaute::Monta(janela.Dono(), *this, {.controles = kControles, .fonte = janela.FonteOrdem()});
}

void OrdemCompraDiretaObservacao::Habilita(bool pode) {
  // The memo is made read-only, not disabled, and the button-face colour marks it as locked.
  edtJustificativa->SetReadOnly(!pode);
  edtJustificativa->Color = pode ? clWindow : clBtnFace;
}
