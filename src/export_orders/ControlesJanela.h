#pragma once
// Small builders shared by the order windows' sources: a dataset's editing state, the
// labelled, data-bound controls they lay out, data sources and buttons.
#include <string>
#include <utility>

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

inline TDataSource* Fonte(TComponent* owner, const std::string& nome, TDataSet* ds) {
  auto* s = new TDataSource(owner);
  s->SetName(nome);
  s->SetDataSet(ds);
  return s;
}

// A button known by its hint (a lookup's "..." or an icon).
inline TSpeedButton* Botao(TComponent* owner, TWinControl* parent, const std::string& nome,
                           const std::string& dica, TNotifyEvent onClick = nullptr) {
  auto* b = NewControl<TSpeedButton>(owner, parent, nome);
  b->Hint = dica;
  b->OnClick = std::move(onClick);
  return b;
}

// A button whose caption is also its hint.
inline TSpeedButton* BotaoRotulado(TComponent* owner, TWinControl* parent, const std::string& nome,
                                   const std::string& titulo, TNotifyEvent onClick) {
  auto* b = NewControl<TSpeedButton>(owner, parent, nome);
  b->SetCaption(titulo);
  b->Hint = titulo;
  b->OnClick = std::move(onClick);
  return b;
}

}  // namespace controles
