#include "printing/full_page/U_ImpressaoGuiaTransitoQuistalTarvo.h"

#include "printing/full_page/ModeloPaginaInteira.h"
#include "printing/full_page/U_ImpressaoCertificadoSanitarioQuistalTarvo.h"

namespace U_ImpressaoGuiaTransitoQuistalTarvo {
namespace {
using namespace modelo_pagina_inteira;

// The certificate's edible check with the guide's tag.
constexpr const char* kVerificacao[] = {
    "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
    kVerificacaoQuistal[1],
    kVerificacaoQuistal[2],
    kVerificacaoQuistal[3],
    kVerificacaoQuistal[4],
    kVerificacaoQuistal[5],
    kVerificacaoQuistal[6],
};
constexpr Carimbo kCarimbo = CarimboPorProduto("FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA",
                                               "   UPDATE /*PRG# 8273*/ KORVA_PCP.LOTE_ENTRADA");

// The certificate with the guide's changes: its tag in the edible check and the lot stamp.
const Modelo& Guia() {
  static const Modelo m = [] {
    Modelo g = U_ImpressaoCertificadoSanitarioQuistalTarvo::ModeloCertificado();
    g.Verificacao = kVerificacao;
    g.Carimbo = kCarimbo;
    return g;
  }();
  return m;
}
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, Guia());
}

}  // namespace U_ImpressaoGuiaTransitoQuistalTarvo
