/*
 * Prints an inspection certificate by walking the report query's rows through a layout table.
 * Imprime picks the table and runs one Impressao, whose Corre settles the geometry, opens the
 * queries, fixes the parties, the issue date and the observation, stamps the entry lots where
 * wanted, and only then prints rows. The print hangs on linha_, the next line to print:
 * VerificaQuebra weighs the lines used against the body size, and a page break prints the trailer,
 * then resets the line and the page totals. The Fecho value decides how the observation ends the
 * document, and plant differences go through the Ganchos hooks.
 */
#include "printing/ModeloCurto.h"

#include <memory>
#include <optional>
#include <vector>

#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"
#include "printing/ConsultasCertificado.h"
#include "printing/Rotinas.h"
#include "printing/U_RelatorioAgrupado.h"

namespace modelo_curto {
namespace {

// FROM and WHERE of the edibility check, put after the template's own first line, which has to
// select COMESTIVEL. The order numbers come from KORVA.CLAUSULA_IN under key 0, so they have to be
// there before the print starts.
const char* const kVerificacao[] = {
    "  FROM KORVA_MAT.NOTA_SAIDA         NOTA,",
    "       KORVA_VEN.ITEM_SAIDA_PRODUTO ITEM,",
    "       KORVA_VEN.PRODUTO            PROD",
    " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
    "   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE=0)",
};

// The second closing parenthesis ends the SELECT that the loop's first line opens with "FOR REG IN
// (", so a template's replacement line has to open it too.
const char* const kCarimboItens[] = {
    "               AND IP.SEQUENCIAL_PEDIDO IN (select numero from korva.clausula_in where chave = 0))",
};
constexpr auto kCarimbo =
    consultas_certificado::MontaCarimbo("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA", kCarimboItens);

using consultas_certificado::NovaQuery;

const Ganchos kPadrao;

// One document: the routine's working state and its nested trailer.
class Impressao {
 public:
  Impressao(TF_CertificadoInspecao* form, const Modelo& m)
      : f_(form),
        m_(m),
        g_(m.Planta ? *m.Planta : kPadrao),
        corpo_{{"DESCRICAO"}, {"PESO"}, {g_.ColunaCorpo("QUANTIDADE")}, {g_.ColunaCorpo("NATUREZA_VOLUME")}} {}

  void Executa() {
    if (!m_.ObservacaoDaPrimeiraLinha) {
      Corre();
      return g_.Concluido(f_);
    }
    // The run's observation is joined to Memo1 for the print only; every way out leaves
    // Memo1 as the run's end does.
    const std::string guardada = m_.MemoComoEstava ? f_->Memo1->Text() : JuntaLinhas(f_->Memo1->Text());
    // Worked out before Corre, which may overwrite Memo1. MemoAparado wins over MemoComoEstava
    // when both are set.
    const std::string volta = m_.MemoAparado      ? Trim(f_->Memo1->Text())
                              : m_.MemoComoEstava ? guardada
                                                  : JuntaLinhas(guardada);
    try {
      Corre();
    } catch (...) {
      f_->Memo1->SetText(volta);
      throw;
    }
    // Concluido runs while Memo1 still holds the joined text; the memo goes back only after it.
    // When Corre throws, Concluido isn't called.
    g_.Concluido(f_);
    f_->Memo1->SetText(volta);
  }

