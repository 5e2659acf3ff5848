#pragma once
// The export order window that is shown, for the order's other windows (its item, container
// and satellite windows, the documents, the labels): what the window gives its tabs, and the
// tab parts those windows read, each null while no order window exists. A unit includes this
// and the headers of the parts it uses, not the window's header, so that a change to the
// window or to a part it does not use leaves it alone.
#include <string>

#include "export_orders/detalhe/OrdemVendaAba.h"

struct OrdemVendaInvoices;
struct OrdemVendaItens;
struct OrdemVendaProducao;
struct OrdemVendaDescontos;

namespace ordem_aberta {
OrdemVendaJanela* Janela();
// The window's working folder ("" while there is none).
std::string PastaTrabalho();
OrdemVendaInvoices* Invoices();  // invoices, containers and their items
OrdemVendaItens* Itens();        // the tab "Produtos"
OrdemVendaProducao* Producao();  // the order's labels
OrdemVendaDescontos* Descontos();
}  // namespace ordem_aberta
