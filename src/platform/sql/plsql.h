#pragma once
// The anonymous-block runner, on whichever server hosts it: the block is compiled once into
// nodes whose SQL is already translated for that server (variables become binds), and its
// pieces run there one by one. Internal to the SQL platform.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/ast.h"
#include "platform/sql/translator.h"

namespace sql {

// One translated piece of a block (an expression, a statement, a query) and what its host
// prepared for it.
struct PlPiece {
  Translation tr;
  std::shared_ptr<void> prepared;
};

// A piece's run: its rows (as many as were asked for), its columns and the rows it changed.
struct PlRows {
  std::vector<std::vector<Variant>> rows;
  int columns = 0;
  int64_t changes = 0;
};

// What the runner asks of the session its block runs on.
class BlockHost : public TranslateEnv {
 public:
  virtual const Dialect& HostDialect() const = 0;
  // Runs a piece with the value of each of its translation's slots, reading at most `limit`
  // rows (-1: all) with the types the translation gives its columns. `writes`: DML.
  virtual PlRows RunPiece(PlPiece& piece, const std::vector<Variant>& values, long limit, bool writes) = 0;
  // A procedure call; OUT arguments are written back into args.
  virtual void CallRoutine(const Routine& r, std::vector<Variant>& args) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual TDateTime SysDate() const = 0;
  // The session's implicit conversions of PL/SQL assignments.
  virtual TDateTime TextToDate(const std::string& text) const = 0;
  virtual std::string DateFormat() const = 0;
};

class PlProgram;

std::shared_ptr<PlProgram> BuildProgram(BlockHost& host, const std::shared_ptr<ast::PlBlock>& block,
                                        const std::string& src);
// The block of one call (CALL name(args)).
std::shared_ptr<ast::PlBlock> CallBlock(const ast::Statement& call);
// Runs a program's statements with the statement's binds (OUT binds are written back). Its
// transaction is the host's to keep: a failure propagates as the Oracle error.
void RunProgram(BlockHost& host, PlProgram& prog, std::map<std::string, Variant>& binds);
// Whether the program catches errors (a failed piece must then leave the rest of the
// block's work in place).
bool ProgramHandlesErrors(const PlProgram& prog);

}  // namespace sql
