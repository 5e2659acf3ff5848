#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Guia_Transito_SolvaroNorte {
// Prints one transit guide on the window's second printer; Memo1 keeps the observation it printed.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Guia_Transito_SolvaroNorte
