#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace modelo_curto {
struct Modelo;
}

namespace U_ImpressaoGuiaTransitoUlmaro {
// Prints one Ulmaro animal transit guide on the window's first printer; its trailer is the window's.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
// The guide's model; the Ulmaro Velandra and Osmalta guides are this model with their changes.
const modelo_curto::Modelo& ModeloGuia();
}  // namespace U_ImpressaoGuiaTransitoUlmaro
