#include "printing/full_page/U_ImpressaoCertificadoSanitarioQuistalTarvo.h"

#include "printing/full_page/QuistalTarvo.h"

namespace U_ImpressaoCertificadoSanitarioQuistalTarvo {
namespace {
using namespace quistal_tarvo;

constexpr Carimbo kCarimbo = CarimboPorProduto("FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA",
                                               "   UPDATE /*PRG# 8274*/ KORVA_PCP.LOTE_ENTRADA");
constexpr Modelo kModelo = Tarvo(kVerificacaoQuistal, kCarimbo);
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoCertificadoSanitarioQuistalTarvo
