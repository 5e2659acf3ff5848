#pragma once
// What the Solvaro and Ruvendal second-printer editions share on the data side: the order
// list rebuilt from the order grid's selection, the report query grouped by invoice,
// product and certificate composition (a base form and an observation form), company 3's
// legal name and the Boravesca sender rule.
#include <string>
#include <vector>

#include "printing/U_CertificadoInspecao.h"

namespace U_RelatorioAgrupado {

enum class Forma { Base, Observacao };

// The query's lines, exactly as the report query gets them.
std::vector<std::string> Linhas(Forma forma);

// Key 0 of KORVA.CLAUSULA_IN emptied, then one order per row selected in DBGrid2 (the
// SEQUENCIAL_PEDIDO of Q_Pedidos at that row). Q_Pedidos is put back on the row it stood on.
void RefazPedidos(TF_CertificadoInspecao* Form);

// Q_Relatorio's text replaced by the grouped query, then opened; the host's text is gone.
void AbreRelatorio(TF_CertificadoInspecao* Form, Forma forma);

// RAZAO_SOCIAL of company 3; empty when there is none.
std::string RazaoSocialEmpresa3();

struct Partes {
  std::string Remetente;
  std::string Embarcador;
  bool Boravesca = false;  // the first row's REMETENTE is "BORAVESCA", case counting
};

// Sender and shipper from Q_Relatorio's current row: for "BORAVESCA" company 3's name and
// the Solvaro plant, otherwise REMETENTE and EMBARCADOR.
Partes Remetentes(TF_CertificadoInspecao* Form);

}  // namespace U_RelatorioAgrupado
