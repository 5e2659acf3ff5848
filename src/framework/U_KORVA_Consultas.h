#pragma once
// The statements behind the global database routines, shared by the host's session
// (U_KORVA, TQuery) and the second connection (U_KORVAXE, TFDQuery). Each takes a fresh
// query of the caller's; the caller keeps the query's lifetime and its error handling.
#include <memory>
#include <string>

#include "platform/core/datetime.h"
#include "platform/core/sysutils.h"
#include "platform/core/variant.h"
#include "platform/data/dataset.h"
#include "platform/data/params.h"
#include "platform/ui/stdctrls.h"

namespace korva_consultas {

// The column for a value in KORVA.CLAUSULA_IN; raises for a type it cannot hold.
inline std::string ColunaClausulaIn(const Variant& Valor) {
  switch (Valor.VarType()) {
    case varSmallint:
    case varInteger:
    case varByte:
    case varSingle:
    case varDouble:
    case varCurrency:
      return "NUMERO ) ";
    case varDate:
      return "DATA )";
    case varOleStr:
    case varString:
    case varUString:
      return "CARACTER ) ";
    default:
      throw Exception("Tipo de dado inválido!");
  }
}

template <class Q>
std::unique_ptr<TPicture> LeLogotipo(Q& q) {
  q.SQL()->Add("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA");
  q.SQL()->Add(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA");
  q.Open();
  if (q.IsEmpty() || q.FieldByName("LOGOTIPO")->IsNull()) return nullptr;
  auto bmp = std::make_unique<TPicture>();
  bmp->Data = q.FieldByName("LOGOTIPO")->AsString();
  return bmp;
}

template <class Q>
std::string UsuarioAtual(Q& q) {
  q.SQL()->Add("select user \"USER\" from dual");
  q.Open();
  return q.FieldByName("USER")->AsString();
}

// Opens the keyed look-up; false when there is no row. ChaveComoTexto binds the key as
// its text, else with its own type.
template <class Q>
bool AbreBusca(Q& q, const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
               const std::string& Condicao, const Variant& Chave, bool ChaveComoTexto) {
  q.SQL()->Add("SELECT " + Campo + " FROM " + Tabela + " WHERE " + CampoChave + " = :1");
  if (!Condicao.empty()) q.SQL()->Add("AND (" + Condicao + ")");
  if (ChaveComoTexto)
    q.Params()->Items(0)->SetAsString(VarToStr(Chave));
  else
    q.Params()->Items(0)->SetValue(Chave);
  q.Open();
  return !q.IsEmpty();
}

// The current row as one text parameter per column (empty text for null).
template <class Q>
std::unique_ptr<TParams> RegistroComoParams(Q& q) {
  auto params = std::make_unique<TParams>();
  for (int i = 0; i < q.FieldCount(); ++i) {
    TField* f = q.Fields()->Fields(i);
    params->CreateParam(ftString, f->FieldName(), ptInputOutput)
        ->SetAsString(f->IsNull() ? "" : f->AsString());
  }
  return params;
}

template <class Q>
std::unique_ptr<TParams> BuscaRegistro(Q& q, const std::string& Tabela, const std::string& Campo,
                                       const std::string& CampoChave, const std::string& Condicao,
                                       const Variant& Chave) {
  if (!AbreBusca(q, Tabela, Campo, CampoChave, Condicao, Chave, false)) return nullptr;
  return RegistroComoParams(q);
}

template <class Q>
Variant ValorConfiguracao(Q& q, const std::string& Campo) {
  q.SQL()->Add("SELECT " + Campo + " FROM KORVA.CONFIG_KORVA");
  q.Open();
  if (q.IsEmpty()) return Variant::Null();
  return q.FieldByName(Campo)->Value();
}

template <class Q>
Variant EmpresaAtual(Q& q) {
  q.SQL()->Add("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual");
  q.Open();
  TField* f = q.FieldByName("EMPRESA");
  if (f->IsNull()) return Variant::Null();
  return Variant(f->AsInteger());
}

// Nome is already trimmed; failures reach the caller unchanged.
template <class Q>
double LeSequencial(Q& q, const std::string& Nome) {
  q.SQL()->Add("SELECT " + Nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
  q.Open();
  return q.FieldByName("SEQUENCIAL")->AsFloat();
}

template <class Q>
TDateTime DataHoraServidor(Q& q) {
  q.SQL()->Add("SELECT SYSDATE \"Data\" FROM DUAL");
  q.Open();
  return q.FieldByName("Data")->AsDateTime();
}

template <class Q>
void LimpaClausulaIn(Q& q, int Chave) {
  q.SQL()->Add("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
  q.ParamByName("Chave")->SetAsInteger(Chave);
  q.ExecSQL();
}

// Coluna from ColunaClausulaIn; ValorComoTexto binds the value as its text, else with
// its own type.
template <class Q>
void InsereClausulaIn(Q& q, int Chave, const std::string& Coluna, const Variant& Valor, bool ValorComoTexto) {
  q.SQL()->Add("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , ");
  q.SQL()->Add(Coluna);
  q.SQL()->Add("VALUES ( :CHAVE , :DADOS )");
  q.ParamByName("CHAVE")->SetAsInteger(Chave);
  if (ValorComoTexto)
    q.ParamByName("DADOS")->SetAsString(VarToStr(Valor));
  else
    q.ParamByName("DADOS")->SetValue(Valor);
  q.ExecSQL();
}

}  // namespace korva_consultas
