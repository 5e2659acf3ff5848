#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_ImpressaoGuiaTransitoQuistalTarvo {
// Prints one transit guide of the Quistal Tarvo plant on the window's first printer.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_ImpressaoGuiaTransitoQuistalTarvo
