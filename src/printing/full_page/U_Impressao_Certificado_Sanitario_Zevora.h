#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Certificado_Sanitario_Zevora {
// Prints one Zevora sanitary certificate on the window's first printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Certificado_Sanitario_Zevora