 private:
  // The order matters: page settings and geometry before the first line is placed, the report
  // query opened before its fields are read, the parties fixed before the trailer can print, and
  // the lots stamped before the first row. Where two date or party rules are both set, the later
  // block wins.
  void Corre() {
    AjustaPagina();
    // No check line means no query runs and the goods count as edible (1).
    comestivel_ = m_.PrimeiraLinhaVerificacao ? VerificaComestivel() : 1;
    // Only 1 takes the edible geometry when the template chooses by the check; any other answer
    // takes the other one.
    geo_ = (!m_.EscolheLayout || comestivel_ == 1) ? m_.Comestivel : m_.NaoComestivel;
    base_ = g_.Base();
    linha_ = geo_.PrimeiraLinha;
    ZeraTotais();

    TQuery* q = f_->Q_Relatorio;
    const bool caminhada = m_.Fim == Fecho::ObservacaoNaCaminhada;
    if (caminhada) {
      MontaObservacaoGuia();
      // Rounds up to whole lines: the prefix is 130 characters, so a memo of 200 makes 330, and
      // (330 + 125) / 126 gives 3. Zero for an empty memo keeps the block out of the walk.
      obsLinhas_ = Trim(f_->Memo1->Text()).empty() ? 0 : (Length(obs_) + kLinhaBloco - 1) / kLinhaBloco;
    }
    g_.AbreConsulta(f_);
    if (m_.Preparacao == Preparo::RefazBase) {
      U_RelatorioAgrupado::RefazPedidos(f_);
      U_RelatorioAgrupado::AbreRelatorio(f_, U_RelatorioAgrupado::Forma::Base);
    }
    if (m_.Preparacao == Preparo::AgrupadaObservacao)
      U_RelatorioAgrupado::AbreRelatorio(f_, U_RelatorioAgrupado::Forma::Observacao);
    const bool bloco = m_.Fim == Fecho::BlocoObservacao;
    if (bloco) {
      MontaObservacao();
      obsLinhas_ = obsVazia_ ? 0 : (Length(obs_) + kLinhaBloco - 1) / kLinhaBloco;
    }
    // Taken before the first row's observation may be joined to Memo1 further down, so that
    // joining doesn't show up in it.
    if (m_.ObservacaoFixa)
      obsFixa_ =
          Trim(f_->Memo1->Text() + " " + f_->Q_Pedidos->FieldByName("OBSERVACAO_CERTIFICADO")->AsString());
    q->First();
    consignatario1_ = q->IsEmpty() ? std::string() : Campo("CONSIGNATARIO");
    destino1_ = q->IsEmpty() ? std::string() : Campo("DESTINO");
    if (m_.Consignatario != Regra::PrimeiraLinha)
      consignatario1_ = PeloEdit(f_->edit_consignatario, "CONSIGNATARIO");
    if (m_.RemetenteDoEdit) {
      remetente_ = PeloEdit(f_->edit_remetente, "REMETENTE");
      embarcador_ = PeloEdit(f_->edit_embarcador, "EMBARCADOR");
      emissao_ = f_->edit_data_emissao->Date() > 0 ? f_->edit_data_emissao->Date() : Date();
    }
    // Three choices in turn: the typed date, the billing date, today. datado_ then makes the
    // trailer use emissao_ rather than today's date.
    if (m_.Emissao == Faturamento::NaFaltaDoEdit) {
      emissao_ = f_->edit_data_emissao->Date() > 0 ? f_->edit_data_emissao->Date()
                                                   : DataDeFaturamento().value_or(Date());
      datado_ = true;
    }
    // The billing date only decides here: when there is one, the printed date is the row's own
    // DATA_EMISSAO, otherwise today.
    if (m_.Emissao == Faturamento::DaLinha) {
      emissao_ = DataDeFaturamento() ? q->FieldByName("DATA_EMISSAO")->AsDateTime() : Date();
      datado_ = true;
    }
    bool boravesca = false;
    // These parties replace those taken from the edits above. With the observation block and
    // p.Boravesca false, a typed text that isn't blank wins again, each of the two on its own.
    if (m_.Boravesca) {
      const U_RelatorioAgrupado::Partes p = U_RelatorioAgrupado::Remetentes(f_);
      remetente_ = p.Remetente;
      embarcador_ = p.Embarcador;
      boravesca = p.Boravesca;
      if (bloco && !p.Boravesca) {
        if (!Trim(f_->edit_remetente->Text()).empty()) remetente_ = f_->edit_remetente->Text();
        if (!Trim(f_->edit_embarcador->Text()).empty()) embarcador_ = f_->edit_embarcador->Text();
      }
    }
    if (bloco) {
      emissao_ = f_->edit_data_emissao->Date() > 0 ? f_->edit_data_emissao->Date() : DataHoraServidor();
      datado_ = true;
    }
    if (m_.RemetenteComSif) {
      const std::string sif = q->IsEmpty() ? std::string() : Campo("SIF_EMPRESA");
      remetente_ = sif + " - " + PeloEdit(f_->edit_remetente, "REMETENTE");
      embarcador_ = sif + " - " + PeloEdit(f_->edit_embarcador, "REMETENTE");
    }
    // Unlike the rules above, this one has no fallback to today: without a typed date and without
    // rows the date stays zero.
    if (m_.EmissaoDaLinha) {
      if (f_->edit_data_emissao->Date() > 0)
        emissao_ = f_->edit_data_emissao->Date();
      else
        emissao_ = q->IsEmpty() ? TDateTime(0) : q->FieldByName("data_emissao")->AsDateTime();
      datado_ = true;
    }
    // The hook comes after all the template's rules, so what it leaves in these fields is what the
    // trailer works with. boravesca is only passed in and isn't read back.
    Partes partes{consignatario1_, remetente_, embarcador_, emissao_, datado_, boravesca};
    g_.AjustaPartes(f_, partes);
    consignatario1_ = partes.Consignatario;
    remetente_ = partes.Remetente;
    embarcador_ = partes.Embarcador;
    emissao_ = partes.Emissao;
    datado_ = partes.Datado;
    // Starting from the first row's invoice keeps that row from counting as an invoice change,
    // which would print a trailer for no goods.
    if (m_.QuebraPorNota && !q->IsEmpty()) nota_ = q->FieldByName("NOTAS")->AsFloat();
    if (m_.ObservacaoDaPrimeiraLinha && !q->IsEmpty()) {
      std::string obs = Trim(Campo("OBSERVACAO_CERTIFICADO"));
      if (!obs.empty()) {
        const std::string memo = g_.MemoAJuntar(f_);
        f_->Memo1->SetText(Trim(memo + " " + Campo("OBSERVACAO_CERTIFICADO")));
      }
    }
    // The type is "G" for the first radio choice and "C" for anything else. The lots are stamped
    // with it before a line is printed, and only when there are rows.
    tipo_ = f_->AdrockRadioGroup1->ItemIndex() == 0 ? "G" : "C";
    if (!q->IsEmpty() && !m_.SemCarimbo) CarimbaLotes();

    const int limiteCorpo = g_.LimiteCorpo(geo_.TamanhoCorpo);
    while (!q->Eof()) {
      // The invoice change comes first because it resets linha_; the page check after it then
      // works on the new page's count.
      if (m_.QuebraPorNota && q->FieldByName("NOTAS")->AsFloat() != nota_) MudaNota();
      VerificaQuebra(limiteCorpo, m_.ContinuaNaUltimaLinha);
      // The description moves by the base alone; the other columns also take the geometry's shift.
      // With a base of 2 and a shift of 3 the weight lands 5 columns to the right, the description
      // 2.
      int s = geo_.Deslocamento + base_;
      const std::string descricao = corpo_.Descricao(q)->AsString();
      const int atributo = g_.Atributo(kAtributo);
      Imp(linha_, m_.ColunaDescricao + base_, g_.Descricao(descricao));
      Imp(linha_, m_.ColunaPeso + s, Alinha(m_.PesoCorpo, corpo_.Peso(q)->AsFloat()), atributo);
      Imp(linha_, m_.ColunaQuantidade + s, Alinha(m_.QuantidadeCorpo, corpo_.Quantidade(q)->AsFloat()),
          atributo);
      Imp(linha_, m_.ColunaNatureza + s, corpo_.Natureza(q)->AsString(), atributo);
      if (m_.Validade && f_->CheckBox1->Checked()) LinhaValidade();
      quantidade_ += corpo_.Quantidade(q)->AsFloat();
      peso_ += corpo_.Peso(q)->AsFloat();
      ++impressas_;
      // PassoObservacao reads the current row's QTDE_ITEM_NOTA, so it has to run before q->Next().
      // ultimaLinha_ differs by branch: here it is the next free line, in the last branch the line
      // just printed, and in the middle one it isn't touched.
      if (bloco) {
        ++daNota_;
        ++linha_;
        PassoObservacao();
        q->Next();
        ultimaLinha_ = linha_;
      } else if (caminhada) {
        ++linha_;
        PassoObservacaoGuia();
        q->Next();
      } else {
        q->Next();
        ultimaLinha_ = linha_;
        ++linha_;
      }
      // Written at each row from totals that a page break clears, so the window ends with the
      // figures of the last page holding goods; an empty report leaves the old values.
      if (m_.DevolveTotais) {
        f_->UltimoConsignatario = consignatario1_;
        f_->UltimoDestino = destino1_;
        f_->QuantidadeTotal = quantidade_;
        f_->PesoTotal = peso_;
      }
      VerificaDiversos(f_);
    }
    // From here on a trailer printed by a page break takes the AposCaminhada items and drops the
    // NaCaminhada ones.
    aposCaminhada_ = true;

    switch (m_.Fim) {
      case Fecho::FatiasPreenchidas:
        FatiasPreenchidas();
        break;
      case Fecho::LinhasMemo:
        Separador();
        LinhasMemo();
        break;
      case Fecho::FatiasMemo:
        {
          Andamento a{f_, Impressora(), linha_, ultimaLinha_, impressas_, base_};
          g_.AntesDoFecho(m_, a);
        }
        Separador();
        FatiasMemo();
        break;
      case Fecho::BlocoObservacao:
        // The block itself was printed during the walk by PassoObservacao. What is left is the '*'
        // line for a document without observation, given room in the body and at least one line
        // above it.
        if (Trim(f_->Memo1->Text() + " " + Campo("OBSERVACAO_CERTIFICADO")).empty() &&
            Usadas() < geo_.TamanhoCorpo && linha_ != geo_.PrimeiraLinha) {
          Imp(linha_, m_.ColunaObservacao, ReplicaCaractere(u'*', kLinhaBloco));
          ++linha_;
        }
        break;
      case Fecho::FatiasTemperatura:
        Separador();
        if (m_.ObservacaoFixa)
          TresFatias();
        else
          FatiasSemLimite();
        // linha_ isn't moved past the temperature, so trailer items with relative lines start
        // counting from the temperature's own line.
        Imp(linha_, m_.ColunaObservacao, "Temp.: " + f_->edGrau1->Text() + " " + f_->edGrau2->Text());
        break;
      case Fecho::ObservacaoNaCaminhada:
        FimObservacaoGuia();
        break;
      case Fecho::MemoJustificado:
        Separador();
        // Has to follow Separador, which looks at the number of memo lines: the run of " X" would
        // make an empty memo look filled.
        ReescreveMemo();
        LinhasJustificadas();
        break;
      case Fecho::MemoFatiado:
        Separador();
        ReescreveMemo();
        FatiasPorPosicao();
        break;
    }
    RodapePagina();
  }

