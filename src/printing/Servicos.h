#pragma once
// The frame's database and text services that the print editions use: the frame's own
// when it is built in, else local versions with the same statements and rules.
#include <memory>
#include <string>

#include "platform/core/sysutils.h"
#include "platform/data/bde.h"

#if __has_include("framework/U_KORVA.h")
#include "framework/U_KORVA.h"
#else
namespace printing_servicos {
// A query on the library's database, freed by its owner.
inline std::unique_ptr<TQuery> NovaQuery() {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  return q;
}

// The suite configuration's column (named by the program, never by a user), Null when
// the table has no row.
inline Variant ValorConfiguracao(const std::string& Campo) {
  auto q = NovaQuery();
  q->SQL()->Add("SELECT " + Campo + " FROM KORVA.CONFIG_KORVA");
  q->Open();
  return q->Eof() ? Null : q->FieldByName(Campo)->Value();
}

// Each line trimmed and followed by one blank; the whole trimmed.
inline std::string JuntaLinhas(const std::string& Texto) {
  TStringList linhas;
  linhas.SetText(Texto);
  std::string out;
  for (int i = 0; i < linhas.Count(); ++i) out += Trim(linhas[i]) + " ";
  return Trim(out);
}
}  // namespace printing_servicos
using printing_servicos::JuntaLinhas;
using printing_servicos::ValorConfiguracao;
#endif
