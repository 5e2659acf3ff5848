/*
 * Describes the Tarvo guide as constant data and hands it to modelo_curto::Imprime together with
 * the window. The model's own trailer list is empty; RodapePagina names a function instead, which
 * forwards the window to ImprimeRodapeTarvo. Planta adds a hook object whose Quebra answers false
 * whatever it is asked.
 */
#include "printing/U_Impressao_Guia_Transito_Tarvo.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Guia_Transito_Tarvo {
namespace {
using namespace modelo_curto;
void Rodape(TF_CertificadoInspecao* f, rodape_janela::Contexto&) {
  ImprimeRodapeTarvo(f);
}

// The plant's own: every row on one page, totals never reset.
class Tarvo final : public Ganchos {
 public:
  bool Quebra(int, int) const override { return false; }
};
// Needs static storage, because the constexpr model below keeps its address.
const Tarvo kPlanta;

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {15, 0, 0},
    .NaoComestivel = {15, 0, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 7,
    .ColunaPeso = 80,
    .ColunaQuantidade = 101,
    .ColunaNatureza = 117,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 9},
    .ColunaContinua = 0,
    .ColunaObservacao = 6,
    .LarguraObservacao = 0,
    .Rodape = {},
    .RodapePagina = Rodape,
    .Consignatario = Regra::EditAparado,
    .ObservacaoDaPrimeiraLinha = true,
    .Fim = Fecho::LinhasMemo,
    .ColunaSeparador = 6,
    .LarguraSeparador = 73,
    .SeparadorAbaixoDe = 9,
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Tarvo