  // Under the goods row: the row's trimmed production and expiry text, '*' to the slice width.
  void LinhaValidade() {
    // The text takes the line below its row, and Corre's ++linha_ then steps past it; without text
    // no line is used.
    const std::string v = Trim(Campo("producao_validade_produto"));
    if (v.empty()) return;
    ++linha_;
    Imp(linha_, m_.ColunaObservacao, v + ReplicaCaractere(u'*', m_.LarguraObservacao - Length(v)));
  }

  // With ComBranco the two blanks stay even round empty parts: an empty edit, memo "A" and DBMemo1
  // "B" give " A B", while the default gives "AB". SoMemo leaves the other two sources out.
  std::string Observacao() const {
    const std::string memo = Trim(f_->Memo1->Text());
    switch (m_.Observacao) {
      case Fontes::SoMemo:
        return memo;
      case Fontes::ComBranco:
        return Trim(f_->edObsGeral->Text()) + " " + memo + " " + Trim(f_->DBMemo1->Text());
      default:
        return Trim(f_->edObsGeral->Text()) + memo + Trim(f_->DBMemo1->Text());
    }
  }

  // The observation's page breaks put "CONTINUA..." on the current line.
  void FatiasPreenchidas() {
    std::string obs = JuntaLinhas(Observacao());
    if (!Trim(obs).empty()) obs = "OBS: " + obs;
    const int largura = m_.LarguraObservacao;
    while (!obs.empty()) {
      VerificaQuebra(geo_.TamanhoCorpo, false);
      std::string fatia = Copy(obs, 1, largura);
      fatia += ReplicaCaractere(u'*', largura - Length(fatia));
      obs = Delete(obs, 1, largura);
      Imp(linha_, m_.ColunaObservacao, fatia);
      ++linha_;
    }
    while (Usadas() < geo_.TamanhoCorpo) {
      Imp(linha_, m_.ColunaObservacao, ReplicaCaractere(u'*', largura));
      ++linha_;
    }
  }

  // True when remetente_ and embarcador_ hold the run's own parties, which the trailer then
  // prefers to the row's columns unless CheckBox2 is checked.
  bool Proprios() const { return m_.RemetenteDoEdit || m_.Boravesca; }

  // The '*' prefix is exactly one such line, so "Obs:" opens the block's second line.
  static constexpr int kLinhaBloco = 126;

  // 126 '*', "Obs:" and Memo1 joined to the current row's certificate observation.
  void MontaObservacao() {
    const TQuery* q = f_->Q_Relatorio;
    const std::string o =
        Trim(f_->Memo1->Text() + " " + (q->IsEmpty() ? std::string() : Campo("OBSERVACAO_CERTIFICADO")));
    obsVazia_ = o.empty();
    obs_ = ReplicaCaractere(u'*', kLinhaBloco) + "Obs:" + o;
  }

  // After a goods row: the block when it just fills the body, or at the invoice's last row.
  void PassoObservacao() {
    // In a body of 30 lines with a block of 3, the block starts once 27 lines are used, or sooner
    // when daNota_ reaches the invoice's row count. The rest of the body is then filled with "X"
    // lines, so no more goods fit on the page.
    if (obsLinhas_ <= 0) return;
    if (Usadas() != geo_.TamanhoCorpo - obsLinhas_ &&
        f_->Q_Relatorio->FieldByName("QTDE_ITEM_NOTA")->AsInteger() != daNota_)
      return;
    while (Length(obs_) > 1 || Usadas() < geo_.TamanhoCorpo) {
      // A block longer than the room left goes on after a page break, so nothing is lost.
      if (Usadas() >= geo_.TamanhoCorpo) QuebraPagina(false);
      LinhaBloco();
    }
    MontaObservacao();
  }

  // The block's next line: filled up with "X", trimmed, line breaks made blanks.
  void LinhaBloco() {
    // With 40 characters left the line gets 86 "X"; with none left it is all "X". Padding to the
    // full 126 means the Delete below leaves obs_ truly empty.
    if (Length(obs_) < kLinhaBloco) obs_ += ReplicaTexto("X", kLinhaBloco - Length(obs_));
    Imp(linha_, m_.ColunaObservacao, RemoveQuebraLinha(f_, Trim(Copy(obs_, 1, kLinhaBloco))));
    obs_ = Delete(obs_, 1, kLinhaBloco);
    ++linha_;
  }

