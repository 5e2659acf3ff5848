#include "printing/full_page/U_Impressao_Guia_Transito_Quistal.h"

#include "printing/full_page/ModeloPaginaInteira.h"

namespace U_Impressao_Guia_Transito_Quistal {
namespace {
using namespace modelo_pagina_inteira;
using C = Conteudo;

// Trailer block in print order: lines and columns for the edible and the inedible layout.
// The edible trailer starts a line lower, under its longer body.
constexpr ItemRodape kRodape[] = {
    {{36, 35}, {Col(30), Col(30)}, C::Notas},
    {{36, 35}, {Col(60), Col(60)}, C::Serie},
    {{36, 35}, {Col(80), Col(80)}, C::PesoTotal},
    {{36, 35}, {Col(103), Col(103)}, C::QuantidadeTotal},
    {{36, 35}, {Col(122), Col(122)}, C::Grau},
    {{38, 37}, {Col(37), Col(37)}, C::PontoEmbarque},
    {{38, 37}, {Col(107), Col(107)}, C::Remetente},
    {{40, 39}, {Col(37), Col(37)}, C::Marca},
    {{40, 39}, {Col(107), Col(107)}, C::ConsignatarioDigitado},
    {{40, 39}, {Col(107), Col(107)}, C::ConsignatarioDiversos},
    {{40, 39}, {Col(107), Col(107)}, C::ConsignatarioGuardado},
    {{42, 42}, {Col(49), Col(49)}, C::Origem},
    {{42, 42}, {Col(107), Col(107)}, C::Embarcador},
    {{44, 44}, {Col(37), Col(36)}, C::Veiculo},
    {{44, 44}, {Col(107), Col(107)}, C::DestinoDigitado},
    {{44, 44}, {Col(107), Col(107)}, C::DestinoOutro},
    {{47, 46}, {Col(49), Col(49)}, C::HoraLacre},
    {{47, 46}, {Col(107), Col(107)}, C::NumeroLacre},
    {{49, 48}, {Col(104), Col(104)}, C::Vias},
    {{51, 50}, {Col(64), Col(64)}, C::Cidade},
    {{51, 50}, {Col(101), Col(101)}, C::Dia},
    {{51, 50}, {Col(115), Col(115)}, C::Mes},
    {{51, 50}, {Col(150), Col(150)}, C::Ano},
};

// Untagged, as the certificate's check.
constexpr Carimbo kCarimbo =
    CarimboPorProduto("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA", "   UPDATE KORVA_PCP.LOTE_ENTRADA");

constexpr Modelo kModelo{
    .Carimbo = kCarimbo,
    .Comestivel = {17, 18, 8, 80, 103, 122, 0},
    .NaoComestivel = {17, 17, 8, 80, 103, 122, 0},
    .SemDataEmissao = DataEmissao::Hoje,
    .DataPorVariante = true,
    .Rodape = kRodape,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Quistal
