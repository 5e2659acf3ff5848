/*
 * Gives the windows their common lookups in the database and their common handling of controls,
 * datasets and text. The database functions each take a short-lived query on "Data_Base" and
 * mostly hand it to korva_consultas, which holds the statements. Configuration values are the
 * exception to asking each time: while a TConfiguracaoDoDocumento exists they are remembered in
 * one shared list. The control functions walk the parent and child links of the form, downwards to
 * enable or disable and upwards to find what must be opened before a control can take the focus.
 */
#include "framework/U_KORVA.h"

#include <unistd.h>

#include <map>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/U_KORVA_Consultas.h"
#include "platform/core/sysutils.h"
#include "platform/data/bde.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"

namespace {

// A query on the host's session, freed when it leaves the scope.
std::unique_ptr<TQuery> NovaQuery() {
  // Made without an owner component, so the unique_ptr alone frees it.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  return q;
}

}  // namespace

std::string NomeEmpresa(double Empresa) {
  // Zero and negative codes stand for all companies and cost no query.
  if (Empresa <= 0) return "<Todas>";
  auto q = NovaQuery();
  q->SQL()->Add("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
  q->ParamByName("empresa")->SetAsFloat(Empresa);
  q->Open();
  return AnsiUpperCase(q->FieldByName("NOME")->AsString());
}

std::unique_ptr<TPicture> LogotipoEmpresa() {
  try {
    auto q = NovaQuery();
    return korva_consultas::LeLogotipo(*q);
  } catch (const Exception&) {
    // A failed read counts as having no logo, so callers must be ready for null.
    return nullptr;
  }
}

std::string UsuarioAtual() {
  auto q = NovaQuery();
  return korva_consultas::UsuarioAtual(*q);
}

Variant BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                   const std::string& Condicao, const Variant& Chave) {
  auto q = NovaQuery();
  if (!korva_consultas::AbreBusca(*q, Tabela, Campo, CampoChave, Condicao, Chave, true))
    return Variant::Null();
  // Only the first column of the first row is returned.
  return q->Fields()->Fields(0)->Value();
}

void BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                Variant& Resultado, const Variant& Chave, const std::string& Condicao) {
  // Resultado is overwritten in every case that returns, with Null when nothing is found.
  Resultado = BuscaValor(Tabela, Campo, CampoChave, Condicao, Chave);
}

std::unique_ptr<TParams> BuscaRegistro(const std::string& Tabela, const std::string& Campo,
                                       const std::string& CampoChave, const std::string& Condicao,
                                       const Variant& Chave) {
  auto q = NovaQuery();
  return korva_consultas::BuscaRegistro(*q, Tabela, Campo, CampoChave, Condicao, Chave);
}