  // The guide's block: 126 '*', "Obs:" and the trimmed memo; its line count K is taken once.
  void MontaObservacaoGuia() { obs_ = ReplicaTexto("*", kLinhaBloco) + "Obs:" + Trim(f_->Memo1->Text()); }

  // After a goods row, once the line moved on: the block when the goods reach B − K lines.
  // Its last character is left when it is one past a line, so that line goes to the next row.
  void PassoObservacaoGuia() {
    if (obsLinhas_ <= 0 || Usadas() != geo_.TamanhoCorpo - obsLinhas_) return;
    while (Length(obs_) > 1) LinhaBloco();
    MontaObservacaoGuia();
  }

  // After the rows: the closing line under an empty memo, then the block and "X" lines to
  // the body's end (a memo of one character prints none).
  void FimObservacaoGuia() {
    const std::string memo = Trim(f_->Memo1->Text());
    if (memo.empty() && Usadas() < geo_.TamanhoCorpo && linha_ != geo_.PrimeiraLinha) {
      Imp(linha_, m_.ColunaSeparador, ReplicaCaractere(u'*', m_.LarguraSeparador), kAtributoData);
      ++linha_;
    }
    while (Length(memo) >= 2 && Usadas() < geo_.TamanhoCorpo) LinhaBloco();
  }

  // Memo1 keeps its trimmed text and the run of " X", cut to its first shown lines; the
  // text past them is gone from the window.
  void ReescreveMemo() {
    // No repetitions means the template leaves Memo1 alone. An empty memo is rewritten only if the
    // hook asks for it.
    if (m_.RepeticoesX == 0) return;
    TMemo* memo = f_->Memo1;
    if (!g_.ReescreveVazio() && memo->Text().empty()) return;
    memo->SetText(Trim(memo->Text()) + ReplicaTexto(" X", m_.RepeticoesX));
    // Each deletion takes a line with its break, so the memo ends with exactly the lines kept;
    // the stop on a deletion that took nothing only guards against a hang.
    for (int n = memo->Lines().Count(); n > m_.LinhasMantidas; n = memo->Lines().Count()) {
      memo->Lines().Delete(n - 1);
      if (memo->Lines().Count() >= n) break;
    }
  }

  // The page check comes first: after a break linha_ is back at the first line, so the label is
  // printed again on top of the new page.
  void Rotulo(int i) {
    VerificaQuebra();
    if (i == 0 || linha_ == geo_.PrimeiraLinha) Imp(linha_, m_.ColunaRotulo, "OBS:", m_.AtributoRotulo);
  }

  // Each shown line after "OBS:" as a blank and the line widened (the label shows only in
  // the call log: the line covers it).
  void LinhasJustificadas() {
    const std::vector<std::string> linhas = f_->Memo1->Lines().Lines();
    // While this is set, a trailer printed by a page break in the loop takes the EntreLinhasMemo
    // items instead of the ForaLinhasMemo ones.
    linhasMemo_ = true;
    for (size_t i = 0; i < linhas.size(); ++i) {
      Rotulo(static_cast<int>(i));
      const std::string linha = g_.LinhaMemo(linhas[i], m_.LarguraJustificada);
      Imp(linha_, m_.ColunaLinhaMemo ? m_.ColunaLinhaMemo : m_.ColunaRotulo, " " + linha,
          m_.AtributoLinhaMemo);
      ++linha_;
    }
    linhasMemo_ = false;
  }

  // Up to three slices of the observation fixed before the walk; past 378 characters the
  // text is dropped. The third slice is followed by the temperature without its label.
  void TresFatias() {
    const int impressas = FatiasMemo(obsFixa_);
    if (impressas == 3) {
      Imp(linha_, m_.ColunaObservacao, f_->edGrau1->Text() + " " + f_->edGrau2->Text());
      ++linha_;
    }
  }

  // Memo1, a blank and Q_Pedidos' observation at its current row, in slices to the end.
  void FatiasSemLimite() {
    std::string resto =
        Trim(f_->Memo1->Text() + " " + f_->Q_Pedidos->FieldByName("OBSERVACAO_CERTIFICADO")->AsString());
    // Unlike FatiasMemo this has no limit of three slices; it ends when only blanks are left, so
    // they don't open another line.
    while (!Trim(resto).empty()) {
      VerificaQuebra();
      Imp(linha_, m_.ColunaObservacao, RemoveQuebraLinha(f_, Trim(Copy(resto, 1, kLinhaBloco))));
      resto = Delete(resto, 1, kLinhaBloco);
      ++linha_;
    }
  }

  void AjustaPagina() {
    for (const AjustePagina& a : m_.Pagina) {
      TRDprint* p = a.Segunda ? f_->RDprint2 : f_->RDprint1;
      switch (a.Qual) {
        case Configuracao::TamanhoQteLinhas:
          p->TamanhoQteLinhas = a.Valor;
          break;
        case Configuracao::TamanhoQteColunas:
          p->TamanhoQteColunas = a.Valor;
          break;
        case Configuracao::TamanhoQteLPP:
          p->TamanhoQteLPP = a.Valor;
          break;
        case Configuracao::FonteTamanhoPadrao:
          p->FonteTamanhoPadrao = a.Valor;
          break;
      }
    }
  }

  // One shown line each: the memo's text from position P, 126 characters; the lines past
  // the slices only move the line on.
  void FatiasPorPosicao() {
    // The count of shown lines drives the loop, not the length of the text. With a hook limit of
    // 3, positions 1, 127 and 253 are printed and 379 is not, though its line is still used up.
    const int n = f_->Memo1->Lines().Count();
    int p = 1;
    for (int i = 0; i < n; ++i) {
      Rotulo(i);
      if (p < 1 + g_.FatiasPorPosicao() * kLinhaBloco)
        Imp(linha_, m_.ColunaObservacao, RemoveQuebraLinha(f_, Trim(Copy(f_->Memo1->Text(), p, kLinhaBloco))),
            kAtributoData);
      p += kLinhaBloco;
      ++linha_;
    }
  }

