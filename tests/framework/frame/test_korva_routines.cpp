/*
 * Checks the library's shared routines against a prepared database, a settable engine clock and a
 * scripted user, and the purely local ones without a database. Lookups take a table, a column, a
 * key and an optional condition, and answer null when no row fits, while a missing table or column
 * raises. Some routines depend on earlier calls: the configuration scope remembers what was read,
 * CLAUSULA_IN keeps rows by key, and session parameters are deleted as they are read. Tests that
 * change the engine's clock or the environment undo it before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/U_KORVA.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "support/frame_fixture.h"

namespace {

using Routines = FrameDb;

TEST_F(Routines, NomeEmpresa) {
  struct Case {
    double empresa;
    const char* nome;
  };
  // Zero and negative codes stand for all companies. The capitals are not how RAZAO_SOCIAL is
  // stored: BuscaValor reads company 2 as Filial Sul. Company 3 gives the same empty name as the
  // unknown 99.
  for (const Case& c : {Case{0, "<Todas>"}, Case{-3, "<Todas>"}, Case{1, "FRIGORÍFICO KORVA LTDA"},
                        Case{2, "FILIAL SUL"}, Case{3, ""}, Case{99, ""}})
    EXPECT_EQ(NomeEmpresa(c.empresa), c.nome) << c.empresa;
}

TEST_F(Routines, BuscaValorTypedNullAndCondition) {
  Variant v = BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 2);
  EXPECT_EQ(v.AsString(), "Filial Sul");
  // The key may be text for a numeric column, and the value comes back as a number, not as text.
  Variant n = BuscaValor("KORVA_VEN.ENTIDADE", "ATIVA", "ID_ENTIDADE", "", Variant("5"));
  EXPECT_TRUE(n.IsNumeric());
  EXPECT_EQ(n.AsInteger(), 1);
  EXPECT_TRUE(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 42).IsNull());
  // The condition is its own parenthesised line: an OR inside it cannot widen the key.
  EXPECT_TRUE(BuscaValor("KORVA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "ATIVA = 0 OR 1 = 1", 99).IsNull());
  // Entity 5 exists but is active, so the condition removes it; entity 6 is inactive and passes
  // the same condition.
  EXPECT_TRUE(BuscaValor("KORVA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "ATIVA = 0", 5).IsNull());
  EXPECT_EQ(BuscaValor("KORVA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "ATIVA = 0", 6).AsString(), "Antigo");
  Variant out;
  BuscaValor("KORVA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", out, 5);
  EXPECT_EQ(out.AsString(), "Importador");
  EXPECT_THROW(BuscaValor("KORVA.NAO_EXISTE", "X", "Y", "", 1), EDatabaseError);
}

// The record comes back as one parameter per column, in the order asked for, with numbers turned
// into text: company 1 reads as "1". The result is a null pointer when the key, or the key
// together with the extra condition, matches no row.
TEST_F(Routines, BuscaRegistroGivesTextParams) {
  auto p =
      BuscaRegistro("KORVA_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO", "CODIGO_EMPRESA", "", 1);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Count(), 3);
  EXPECT_EQ(p->Items(0)->Name(), "CODIGO_EMPRESA");
  EXPECT_EQ(p->Items(0)->AsString(), "1");
  EXPECT_EQ(p->Items(0)->ParamType(), ptInputOutput);
  EXPECT_EQ(p->ParamByName("RAZAO_SOCIAL")->AsString(), "Frigorífico Korva Ltda");
  EXPECT_EQ(p->ParamByName("LOGOTIPO")->AsString(), "");
  EXPECT_EQ(BuscaRegistro("KORVA_FIS.EMPRESA", "*", "CODIGO_EMPRESA", "", 77), nullptr);
  EXPECT_EQ(BuscaRegistro("KORVA_FIS.EMPRESA", "*", "CODIGO_EMPRESA", "CODIGO_EMPRESA > 1", 1), nullptr);
}

TEST_F(Routines, ConfiguracaoEmpresaUsuarioRelogio) {
  EXPECT_TRUE(ValorConfiguracao("NOME_SISTEMA").IsNull());  // no configuration row yet
  Sess().ExecuteDirect(
      "INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA) VALUES ('PESO', 'Korva')");
  EXPECT_EQ(ValorConfiguracao("NOME_SISTEMA").AsString(), "Korva");
  EXPECT_EQ(ValorConfiguracao("calculo_faturamento").AsString(), "PESO");
  Variant e = EmpresaAtual();
  EXPECT_TRUE(e.IsOrdinal());
  EXPECT_EQ(e.AsInteger(), 1);
  EXPECT_EQ(UsuarioAtual(), "KORVA");
  TDateTime fixed = EncodeDateTime(2026, 12, 15, 10, 30, 0, 0);
  // Fixing the engine's clock and not the local one shows that DataHoraServidor takes its time
  // from the database. The reset at the end keeps the fixed time from staying on the engine.
  db_->GetEngine().SetClock([fixed] { return fixed; });
  EXPECT_DOUBLE_EQ(DataHoraServidor(), fixed);
  db_->GetEngine().SetClock(nullptr);
}

// Inside a document's scope a column is read once, whatever its letter case, until the
// outermost scope ends; a failed read is not kept and fails again.
TEST_F(Routines, ConfiguracaoLidaUmaVezPorDocumento) {
  // Replaces the whole configuration: the old row goes first, so at most one row exists, and a
  // null argument leaves the table empty.
  auto metodo = [&](const char* m) {
    Sess().ExecuteDirect("DELETE FROM KORVA.CONFIG_KORVA");
    if (m)
      Sess().ExecuteDirect(std::string("INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO) VALUES ('") + m +
                           "')");
  };
  metodo(nullptr);
  {
    TConfiguracaoDoDocumento documento;
    EXPECT_TRUE(ValorConfiguracao("calculo_faturamento").IsNull()) << "no row yet";
    // A row now exists, but inside the scope the earlier null is itself a remembered answer and
    // must not be replaced by METODO_C.
    metodo("METODO_C");
    EXPECT_TRUE(ValorConfiguracao("CALCULO_FATURAMENTO").IsNull()) << "kept from the first read";
    {
      TConfiguracaoDoDocumento interno;
      EXPECT_TRUE(ValorConfiguracao("Calculo_Faturamento").IsNull()) << "an inner scope keeps the outer's";
    }
    EXPECT_TRUE(ValorConfiguracao("calculo_faturamento").IsNull()) << "the inner scope's end keeps it";
    EXPECT_THROW(ValorConfiguracao("COLUNA_QUE_NAO_EXISTE"), EDatabaseError);
    // Asked a second time because a failure remembered as a null would make this call return
    // quietly.
    EXPECT_THROW(ValorConfiguracao("COLUNA_QUE_NAO_EXISTE"), EDatabaseError);
  }
  EXPECT_EQ(ValorConfiguracao("calculo_faturamento").AsString(), "METODO_C")
      << "read anew after the document";
  metodo("METODO_A");
  EXPECT_EQ(ValorConfiguracao("calculo_faturamento").AsString(), "METODO_A") << "no scope: every call reads";
}

TEST_F(Routines, ProximoSequencial) {
  EXPECT_EQ(ProximoSequencial("KORVA.SQ_TESTE"), 1);
  // The blanks are trimmed, so this names the same sequence and takes its next number, 2.
  EXPECT_EQ(ProximoSequencial("  KORVA.SQ_TESTE  "), 2);
  struct Case {
    const char* nome;
    const char* erro;
  };
  // The message uses the trimmed name; an empty name therefore leaves two blanks in a row.
  for (const Case& c :
       {Case{"KORVA.SQ_NADA", "Sequence KORVA.SQ_NADA não existe!"},
        Case{"  KORVA.SQ_NADA ", "Sequence KORVA.SQ_NADA não existe!"}, Case{"", "Sequence  não existe!"}}) {
    try {
      ProximoSequencial(c.nome);
      ADD_FAILURE() << c.nome;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, c.erro);
    }
  }
}

TEST_F(Routines, ClausulaInByValueType) {
  struct Case {
    Variant valor;
    const char* coluna;  // nullptr: refused
  };
  // The column is chosen by the variant's type and not by its value: a Smallint holding 3 goes to
  // NUMERO, while a Word holding 3 is refused. A date goes to DATA and text to CARACTER.
  const Case cases[] = {{Variant(7), "NUMERO"},
                        {Variant::OfType(varSmallint, int64_t{3}), "NUMERO"},
                        {Variant::OfType(varByte, int64_t{200}), "NUMERO"},
                        {Variant(12.0), "NUMERO"},
                        {Variant::FromCurrency(5), "NUMERO"},
                        {Variant::FromDate(EncodeDate(2026, 3, 4)), "DATA"},
                        {Variant("ABC"), "CARACTER"},
                        {Variant(int64_t{1} << 40), nullptr},
                        {Variant(true), nullptr},
                        {Variant::Null(), nullptr},
                        {Variant::OfType(varWord, int64_t{3}), nullptr},
                        {Variant::OfType(varShortInt, int64_t{3}), nullptr}};
  for (const Case& c : cases) {
    LimpaClausulaIn(4);
    if (c.coluna == nullptr) {
      try {
        InsereClausulaIn(4, c.valor);
        ADD_FAILURE() << VarTypeName(c.valor.VarType());
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Tipo de dado inválido!");
      }
      EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 4"), "0");
      continue;
    }
    InsereClausulaIn(4, c.valor);
    // COUNT of a column skips nulls, so 1 proves that the value went into that column and not
    // merely that a row was added. Clearing key 4 at the top of the loop keeps earlier cases out
    // of the count.
    EXPECT_EQ(One(std::string("SELECT COUNT(") + c.coluna + ") FROM KORVA.CLAUSULA_IN WHERE CHAVE = 4"), "1")
        << VarTypeName(c.valor.VarType());
  }
  LimpaClausulaIn(4);
  InsereClausulaIn(4, Variant::FromDate(EncodeDate(2026, 3, 4)));
  EXPECT_EQ(One("SELECT TO_CHAR(DATA, 'DD/MM/YYYY') FROM KORVA.CLAUSULA_IN WHERE CHAVE = 4"), "04/03/2026");
  InsereClausulaIn(5, Variant("X"));
  // Clearing key 4 leaves the row of key 5 alone, hence the total of 1 over the whole table.
  LimpaClausulaIn(4);
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"), "1");
}

// Company 2 leads to company 1, companies 1 and 3 lead to themselves, and 0 means the company was
// not found. EntidadeAtiva answers 0 both for the inactive entity 6 and for the unknown 700, so a
// caller cannot tell them apart.
TEST_F(Routines, EmpresaMatrizEntidadeAtiva) {
  EXPECT_EQ(EmpresaMatriz(2), 1);
  EXPECT_EQ(EmpresaMatriz(1), 1);
  EXPECT_EQ(EmpresaMatriz(3), 3);
  EXPECT_EQ(EmpresaMatriz(50), 0);
  EXPECT_EQ(EntidadeAtiva(5), 1);
  EXPECT_EQ(EntidadeAtiva(6), 0);
  EXPECT_EQ(EntidadeAtiva(700), 0);
}

TEST_F(Routines, CategoriaPedidoAtiva) {
  struct Case {
    double categoria;
    bool ativa;
    const char* caixa;  // nullptr: no box
    const char* tipo;
  };
  // Category 0 passes without a box, like the active category 10. The unknown 30 brings a warning
  // and the deactivated 20 an error box, and both answer false.
  for (const Case& c : {Case{0, true, nullptr, ""}, Case{10, true, nullptr, ""},
                        Case{30, false, "Categoria não cadastrada!", "MessageBox warning"},
                        Case{20, false, "Atenção! Esta categoria está desativada!", "MessageBox error"}}) {
    ScriptedUser().Reset();
    if (c.caixa) ScriptedUser().Answer(IDOK);
    EXPECT_EQ(CategoriaPedidoAtiva(c.categoria), c.ativa) << c.categoria;
    const auto& t = ScriptedUser().Transcript();
    if (c.caixa == nullptr) {
      EXPECT_TRUE(t.empty()) << c.categoria;
      continue;
    }
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Kind, c.tipo);
    EXPECT_EQ(t[0].Title, "Atenção");
    EXPECT_EQ(t[0].Text, c.caixa);
  }
}

// The rows go in out of order: N_VALUE, not insertion, decides the sequence 1, 2, 3. The mark
// *BDE* is cut wherever it stands in the name, so *BDE*X*BDE*Y becomes XY, and a null value leaves
// nothing after the equals sign. The mark is matched by letter case, so the lower-case row stays
// in the table along with OUTRA.
TEST_F(Routines, LeParametrosSessaoReadsInOrderThenDeletes) {
  Sess().ExecuteDirect(
      "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '2', 3)");
  Sess().ExecuteDirect(
      "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*DEFAULT COMPANY', '7', 1)");
  Sess().ExecuteDirect(
      "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*X*BDE*Y', NULL, 2)");
  Sess().ExecuteDirect(
      "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('OUTRA', 'fica', 0)");
  Sess().ExecuteDirect(
      "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*bde*minusc', 'fica', 4)");
  TStringList linhas;
  linhas.SetText(LeParametrosSessao());
  ASSERT_EQ(linhas.Count(), 3);
  EXPECT_EQ(linhas[0], "DEFAULT COMPANY=7");
  EXPECT_EQ(linhas[1], "XY=");
  EXPECT_EQ(linhas[2], "LANGUAGE=2");
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.KORVA_SESSION"), "2");
  // The first call deleted the rows it returned, so a second one finds nothing to read.
  EXPECT_EQ(LeParametrosSessao(), "");
}

TEST(RoutinesNoDb, JuntaLinhasEIif) {
  struct Case {
    const char* texto;
    const char* junto;
  };
  // Lines are trimmed one by one and joined with a blank, and the result is trimmed again. An
  // empty line in the middle still adds its blank, so x, an empty line and y give two blanks
  // between x and y, while empty lines at the end vanish.
  for (const Case& c : {Case{"  um \r\n dois\t\r\n", "um dois"}, Case{"a\nb\n\n", "a b"}, Case{"", ""},
                        Case{"   ", ""}, Case{"só", "só"}, Case{" x \r\n\r\n y ", "x  y"}})
    EXPECT_EQ(JuntaLinhas(c.texto), c.junto) << c.texto;
  EXPECT_EQ(Iif(true, 1, 2).AsInteger(), 1);
  EXPECT_EQ(Iif(Variant(0), "a", "b").AsString(), "b");
}

TEST(RoutinesNoDb, NomeEstacao) {
  // The buffer is zeroed and gethostname is given one byte less, so the name is terminated even
  // when cut short. The expected name is its first 15 characters in capitals.
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  std::string computador = AnsiUpperCase(Copy(host, 1, 15));
  struct Case {
    const char* cliente;  // nullptr: unset
    std::string nome;
  };
  // Unset, blank, the listed fixed words and names holding ? or ÿ fall back to the computer's
  // name. The last two are accepted and come back in capitals, accents included.
  for (const Case& c :
       {Case{nullptr, computador}, Case{"", computador}, Case{"Console", computador}, Case{"ABC", computador},
        Case{"MS Sans Serif", computador}, Case{"est?cao", computador}, Case{"estÿcao", computador},
        Case{"   ", computador}, Case{"caixa01", "CAIXA01"}, Case{"Balcão", "BALCÃO"}}) {
    if (c.cliente)
      setenv("ClientName", c.cliente, 1);
    else
      unsetenv("ClientName");
    EXPECT_EQ(NomeEstacao(), c.nome) << (c.cliente ? c.cliente : "(unset)");
  }
  // The environment belongs to the whole process, so the last case's value would otherwise reach
  // later tests.
  unsetenv("ClientName");
}

TEST_F(Routines, RegistroAlterado) {
  EXPECT_FALSE(RegistroAlterado(nullptr));
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL()->Add("SELECT ID_ENTIDADE, NOME, ATIVA FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :id");
  q.ParamByName("id")->SetAsInteger(5);
  q.SetCachedUpdates(true);
  EXPECT_FALSE(RegistroAlterado(&q));  // closed
  q.Open();
  EXPECT_FALSE(RegistroAlterado(&q));  // browsing
  q.Edit();
  // The row already holds this name. The query is in edit state and a field was assigned, yet the
  // answer is false, because values are compared.
  q.FieldByName("NOME")->SetAsString("Importador");
  EXPECT_FALSE(RegistroAlterado(&q));  // same value
  q.FieldByName("NOME")->SetAsString("Outro");
  EXPECT_TRUE(RegistroAlterado(&q));
  q.Cancel();
  // A new row counts as unchanged until a field gets a value, and a 0 is a value.
  q.Append();
  EXPECT_FALSE(RegistroAlterado(&q));
  q.FieldByName("ATIVA")->SetAsInteger(0);
  EXPECT_TRUE(RegistroAlterado(&q));
  q.Cancel();
  // The new parameter takes effect on reopening; id 999 yields an empty result, where there is no
  // row to compare.
  q.ParamByName("id")->SetAsInteger(999);
  q.Close();
  q.Open();
  EXPECT_FALSE(RegistroAlterado(&q));  // no current record
}

TEST(RoutinesNoDb, HabilitaControlesLocksByKind) {
  TForm form(nullptr);
  auto* painel = NewControl<TPanel>(&form, &form, "Painel");
  auto* edit = NewControl<TEdit>(&form, painel, "Edit1");
  auto* memo = NewControl<TMemo>(&form, painel, "Memo1");
  auto* botao = NewControl<TButton>(&form, painel, "Button1");
  auto* check = NewControl<TCheckBox>(&form, painel, "Check1");
  auto* rotulo = NewControl<TLabel>(&form, painel, "Label1");
  auto* interno = NewControl<TPanel>(&form, painel, "Interno");
  auto* edit2 = NewControl<TEdit>(&form, interno, "Edit2");
  auto* speed = NewControl<TSpeedButton>(&form, interno, "Speed1");
  auto* dbedit = NewControl<TDBEdit>(&form, interno, "DBEdit1");
  auto* dbcheck = NewControl<TDBCheckBox>(&form, interno, "DBCheck1");
  auto* data = NewControl<TcxDBDateEdit>(&form, interno, "Data1");
  auto* grade = NewControl<TcxGrid>(&form, interno, "Grade1");
  auto* texto = NewControl<TcxTextEdit>(&form, interno, "Texto1");  // not a kind it knows
  // The call works down from the panel into the inner one. Single-line edits become read-only but
  // stay enabled; the memo, buttons, check boxes, date edit and grid are disabled instead. The
  // label, the inner panel and the unknown TcxTextEdit are left as they were.
  HabilitaControles(painel, false);
  EXPECT_TRUE(dbedit->ReadOnly());
  EXPECT_TRUE(dbedit->Enabled());
  for (TControl* c : std::initializer_list<TControl*>{dbcheck, data, grade})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_TRUE(texto->Enabled());
  for (TCustomEdit* e : {static_cast<TCustomEdit*>(edit), static_cast<TCustomEdit*>(edit2)}) {
    EXPECT_TRUE(e->ReadOnly()) << e->Name();
    EXPECT_TRUE(e->Enabled()) << e->Name();
  }
  for (TControl* c : std::initializer_list<TControl*>{memo, botao, check, speed})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_TRUE(rotulo->Enabled());
  EXPECT_TRUE(interno->Enabled());
  EXPECT_FALSE(memo->ReadOnly());
  HabilitaControles(painel, true);
  EXPECT_FALSE(edit->ReadOnly());
  for (TControl* c : std::initializer_list<TControl*>{memo, botao, check, speed})
    EXPECT_TRUE(c->Enabled()) << c->Name();
}

TEST(RoutinesNoDb, FocaControleShowsTheTabPagesOnTheWay) {
  ScriptedUser().Reset();
  TForm* form = CreateForm<TForm>(nullptr);
  form->SetName("F_Teste");
  auto* pc = NewControl<TPageControl>(form, form, "PageControl1");
  auto* ts1 = NewControl<TTabSheet>(form, nullptr, "TabSheet1");
  ts1->SetPageControl(pc);
  auto* ts2 = NewControl<TTabSheet>(form, nullptr, "TabSheet2");
  ts2->SetPageControl(pc);
  auto* pc2 = NewControl<TPageControl>(form, ts2, "PageControl2");
  auto* ts21 = NewControl<TTabSheet>(form, nullptr, "TabSheet21");
  ts21->SetPageControl(pc2);
  auto* ts22 = NewControl<TTabSheet>(form, nullptr, "TabSheet22");
  ts22->SetPageControl(pc2);
  auto* e1 = NewControl<TEdit>(form, ts1, "Edit1");
  auto* alvo = NewControl<TEdit>(form, ts22, "Alvo");
  (void)e1;
  // Both page controls start on the page that does not lead to alvo, so each has to be switched:
  // the outer one to ts2, the inner one to ts22. The form is shown first because a control in a
  // hidden window cannot take the focus.
  pc->SetActivePage(ts1);
  pc2->SetActivePage(ts21);
  form->Show();
  FocaControle(alvo);
  EXPECT_EQ(pc->ActivePage(), ts2);
  EXPECT_EQ(pc2->ActivePage(), ts22);
  EXPECT_TRUE(alvo->Focused());
  EXPECT_EQ(form->ActiveControl(), alvo);
  form->Free();
}

}  // namespace
