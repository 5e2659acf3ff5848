#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_ImpressaoGuiaTransitoUlmaro {
// Prints one Ulmaro animal transit guide on the window's first printer; its trailer is the window's.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_ImpressaoGuiaTransitoUlmaro