  // Each invoice is a document of its own: its trailer shows the finished invoice's number.
  void MudaNota() {
    // The query already stands on the new invoice's first row, so NOTAS would give the new number;
    // NotasDaFatura reads this copy instead.
    notaFinalizada_ = FloatToStr(nota_);
    if (const TabelaRodape* t = g_.RodapeNota())
      Rodape(t->Itens, t->Quantidade);
    else
      RodapePagina();
    notaFinalizada_.reset();
    Impressora()->NovaPagina();
    // Line, totals and row count all start over, since the next invoice begins on its own page and
    // its totals must not carry the finished one's.
    linha_ = geo_.PrimeiraLinha;
    ZeraTotais();
    nota_ = f_->Q_Relatorio->FieldByName("NOTAS")->AsFloat();
    daNota_ = 0;
    // The new invoice's own observation, not the finished one's order's.
    if (m_.Fim == Fecho::BlocoObservacao) MontaObservacao();
  }

  void Separador() {
    // Without observation text the '*' line is left out once SeparadorAbaixoDe lines or more are
    // used; with text it is wanted whatever the count.
    const bool semObservacao = Fixa() ? obsFixa_.empty() : f_->Memo1->Lines().Count() == 0;
    if (semObservacao && Usadas() >= m_.SeparadorAbaixoDe) return;
    // Set round this one check so that NomeEmpresaNoFecho prints only in a trailer caused by this
    // line.
    noFecho_ = true;
    VerificaQuebra();
    noFecho_ = false;
    if (linha_ == geo_.PrimeiraLinha) return;
    Imp(linha_, m_.ColunaSeparador + base_, ReplicaCaractere(u'*', m_.LarguraSeparador),
        g_.Atributo(kAtributoData));
    ++linha_;
  }

  bool Fixa() const { return m_.ObservacaoFixa; }

  // The company's billing date for the first row's company code; no row, a NULL answer or
  // any error: none. A NULL answer (an empty report has no company) would read as date zero.
  std::optional<TDateTime> DataDeFaturamento() {
    try {
      auto q = NovaQuery();
      q->SQL()->Add(
          "SELECT KORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(:CODIGO_EMPRESA) Data_Faturamento FROM DUAL");
      q->ParamByName("CODIGO_EMPRESA")->SetValue(f_->Q_Relatorio->FieldByName("CODIGO_EMPRESA")->Value());
      q->Open();
      if (q->Eof() || q->FieldByName("Data_Faturamento")->IsNull()) return std::nullopt;
      return q->FieldByName("Data_Faturamento")->AsDateTime();
    } catch (const std::exception&) {
      // The error isn't passed on: both callers then fall back to today's date, and the document
      // still prints.
      return std::nullopt;
    }
  }

  void LinhasMemo() {
    const TStringList& linhas = f_->Memo1->Lines();
    for (int i = 0; i < linhas.Count(); ++i) {
      VerificaQuebra();
      if (i == 0 || linha_ == geo_.PrimeiraLinha) Imp(linha_, m_.ColunaObservacao, "OBS : ", kAtributoData);
      // Six blanks match the width of "OBS : ", so the memo text starts in the same column with or
      // without a label.
      Imp(linha_, m_.ColunaObservacao, "      " + linhas[i], kAtributoData);
      ++linha_;
    }
  }

  // Memo1's slices are counted on its trimmed text but cut from the text as it stands, so
  // leading blanks or line breaks take room from the slices.
  int FatiasMemo() {
    if (m_.ObservacaoFixa) return FatiasMemo(obsFixa_);
    const std::string memo = f_->Memo1->Text();
    return FatiasMemo(memo, Length(Trim(memo)));
  }
  int FatiasMemo(const std::string& obs) { return FatiasMemo(obs, Length(obs)); }
  int FatiasMemo(const std::string& obs, int contado) {
    const int largura = m_.LarguraObservacao;
    int k = 0;
    // At a width of 126, a count of 127 gives two slices, and 253 or more gives three; text past
    // the third isn't printed.
    for (; k < 3 && contado > k * largura; ++k) {
      // Set before the page check because a trailer printed by that break asks for it:
      // EmbarcadorOuEmpresa gives another text before the third slice. The final trailer finds it
      // at 0 again.
      fatia_ = k + 1;
      VerificaQuebra();
      Imp(linha_, m_.ColunaObservacao + base_,
          RemoveQuebraLinha(f_, Trim(Copy(obs, k * largura + 1, largura))), g_.Atributo(kAtributo));
      ++linha_;
    }
    fatia_ = 0;
    return k;
  }

  // A text of blanks counts as not typed, and the report's current row answers instead. A typed
  // text keeps its outer blanks, except the consignee's under EditAparado.
  std::string PeloEdit(TEdit* edit, const char* coluna) const {
    std::string t = edit->Text();
    if (Trim(t).empty()) return f_->Q_Relatorio->IsEmpty() ? std::string() : Campo(coluna);
    return m_.Consignatario == Regra::EditAparado && edit == f_->edit_consignatario ? Trim(t) : t;
  }

  void VerificaQuebra() { VerificaQuebra(geo_.TamanhoCorpo, m_.ContinuaNaUltimaLinha); }
  void VerificaQuebra(int limite, bool naUltimaLinha) {
    if (g_.Quebra(Usadas(), limite)) QuebraPagina(naUltimaLinha);
  }

  void RodapePagina() {
    // A template with its own trailer function gets the page's totals, the parties and the date in
    // a context, and the item table isn't used here.
    if (!m_.RodapePagina) return Rodape(m_.Rodape, m_.QuantidadeRodape);
    rodape_janela::Contexto c;
    c.Peso = peso_;
    c.Quantidade = quantidade_;
    c.Consignatario = consignatario1_;
    c.Remetente = remetente_;
    c.Embarcador = embarcador_;
    c.RemetenteProprio = m_.RemetenteDoEdit;
    c.Data = emissao_;
    m_.RodapePagina(f_, c);
  }

  // The first row returned answers for all the orders; with no rows ExigeProdutos stops the print
  // before a line is on paper.
  int VerificaComestivel() {
    auto q = NovaQuery();
    q->SQL()->Add(m_.PrimeiraLinhaVerificacao);
    for (const char* l : kVerificacao) q->SQL()->Add(l);
    consultas_certificado::ExigeProdutos(*q);
    return q->FieldByName("COMESTIVEL")->AsInteger();
  }

  void CarimbaLotes() {
    auto q = NovaQuery();
    // The test compares pointers, not text: it works because the loop runs over kCarimbo itself,
    // whose second entry is the loop's first line. A template's LinhaCarimbo takes the place of
    // just that entry.
    for (const char* l : kCarimbo) q->SQL()->Add(l == kCarimbo[1] && m_.LinhaCarimbo ? m_.LinhaCarimbo : l);
    q->ParamByName("TIPO_DOCUMENTO")->SetAsString(tipo_);
    q->ParamByName("NUMERO_DOCUMENTO")->SetAsInteger(f_->NumeroDocumento);
    q->ExecSQL();
  }

