/*
 * Defines a sanitary certificate with a short body as a constant model, prints it through the
 * shared Imprime, and also exposes the model. The matching transit guide copies it and replaces
 * the trailer, the lot stamp and the date-by-variant setting. The body layouts, the vehicle column
 * and the remaining settings are therefore shared by both documents.
 */
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal_Lunaris.h"

#include "printing/full_page/ModeloPaginaInteira.h"

namespace U_Impressao_Certificado_Sanitario_Quistal_Lunaris {
namespace {
using namespace modelo_pagina_inteira;
using C = Conteudo;

// Trailer block in print order; both layouts share every position but the city's.
constexpr ItemRodape kRodape[] = {
    {{29, 29}, {Col(30), Col(30)}, C::Notas},
    {{29, 29}, {Col(60), Col(60)}, C::Serie},
    {{29, 29}, {Col(85), Col(85)}, C::PesoTotal},
    {{29, 29}, {Col(106), Col(106)}, C::QuantidadeTotal},
    {{29, 29}, {Col(132), Col(132)}, C::Grau},
    {{33, 33}, {Col(37), Col(37)}, C::PontoEmbarque},
    {{33, 33}, {Col(106), Col(106)}, C::Remetente},
    {{35, 35}, {Col(37), Col(37)}, C::Marca},
    {{35, 35}, {Col(106), Col(106)}, C::ConsignatarioDigitado},
    {{35, 35}, {Col(106), Col(106)}, C::ConsignatarioDiversos},
    {{35, 35}, {Col(106), Col(106)}, C::ConsignatarioGuardado},
    {{37, 37}, {Col(40), Col(40)}, C::Origem},
    {{37, 37}, {Col(106), Col(106)}, C::Embarcador},
    {{39, 39}, {Col(34), Col(34)}, C::Veiculo},
    {{39, 39}, {Col(106), Col(106)}, C::DestinoDigitado},
    {{39, 39}, {Col(106), Col(106)}, C::DestinoOutro},
    {{41, 41}, {Col(49), Col(49)}, C::HoraLacre},
    {{41, 41}, {Col(106), Col(106)}, C::NumeroLacre},
    {{43, 43}, {Col(85), Col(85)}, C::Vias},
    {{47, 47}, {Col(64), Col(62)}, C::Cidade},
    {{47, 47}, {Col(101), Col(101)}, C::Dia},
    {{47, 47}, {Col(117), Col(117)}, C::Mes},
    {{47, 47}, {Col(150), Col(150)}, C::Ano},
};

constexpr Modelo kModelo{
    .Comestivel = {17, 12, 8, 85, 106, 130},
    .NaoComestivel = {17, 12, 8, 85, 106, 130},
    .SemDataEmissao = DataEmissao::Hoje,
    .ColunaVeiculo = "PLACA_VEICULO",
    .Rodape = kRodape,
};
}  // namespace

// Gives out the constant itself; a caller that wants variations has to copy it first.
const Modelo& ModeloCertificado() {
  return kModelo;
}

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Quistal_Lunaris
