#pragma once
// What the direct purchase order window gives each of its tab parts: the owner of their
// components, the order row and the few routines tabs share. A tab reaches another tab only
// through these, never through the other tab's members.
#include <functional>
#include <string>

#include "platform/data/firedac.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/dbctrls.h"

class OrdemCompraDiretaJanela {
 public:
  virtual TComponent* Dono() = 0;         // owns every tab's components
  virtual TFDQuery* Ordem() const = 0;    // the order row
  virtual TDataSource* FonteOrdem() = 0;  // what the tabs' bound controls show
  virtual bool EmEdicaoOrdem() const = 0;
  // The order row saved (and put into editing again by the caller as it needs).
  virtual void GravaOrdem() = 0;
  virtual void AlteraOrdem() = 0;
  // The order's items (on the second connection) and the totals read again from them.
  virtual TFDQuery* Itens() = 0;
  virtual void CalculaTotais() = 0;
  // The lookup dialog on the statement; the chosen value into the editor's field, then
  // `verifica`.
  virtual void Pesquisa(TSpeedButton* botao, TDBEdit* editor, const std::string& sql,
                        const std::function<void()>& verifica) = 0;

 protected:
  ~OrdemCompraDiretaJanela() = default;
};

namespace compra_direta {
// A code of 0, or none, means no code: the descriptions are cleared without a word.
bool SemCodigo(TField* f);
// The error box, then the silent abort.
void Recusa(const std::string& texto);
// Applies every pending row; the first row the database refused raises its text and stays
// pending.
void AplicaSemFalhas(TFDQuery* q);
}  // namespace compra_direta