namespace {
// The values of the open document scope as read (a few columns, looked up on every row);
// null when none is open.
using Configuracao = std::vector<std::pair<std::string, Variant>>;
Configuracao* gConfiguracaoDoDocumento = nullptr;

// Column names as the database takes them: the letter case does not count.
bool MesmaColuna(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // mostly asked for as first written
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folds ASCII letters only: 'a' (97) becomes 'A' (65), so "ativa" matches "ATIVA". Accented
    // letters must match byte for byte.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

Variant ValorConfiguracao(const std::string& Campo) {
  if (gConfiguracaoDoDocumento) {
    for (const auto& [coluna, valor] : *gConfiguracaoDoDocumento)
      if (MesmaColuna(coluna, Campo)) return valor;
  }
  auto q = NovaQuery();
  Variant v = korva_consultas::ValorConfiguracao(*q, Campo);
  // Stored whatever the value is, Null included, so the same column is not queried twice within a
  // scope. A query that throws stores nothing.
  if (gConfiguracaoDoDocumento) gConfiguracaoDoDocumento->emplace_back(Campo, v);
  return v;
}

// Scopes may nest: only the one that finds no list creates it, and only that one deletes it. Inner
// scopes share the list, so a setting changed meanwhile is not seen again until the outermost
// scope ends. They must end in reverse order, as local objects do.
TConfiguracaoDoDocumento::TConfiguracaoDoDocumento() : outermost_(gConfiguracaoDoDocumento == nullptr) {
  if (outermost_) gConfiguracaoDoDocumento = new Configuracao;
}

TConfiguracaoDoDocumento::~TConfiguracaoDoDocumento() {
  if (!outermost_) return;
  delete gConfiguracaoDoDocumento;
  gConfiguracaoDoDocumento = nullptr;
}

Variant EmpresaAtual() {
  auto q = NovaQuery();
  return korva_consultas::EmpresaAtual(*q);
}

double ProximoSequencial(const std::string& Sequencia) {
  std::string nome = Trim(Sequencia);
  try {
    auto q = NovaQuery();
    return korva_consultas::LeSequencial(*q, nome);
  } catch (const Exception&) {
    // Replaces the original message, so the caller sees only the trimmed sequence name.
    throw Exception("Sequence " + nome + " não existe!");
  }
}

TDateTime DataHoraServidor() {
  auto q = NovaQuery();
  return korva_consultas::DataHoraServidor(*q);
}

void LimpaClausulaIn(int Chave) {
  auto q = NovaQuery();
  korva_consultas::LimpaClausulaIn(*q, Chave);
}

void InsereClausulaIn(int Chave, const Variant& Valor) {
  std::string coluna = korva_consultas::ColunaClausulaIn(Valor);
  auto q = NovaQuery();
  korva_consultas::InsereClausulaIn(*q, Chave, coluna, Valor, true);
}

// Resolves a branch to its company, while a company's own code resolves to itself. If filial holds
// branch 12 under company 3 and empresa has no 12, the answer is 3. The rownum test keeps one row
// when both halves match, and 0 means that neither did.
int EmpresaMatriz(double Empresa) {
  auto q = NovaQuery();
  q->SQL()->BeginUpdate();  // the query takes the text (and its parameters) once, when whole
  for (const char* linha :
       {" select codigo_empresa from ( ", "                   select codigo_empresa ",
        "                     from korva_fis.filial ",
        "                    where codigo_empresa_filial = :codigo_empresa ", "      union all ",
        "                   select codigo_empresa ", "                     from korva_fis.empresa ",
        "                    where codigo_empresa = :codigo_empresa ", " ) where rownum = 1 "})
    q->SQL()->Add(linha);
  q->SQL()->EndUpdate();
  q->ParamByName("codigo_empresa")->SetAsFloat(Empresa);
  q->Open();
  if (q->IsEmpty()) return 0;
  return q->FieldByName("CODIGO_EMPRESA")->AsInteger();
}

bool CategoriaPedidoAtiva(double Sequencial) {
  // Zero means no category was given, which passes without a query or a message.
  if (Sequencial == 0) return true;
  auto q = NovaQuery();
  q->SQL()->Add(" Select Ativa ");
  q->SQL()->Add("   from korva_ven.categoria_pedido ");
  q->SQL()->Add("  where sequencial_categoria_pedido = :sequencial_categoria_pedido");
  q->ParamByName("sequencial_categoria_pedido")->SetAsFloat(Sequencial);
  q->Open();
  // Both refusals tell the user themselves, so a caller only has to stop on false.
  if (q->IsEmpty()) {
    Application->MessageBox("Categoria não cadastrada!", "Atenção", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (q->FieldByName("Ativa")->AsInteger() == 0) {
    Application->MessageBox("Atenção! Esta categoria está desativada!", "Atenção", MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

int EntidadeAtiva(double IdEntidade) {
  auto q = NovaQuery();
  q->SQL()->Add(" select ativa ");
  q->SQL()->Add("   from korva_ven.entidade ");
  q->SQL()->Add("  where id_entidade = :id_entidade ");
  q->ParamByName("id_entidade")->SetAsFloat(IdEntidade);
  q->Open();
  // An unknown entity answers 0, the same as an inactive one, and no message is shown.
  if (q->IsEmpty()) return 0;
  return q->FieldByName("ativa")->AsInteger();
}

// Hands over the stored parameters once: the rows are deleted after reading, so a second call
// returns nothing until they are written again. A row named "*BDE*USER NAME" with value "X"
// becomes the line "USER NAME=X", in n_value order.
std::string LeParametrosSessao() {
  TStringList linhas;
  {
    // Has its own block so that the reading query is freed before the delete. A read that throws
    // never reaches the delete, and the rows stay.
    auto q = NovaQuery();
    q->SQL()->Add("select * from korva.korva_session where name like '*BDE*%' order by n_value");
    q->Open();
    for (; !q->Eof(); q->Next())
      linhas.Add(StringReplace(q->FieldByName("NAME")->AsString(), "*BDE*", "", rfReplaceAll) + "=" +
                 q->FieldByName("C_VALUE")->AsString());
  }
  auto d = NovaQuery();
  d->SQL()->Add("delete korva.korva_session where name like '*BDE*%'");
  d->ExecSQL();
  return linhas.Text();
}

bool RegistroAlterado(TDataSet* DataSet) {
  if (DataSet == nullptr || !DataSet->Active()) return false;
  TDataSetState st = DataSet->State();
  // An insert is let through even when the dataset has no rows yet.
  if (st != dsEdit && st != dsInsert && DataSet->IsEmpty()) return false;
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    TField* f = DataSet->Fields()->Fields(i);
    if (f->IsBlob()) {
      // Blobs are judged by their Modified flag, in whatever state the dataset is, instead of
      // comparing contents.
      if (auto* b = dynamic_cast<TBlobField*>(f); b != nullptr && b->Modified()) return true;
    } else if (st == dsEdit) {
      // Compared as text, so a change from null to an empty string does not count.
      if (VarToStr(f->NewValue()) != VarToStr(f->OldValue())) return true;
    } else if (st == dsInsert) {
      // A new record has no old values to compare; one filled field is enough, even if a default
      // filled it.
      if (!f->IsNull()) return true;
    }
  }
  return false;
}

namespace {

// SomenteLeitura blocks typing but leaves the control enabled, so its text can still be selected;
// Nenhuma leaves the control untouched.
enum class Habilitacao { Nenhuma, SomenteLeitura, Habilitado };

// What the switch does to a control of this class (the casts asked once per class).
Habilitacao HabilitacaoDe(TControl* c) {
  thread_local std::unordered_map<std::type_index, Habilitacao> porClasse;
  // The key is the object's exact class, which alone decides the casts below, so one answer serves
  // all its instances. c must not be null here.
  const std::type_index classe(typeid(*c));
  if (const auto it = porClasse.find(classe); it != porClasse.end()) return it->second;
  Habilitacao h = Habilitacao::Nenhuma;
  // Tested first because these two are also TCustomEdit and would otherwise fall into the next
  // branch and be disabled.
  if (dynamic_cast<TEdit*>(c) || dynamic_cast<TDBEdit*>(c))
    h = Habilitacao::SomenteLeitura;
  else if (dynamic_cast<TCustomEdit*>(c) || dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c) ||
           dynamic_cast<TRadioGroup*>(c) || dynamic_cast<TCheckBox*>(c) || dynamic_cast<TDBCheckBox*>(c) ||
           dynamic_cast<TcxRadioGroup*>(c) || dynamic_cast<TcxDateEdit*>(c) ||
           dynamic_cast<TDBLookupComboBox*>(c) || dynamic_cast<TcxGrid*>(c))
    h = Habilitacao::Habilitado;
  porClasse.emplace(classe, h);
  return h;
}

}  // namespace

// Applies to everything inside Container, at any depth, but not to Container itself. With Habilita
// false, a panel holding a TEdit and a TButton stays as it is, while the edit becomes read-only
// and the button is disabled.
void HabilitaControles(TWinControl* Container, bool Habilita) {
  if (Container == nullptr) return;
  for (int i = 0; i < Container->ControlCount(); ++i) {
    TControl* c = Container->Controls(i);
    if (c == nullptr) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && w->ControlCount() > 0)
      HabilitaControles(w, Habilita);
    switch (HabilitacaoDe(c)) {
      case Habilitacao::SomenteLeitura:
        // The cast holds because only TEdit and TDBEdit are classed as SomenteLeitura.
        static_cast<TCustomEdit*>(c)->SetReadOnly(!Habilita);
        break;
      case Habilitacao::Habilitado:
        c->SetEnabled(Habilita);
        break;
      case Habilitacao::Nenhuma:
        break;
    }
  }
}

// Collects the control and its parents from the inside out, then walks them from the outside in,
// because a control on a hidden page cannot take the focus until each page around it is active. A
// null Control gives an empty chain and nothing happens.
void FocaControle(TWinControl* Control) {
  std::vector<TWinControl*> cadeia;
  for (TWinControl* c = Control; c != nullptr; c = c->Parent()) {
    // Only a form without a parent ends the chain; a form embedded in another is kept, so the
    // pages around it are opened too.
    if (dynamic_cast<TCustomForm*>(c) != nullptr && c->Parent() == nullptr) break;
    cadeia.push_back(c);
  }
  for (auto it = cadeia.rbegin(); it != cadeia.rend(); ++it) {
    TWinControl* c = *it;
    if (auto* ts = dynamic_cast<TTabSheet*>(c);
        ts != nullptr && ts->PageControl() != nullptr && dynamic_cast<TPageControl*>(ts->Parent()) != nullptr)
      ts->PageControl()->SetActivePage(ts);
    // Containers that accept the focus get it in passing; Control is last in the walk, so the
    // focus ends there if it can take it.
    if (c->CanFocus()) c->SetFocus();
  }
}

std::string JuntaLinhas(const std::string& Texto) {
  TStringList linhas;
  linhas.SetText(Texto);
  std::string r;
  for (int i = 0; i < linhas.Count(); ++i) {
    // An empty line still adds its separator: "a", "" and "b" give "a  b" with two blanks. Only
    // the ends are trimmed afterwards.
    if (i > 0) r += " ";
    r += Trim(linhas[i]);
  }
  return Trim(r);
}

std::string NomeEstacao() {
  std::string nome = GetEnvironmentVariable("ClientName");
  std::string t = Trim(nome);
  // Placeholder or damaged names are refused, as is anything under 4 characters: "PC1" falls back
  // to the host name.
  bool usavel = !(t.empty() || t == "Console" || t == "MS Sans Serif" || Length(t) < 4 || Pos("?", t) > 0 ||
                  Pos("ÿ", t) > 0);
  if (!usavel) {
    // Zeroed, with one byte held back, so the name is terminated even if gethostname cuts it.
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) buf[0] = '\0';
    // Keeps 15 characters: "estacao-financeiro" ends up as "ESTACAO-FINANCE". If gethostname
    // fails, the result is empty.
    nome = Copy(buf, 1, 15);
  }
  return AnsiUpperCase(nome);
}

// Both values are worked out before the call, whichever is chosen, so neither may depend on the
// condition to be valid.
Variant Iif(const Variant& Condicao, const Variant& SeVerdadeiro, const Variant& SeFalso) {
  return Condicao.AsBoolean() ? SeVerdadeiro : SeFalso;
}
