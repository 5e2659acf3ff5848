#pragma once
// Field tests shared by the export order windows.
#include "platform/core/sysutils.h"
#include "platform/data/fields.h"

namespace campos_ordem {

// A column not given: null, or only blanks.
inline bool Vazio(TField* f) {
  return f->IsNull() || Trim(f->AsString()).empty();
}

}  // namespace campos_ordem
