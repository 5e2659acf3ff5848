// The purchase functions the printed purchase order calls: the payment condition text of
// an order, the supplier's name for a material and the CNPJ as printed.
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "suite/database/suite_db.h"

namespace {

using sql::CallContext;
using sql::DataType;

Variant QueryOne(CallContext& ctx, const std::string& text,
                 const std::vector<std::pair<std::string, Variant>>& binds) {
  auto st = ctx.Sess().Prepare(text);
  for (auto& [n, v] : binds) st->Bind(n, v);
  st->Execute();
  if (!st->Fetch()) return Variant::Null();
  return st->Value(0);
}

// Fourteen digits as "00.000.000/0000-00"; anything else as it came.
Variant FormataCnpj(const Variant& v) {
  if (v.IsNull()) return Variant::Null();
  const std::string s = v.AsString();
  std::string d;
  for (char c : s)
    if (std::isdigit(static_cast<unsigned char>(c))) d += c;
  if (d.size() != 14) return Variant(s);
  return Variant(d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
                 d.substr(12, 2));
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterKorvaMatCompra) {
  // The description of the order's payment condition; Null without one.
  engine.RegisterFunction(
      "KORVA_MAT.F_CONDICAO_PAGAMENTO", {{"P_ANO", sql::ArgMode::In}, {"P_NUMERO", sql::ArgMode::In}},
      [](CallContext& ctx) {
        return QueryOne(
            ctx,
            "SELECT C.DESCRICAO FROM KORVA_MAT.ORDEM_COMPRA O, KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA C"
            " WHERE O.ANO_ORDEM_COMPRA = :a AND O.NUMERO_ORDEM_COMPRA = :n"
            "   AND C.ID_CONDICAO_PAGAMENTO_COMPRA = O.ID_CONDICAO_PAGAMENTO_COMPRA",
            {{"a", ctx.Arg(0)}, {"n", ctx.Arg(1)}});
      },
      DataType::Varchar);
  // The stand-in keeps no supplier names for materials: Null, so callers show the
  // material's own name.
  engine.RegisterFunction(
      "KORVA_MAT.NOME_MATERIAL", {{"P_MATERIAL", sql::ArgMode::In}, {"P_FORNECEDOR", sql::ArgMode::In}},
      [](CallContext&) { return Variant::Null(); }, DataType::Varchar);
  engine.RegisterFunction(
      "KORVA.FORMATA_CNPJ", {{"P_CNPJ", sql::ArgMode::In}},
      [](CallContext& ctx) { return FormataCnpj(ctx.Arg(0)); }, DataType::Varchar);
}
