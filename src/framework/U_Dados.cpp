/*
 * Tests dataset states and blank values, and turns numbers into digits for statement text.
 */
#include "framework/U_Dados.h"

#include <cmath>

#include "platform/core/sysutils.h"

bool EmEdicao(const TDataSet* ds) {
  return ds != nullptr && (ds->State() == dsEdit || ds->State() == dsInsert);
}

bool Vazio(const TField* f) {
  // f must point to a field; only Inteiro takes a null pointer.
  return f->IsNull() || Trim(f->AsString()).empty();
}

bool Vazio(const Variant& v) {
  return v.IsNullOrEmpty() || Trim(v.AsString()).empty();
}

std::string Inteiro(double v) {
  // The cast cuts toward zero: 12.9 gives "12" and -12.9 gives "-12".
  return std::to_string(static_cast<long long>(v));
}

std::string Inteiro(const TField* f) {
  return Inteiro(f == nullptr || f->IsNull() ? 0.0 : f->AsFloat());
}

std::string Inteiro(const Variant& v) {
  if (v.IsNullOrEmpty()) return "0";
  return FormatFloat("0", std::trunc(v.AsFloat()));
}

std::unique_ptr<TQuery> ConsultaAvulsa(const std::string& texto) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}
