#pragma once
#include "printing/U_CertificadoInspecaoAvulsa.h"

namespace U_Impressao_Guia_Transito_Avulso_Ruvendal {
// Prints one loose transit guide of the goods lines typed on the loose window.
void ImprimeGuia(TF_CertificadoInspecaoAvulsa*& Form);
}  // namespace U_Impressao_Guia_Transito_Avulso_Ruvendal
