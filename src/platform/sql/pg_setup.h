#pragma once
// What every connection to a PostgreSQL server is given before its first statement.
#include <libpq-fe.h>

namespace sql {

// The comment that marks a table as the template of a temporary table.
inline constexpr const char* kTemporaryTemplate = "ORA$TEMPORARY";

// Makes the connection's own temporary table (ON COMMIT PRESERVE ROWS) of each template
// the search path finds, under the template's name, so that a session sees and removes
// only the rows it wrote. Run right after connecting, and again after a reconnection;
// throws the Oracle error of a failure.
void PostgresConnectionSetup(PGconn* conn);

}  // namespace sql
