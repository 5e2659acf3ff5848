#pragma once
// Global database routines on the host's session ("Data_Base") and window helpers.
// Each database routine runs one statement on a query of its own, freed before it
// returns (also on failure). Database failures reach the caller unchanged unless a
// routine says otherwise.
#include <memory>
#include <string>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/data/dataset.h"
#include "platform/data/params.h"
#include "platform/ui/stdctrls.h"

// Company name in upper case; "<Todas>" for Empresa <= 0; "" for an unknown company.
std::string NomeEmpresa(double Empresa);
// The current company's logo; nullptr when there is none and on any failure.
std::unique_ptr<TPicture> LogotipoEmpresa();
std::string UsuarioAtual();
// The first column of the first row, typed; Null when there is no row. Chave is bound as
// its text. Table, column, condition names come from the program, never from the user.
Variant BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                   const std::string& Condicao, const Variant& Chave);
// The same with the result in Resultado (the older calling form).
void BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                Variant& Resultado, const Variant& Chave, const std::string& Condicao = "");
// The first row as one text parameter per column (empty text for null); nullptr when
// there is no row. Chave is bound with its own type.
std::unique_ptr<TParams> BuscaRegistro(const std::string& Tabela, const std::string& Campo,
                                       const std::string& CampoChave, const std::string& Condicao,
                                       const Variant& Chave);
// One column of KORVA.CONFIG_KORVA; Null when there is no row.
Variant ValorConfiguracao(const std::string& Campo);
// While one lives, ValorConfiguracao reads each column once (its name in any letter case)
// and gives the value read first until the outermost one ends: a printed document reads
// its configuration once, not once per row. A failed read is not kept. Scopes nest.
class TConfiguracaoDoDocumento {
 public:
  TConfiguracaoDoDocumento();
  ~TConfiguracaoDoDocumento();
  TConfiguracaoDoDocumento(const TConfiguracaoDoDocumento&) = delete;
  TConfiguracaoDoDocumento& operator=(const TConfiguracaoDoDocumento&) = delete;

 private:
  bool outermost_;
};
// The session's company (an integer variant).
Variant EmpresaAtual();
// Next value of a sequence; any failure becomes "Sequence <name> não existe!".
double ProximoSequencial(const std::string& Sequencia);
TDateTime DataHoraServidor();
// The keyed scratch list KORVA.CLAUSULA_IN.
void LimpaClausulaIn(int Chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; any other type raises
// "Tipo de dado inválido!" before anything is sent.
void InsereClausulaIn(int Chave, const Variant& Valor);
// Head office of a branch, else the company itself; 0 for an unknown company.
int EmpresaMatriz(double Empresa);
// True for 0 or an active category; tells the user and gives false otherwise.
bool CategoriaPedidoAtiva(double Sequencial);
// ATIVA of the entity; 0 when there is none.
int EntidadeAtiva(double IdEntidade);
// The host's session parameters (name=value lines) from KORVA.KORVA_SESSION; the rows
// are deleted once all are read.
std::string LeParametrosSessao();

// Whether the current record holds a real change.
bool RegistroAlterado(TDataSet* DataSet);
// Locks (Habilita false) or unlocks the data-entry controls inside a container.
void HabilitaControles(TWinControl* Container, bool Habilita);
// Shows the tab pages that hold a control and focuses it.
void FocaControle(TWinControl* Control);
// Every line trimmed, joined with single blanks, the whole trimmed.
std::string JuntaLinhas(const std::string& Texto);
// The workstation's name in upper case: the terminal client's name when usable, else
// the computer's name.
std::string NomeEstacao();
Variant Iif(const Variant& Condicao, const Variant& SeVerdadeiro, const Variant& SeFalso);
