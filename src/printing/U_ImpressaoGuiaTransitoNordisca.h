#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_ImpressaoGuiaTransitoNordisca {
// Prints one Nordisca transit guide on the window's first printer.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_ImpressaoGuiaTransitoNordisca
