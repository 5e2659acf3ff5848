#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace modelo_curto {
struct Modelo;
}

namespace U_Impressao_Certificado_Sanitario_Solvaro {
// Prints one Solvaro sanitary certificate of the host's report rows on the window's second printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
// The certificate's model; the north plant's certificate is this model with its changes.
const modelo_curto::Modelo& ModeloCertificado();
}  // namespace U_Impressao_Certificado_Sanitario_Solvaro
