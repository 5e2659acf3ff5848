// Routines of production read by the export orders: the gross weight of a labelled box.
#include <string>

#include "suite/database/suite_db.h"

KORVA_SUITE_ROUTINES(RegisterProducao) {
  // A box's gross weight from its product, net weight and pieces: the net weight plus the
  // product's packing (its gross less its net weight), once per box; Null without a weight.
  engine.RegisterFunction(
      "KORVA_VEN.PESO_BRUTO_PRODUTO",
      {{"P_SEQUENCIAL_PRODUTO", sql::ArgMode::In},
       {"P_PESO", sql::ArgMode::In},
       {"P_QUANTIDADE", sql::ArgMode::In}},
      [](sql::CallContext& ctx) {
        if (ctx.Arg(1).IsNull()) return Variant::Null();
        auto st = ctx.Sess().Prepare(
            "SELECT NVL(PESO_BRUTO - PESO_LIQUIDO, 0) FROM KORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = "
            ":produto");
        st->Bind("produto", ctx.Arg(0));
        st->Execute();
        double embalagem = 0;
        if (st->Fetch() && !st->Value(0).IsNull()) embalagem = st->Value(0).AsFloat();
        return Variant(ctx.Arg(1).AsFloat() + embalagem);
      },
      sql::DataType::Number);
}
