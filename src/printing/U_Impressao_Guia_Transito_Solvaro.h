#pragma once
#include <string>

#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Guia_Transito_Solvaro {
// Prints one Solvaro transit guide of its own report query on the window's second printer.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
// The guide's report query: one line of its clauses, no line break.
std::string ConsultaGuia();
// Q_Relatorio closed, its text replaced by that line, opened.
void AbreRelatorioGuia(TQuery* Query);
}  // namespace U_Impressao_Guia_Transito_Solvaro
