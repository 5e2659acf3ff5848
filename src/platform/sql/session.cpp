/*
 * Builds the message of an OracleError and runs a statement without binds in one call.
 */
#include "platform/sql/session.h"

#include <cstdio>

namespace sql {

static std::string OraText(int code, const std::string& text) {
  char buf[16];
  // Pads the code to five digits: 942 gives "ORA-00942: ".
  std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
  return buf + text;
}

OracleError::OracleError(int code, const std::string& text)
    : EDatabaseError(OraText(code, text)), Code(code), Text(text) {}

void Session::ExecuteDirect(const std::string& oracleText) {
  auto st = Prepare(oracleText);
  st->Execute();
}

}  // namespace sql
