#pragma once
// What the container window gives each of its tab parts: the owner of their components, the
// container row, its item list and the few routines tabs share. A tab reaches another tab
// only through these, never through the other tab's members.
#include "platform/data/bde.h"

class ContainerJanela {
 public:
  virtual TComponent* Dono() = 0;         // owns every tab's components
  virtual TQuery* Container() const = 0;  // the container row (the order window's)
  virtual TQuery* Itens() const = 0;      // the container's item list
  virtual void ReabreItens() = 0;         // the item list read again for the container
  virtual void GravaEContinua() = 0;      // the container saved, and edited again
  virtual bool Mostrando() const = 0;     // the window shows

 protected:
  ~ContainerJanela() = default;
};

namespace container_abas {
bool ConfirmaExclusao();
// The export parameters of the order's company; null without a row, 0 for each of its columns.
TDataSet* Parametros();
int Parametro(const char* coluna);
// A row of the tab refers to a stored container: a new one is written first.
void GravaSeNovo(ContainerJanela& janela);
}  // namespace container_abas
