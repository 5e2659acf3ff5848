#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Certificado_Sanitario_SolvaroNorte {
// Prints the Solvaro north plant's certificates, one document per invoice of the orders
// selected in the window's grid, on its second printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Certificado_Sanitario_SolvaroNorte
