#include "framework/U_KORVAXE.h"

#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"

namespace {

std::unique_ptr<TFDQuery> NovaQuery() {
  if (Global_Library == nullptr || Global_Library->DBXConnection == nullptr)
    throw EDatabaseError("A segunda conexão não está aberta.");
  auto q = std::make_unique<TFDQuery>(nullptr);
  q->SetConnection(Global_Library->DBXConnection);
  return q;
}

void MontaBusca(TFDQuery& q, const std::string& Tabela, const std::string& Campo,
                const std::string& CampoChave, const std::string& Condicao) {
  q.SQL()->Add("SELECT " + Campo + " FROM " + Tabela + " WHERE " + CampoChave + " = :1");
  if (!Condicao.empty()) q.SQL()->Add("AND (" + Condicao + ")");
}

bool TipoNumerico(TVarType t) {
  return t == varSmallint || t == varInteger || t == varByte || t == varSingle || t == varDouble ||
         t == varCurrency;
}

}  // namespace

std::unique_ptr<TPicture> LogotipoEmpresaXE() {
  // A missing second connection is the caller's mistake, not a missing logo.
  auto q = NovaQuery();
  try {
    q->SQL()->Add("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA");
    q->SQL()->Add(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA");
    q->Open();
    if (q->IsEmpty() || q->FieldByName("LOGOTIPO")->IsNull()) return nullptr;
    auto bmp = std::make_unique<TPicture>();
    bmp->Data = q->FieldByName("LOGOTIPO")->AsString();
    return bmp;
  } catch (const Exception&) {
    return nullptr;
  }
}

std::string UsuarioAtualXE() {
  auto q = NovaQuery();
  q->SQL()->Add("select user \"USER\" from dual");
  q->Open();
  return q->FieldByName("USER")->AsString();
}

Variant BuscaValorXE(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                     const std::string& Condicao, const Variant& Chave) {
  auto q = NovaQuery();
  MontaBusca(*q, Tabela, Campo, CampoChave, Condicao);
  q->Params()->Items(0)->SetValue(Chave);
  q->Open();
  if (q->IsEmpty()) return Variant::Null();
  return Variant(q->Fields()->Fields(0)->AsString());
}

std::unique_ptr<TParams> BuscaRegistroXE(const std::string& Tabela, const std::string& Campo,
                                         const std::string& CampoChave, const std::string& Condicao,
                                         const Variant& Chave) {
  auto q = NovaQuery();
  MontaBusca(*q, Tabela, Campo, CampoChave, Condicao);
  q->Params()->Items(0)->SetValue(Chave);
  q->Open();
  if (q->IsEmpty()) return nullptr;
  auto params = std::make_unique<TParams>();
  for (int i = 0; i < q->FieldCount(); ++i) {
    TField* f = q->Fields()->Fields(i);
    params->CreateParam(ftString, f->FieldName(), ptInputOutput)
        ->SetAsString(f->IsNull() ? "" : f->AsString());
  }
  return params;
}

Variant ValorConfiguracaoXE(const std::string& Campo) {
  auto q = NovaQuery();
  q->SQL()->Add("SELECT " + Campo + " FROM KORVA.CONFIG_KORVA");
  q->Open();
  if (q->IsEmpty()) return Variant::Null();
  return q->FieldByName(Campo)->Value();
}

Variant EmpresaAtualXE() {
  auto q = NovaQuery();
  q->SQL()->Add("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual");
  q->Open();
  TField* f = q->FieldByName("EMPRESA");
  if (f->IsNull()) return Variant::Null();
  return Variant(f->AsInteger());
}

double ProximoSequencialXE(const std::string& Sequencia) {
  std::string nome = Trim(Sequencia);
  // Without the second connection the sequence's error would blame the wrong thing.
  auto q = NovaQuery();
  try {
    q->SQL()->Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
    q->Open();
    return q->FieldByName("SEQUENCIAL")->AsFloat();
  } catch (const Exception&) {
    throw Exception("Sequence " + nome + " não existe!");
  }
}

TDateTime DataHoraServidorXE() {
  auto q = NovaQuery();
  q->SQL()->Add("SELECT SYSDATE \"Data\" FROM DUAL");
  q->Open();
  return q->FieldByName("Data")->AsDateTime();
}

bool RegistroAlteradoXE(TFDQuery* DataSet) {
  return RegistroAlterado(DataSet);
}

void LimpaClausulaInXE(int Chave) {
  auto q = NovaQuery();
  q->SQL()->Add("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
  q->ParamByName("Chave")->SetAsInteger(Chave);
  q->ExecSQL();
}

void InsereClausulaInXE(int Chave, const Variant& Valor) {
  std::string coluna;
  TVarType t = Valor.VarType();
  if (TipoNumerico(t))
    coluna = "NUMERO ) ";
  else if (t == varDate)
    coluna = "DATA )";
  else if (t == varOleStr || t == varString || t == varUString)
    coluna = "CARACTER ) ";
  else
    throw Exception("Tipo de dado inválido!");
  auto q = NovaQuery();
  q->SQL()->Add("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , ");
  q->SQL()->Add(coluna);
  q->SQL()->Add("VALUES ( :CHAVE , :DADOS )");
  q->ParamByName("CHAVE")->SetAsInteger(Chave);
  q->ParamByName("DADOS")->SetValue(Valor);
  q->ExecSQL();
}
