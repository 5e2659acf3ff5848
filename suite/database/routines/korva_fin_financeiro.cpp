// The finance package's due-date rule.
#include <cmath>

#include "platform/core/datetime.h"
#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using sql::DataType;

// A due date that falls on a Saturday or a Sunday moves to the Monday after it, for every
// company; any other day stays. The time of day is dropped. Null stays Null.
Variant VencimentoProrrogado(CallContext& ctx) {
  if (ctx.Arg(1).IsNullOrEmpty()) return Variant::Null();
  const TDateTime dia = std::floor(ctx.Arg(1).AsDateTime());
  const int semana = DayOfWeek(dia);  // 1 Sunday .. 7 Saturday
  const double mais = semana == 7 ? 2 : semana == 1 ? 1 : 0;
  return Variant::FromDate(dia + mais);
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterFinanceiro) {
  engine.RegisterFunction("KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO",
                          {{"P_CODIGO_EMPRESA", ArgMode::In}, {"P_DATA_VENCIMENTO", ArgMode::In}},
                          VencimentoProrrogado, DataType::Date);
}