  // linha_ is the next line to print, so with a first line of 10 and linha_ at 13 three lines are
  // used.
  int Usadas() const { return linha_ - geo_.PrimeiraLinha; }
  void ZeraTotais() { quantidade_ = peso_ = 0; }
  std::string Campo(const char* nome) const { return f_->Q_Relatorio->FieldByName(nome)->AsString(); }
  static std::string Alinha(const Numero& n, double v) {
    return AlinhaDireita(FormatFloat(n.Mascara, v), n.Largura);
  }
  TRDprint* Impressora() const { return m_.SegundaImpressora ? f_->RDprint2 : f_->RDprint1; }
  void Imp(int linha, int coluna, const std::string& texto, int atributo = kAtributo) {
    if (atributo == kSemAtributo)
      Impressora()->Imp(linha, coluna, texto, TRDprint::DefaultColor);
    else
      Impressora()->ImpF(linha, coluna, texto, atributo, TRDprint::DefaultColor);
  }

  // The trailer comes first because it needs the old line and the page's totals, both reset below.
  // "CONTINUA..." is placed from the last goods line or from the current one, which the trailer
  // may have moved. It is left out when its column is 0, or when it belongs to a goods line,
  // ContinuaSoComLinhas is set and none was recorded yet. ultimaLinha_ itself isn't reset.
  void QuebraPagina(bool naUltimaLinha) {
    RodapePagina();
    if (m_.ColunaContinua != 0 && !(m_.ContinuaSoComLinhas && naUltimaLinha && ultimaLinha_ == 0))
      Imp(g_.LinhaContinua(naUltimaLinha ? ultimaLinha_ : linha_), m_.ColunaContinua + base_, "CONTINUA...",
          g_.Atributo(kAtributo));
    linha_ = geo_.PrimeiraLinha;
    Impressora()->NovaPagina();
    ZeraTotais();
  }

  bool Vale(Quando c) const {
    switch (c) {
      case Quando::Comestivel:
        return comestivel_ == 1;
      case Quando::NaoComestivel:
        return comestivel_ != 1;
      case Quando::Marcado:
        return f_->CheckBox2->Checked();
      case Quando::NaoMarcado:
        return !f_->CheckBox2->Checked();
      case Quando::NaCaminhada:
        return !aposCaminhada_;
      case Quando::AposCaminhada:
        return aposCaminhada_;
      case Quando::EntreLinhasMemo:
        return linhasMemo_;
      case Quando::ForaLinhasMemo:
        return !linhasMemo_;
      default:
        return true;
    }
  }

  // A checked CheckBox2 takes the edit even when it is empty; Cheio is the test that falls back to
  // the column in that case.
  std::string Parte(const std::string& edit, const char* coluna) const {
    return f_->CheckBox2->Checked() ? edit : Campo(coluna);
  }

  // Tried in turn: the typed text, the row's column, then brand and number, such as "X - S.I.F 12"
  // for MARCA "X" and SIF "12".
  std::string Origem() const {
    if (f_->CheckBox2->Checked()) return f_->edtEstabelecimentoOrigem->Text();
    if (!Campo("ESTABELECIMENTO_ORIGEM").empty()) return Campo("ESTABELECIMENTO_ORIGEM");
    return Campo("MARCA") + " - S.I.F " + Campo("SIF");
  }

  void Rodape(std::span<const ItemRodape> itens, const Numero& quantidade) {
    if (!m_.RodapeFixo && (m_.RodapeSempreDesce || (m_.EscolheLayout && comestivel_ == 0))) ++linha_;
    // Fixed trailers use their lines as they stand; the others count from linha_, which the step
    // above may have moved. With linha_ at 40, an item at 3 prints on 43, or on 44 after that
    // step.
    const int L = m_.RodapeFixo ? 0 : linha_;
    // The run's issue date is used once a rule has set it, otherwise today; the day, month and
    // year items share this one value.
    const TDateTime hoje = m_.RemetenteDoEdit || datado_ ? emissao_ : Date();
    for (const ItemRodape& it : itens) {
      if (!Vale(it.Condicao)) continue;
      int linha = L + it.Linha;
      int coluna = it.Coluna + (it.Desloca ? geo_.Deslocamento : 0);
      std::string texto;
      // In this switch a break leads to the print below, while a continue leaves the item out.
      switch (it.Item) {
        case Conteudo::Notas:
          texto = f_->edit_notas->Text().empty() ? Campo("NOTAS") : f_->edit_notas->Text();
          break;
        case Conteudo::Serie:
          texto = f_->edSerie->Text();
          break;
        case Conteudo::PesoTotal:
          texto = Alinha(m_.PesoRodape, peso_);
          break;
        case Conteudo::QuantidadeTotal:
          texto = Alinha(quantidade, quantidade_);
          break;
        case Conteudo::Grau:
          texto = f_->edGrau1->Text() + " " + f_->edGrau2->Text();
          break;
        case Conteudo::PontoEmbarque:
          texto = Parte(f_->edtPontoEmbarque->Text(), "PONTO_EMBARQUE");
          break;
        case Conteudo::Marca:
          texto = Parte(f_->edtMarca->Text(), "MARCA");
          break;
        case Conteudo::Origem:
          texto = Origem();
          break;
        case Conteudo::OrigemForaMetodoC:
          if (!f_->CheckBox2->Checked() && rodape_janela::MetodoC()) continue;
          texto = Origem();
          break;
        case Conteudo::Rodoviario:
          texto = "RODOVIARIO - " + Campo("PLACA_VEICULO");
          break;
        case Conteudo::HoraLacre:
          // A time of 0 leaves the item out, so midnight isn't printed either; HoraLacreSempre
          // prints it.
          if (f_->AdrockDateTimeEdit3->Time() == 0) continue;
          texto = FormatDateTime(FormatSettings.LongTimeFormat, f_->AdrockDateTimeEdit3->Time());
          break;
        case Conteudo::NumeroLacre:
          texto = Campo("NUMERO_LACRE");
          break;
        case Conteudo::Remetente:
          texto = Proprios() && !f_->CheckBox2->Checked() ? remetente_
                                                          : Parte(f_->edtRemetente->Text(), "REMETENTE");
          break;
        case Conteudo::Consignatario:
          // A typed text wins, even blanks alone; then "DIVERSOS"; then the consignee fixed before
          // the walk, not the current row's.
          texto = !f_->edit_consignatario->Text().empty() ? ConsignatarioDigitado()
                  : f_->Diversos                          ? "DIVERSOS"
                                                          : consignatario1_;
          break;
        case Conteudo::Embarcador:
          texto = Proprios() && !f_->CheckBox2->Checked() ? embarcador_
                                                          : Parte(f_->edtEmbarcador->Text(), "EMBARCADOR");
          break;
        case Conteudo::EmbarcadorLinha:
          texto = Parte(f_->edtEmbarcador->Text(), "EMBARCADOR");
          break;
        case Conteudo::EmbarcadorCapturado:
          texto = embarcador_;
          break;
        case Conteudo::SoRodoviario:
          texto = "RODOVIARIO";
          break;
        case Conteudo::MeioTransporte:
          texto = Campo("MEIO_TRANSPORTE");
          break;
        case Conteudo::Destino:
          texto = !f_->edit_destino->Text().empty() ? f_->edit_destino->Text()
                  : f_->Diversos                    ? "DIVERSOS"
                                                    : Campo("DESTINO");
          break;
        case Conteudo::Vias:
          texto = FormatFloat("00", f_->edVias->Value());
          break;
        case Conteudo::ViasAcimaDeZero:
          if (!(f_->edVias->Value() > 0)) continue;
          texto = FormatFloat("00", f_->edVias->Value());
          break;
        case Conteudo::CidadeRelatorio:
          texto = AlinhaDireita(Campo("CIDADE"), 24);
          break;
        case Conteudo::CidadeRelatorioVirgula:
          texto = AlinhaDireita(Campo("CIDADE") + ",", 24);
          break;
        case Conteudo::AnoLongo:
          texto = FormatDateTime("YYYY", hoje);
          break;
        case Conteudo::NotasDaFatura:
          texto = notaFinalizada_ ? *notaFinalizada_ : Campo("NOTAS");
          break;
        case Conteudo::NotasLinha:
          texto = Campo("NOTAS");
          break;
        case Conteudo::ConsignatarioOuDiversos:
          texto = f_->Diversos ? "DIVERSOS" : consignatario1_;
          break;
        case Conteudo::DestinoOuDiversos:
          texto = f_->Diversos ? "DIVERSOS" : Campo("DESTINO");
          break;
        case Conteudo::HoraLacreSempre:
          texto = FormatDateTime(FormatSettings.LongTimeFormat, f_->AdrockDateTimeEdit3->Time());
          break;
        case Conteudo::RemetenteLinha:
          texto = Campo("REMETENTE");
          break;
        case Conteudo::NomeEmpresa:
          texto = f_->Q_Empresa->FieldByName("NOME_EMPRESA")->AsString();
          break;
        case Conteudo::RemetenteCapturado:
          texto = remetente_;
          break;
        case Conteudo::NomeEmpresaNoFecho:
          if (!noFecho_) continue;
          texto = f_->Q_Empresa->FieldByName("NOME_EMPRESA")->AsString();
          break;
        case Conteudo::Cidade:
          texto = AlinhaDireita(f_->Q_Empresa->FieldByName("CIDADE")->AsString() + ",", 30);
          break;
        case Conteudo::Dia:
          texto = FormatDateTime("DD", hoje);
          break;
        case Conteudo::Mes:
          texto = NomeMes(static_cast<uint8_t>(DecompoeDataHora(hoje).Mes));
          break;
        case Conteudo::Ano:
          texto = FormatDateTime("YY", hoje);
          break;
        case Conteudo::CarimboOficial:
          texto = "CARIMBO OFICIAL";
          break;
        case Conteudo::OrigemSif:
          texto = f_->CheckBox2->Checked() ? f_->edtEstabelecimentoOrigem->Text() : EstabelecimentoOuSif();
          break;
        case Conteudo::EstabelecimentoOuSif:
          texto = EstabelecimentoOuSif();
          break;
        case Conteudo::EstabelecimentoOrigem:
          texto = Campo("ESTABELECIMENTO_ORIGEM");
          if (texto.empty()) continue;
          break;
        case Conteudo::SoDiversos:
          if (!f_->Diversos) continue;
          texto = "DIVERSOS";
          break;
        case Conteudo::DestinoSemDiversos:
          if (f_->Diversos) continue;
          texto = Campo("DESTINO");
          break;
        case Conteudo::LacreSif:
          texto = Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF");
          break;
        case Conteudo::CidadeLinha:
          texto = Campo("CIDADE");
          break;
        case Conteudo::PontoEmbarqueLinha:
          texto = Campo("PONTO_EMBARQUE");
          break;
        case Conteudo::EmbarcadorRelatorio:
          texto = Campo("EMBARCADOR");
          break;
        case Conteudo::MarcaSif:
          texto = f_->CheckBox2->Checked() ? f_->edtMarca->Text()
                                           : Campo("NOME_FANTASIA") + " - S.I.F.: " + Campo("SIF_EMPRESA");
          break;
        case Conteudo::OrigemEstabelecimento:
          texto = Parte(f_->edtEstabelecimentoOrigem->Text(), "ESTABELECIMENTO_ORIGEM");
          break;
        case Conteudo::Placa:
          texto = Campo("PLACA_VEICULO");
          break;
        case Conteudo::PontoEmbarque21:
          texto = Copy(Parte(f_->edtPontoEmbarque->Text(), "PONTO_EMBARQUE"), 1, 21);
          break;
        case Conteudo::TemperaturaRotulada:
          texto = "Temp.: " + f_->edGrau1->Text() + " " + f_->edGrau2->Text();
          break;
        case Conteudo::ViasImp:
          if (f_->edVias->Value() > 0)
            Impressora()->Imp(linha, coluna, FormatFloat("00", f_->edVias->Value()), TRDprint::DefaultColor);
          continue;
        case Conteudo::RemetenteSif:
          texto =
              f_->CheckBox2->Checked() ? f_->edtRemetente->Text() : Campo("SIF_EMPRESA") + " - " + remetente_;
          break;
        case Conteudo::EmbarcadorSif:
          texto = f_->CheckBox2->Checked() ? f_->edtEmbarcador->Text()
                                           : Campo("SIF_EMPRESA") + " - " + embarcador_;
          break;
        case Conteudo::EmbarcadorOuEmpresa:
          // Slice 3 is under way only in a trailer printed by the break before that slice, so the
          // company name appears there alone.
          texto = f_->CheckBox2->Checked() ? f_->edtEmbarcador->Text()
                  : fatia_ == 3
                      ? Campo("SIF_EMPRESA") + " - " + f_->Q_Empresa->FieldByName("NOME_EMPRESA")->AsString()
                      : embarcador_;
          break;
        case Conteudo::FirmaSifLinha:
          texto = std::string(m_.Firma) + " - SIF " + Campo("SIF");
          break;
        case Conteudo::Firma:
          texto = m_.Firma;
          break;
        case Conteudo::SifRegistro:
          texto = std::string("S.I.F.: ") + m_.RegistroSif;
          break;
        case Conteudo::MarcaOuFirma:
          texto = Cheio(f_->edtMarca) ? f_->edtMarca->Text()
                                      : std::string(m_.Firma) + " - S.I.F.: " + m_.RegistroSif;
          break;
        case Conteudo::PontoEmbarqueLinha21:
          texto = Copy(Campo("PONTO_EMBARQUE"), 1, 21);
          break;
        case Conteudo::PontoEmbarqueCheio21:
          texto = Copy(Cheio(f_->edtPontoEmbarque) ? f_->edtPontoEmbarque->Text() : Campo("PONTO_EMBARQUE"),
                       1, 21);
          break;
        case Conteudo::RemetenteCheio:
          texto = Cheio(f_->edtRemetente) ? f_->edtRemetente->Text() : Campo("REMETENTE");
          break;
        case Conteudo::OrigemCheia:
          texto = Cheio(f_->edtEstabelecimentoOrigem) ? f_->edtEstabelecimentoOrigem->Text()
                                                      : Campo("ESTABELECIMENTO_ORIGEM");
          break;
        case Conteudo::EmbarcadorCheio:
          texto = Cheio(f_->edtEmbarcador) ? f_->edtEmbarcador->Text() : Campo("EMBARCADOR");
          break;
        case Conteudo::ViasTexto:
          texto = f_->edVias->Text();
          break;
        case Conteudo::ViasTextoAcimaDeZero:
          if (!(f_->edVias->Value() > 0)) continue;
          texto = f_->edVias->Text();
          break;
        case Conteudo::LacreSifSeHouver:
          if (Campo("NUMERO_LACRE").empty()) continue;
          texto = Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF");
          break;
        case Conteudo::CidadeLinha20:
          texto = Copy(Campo("CIDADE"), 1, 20);
          break;
        case Conteudo::CidadeEmpresa:
          texto = AlinhaDireita(f_->Q_Empresa->FieldByName("CIDADE")->AsString(), 30);
          break;
        case Conteudo::ReabreSIF:
          f_->Q_SIF->Close();
          f_->Q_SIF->Open();
          continue;
      }
      Imp(linha, coluna, texto, it.Atributo);
    }
    // Only a "CONTINUA..." placed from the current line feels this step, because the page break
    // and the invoice change set linha_ anew afterwards.
    linha_ += m_.RodapeAvanca;
  }

