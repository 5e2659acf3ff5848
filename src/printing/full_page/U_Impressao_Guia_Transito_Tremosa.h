#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Guia_Transito_Tremosa {
// Prints one Tremosa transit guide on the window's first printer, on its own page settings.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Guia_Transito_Tremosa
