/*
 * Runs the shared statement templates of korva_consultas on FireDAC queries tied to the second
 * connection, so a routine here only supplies the query, the way a value is bound and what happens
 * on failure. The database routines get their query from NovaQuery, which throws while the
 * connection holder is absent; the local unique_ptr frees the query on return or throw. The logo
 * and sequence routines replace later failures with their own result, and the others pass them on.
 */
#include "framework/U_KORVAXE.h"

#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_KORVA.h"
#include "framework/U_KORVA_Consultas.h"
#include "platform/core/sysutils.h"

namespace {

std::unique_ptr<TFDQuery> NovaQuery() {
  // The holder is tested first, so the second test never follows a null pointer.
  if (Global_Library == nullptr || Global_Library->DBXConnection == nullptr)
    throw EDatabaseError("A segunda conexão não está aberta.");
  auto q = std::make_unique<TFDQuery>(nullptr);
  q->SetConnection(Global_Library->DBXConnection);
  return q;
}

}  // namespace

std::unique_ptr<TPicture> LogotipoEmpresaXE() {
  // A missing second connection is the caller's mistake, not a missing logo.
  auto q = NovaQuery();
  try {
    return korva_consultas::LeLogotipo(*q);
  } catch (const Exception&) {
    return nullptr;
  }
}

std::string UsuarioAtualXE() {
  auto q = NovaQuery();
  return korva_consultas::UsuarioAtual(*q);
}

Variant BuscaValorXE(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                     const std::string& Condicao, const Variant& Chave) {
  auto q = NovaQuery();
  // Null means only that no row was found: a row whose column is null still goes through AsString.
  if (!korva_consultas::AbreBusca(*q, Tabela, Campo, CampoChave, Condicao, Chave, false))
    return Variant::Null();
  return Variant(q->Fields()->Fields(0)->AsString());
}

std::unique_ptr<TParams> BuscaRegistroXE(const std::string& Tabela, const std::string& Campo,
                                         const std::string& CampoChave, const std::string& Condicao,
                                         const Variant& Chave) {
  auto q = NovaQuery();
  return korva_consultas::BuscaRegistro(*q, Tabela, Campo, CampoChave, Condicao, Chave);
}

Variant ValorConfiguracaoXE(const std::string& Campo) {
  auto q = NovaQuery();
  return korva_consultas::ValorConfiguracao(*q, Campo);
}

Variant EmpresaAtualXE() {
  auto q = NovaQuery();
  return korva_consultas::EmpresaAtual(*q);
}

double ProximoSequencialXE(const std::string& Sequencia) {
  // The trimmed name serves both the statement and the message, so " SEQ_A " reads SEQ_A.NEXTVAL
  // and is reported as SEQ_A.
  std::string nome = Trim(Sequencia);
  // Without the second connection the sequence's error would blame the wrong thing.
  auto q = NovaQuery();
  try {
    return korva_consultas::LeSequencial(*q, nome);
  } catch (const Exception&) {
    throw Exception("Sequence " + nome + " não existe!");
  }
}

TDateTime DataHoraServidorXE() {
  auto q = NovaQuery();
  return korva_consultas::DataHoraServidor(*q);
}

bool RegistroAlteradoXE(TFDQuery* DataSet) {
  return RegistroAlterado(DataSet);
}

void LimpaClausulaInXE(int Chave) {
  auto q = NovaQuery();
  korva_consultas::LimpaClausulaIn(*q, Chave);
}

void InsereClausulaInXE(int Chave, const Variant& Valor) {
  // The column is chosen before the query exists, so an unsupported type raises even without a
  // connection.
  std::string coluna = korva_consultas::ColunaClausulaIn(Valor);
  auto q = NovaQuery();
  korva_consultas::InsereClausulaIn(*q, Chave, coluna, Valor, false);
}
