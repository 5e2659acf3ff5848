/*
 * Describes the plant's sanitary certificate as constant data and hands it to the shared Imprime
 * along with the form. One Modelo gathers the lot stamp, the page layouts, the date settings and
 * the trailer. The transit guide copies this model and replaces only its edible check and lot
 * stamp, so a changed position or date setting reaches both documents.
 */
#include "printing/full_page/U_ImpressaoCertificadoSanitarioQuistalTarvo.h"

#include "printing/full_page/ModeloPaginaInteira.h"

namespace U_ImpressaoCertificadoSanitarioQuistalTarvo {
namespace {
using namespace modelo_pagina_inteira;
using C = Conteudo;

// Trailer block in print order, the same on the edible and the inedible layout.
constexpr ItemRodape kRodape[] = {
    {{35, 35}, {Col(30), Col(30)}, C::Notas},
    {{35, 35}, {Col(60), Col(60)}, C::Serie},
    {{35, 35}, {Col(80), Col(80)}, C::PesoTotal},
    {{35, 35}, {Col(103), Col(103)}, C::QuantidadeTotal},
    {{35, 35}, {Col(122), Col(122)}, C::Grau},
    {{37, 37}, {Col(37), Col(37)}, C::PontoEmbarque},
    {{37, 37}, {Col(106), Col(106)}, C::Remetente},
    {{39, 39}, {Col(37), Col(37)}, C::Marca},
    {{39, 39}, {Col(106), Col(106)}, C::ConsignatarioDigitado},
    {{39, 39}, {Col(106), Col(106)}, C::ConsignatarioDiversos},
    {{39, 39}, {Col(106), Col(106)}, C::ConsignatarioGuardado},
    {{41, 41}, {Col(49), Col(49)}, C::Origem},
    {{41, 41}, {Col(106), Col(106)}, C::Embarcador},
    {{43, 43}, {Col(36), Col(36)}, C::Veiculo},
    {{43, 43}, {Col(106), Col(106)}, C::DestinoDigitado},
    {{43, 43}, {Col(106), Col(106)}, C::DestinoOutro},
    {{45, 45}, {Col(49), Col(49)}, C::HoraLacre},
    {{45, 45}, {Col(106), Col(106)}, C::NumeroLacre},
    {{47, 47}, {Col(99), Col(99)}, C::Vias},
    {{50, 50}, {Col(64), Col(64)}, C::Cidade},
    {{50, 50}, {Col(101), Col(101)}, C::Dia},
    {{50, 50}, {Col(115), Col(115)}, C::Mes},
    {{50, 50}, {Col(150), Col(150)}, C::Ano},
};

constexpr Layout kLayout{16, 18, 8, 80, 103, 122, 0};

constexpr Carimbo kCarimbo = CarimboPorProduto("FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA",
                                               "   UPDATE /*PRG# 8274*/ KORVA_PCP.LOTE_ENTRADA");

constexpr Modelo kModelo{
    .Carimbo = kCarimbo,
    .Comestivel = kLayout,
    .NaoComestivel = kLayout,
    .SemDataEmissao = DataEmissao::Hoje,
    .DataPorVariante = true,
    .Rodape = kRodape,
};
}  // namespace

// The reference is to a constant with static storage, so it stays valid for the whole run.
const Modelo& ModeloCertificado() {
  return kModelo;
}

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoCertificadoSanitarioQuistalTarvo
