#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Guia_Transito_Tarvo {
// Prints one Tarvo animal transit guide on the window's first printer; its trailer is the window's.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Guia_Transito_Tarvo
