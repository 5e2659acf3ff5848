/*
 * Prints one transit guide whose trailer is drawn by a function instead of a table, and lends its
 * model to the Velandra guide, which copies it and puts in its own trailer.
 */
#include "printing/U_ImpressaoGuiaTransitoUlmaro.h"

#include "printing/ModeloCurto.h"

namespace U_ImpressaoGuiaTransitoUlmaro {
namespace {
using namespace modelo_curto;
// Picks the full or the reduced trailer afresh on each call. The context goes unused here, but the
// signature must fit RodapePagina, and the Velandra trailer does use it.
void Rodape(TF_CertificadoInspecao* f, rodape_janela::Contexto&) {
  if (rodape_janela::RodapeCompleto(f)) {
    ImprimeRodapeUlmaro(f);
  } else {
    ImprimeRodapeReduzido(f);
  }
}

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {11, 12, 0},
    .NaoComestivel = {11, 12, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 10,
    .ColunaPeso = 68,
    .ColunaQuantidade = 92,
    .ColunaNatureza = 108,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 9},
    .ColunaContinua = 0,
    .ColunaObservacao = 6,
    .LarguraObservacao = 0,
    .Rodape = {},
    .RodapePagina = Rodape,
    .Fim = Fecho::LinhasMemo,
    .ColunaSeparador = 8,
    .LarguraSeparador = 73,
    .SeparadorAbaixoDe = 12,
};
}  // namespace

const Modelo& ModeloGuia() {
  return kModelo;
}

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoGuiaTransitoUlmaro
