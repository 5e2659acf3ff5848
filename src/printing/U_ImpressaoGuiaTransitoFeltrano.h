#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_ImpressaoGuiaTransitoFeltrano {
// Prints one Feltrano transit guide; both of its layouts print alike.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_ImpressaoGuiaTransitoFeltrano
