#pragma once
// Declared references (FOREIGN KEY / REFERENCES) as the server keeps them: every session
// refuses a child without its parent (ORA-02291) and a parent delete or key change while
// children exist (ORA-02292), naming the constraint; ON DELETE CASCADE / SET NULL act on
// the children. Internal to the engine.
#include <string>
#include <vector>

#include "platform/sql/ast.h"
#include "platform/sql/generate.h"

struct sqlite3;

namespace sql {

// The SQLite statements that keep the constraint `k` of the (folded) table `child`: the
// triggers that check and act, and its catalog row. OracleError for a parent or column
// that does not exist. `creating`: the columns of `child` when the statement creates it.
std::vector<std::string> ReferenceStatements(const ast::Constraint& k, const std::string& child,
                                             const std::string& qualifiedName, const Generation& g,
                                             const std::vector<std::string>* creating = nullptr);

// Before DROP TABLE `table`: refuses (ORA-02449) while other tables' references point at
// it, unless `cascadeConstraints`, which drops those references; drops the checks that
// the table's own references left on their parents.
void DropTableReferences(sqlite3* db, const std::string& table, bool cascadeConstraints);

}  // namespace sql
