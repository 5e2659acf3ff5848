// Each server's rules for the generator.
#include "platform/sql/dialect.h"

#include <cstring>

namespace sql {

namespace {

// Functions PostgreSQL has with Oracle's meaning (no text is empty there: the translator
// never writes one). The rest are the support functions of pg_support.sql, of the
// generator's own names.
constexpr FunctionRule kPostgresFunctions[] = {
    {"ifnull", "coalesce"},     {"ora_upper", "upper"},   {"ora_lower", "lower"},
    {"ora_initcap", "initcap"}, {"ora_length", "char_length"},
    {"ora_ascii", "ascii"},     {"ora_floor", "floor"},   {"ora_ceil", "ceil"},   {"ora_sign", "sign"},
    {"ora_sqrt", "sqrt"},       {"ora_power", "power"},   {"ora_trunc", "trunc"}, {"ora_round", "round"},
    {"ora_chr", "chr"},         {"instr", "strpos"},      {"ora_ADD_MONTHS", "ora_add_months"},
    {"ora_LAST_DAY", "ora_last_day"},
    // GREATEST and LEAST are NULL with a NULL argument, the server's take the others': its
    // support functions of two
    {"max", "ora_greatest"},    {"min", "ora_least"},
};

const Dialect kSqlite{Dialect::Sqlite, "SQLite", '?', "rowid", "IS", "MIN", "-1",
                      /*scalarGuard=*/true, /*keepsScalars=*/true, /*namesSubqueries=*/false,
                      /*lockClause=*/false, /*intervalDates=*/false, /*bindConversions=*/true, ", ", {}};

const Dialect kPostgres{Dialect::Postgres, "PostgreSQL", '$', "ctid", "IS NOT DISTINCT FROM", "LEAST", "NULL",
                        /*scalarGuard=*/false, /*keepsScalars=*/false, /*namesSubqueries=*/true,
                        /*lockClause=*/true, /*intervalDates=*/true, /*bindConversions=*/false,
                        " CROSS JOIN ", kPostgresFunctions};

}  // namespace

std::string Dialect::Fn(const char* generic) const {
  for (const FunctionRule& r : functions)
    if (std::strcmp(r.generic, generic) == 0) return r.server;
  return generic;
}

const Dialect& SqliteDialect() {
  return kSqlite;
}

const Dialect& PostgresDialect() {
  return kPostgres;
}

}  // namespace sql
