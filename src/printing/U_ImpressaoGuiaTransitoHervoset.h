#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_ImpressaoGuiaTransitoHervoset {
// Prints one Hervoset transit guide, in the layout the window's SegundoLayout picks.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_ImpressaoGuiaTransitoHervoset
