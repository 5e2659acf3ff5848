/*
 * Prints a page trailer at fixed page lines of RDprint1, driven by constant tables whose rows give
 * a position, a kind of data, an attribute and a condition. An entry point fills a Contexto from
 * the window (totals, consignee, date, column base) and passes it to Imprime with a table. Imprime
 * drops the rows whose condition fails, composes the text of the rest and sends it to the printer.
 * Much of the text comes from the row on which Q_Relatorio stands, so the caller must have the
 * cursor on the right row. The column base is shared with the window through a pointer.
 */
#include "printing/RodapeJanela.h"

#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"
#include "printing/Rotinas.h"

namespace rodape_janela {

// The comparison is exact, case included, so any other value of the setting counts as not
// METODO_C. Nothing is kept here: each table row with such a condition asks again.
bool MetodoC() {
  return VarToStr(ValorConfiguracao("calculo_faturamento")) == "METODO_C";
}

// False only when IMPRIME_DADOS_CERTIFICADO is 1 and SOMA_FRETE_NOTA is 0. With 1 and 1, or with 0
// and 0, the answer is true. It reads the query where it stands and does not open it.
bool RodapeCompleto(TF_CertificadoInspecao* f) {
  TQuery* q = f->Q_Verifica_Imprime_Dados;
  return q->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat() != 1 ||
         q->FieldByName("SOMA_FRETE_NOTA")->AsFloat() != 0;
}

namespace {

std::string Campo(TF_CertificadoInspecao* f, const char* nome) {
  return f->Q_Relatorio->FieldByName(nome)->AsString();
}

// The cut comes before the trimming and the removal of line breaks, so breaks and outer blanks
// count among the 82 characters. Dado::Fatia2 relies on this, as it deletes exactly 82 characters
// to find where the second slice starts.
std::string Fatia(const std::string& texto) {
  return RemoveQuebraLinha(nullptr, Trim(Copy(texto, 1, 82)));
}

// The conditions come in opposite pairs, so two rows marked with the two halves of a pair can
// share a place on the page and just one of them prints.
bool Vale(TF_CertificadoInspecao* f, Se se) {
  switch (se) {
    case Se::MetodoC:
      return MetodoC();
    case Se::NaoMetodoC:
      return !MetodoC();
    case Se::ImprimeDados:
      return f->Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsInteger() == 1;
    case Se::NaoImprimeDados:
      return f->Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsInteger() != 1;
    // Se::Sempre lands here, and so would a new condition without its own case: it would print
    // unconditionally.
    default:
      return true;
  }
}

void Imp(TF_CertificadoInspecao* f, int linha, int coluna, const std::string& texto, int atributo) {
  f->RDprint1->ImpF(linha, coluna, texto, atributo, TRDprint::DefaultColor);
}

}  // namespace

// Rows print in table order, which is not always page order. A case that ends in break prints its
// text even when empty; one that ends in continue prints nothing more for that row. c.Base must
// point to a valid column base, since it is added to each column.
void Imprime(TF_CertificadoInspecao* f, std::span<const Item> tabela, Contexto& c) {
  const bool ticked = f->CheckBox2->Checked();
  for (const Item& it : tabela) {
    if (!Vale(f, it.Quando)) continue;
    std::string t;
    switch (it.O) {
      case Dado::Notas:
        // The typed text is not trimmed, so an edit holding just blanks still replaces NOTAS.
        t = f->edit_notas->Text().empty() ? Campo(f, "NOTAS") : f->edit_notas->Text();
        break;
      case Dado::Serie:
        t = f->edSerie->Text();
        break;
      case Dado::Peso:
        // Largura matters to the weight, quantity and Dado::Cidade cases alone; right alignment
        // keeps the last digit in the same column whatever the size of the number.
        t = AlinhaDireita(FormatFloat(",0.000", c.Peso), it.Largura);
        break;
      case Dado::Quantidade:
        t = AlinhaDireita(FormatFloat(",0.00", c.Quantidade), it.Largura);
        break;
      case Dado::Grau:
        t = f->edGrau1->Text() + " " + f->edGrau2->Text();
        break;
      case Dado::Campo:
        t = Campo(f, it.Texto);
        break;
      case Dado::Empresa:
        t = f->Q_Empresa->FieldByName(it.Texto)->AsString();
        break;
      case Dado::Fixo:
        t = it.Texto;
        break;
      case Dado::ObsGeral:
        t = f->edObsGeral->Text();
        break;
      case Dado::Rodoviario:
        t = "Rodoviário - " + Campo(f, "MEIO_TRANSPORTE");
        break;
      case Dado::ComSIF:
        t = it.Texto + Campo(f, "SIF");
        break;
      case Dado::PontoEmbarque:
        t = ticked ? f->edtPontoEmbarque->Text() : Campo(f, "PONTO_EMBARQUE");
        break;
      case Dado::Remetente:
        // The tick wins even when the edit is empty. After it comes the caller's sender if
        // RemetenteProprio is set, and last the current row's.
        t = ticked ? f->edtRemetente->Text() : c.RemetenteProprio ? c.Remetente : Campo(f, "REMETENTE");
        break;
      case Dado::RemetenteEdit:
        // Two different edits take part: edtRemetente counts only when ticked, while
        // edit_remetente counts whenever it has text and the box is not ticked.
        t = ticked                               ? f->edtRemetente->Text()
            : !f->edit_remetente->Text().empty() ? f->edit_remetente->Text()
                                                 : Campo(f, "REMETENTE");
        break;
      case Dado::Marca:
        // A row with a Texto fixes the brand and never reads MARCA, but the ticked edit still goes
        // before it.
        t = ticked ? f->edtMarca->Text() : it.Texto ? std::string(it.Texto) : Campo(f, "MARCA");
        break;
      case Dado::Consignatario:
        // CheckBox2 plays no part here: typed text goes first, then "DIVERSOS", then the consignee
        // the caller put in the context.
        t = !f->edit_consignatario->Text().empty() ? f->edit_consignatario->Text()
            : f->Diversos                          ? "DIVERSOS"
                                                   : c.Consignatario;
        break;
      case Dado::OrigemGuia:
        if (ticked) {
          t = f->edtEstabelecimentoOrigem->Text();
        } else if (MetodoC()) {
          // Under METODO_C an unticked origin prints nothing; the tables that use this item have
          // "S.I.F." and the list of numbers on the same line for that case.
          continue;
        } else {
          t = Campo(f, "ESTABELECIMENTO_ORIGEM");
          // With no establishment, MARCA "X" and SIF "123" give "X - S.I.F 123".
          if (t.empty()) t = Campo(f, "MARCA") + " - S.I.F " + Campo(f, "SIF");
        }
        break;
      case Dado::Origem:
        t = ticked ? f->edtEstabelecimentoOrigem->Text() : Campo(f, "ESTABELECIMENTO_ORIGEM");
        break;
      case Dado::OrigemOuSIF:
        t = Campo(f, "ESTABELECIMENTO_ORIGEM");
        if (t.empty()) t = it.Texto + Campo(f, "SIF");
        break;
      case Dado::ListaSIF: {
        // Reopening runs the query again for this trailer instead of using records read earlier.
        f->Q_SIF->Close();
        f->Q_SIF->Open();
        if (f->Q_SIF->IsEmpty()) continue;
        // The loop moves the base itself, which DaJanela points at the window's own
        // DeslocamentoColuna. Without the saved value, later rows of this trailer and whatever
        // else uses that field would be shifted right.
        const int guardada = *c.Base;
        f->Q_SIF->First();
        for (; !f->Q_SIF->Eof(); f->Q_SIF->Next()) {
          Imp(f, it.Linha, *c.Base + it.Coluna, it.Texto + f->Q_SIF->FieldByName("SIF")->AsString(),
              it.Atributo);
          *c.Base += 5;
        }
        *c.Base = guardada;
        continue;
      }
      case Dado::Embarcador:
        t = ticked ? f->edtEmbarcador->Text() : c.RemetenteProprio ? c.Embarcador : Campo(f, "EMBARCADOR");
        break;
      case Dado::Destino:
        t = !f->edit_destino->Text().empty() ? f->edit_destino->Text()
            : f->Diversos                    ? "DIVERSOS"
                                             : Campo(f, "DESTINO");
        break;
      case Dado::LacreSIF:
        t = Campo(f, "NUMERO_LACRE") + " / S.I.F " + Campo(f, "SIF");
        break;
      case Dado::HoraLacre:
        // Zero stands for no time given, so a seal at exactly midnight is not printed either.
        if (f->AdrockDateTimeEdit3->Time() == 0) continue;
        t = FormatDateTime(FormatSettings.LongTimeFormat, f->AdrockDateTimeEdit3->Time());
        break;
      case Dado::ViasPositivas:
        // Zero copies leave the place blank here, where Dado::Vias would print "00"; 3 prints as
        // "03" in both.
        if (!(f->edVias->Value() > 0)) continue;
        t = FormatFloat("00", f->edVias->Value());
        break;
      case Dado::Vias:
        t = FormatFloat("00", f->edVias->Value());
        break;
      case Dado::Fatia1:
      case Dado::Fatia2: {
        std::string obs = Campo(f, "OBSERVACAO_CERTIFICADO");
        // The blank test covers the whole observation, not the slice. For a 100-character text the
        // first slice takes characters 1 to 82 and the second 83 to 100; anything past 164 is not
        // printed.
        if (Trim(obs).empty()) continue;
        if (it.O == Dado::Fatia2) {
          obs = Delete(obs, 1, 82);
          if (Trim(obs).empty()) continue;
        }
        t = Fatia(obs);
        break;
      }
      case Dado::Cidade:
        // Right-aligned in its width, so a short name ends in the same column as a long one.
        t = AlinhaDireita(Campo(f, "CIDADE"), it.Largura);
        break;
      case Dado::Dia:
        t = FormatDateTime("DD", c.Data);
        break;
      case Dado::Mes:
        t = NomeMes(static_cast<uint8_t>(DecompoeDataHora(c.Data).Mes));
        break;
      case Dado::Ano:
        t = FormatDateTime("YYYY", c.Data);
        break;
      case Dado::Ano2:
        t = FormatDateTime("YY", c.Data);
        break;
    }
    Imp(f, it.Linha, *c.Base + it.Coluna, t, it.Atributo);
  }
}

namespace {

// Short names keep the tables readable: A and D hold the same values as modelo_curto's kAtributo
// and kAtributoData. A row gives line, column, item, attribute, condition, text and width, so a
// row with a width must spell out the condition and the text before it.
constexpr int A = 64;
constexpr int D = 16;
constexpr Se M = Se::MetodoC;
constexpr Se N = Se::NaoMetodoC;
constexpr Se I = Se::ImprimeDados;
constexpr Se O = Se::NaoImprimeDados;

constexpr Item kUlmaro[] = {
    {23, 25, Dado::Notas, A},
    {23, 55, Dado::Serie, A},
    {23, 71, Dado::Peso, A, Se::Sempre, nullptr, 15},
    {23, 92, Dado::Quantidade, A, Se::Sempre, nullptr, 9},
    {23, 107, Dado::Grau, A},
    {24, 31, Dado::PontoEmbarque, A},
    {24, 95, Dado::Remetente, A},
    {25, 28, Dado::Marca, A},
    {25, 98, Dado::Consignatario, A},
    {26, 39, Dado::OrigemGuia, A},
    {26, 52, Dado::ListaSIF, A, N, ","},
    {26, 45, Dado::Fixo, A, M, "S.I.F."},
    {26, 50, Dado::ListaSIF, A, M, " "},
    {26, 97, Dado::Embarcador, A},
    {27, 30, Dado::Campo, A, Se::Sempre, "MEIO_TRANSPORTE"},
    {27, 92, Dado::Destino, A},
    {28, 96, Dado::Campo, A, Se::Sempre, "NUMERO_LACRE"},
    {28, 40, Dado::HoraLacre, A},
    {29, 80, Dado::Vias, A, M},
    {29, 75, Dado::Vias, A, N},
    {30, 15, Dado::Fatia1, A, M},
    {31, 15, Dado::Fatia2, A, M},
    {32, 25, Dado::Cidade, D, M, nullptr, 24},
    {32, 77, Dado::Dia, D, M},
    {32, 95, Dado::Mes, D, M},
    {32, 126, Dado::Ano, D, M},
    {33, 45, Dado::Cidade, D, N, nullptr, 24},
    {33, 86, Dado::Dia, D, N},
    {33, 96, Dado::Mes, D, N},
    {34, 125, Dado::Ano, D, N},
};

constexpr Item kOsmalta[] = {
    {23, 25, Dado::Notas, A},
    {23, 49, Dado::Serie, A},
    {23, 71, Dado::Peso, A, Se::Sempre, nullptr, 15},
    {23, 92, Dado::Quantidade, A, Se::Sempre, nullptr, 9},
    {23, 107, Dado::Grau, A},
    {26, 31, Dado::PontoEmbarque, A},
    {26, 95, Dado::Remetente, A},
    {27, 28, Dado::Marca, A},
    {27, 98, Dado::Consignatario, A},
    {28, 39, Dado::OrigemGuia, A},
    {28, 52, Dado::ListaSIF, A, N, ","},
    {28, 52, Dado::Fixo, A, M, "S.I.F."},
    {28, 58, Dado::ListaSIF, A, M, " "},
    {28, 97, Dado::Embarcador, A},
    {29, 30, Dado::Campo, A, Se::Sempre, "MEIO_TRANSPORTE"},
    {29, 92, Dado::Destino, A},
    {30, 96, Dado::Campo, A, Se::Sempre, "NUMERO_LACRE"},
    {31, 40, Dado::HoraLacre, A},
    {31, 80, Dado::Vias, A, M},
    {32, 75, Dado::Vias, A, N},
    {32, 15, Dado::Fatia1, A, M},
    {33, 15, Dado::Fatia2, A, M},
    {34, 45, Dado::Cidade, D, M, nullptr, 24},
    {34, 90, Dado::Dia, D, M},
    {34, 100, Dado::Mes, D, M},
    {34, 130, Dado::Ano, D, M},
    {33, 45, Dado::Cidade, D, N, nullptr, 24},
    {33, 86, Dado::Dia, D, N},
    {33, 96, Dado::Mes, D, N},
    {34, 125, Dado::Ano, D, N},
};

constexpr Item kCertificadoMetodoC[] = {
    {22, 80, Dado::Fixo, A, Se::Sempre, "Totais"},
    {22, 88, Dado::Peso, A, Se::Sempre, nullptr, 15},
    {22, 107, Dado::Quantidade, A, Se::Sempre, nullptr, 12},
    {23, 25, Dado::Notas, A},
    {23, 75, Dado::Serie, A},
    {23, 129, Dado::Grau, A},
    {24, 5, Dado::ObsGeral, 8},
    {25, 28, Dado::PontoEmbarque, A},
    {25, 92, Dado::RemetenteEdit, A},
    {26, 37, Dado::Empresa, A, I, "CIDADE"},
    {26, 27, Dado::Marca, A, Se::Sempre, "OSMALTA"},
    {26, 96, Dado::Consignatario, A},
    {27, 36, Dado::Origem, A},
    {27, 93, Dado::Embarcador, A},
    {28, 47, Dado::ComSIF, A, I, "S.I.F. "},
    {27, 52, Dado::Fixo, A, Se::Sempre, "S.I.F."},
    {27, 58, Dado::ListaSIF, A, Se::Sempre, " "},
    {28, 27, Dado::Campo, A, Se::Sempre, "MEIO_TRANSPORTE"},
    {28, 88, Dado::Destino, A},
    {29, 74, Dado::Fatia1, A},
    {30, 74, Dado::Fatia2, A},
    {29, 39, Dado::HoraLacre, A},
    {30, 20, Dado::Campo, A, Se::Sempre, "NUMERO_LACRE"},
    {31, 93, Dado::ViasPositivas, A},
    {34, 84, Dado::Dia, D, I},
    {34, 96, Dado::Mes, D, I},
    {34, 125, Dado::Ano, D, I},
    {33, 71, Dado::Empresa, D, O, "CIDADE"},
    {33, 109, Dado::Dia, D, O},
    {33, 121, Dado::Mes, D, O},
    {33, 150, Dado::Ano, D, O},
};

constexpr Item kCertificado[] = {
    {23, 30, Dado::Notas, A},
    {23, 60, Dado::Serie, A},
    {23, 77, Dado::Peso, A, Se::Sempre, nullptr, 15},
    {23, 97, Dado::Quantidade, A, Se::Sempre, nullptr, 10},
    {23, 113, Dado::Grau, A},
    {25, 15, Dado::ObsGeral, 8},
    {26, 37, Dado::Empresa, A, I, "CIDADE"},
    {26, 103, Dado::Empresa, A, I, "NOME_EMPRESA"},
    {27, 33, Dado::Marca, A},
    {27, 103, Dado::Consignatario, A},
    {28, 47, Dado::ComSIF, A, I, "S.I.F. "},
    {28, 103, Dado::Empresa, A, I, "NOME_EMPRESA"},
    {28, 52, Dado::ListaSIF, A, Se::Sempre, " "},
    {29, 39, Dado::Rodoviario, A, I},
    {29, 35, Dado::Campo, A, O, "MEIO_TRANSPORTE"},
    {29, 96, Dado::Destino, A},
    {30, 47, Dado::HoraLacre, A},
    {30, 100, Dado::Campo, A, Se::Sempre, "NUMERO_LACRE"},
    {31, 87, Dado::ViasPositivas, A},
    {34, 94, Dado::Dia, D, I},
    {34, 106, Dado::Mes, D, I},
    {34, 135, Dado::Ano, D, I},
    {34, 55, Dado::Empresa, D, O, "CIDADE"},
    {34, 94, Dado::Dia, D, O},
    {34, 106, Dado::Mes, D, O},
    {34, 135, Dado::Ano, D, O},
};

constexpr Item kReduzido[] = {
    {22, 25, Dado::Notas, A},
    {22, 49, Dado::Serie, A},
    {22, 71, Dado::Peso, A, Se::Sempre, nullptr, 15},
    {22, 92, Dado::Quantidade, A, Se::Sempre, nullptr, 9},
    {22, 107, Dado::Grau, A},
    {25, 31, Dado::Campo, A, Se::Sempre, "PONTO_EMBARQUE"},
    {25, 95, Dado::Campo, A, Se::Sempre, "REMETENTE"},
    {26, 31, Dado::Fixo, A, Se::Sempre, "OSMALTA"},
    {26, 95, Dado::Consignatario, A},
    {28, 31, Dado::OrigemOuSIF, A, Se::Sempre, "OSMALTA - S.I.F "},
    {28, 95, Dado::Campo, A, Se::Sempre, "EMBARCADOR"},
    {29, 30, Dado::Campo, A, Se::Sempre, "MEIO_TRANSPORTE"},
    {29, 95, Dado::Destino, A},
    {30, 40, Dado::Campo, A, Se::Sempre, "HORA_LACRE"},
    {31, 40, Dado::HoraLacre, A},
    {31, 96, Dado::LacreSIF, A},
    {33, 71, Dado::Vias, A},
    {36, 48, Dado::Cidade, D, Se::Sempre, nullptr, 24},
    {36, 92, Dado::Dia, D},
    {36, 104, Dado::Mes, D},
    {36, 134, Dado::Ano2, D},
};

constexpr Item kTarvo[] = {
    {27, 26, Dado::Notas, A},
    {27, 53, Dado::Serie, A},
    {27, 80, Dado::Peso, A, Se::Sempre, nullptr, 15},
    {27, 101, Dado::Quantidade, A, Se::Sempre, nullptr, 9},
    {27, 116, Dado::Grau, A},
    {29, 40, Dado::Campo, A, Se::Sempre, "PONTO_EMBARQUE"},
    {29, 104, Dado::Campo, A, Se::Sempre, "REMETENTE"},
    {30, 40, Dado::Marca, A},
    {30, 104, Dado::Consignatario, A},
    {31, 40, Dado::OrigemOuSIF, A, Se::Sempre, " - S.I.F "},
    {31, 104, Dado::Campo, A, Se::Sempre, "EMBARCADOR"},
    {32, 39, Dado::Campo, A, Se::Sempre, "MEIO_TRANSPORTE"},
    {32, 104, Dado::Destino, A},
    {33, 49, Dado::Campo, A, Se::Sempre, "HORA_LACRE"},
    {33, 49, Dado::HoraLacre, A},
    {33, 105, Dado::LacreSIF, A},
    {34, 89, Dado::Vias, A},
    {40, 49, Dado::Cidade, D, Se::Sempre, nullptr, 24},
    {40, 99, Dado::Dia, D},
    {40, 113, Dado::Mes, D},
    {40, 143, Dado::Ano2, D},
};

// The window's trailer totals; the full trailers first take the running totals under METODO_C.
Contexto DaJanela(TF_CertificadoInspecao* f, bool copiaTotais, TDateTime data) {
  // The copy must come before the context is filled, as the context reads the METODO_C totals in
  // either case. It overwrites the window's fields for good; without it the trailer prints
  // whatever they already hold.
  if (copiaTotais) {
    f->QuantidadeTotalMetodoC = f->QuantidadeTotal;
    f->PesoTotalMetodoC = f->PesoTotal;
  }
  Contexto c;
  c.Peso = f->PesoTotalMetodoC;
  c.Quantidade = f->QuantidadeTotalMetodoC;
  c.Consignatario = f->ConsignatarioAnterior;
  c.Data = data;
  // A pointer, not a copy: a shift made by the window is seen here, and the window must outlive
  // the context.
  c.Base = &f->DeslocamentoColuna;
  return c;
}

}  // namespace
}  // namespace rodape_janela

