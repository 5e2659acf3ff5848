#include "printing/U_Impressao_Certificado_Sanitario_Osmalta.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Certificado_Sanitario_Osmalta {
namespace {
using namespace modelo_curto;
void Rodape(TF_CertificadoInspecao* f, rodape_janela::Contexto&) {
  ImprimeRodapeCertificadoOsmalta(f);
}

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {12, 10, 0},
    .NaoComestivel = {12, 10, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 20,
    .ColunaPeso = 98,
    .ColunaQuantidade = 117,
    .ColunaNatureza = 137,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 12},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 12},
    .ColunaContinua = 140,
    .ColunaObservacao = 15,
    .LarguraObservacao = 126,
    .Rodape = {},
    .RodapePagina = Rodape,
    .LinhaCarimbo = "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA",
    .ContinuaNaUltimaLinha = true,
    .BaseMetodoC = true,
    .Finalizado = true,
    .Fim = Fecho::FatiasMemo,
    .ColunaSeparador = 15,
    .LarguraSeparador = 89,
    .SeparadorAbaixoDe = 10,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Osmalta
