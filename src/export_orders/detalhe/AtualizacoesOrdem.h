#pragma once
// The update statements of the export order windows, kept as data: one table per window,
// each row naming the update object that holds the statement, its table, its kind and its
// text. A window fills its update objects from its table; tests walk the same tables.
#include <vector>

#include "platform/data/bde.h"

struct TInstrucaoAtualizacao {
  const char* Objeto;  // the update object's component name
  const char* Tabela;
  TUpdateKind Tipo;
  const char* Texto;  // empty: the update object writes nothing of that kind
};

namespace atualizacoes_ordem {

const std::vector<TInstrucaoAtualizacao>& Lista();
const std::vector<TInstrucaoAtualizacao>& Detalhe();
const std::vector<TInstrucaoAtualizacao>& ContraMarca();
const std::vector<TInstrucaoAtualizacao>& Exigencia();
// Windows that the library does not build yet: their statements wait here for them.
const std::vector<TInstrucaoAtualizacao>& Invoice();
const std::vector<TInstrucaoAtualizacao>& Container();
const std::vector<TInstrucaoAtualizacao>& CriterioExpedicao();
const std::vector<TInstrucaoAtualizacao>& ObservacaoBanco();

// Sets every statement of the table on the update object of that name owned by the
// window; a name the window does not own is an error.
void Preenche(TComponent* Janela, const std::vector<TInstrucaoAtualizacao>& Tabela);

}  // namespace atualizacoes_ordem
