// The set-up of a new connection to a PostgreSQL server.
#include "platform/sql/pg_setup.h"

#include <string>

#include "platform/sql/pg_session.h"

namespace sql {

namespace {

// One round trip: a template's own table is made unless the connection has it already.
const std::string kSetup = std::string(R"SQL(DO $ora$
DECLARE t record;
BEGIN
  FOR t IN SELECT n.nspname, c.relname
             FROM pg_class c
             JOIN pg_namespace n ON n.oid = c.relnamespace
             JOIN pg_description d ON d.objoid = c.oid AND d.classoid = 'pg_class'::regclass AND d.objsubid = 0
            WHERE c.relkind = 'r' AND c.relpersistence = 'p' AND d.description = ')SQL") +
                           kTemporaryTemplate + R"SQL('
              AND n.nspname = ANY (current_schemas(false))
            ORDER BY array_position(current_schemas(false), n.nspname)
  LOOP
    IF to_regclass(format('pg_temp.%I', t.relname)) IS NULL THEN
      EXECUTE format('CREATE TEMP TABLE %I (LIKE %I.%I INCLUDING ALL) ON COMMIT PRESERVE ROWS',
                     t.relname, t.nspname, t.relname);
    END IF;
  END LOOP;
END $ora$)SQL";

// libpq returns a null pointer for a field the error lacks. It is read as an empty string, and the
// copy outlives the result it came from.
std::string Field(const PGresult* r, int code) {
  const char* v = PQresultErrorField(r, code);
  return v ? v : "";
}

}  // namespace

// The whole set-up is one DO block, so success is a plain command status with no rows to read.
void PostgresConnectionSetup(PGconn* conn) {
  PGresult* r = PQexec(conn, kSetup.c_str());
  if (r && PQresultStatus(r) == PGRES_COMMAND_OK) {
    PQclear(r);
    return;
  }
  // PQexec gives no result at all when the command could not be sent or memory ran out, so there
  // is no SQLSTATE to translate.
  if (!r) throw OracleError(3113, "end-of-file on communication channel");
  // The error is built before the result is cleared, because its fields live inside that result.
  OracleError e =
      PostgresError(Field(r, PG_DIAG_SQLSTATE), Field(r, PG_DIAG_MESSAGE_PRIMARY), "", "", "", false);
  PQclear(r);
  throw e;
}

}  // namespace sql