  bool Cheio(const TEdit* edit) const { return f_->CheckBox2->Checked() && !edit->Text().empty(); }

  std::string EstabelecimentoOuSif() const {
    const std::string e = Campo("ESTABELECIMENTO_ORIGEM");
    return e.empty() ? "S.I.F " + Campo("SIF") : e;
  }

  std::string ConsignatarioDigitado() const {
    const std::string t = f_->edit_consignatario->Text();
    return g_.ConsignatarioDigitado(t);
  }

  // A goods row's column, looked up by name at its first read: the report is not reopened
  // while its rows print, so the field found stays the one every later row reads.
  struct Coluna {
    const char* Nome;
    // The lookup waits for the first row because the constructor runs before Corre opens the
    // queries.
    TField* Campo = nullptr;
    TField* operator()(const TQuery* q) {
      if (!Campo) Campo = q->FieldByName(Nome);
      return Campo;
    }
  };
  struct Corpo {
    Coluna Descricao, Peso, Quantidade, Natureza;
  };

  TF_CertificadoInspecao* f_;
  const Modelo& m_;
  const Ganchos& g_;
  // Has to stay below g_: members are initialised in the order declared, and the constructor asks
  // the hook for two of the column names.
  Corpo corpo_;
  int comestivel_ = 0;
  Geometria geo_{};
  int linha_ = 0;
  int base_ = 0;
  int ultimaLinha_ = 0;
  // Goods rows of the whole run, unlike daNota_, which starts over with an invoice.
  int impressas_ = 0;
  std::string remetente_;
  std::string embarcador_;
  TDateTime emissao_ = 0;
  double quantidade_ = 0;
  double peso_ = 0;
  std::string consignatario1_;
  std::string destino1_;
  std::string tipo_;
  double nota_ = 0;                            // the invoice at hand
  std::optional<std::string> notaFinalizada_;  // set while an invoice change prints its trailer
  bool noFecho_ = false;                       // the closing line's page break is under way
  bool datado_ = false;                        // the run's issue date, not today, on the date line
  int daNota_ = 0;                             // goods rows of the invoice at hand
  std::string obs_;                            // the observation block still to print
  bool obsVazia_ = true;
  int obsLinhas_ = 0;           // the block's lines, counted once from the first row
  bool aposCaminhada_ = false;  // the goods rows are done
  bool linhasMemo_ = false;     // the memo lines are under way
  int fatia_ = 0;               // the observation slice under way (0: none)
  std::string obsFixa_;         // TresFatias: the observation taken before the walk
};

}  // namespace

std::string Ganchos::MemoAJuntar(TF_CertificadoInspecao* Form) const { return Trim(Form->Memo1->Text()); }

std::string Ganchos::LinhaMemo(const std::string& Linha, int Largura) const {
  return JustificaTexto(Linha, Largura);
}

// The second layout needs both a template that has one and the window's flag; otherwise m itself
// is used. configuracao has to be built before the run and live until it ends.
void Imprime(TF_CertificadoInspecao* Form, const Modelo& m) {
  TConfiguracaoDoDocumento configuracao;  // read once for the document, not at every row
  Impressao(Form, m.SegundoLayout && Form->SegundoLayout ? *m.SegundoLayout : m).Executa();
}

}  // namespace modelo_curto