using namespace rodape_janela;

// METODO_C brings the running totals in; otherwise the totals already stored in the window are
// printed. The date is today's.
void ImprimeRodapeUlmaro(TF_CertificadoInspecao* Form) {
  Contexto c = DaJanela(Form, MetodoC(), Date());
  Imprime(Form, kUlmaro, c);
}

void ImprimeRodapeOsmalta(TF_CertificadoInspecao* Form) {
  Contexto c = DaJanela(Form, MetodoC(), Date());
  Imprime(Form, kOsmalta, c);
}

void ImprimeRodapeCertificadoOsmalta(TF_CertificadoInspecao* Form) {
  const bool metodoC = MetodoC();
  // A typed date above zero wins; an empty one falls back to the current row's DATA_EMISSAO, not
  // to today.
  TDateTime emissao = Form->edit_data_emissao->Date() > 0
                          ? Form->edit_data_emissao->Date()
                          : Form->Q_Relatorio->FieldByName("DATA_EMISSAO")->AsDateTime();
  Contexto c = DaJanela(Form, metodoC, emissao);
  // The setting read once above decides both the totals and the table, so the two always agree.
  if (metodoC) {
    Imprime(Form, kCertificadoMetodoC, c);
  } else {
    Imprime(Form, kCertificado, c);
  }
}

// Passing false leaves the stored METODO_C totals untouched, so they must be set before this call.
void ImprimeRodapeReduzido(TF_CertificadoInspecao* Form) {
  Contexto c = DaJanela(Form, false, Date());
  Imprime(Form, kReduzido, c);
}

// Takes its totals and date as ImprimeRodapeReduzido does; only the table differs.
void ImprimeRodapeTarvo(TF_CertificadoInspecao* Form) {
  Contexto c = DaJanela(Form, false, Date());
  Imprime(Form, kTarvo, c);
}
