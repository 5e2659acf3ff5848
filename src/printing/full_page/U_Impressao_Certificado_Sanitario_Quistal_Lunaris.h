#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace modelo_pagina_inteira {
struct Modelo;
}

namespace U_Impressao_Certificado_Sanitario_Quistal_Lunaris {
// Prints one Quistal Lunaris sanitary certificate on the window's first printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
// The certificate's model; the Quistal Lunaris guide is this model with its changes.
const modelo_pagina_inteira::Modelo& ModeloCertificado();
}  // namespace U_Impressao_Certificado_Sanitario_Quistal_Lunaris
