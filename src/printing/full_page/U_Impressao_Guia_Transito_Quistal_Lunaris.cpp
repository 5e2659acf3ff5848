/*
 * Builds a transit guide from the matching certificate's model and prints it through the shared
 * Imprime. Guia copies that model once, on first use, and overrides three members; everything
 * else, including the body layouts and the vehicle column, follows the certificate. The
 * replacement trailer must therefore keep fitting under a body whose size is set there.
 */
#include "printing/full_page/U_Impressao_Guia_Transito_Quistal_Lunaris.h"

#include "printing/full_page/ModeloPaginaInteira.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal_Lunaris.h"

namespace U_Impressao_Guia_Transito_Quistal_Lunaris {
namespace {
using namespace modelo_pagina_inteira;
using C = Conteudo;

// Trailer block in print order, right under the short body; the layouts differ in the
// transport's column only.
constexpr ItemRodape kRodape[] = {
    {{29, 29}, {Col(30), Col(30)}, C::Notas},
    {{29, 29}, {Col(60), Col(60)}, C::Serie},
    {{29, 29}, {Col(85), Col(85)}, C::PesoTotal},
    {{29, 29}, {Col(106), Col(106)}, C::QuantidadeTotal},
    {{29, 29}, {Col(132), Col(132)}, C::Grau},
    {{33, 33}, {Col(37), Col(37)}, C::PontoEmbarque},
    {{33, 33}, {Col(107), Col(107)}, C::Remetente},
    {{35, 35}, {Col(37), Col(37)}, C::Marca},
    {{35, 35}, {Col(107), Col(107)}, C::ConsignatarioDigitado},
    {{35, 35}, {Col(107), Col(107)}, C::ConsignatarioDiversos},
    {{35, 35}, {Col(107), Col(107)}, C::ConsignatarioGuardado},
    {{37, 37}, {Col(40), Col(40)}, C::Origem},
    {{37, 37}, {Col(107), Col(107)}, C::Embarcador},
    {{39, 39}, {Col(34), Col(37)}, C::Veiculo},
    {{39, 39}, {Col(107), Col(107)}, C::DestinoDigitado},
    {{39, 39}, {Col(107), Col(107)}, C::DestinoOutro},
    {{41, 41}, {Col(49), Col(49)}, C::HoraLacre},
    {{41, 41}, {Col(107), Col(107)}, C::NumeroLacre},
    {{43, 43}, {Col(85), Col(85)}, C::Vias},
    {{47, 47}, {Col(64), Col(64)}, C::Cidade},
    {{47, 47}, {Col(101), Col(101)}, C::Dia},
    {{47, 47}, {Col(117), Col(117)}, C::Mes},
    {{47, 47}, {Col(150), Col(150)}, C::Ano},
};

constexpr Carimbo kCarimbo =
    CarimboPorProduto("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA", "   UPDATE KORVA_PCP.LOTE_ENTRADA");

// The certificate with the guide's changes: its trailer, an untagged lot stamp and the
// date line by variant.
const Modelo& Guia() {
  // Built on the first call and kept for the rest of the run, so later prints reuse it and the
  // returned reference stays valid.
  static const Modelo m = [] {
    // A copy by value: the assignments below leave the certificate's constant untouched.
    Modelo g = U_Impressao_Certificado_Sanitario_Quistal_Lunaris::ModeloCertificado();
    // Moves the right-hand entries from column 106 to 107, the inedible transport from 34 to 37
    // and the inedible city from 62 to 64.
    g.Rodape = kRodape;
    g.Carimbo = kCarimbo;
    g.DataPorVariante = true;
    return g;
  }();
  return m;
}
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, Guia());
}

}  // namespace U_Impressao_Guia_Transito_Quistal_Lunaris
