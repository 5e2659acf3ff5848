#pragma once
// What the export order window gives each of its tab parts: the owner of their components,
// the order row, the export parameters of the order's company and the few routines tabs
// share. A tab reaches another tab only through these, never through the other tab's members.
#include <cstdint>
#include <string>

#include "platform/data/bde.h"
#include "platform/ui/controls.h"

class OrdemVendaJanela {
 public:
  virtual TComponent* Dono() = 0;                   // owns every tab's components
  virtual TQuery* Ordem() const = 0;                // the order row (the list's query)
  virtual TQuery* ParametroExportacao() const = 0;  // of the order's company
  // The order's items (the tab "Produtos").
  virtual TQuery* Itens() const = 0;
  // The items and attachments read again, unless "Produtos" has read them since the show.
  virtual void LeItensSeNaoLidos() = 0;
  // A file of the working folder named after a name read from the database.
  virtual std::string ArquivoTemporario(const std::string& Nome) const = 0;
  // The item grid's "Altera Item" and its keys, which the production grid shares.
  virtual void AlteraItem(TObject* Sender) = 0;
  virtual void TeclaNosItens(TObject* Sender, uint16_t& Key, TShiftState Shift) = 0;
  // The item list locked while the order carries a proforma, unlocked otherwise.
  virtual void AjustaItensProforma() = 0;
  // The company's head office and its export parameters (invoice numbering).
  virtual double EmpresaMatrizOrdem() const = 0;
  virtual TQuery* ParametroMatriz() const = 0;
  // Reloads the export parameters of the order's company.
  virtual void buscaParametrosExp() = 0;
  // The order's proforma, read for its number when it is not open.
  virtual TQuery* ProformaDaOrdem() = 0;
  // "Venda" shown with the importer's field focused (a child row needs the importer).
  virtual void MostraImportador() = 0;
  // The currency is locked once a container of the order is released and invoiced.
  virtual void HabilitaMoeda(double vIdOrdemVenda) = 0;
  // A negotiated exchange ("N") needs its rate date and value: else a warning and abort.
  virtual void validaCambio(TDataSet* Dataset) = 0;
  // What the order's controls show, and the export type choices of the company.
  virtual TDataSource* FonteOrdem() = 0;
  virtual TDataSource* FonteTiposExportacao() = 0;
  // The tab "Contra Marca" shown (the destination market requires counter-marks) or hidden.
  virtual void MostraAbaContraMarca(bool Mostra) = 0;
  // Whether the agent has a commission type of the suite's list.
  virtual bool AgentePossuiTipoComissao(double CodigoAgente) = 0;
  // False once a production plan item refers to the order.
  virtual bool permiteAlterarProforma() = 0;
  // The proforma number the order had when shown (scripts read it from the window).
  virtual std::string& NumeroProformaAnterior() = 0;
  // "Produtos" reads its rows again at its next display.
  virtual void ReleItensNaProximaExibicao() = 0;
  // The invoice grid's sale value captioned with the order's currency.
  virtual void MostraMoedaNasInvoices() = 0;
  // The order row is shown and its company known.
  virtual bool OrdemAberta() const = 0;
  // Closes q and opens it again with param := the order's column.
  virtual void Reabre(TQuery* q, const std::string& param, const std::string& coluna) = 0;
  // A new child row: its key from its sequence and its parent link.
  virtual void NovoFilho(TDataSet* Filho, const char* Chave, const char* Sequencia, const char* Pai,
                         TDataSet* Mestre, const char* ColunaMestre) = 0;
  // The window's save of the order row, and its putting the row back into editing.
  virtual void GravaOrdem() = 0;
  virtual void AlteraOrdem() = 0;
  // Saves the order row and puts it back into editing, when it is being edited.
  virtual void GravaOrdemEmEdicao() = 0;
  // Saves the order row being edited (or inserted too) and puts it back into editing.
  virtual void GravaOrdemAlterada(bool tambemNova) = 0;

 protected:
  ~OrdemVendaJanela() = default;
};

namespace ordem_venda {
// The one-step commit of a child query's cache: its change written at once.
void GravaAgora(TDataSet* DataSet);
}  // namespace ordem_venda
