#include "printing/U_Impressao_Guia_Transito_Osmalta.h"

#include "printing/ModeloCurto.h"
#include "printing/U_ImpressaoGuiaTransitoUlmaro.h"

namespace U_Impressao_Guia_Transito_Osmalta {
namespace {
using namespace modelo_curto;
void Rodape(TF_CertificadoInspecao* f, rodape_janela::Contexto&) {
  if (rodape_janela::RodapeCompleto(f)) {
    ImprimeRodapeOsmalta(f);
  } else {
    ImprimeRodapeReduzido(f);
  }
}

// The Ulmaro guide with the Osmalta guide's changes: the window's Osmalta trailer, a body of
// 9 lines from 13 and its separator's limit, the weight at 71, the run's consignee from the
// edit.
const Modelo& Guia() {
  static const Modelo m = [] {
    Modelo g = U_ImpressaoGuiaTransitoUlmaro::ModeloGuia();
    g.RodapePagina = Rodape;
    g.Comestivel = {13, 9, 0};
    g.NaoComestivel = {13, 9, 0};
    g.SeparadorAbaixoDe = 9;
    g.ColunaPeso = 71;
    g.Consignatario = Regra::Edit;
    return g;
  }();
  return m;
}
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, Guia());
}

}  // namespace U_Impressao_Guia_Transito_Osmalta
