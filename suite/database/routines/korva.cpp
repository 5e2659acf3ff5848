// KORVA's packages: the session's company, the user's rights, NLS set-up, error texts.
#include <cstdlib>
#include <regex>

#include "suite/database/suite_db.h"

namespace {

using sql::CallContext;
using sql::DataType;

// State key shared by SET_EMPRESA and GET_EMPRESA below. Both must use the same string, or the
// getter would not read what the setter stored.
const char* kEmpresa = "KORVA.PKG_KORVA.EMPRESA";

// Runs a query and returns the first column of its first row; further rows are ignored. Null means
// either that no row matched or that the column itself is Null, so callers cannot tell the two
// apart.
Variant QueryOne(CallContext& ctx, const std::string& text,
                 const std::vector<std::pair<std::string, Variant>>& binds) {
  auto st = ctx.Sess().Prepare(text);
  for (auto& [n, v] : binds) st->Bind(n, v);
  st->Execute();
  if (!st->Fetch()) return Variant::Null();
  return st->Value(0);
}

// The column name goes into the text because SQL cannot bind an identifier; callers here pass only
// literals. The user name is bound. A user with no row in USUARIO_DIREITO gets Null, not 0.
Variant Right(CallContext& ctx, const char* column) {
  return QueryOne(ctx,
                  std::string("SELECT ") + column + " FROM KORVA.USUARIO_DIREITO WHERE USUARIO = :usuario",
                  {{"usuario", Variant(ctx.Sess().UserName())}});
}

// The user's text for a technical message: known ORA codes in Portuguese; an
// application error (ORA-20000..20999) shows its own text; anything else unchanged.
std::string UserText(const std::string& technical) {
  // The second group stops at the line end, so "ORA-20001: Container já liberado." followed by
  // further stack lines yields only "Container já liberado.". Static, so the pattern is compiled
  // once.
  static const std::regex code("ORA-(\\d{5}): ?([^\\n]*)");
  std::smatch m;
  if (!std::regex_search(technical, m, code)) return technical;
  // Leading zeros drop out here: "00001" becomes 1 and "01400" becomes 1400, which is why the
  // cases below are written without them. Only the first code in the message counts.
  int n = std::atoi(m[1].str().c_str());
  if (n >= 20000 && n <= 20999) return m[2].str();
  switch (n) {
    case 1:
      return "Registro já cadastrado. Não é permitido duplicar este registro.";
    case 54:
      return "Registro em uso por outro usuário. Tente novamente em instantes.";
    // 1400 is an insert of Null into a mandatory column, 1407 an update to Null; the user sees one
    // text for both.
    case 1400:
    case 1407:
      return "Campo obrigatório não preenchido.";
    case 1403:
      return "Nenhum registro encontrado.";
    case 1422:
      return "A consulta retornou mais de um registro.";
    case 1476:
      return "Divisão por zero.";
    case 1722:
      return "Número inválido.";
    case 1830:
    case 1843:
    case 1847:
    case 1858:
    case 1861:
      return "Data inválida.";
    case 2291:
      return "Registro relacionado não encontrado.";
    case 2292:
      return "Registro não pode ser excluído: existem registros dependentes.";
    case 12899:
      return "Valor maior que o tamanho do campo.";
    default:
      return technical;
  }
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterKorva) {
  engine.RegisterProcedure("KORVA.PKG_KORVA.SET_EMPRESA", {{"P_EMPRESA", sql::ArgMode::In}},
                           [](CallContext& ctx) {
                             ctx.SetState(kEmpresa, ctx.Arg(0));
                             return Variant();
                           });
  engine.RegisterFunction(
      "KORVA.PKG_KORVA.GET_EMPRESA", {}, [](CallContext& ctx) { return ctx.GetState(kEmpresa); },
      DataType::Number);
  engine.RegisterFunction(
      "KORVA.PKG_KORVA.GET_NO_INSERT", {}, [](CallContext& ctx) { return Right(ctx, "NO_INSERT"); },
      DataType::Number);
  engine.RegisterFunction(
      "KORVA.PKG_KORVA.GET_NO_UPDATE", {}, [](CallContext& ctx) { return Right(ctx, "NO_UPDATE"); },
      DataType::Number);
  engine.RegisterFunction(
      "KORVA.PKG_KORVA.GET_NO_DELETE", {}, [](CallContext& ctx) { return Right(ctx, "NO_DELETE"); },
      DataType::Number);
  // Takes no arguments and changes settings on the engine, so text conversions made after the call
  // follow them.
  engine.RegisterProcedure("KORVA.SET_NLS_PARAMETERS", {}, [](CallContext& ctx) {
    // the Brazilian session: dates as dd/mm/yyyy, decimal comma
    ctx.Engine().SetDateFormat("DD/MM/YYYY");
    // The first character is the decimal separator and the second the group separator, so their
    // order matters.
    ctx.Engine().ExecuteScript("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'");
    return Variant();
  });
  engine.RegisterFunction(
      "KORVA.PKG_ERRO.MENSAGEM_ERRO", {{"P_MENSAGEM", sql::ArgMode::In}},
      [](CallContext& ctx) {
        // A Null message becomes an empty string, which UserText returns unchanged and the next
        // step turns back into Null. An application error without any text also ends as Null.
        std::string t = ctx.Arg(0).IsNullOrEmpty() ? "" : ctx.Arg(0).AsString();
        std::string u = UserText(t);
        return u.empty() ? Variant::Null() : Variant(u);
      },
      DataType::Varchar);
  engine.RegisterFunction(
      "KORVA.PERMISSAO_EMPRESA", {{"P_EMPRESA", sql::ArgMode::In}},
      [](CallContext& ctx) {
        Variant user(ctx.Sess().UserName());
        Variant rows =
            QueryOne(ctx, "SELECT COUNT(*) FROM KORVA.USUARIO_EMPRESA WHERE USUARIO = :u", {{"u", user}});
        // A user with no rows at all is unrestricted and gets 1 for every company. The first row
        // added for a user therefore switches that user to a list: with rows for companies 1 and
        // 2, company 3 gives 0.
        if (rows.AsInteger() == 0) return Variant(1);
        Variant hit = QueryOne(
            ctx, "SELECT COUNT(*) FROM KORVA.USUARIO_EMPRESA WHERE USUARIO = :u AND CODIGO_EMPRESA = :e",
            {{"u", user}, {"e", ctx.Arg(0)}});
        return Variant(hit.AsInteger() > 0 ? 1 : 0);
      },
      DataType::Number);
}

KORVA_SUITE_ROUTINES(RegisterFrotaFiscal) {
  engine.RegisterFunction(
      "KORVA_FRO.DESCRICAO_EQUIPAMENTO", {{"P_CODIGO", sql::ArgMode::In}},
      [](CallContext& ctx) {
        // An unknown equipment code gives Null rather than an error.
        return QueryOne(ctx, "SELECT DESCRICAO FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = :c",
                        {{"c", ctx.Arg(0)}});
      },
      DataType::Varchar);
  // The online accounting records its inconsistencies itself; these keep the calls valid.
  engine.RegisterProcedure("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {},
                           [](CallContext&) { return Variant(); });
  engine.RegisterProcedure("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", {},
                           [](CallContext&) { return Variant(); });
}
