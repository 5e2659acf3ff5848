#include "printing/full_page/U_ImpressaoGuiaTransitoQuistalTarvo.h"

#include "printing/full_page/QuistalTarvo.h"

namespace U_ImpressaoGuiaTransitoQuistalTarvo {
namespace {
using namespace quistal_tarvo;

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
constexpr Modelo kModelo = Tarvo(kVerificacao, kCarimbo);
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoGuiaTransitoQuistalTarvo
