#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_ImpressaoCertificadoSanitarioHervoset {
// Prints one Hervoset sanitary certificate on the window's first printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
}  // namespace U_ImpressaoCertificadoSanitarioHervoset
