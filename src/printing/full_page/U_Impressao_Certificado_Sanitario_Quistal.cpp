/*
 * Holds the positions of one sanitary certificate and passes them, with the form, to the shared
 * Imprime. The edible and inedible layouts differ in body and trailer alike, so each trailer entry
 * carries a pair of lines and a pair of columns, edible first. The model is not exported from
 * here, so other documents cannot build on it as they do on some sibling certificates.
 */
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal.h"

#include "printing/full_page/ModeloPaginaInteira.h"

namespace U_Impressao_Certificado_Sanitario_Quistal {
namespace {
using namespace modelo_pagina_inteira;
using C = Conteudo;

// Trailer block in print order: lines and columns for the edible and the inedible layout.
constexpr ItemRodape kRodape[] = {
    {{35, 34}, {Col(30), Col(30)}, C::Notas},
    {{35, 34}, {Col(60), Col(60)}, C::Serie},
    {{35, 34}, {Col(80), Col(78)}, C::PesoTotal},
    {{35, 34}, {Col(103), Col(100)}, C::QuantidadeTotal},
    {{35, 34}, {Col(122), Col(120)}, C::Grau},
    {{37, 36}, {Col(37), Col(37)}, C::PontoEmbarque},
    {{37, 36}, {Col(106), Col(106)}, C::Remetente},
    {{39, 38}, {Col(37), Col(37)}, C::Marca},
    {{39, 38}, {Col(106), Col(106)}, C::ConsignatarioDigitado},
    {{39, 38}, {Col(106), Col(106)}, C::ConsignatarioDiversos},
    {{39, 38}, {Col(106), Col(106)}, C::ConsignatarioGuardado},
    {{41, 40}, {Col(49), Col(49)}, C::Origem},
    {{41, 40}, {Col(106), Col(106)}, C::Embarcador},
    {{43, 42}, {Col(36), Col(36)}, C::Veiculo},
    {{43, 42}, {Col(106), Col(106)}, C::DestinoDigitado},
    {{43, 42}, {Col(106), Col(106)}, C::DestinoOutro},
    {{45, 45}, {Col(49), Col(49)}, C::HoraLacre},
    {{45, 45}, {Col(106), Col(106)}, C::NumeroLacre},
    {{47, 47}, {Col(99), Col(95)}, C::Vias},
    {{50, 49}, {Col(64), Col(62)}, C::Cidade},
    {{50, 49}, {Col(101), Col(101)}, C::Dia},
    {{50, 49}, {Col(115), Col(115)}, C::Mes},
    {{50, 49}, {Col(150), Col(150)}, C::Ano},
};

constexpr Modelo kModelo{
    .Comestivel = {16, 18, 8, 80, 103, 122},
    .NaoComestivel = {19, 14, 8, 78, 100, 119},
    .Rodape = kRodape,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Quistal
