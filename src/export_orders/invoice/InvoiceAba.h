#pragma once
// What the invoice window gives each of its tab parts: the owner of their components, the
// invoice row and the few routines tabs share. A tab reaches another tab only through these,
// never through the other tab's members.
#include <memory>
#include <string>

#include "platform/core/variant.h"
#include "platform/data/bde.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/forms.h"

class TcxCustomGridTableView;

class InvoiceJanela {
 public:
  virtual TComponent* Dono() = 0;       // owns every tab's components
  virtual TQuery* Invoice() const = 0;  // the invoice row (the order window's)
  TField* Campo(const char* nome) const { return Invoice()->FieldByName(nome); }
  // The list's current order; null without the list.
  virtual TDataSet* OrdemDaLista() const = 0;
  // The list's row of the order's company (its RAZAO_SOCIAL); null without the list.
  virtual TDataSet* EmpresaDaLista() const = 0;
  // A column of the order company's export parameters: as a number (0 while they are not
  // read, or for a null), or its value (Null while they are not read).
  virtual int Parametro(const char* coluna) const = 0;
  virtual Variant ValorParametro(const char* coluna) const = 0;
  // The agent typed on the order window ("" without it).
  virtual std::string AgenteDaOrdem() const = 0;
  // Under the integration without the right to edit invoices, their rows are only looked at.
  virtual bool SomenteConsultaDara() const = 0;
  // A row of a tab refers to a stored invoice: the invoice saved, and edited again.
  virtual void GravaEContinua() = 0;
  // The invoice's figures after advances, commission and applications (Q_Total).
  virtual TDataSet* Totais() = 0;
  virtual void AtualizaTotais() = 0;
  virtual void AtualizaSituacaoInvoice() = 0;

 protected:
  ~InvoiceJanela() = default;
};

namespace invoice_abas {
// The search dialog on `sql`; the chosen code into the invoice's column, then `saida` of the edit.
template <class P>
void PesquisaCodigo(InvoiceJanela& janela, P& parte, TDBEdit* edit, const char* coluna,
                    const std::string& sql, void (P::*saida)(TObject*));
// Refuses a code whose entity is inactive ("Atenção! Esse <papel> encontra-se inativado ...").
void VerificaEntidadeAtiva(InvoiceJanela& janela, const char* coluna, const char* tabela, const char* chave,
                           const char* papel, const Variant& nome);
// The search dialog's value on `sql` (Null when none was chosen), the edit focused first.
Variant Pesquisa(TDBEdit* edit, const std::string& sql);
// A record window made for one use, released after it, also after an error.
template <class T>
using Uso = std::unique_ptr<T, void (*)(T*)>;
template <class T>
Uso<T> CriaParaUso(TComponent* dono) {
  return Uso<T>(CreateForm<T>(dono), [](T* f) { f->Free(); });
}
// Every column of the view editable, or none.
void HabilitaEdicaoGrid(TcxCustomGridTableView* view, bool permite);

template <class P>
void PesquisaCodigo(InvoiceJanela& janela, P& parte, TDBEdit* edit, const char* coluna,
                    const std::string& sql, void (P::*saida)(TObject*)) {
  const Variant v = Pesquisa(edit, sql);
  if (v.IsNull()) return;
  janela.Campo(coluna)->SetValue(v);
  (parte.*saida)(edit);
}
}  // namespace invoice_abas
