#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Guia_Transito_Quistal_Lunaris {
// Prints one Quistal Lunaris transit guide on the window's first printer.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Guia_Transito_Quistal_Lunaris
