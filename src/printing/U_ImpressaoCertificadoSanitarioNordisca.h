#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_ImpressaoCertificadoSanitarioNordisca {
// Prints one Nordisca sanitary certificate on the window's first printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
}  // namespace U_ImpressaoCertificadoSanitarioNordisca
