#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Certificado_Sanitario_Brevina {
// Prints one Brevina sanitary certificate on the window's first printer, on its own page settings.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Certificado_Sanitario_Brevina
