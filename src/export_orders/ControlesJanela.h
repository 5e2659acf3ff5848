#pragma once
// Small builders shared by the order windows' sources: a dataset's editing state and the
// labelled, data-bound controls they lay out.
#include <string>

#include "platform/data/db.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace controles {

inline bool EmEdicao(const TDataSet* ds) {
  return ds != nullptr && (ds->State() == dsEdit || ds->State() == dsInsert);
}

inline TLabel* Rotulo(TComponent* owner, TWinControl* parent, const std::string& nome,
                      const std::string& titulo) {
  auto* l = NewControl<TLabel>(owner, parent, nome);
  l->SetCaption(titulo);
  return l;
}

inline TDBEdit* Edit(TComponent* owner, TWinControl* parent, const std::string& nome,
                     const std::string& campo) {
  auto* e = NewControl<TDBEdit>(owner, parent, nome);
  e->SetDataField(campo);
  e->TabStop = true;
  return e;
}

inline TcxDBDateEdit* Data(TComponent* owner, TWinControl* parent, const std::string& nome,
                           const std::string& campo) {
  auto* e = NewControl<TcxDBDateEdit>(owner, parent, nome);
  e->DataBinding.SetDataField(campo);
  e->TabStop = true;
  return e;
}

}  // namespace controles
