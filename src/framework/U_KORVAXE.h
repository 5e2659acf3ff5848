#pragma once
// The global database routines on the second connection (Global_Library.DBXConnection):
// the same statements, rules and messages as U_KORVA's. They need the holder: without
// it they raise an error instead of touching a connection that is not there.
#include <memory>
#include <string>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/data/firedac.h"
#include "platform/data/params.h"
#include "platform/ui/stdctrls.h"

std::unique_ptr<TPicture> LogotipoEmpresaXE();
std::string UsuarioAtualXE();
// Chave bound with its own type; the value as text, Null when there is no row.
Variant BuscaValorXE(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                     const std::string& Condicao, const Variant& Chave);
std::unique_ptr<TParams> BuscaRegistroXE(const std::string& Tabela, const std::string& Campo,
                                         const std::string& CampoChave, const std::string& Condicao,
                                         const Variant& Chave);
Variant ValorConfiguracaoXE(const std::string& Campo);
Variant EmpresaAtualXE();
double ProximoSequencialXE(const std::string& Sequencia);
TDateTime DataHoraServidorXE();
bool RegistroAlteradoXE(TFDQuery* DataSet);
void LimpaClausulaInXE(int Chave);
// The value bound with its own type.
void InsereClausulaInXE(int Chave, const Variant& Valor);
