#include "printing/full_page/ModeloPaginaInteira.h"

#include <memory>
#include <optional>

#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"
#include "printing/ConsultasCertificado.h"
#include "printing/Rotinas.h"

namespace modelo_pagina_inteira {

constexpr std::array<const char*, 21> kCarimboQuistal = consultas_certificado::MontaCarimbo(
    "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA", kCarimboProduto);

namespace {

using consultas_certificado::NovaQuery;

constexpr int kColunaObservacao = 8;
constexpr int kMaximoReservadas = 8;  // lines reserved for the observation at most
const Ganchos kPadrao;

class Impressao {
 public:
  Impressao(TF_CertificadoInspecao* form, const Modelo& m)
      : f_(form), m_(m), g_(m.Planta ? *m.Planta : kPadrao), largura_(g_.LarguraObservacao()) {}

  void Executa() {
    TQuery* q = f_->Q_Relatorio;
    if (m_.QuandoAjusta == MomentoAjuste::AntesDaVerificacao) AjustaPagina();
    comestivel_ = VerificaComestivel();
    if (m_.QuandoAjusta == MomentoAjuste::AposVerificacao) AjustaPagina();
    lay_ = comestivel_ ? m_.Comestivel : m_.NaoComestivel;
    const int primeira = lay_.PrimeiraLinha;
    const int fim = primeira + lay_.TamanhoCorpo;  // first line after the body
    linha_ = primeira;
    ZeraTotais();
    q->First();

    consignatario_ = Guardado(f_->edit_consignatario, "CONSIGNATARIO");
    const std::optional<std::string> embarcador = g_.Embarcador(f_, comestivel_);
    embarcador_ = embarcador ? *embarcador : Guardado(f_->edit_embarcador, "EMBARCADOR");
    const std::optional<std::string> remetente = g_.Remetente();
    remetente_ = remetente ? *remetente : Guardado(f_->edit_remetente, "REMETENTE");
    if (f_->edit_data_emissao->Date() > 0) {
      emissao_ = f_->edit_data_emissao->Date();
    } else if (m_.SemDataEmissao == DataEmissao::Hoje) {
      emissao_ = Date();
    } else {
      emissao_ = q->FieldByName("DATA_EMISSAO")->AsDateTime();
    }

    // The observation rule of the family, whole:
    // - the first row's observation (Memo1 and its OBSERVACAO_CERTIFICADO) reserves one line
    //   per started slice at the foot of the body, up to the layout's maximum; an empty one
    //   or one too long for the maximum reserves none;
    // - when the rows of the first page stop right above the reserved lines, the observation
    //   fills them there; when that was the last row the document is whole;
    // - otherwise the observation is formed again from the last row and closes the last
    //   page. With lines reserved it goes on them after filler lines (a reserved line left
    //   once it is used up stays empty), and what does not fit goes to the reserved lines of
    //   a continuation page after its filler lines. With none
    //   reserved it follows the last row at once, goes on from the first body line of a
    //   continuation page when the body is full, and filler lines close the body after it;
    // - an observation is never dropped and every page ends with its trailer.
    std::string obs = Observacao();
    const int tamanho = Length(obs);
    int reservadas = 0;
    if (tamanho > 0 && tamanho <= largura_ * kMaximoReservadas)
      reservadas = (tamanho + largura_ - 1) / largura_;
    const int ultimaLivre = fim - 1 - reservadas;
    const int linhasAntesDaObs = lay_.TamanhoCorpo - reservadas;

    int linhas = 0;
    bool fechouPrimeira = false;  // the first page's reserved lines carry the observation
    while (!q->Eof()) {
      ++linhas;
      CarimbaLotes();
      if (linha_ == fim) QuebraPagina(Quebra);
      Imp(linha_, lay_.ColunaDescricao, Campo("DESCRICAO"));
      Imp(linha_, lay_.ColunaPeso, AlinhaDireita(FormatFloat(",0.000", Numero("PESO")), 15));
      Imp(linha_, lay_.ColunaQuantidade, AlinhaDireita(FormatFloat(",0.00", Numero("QUANTIDADE")), 10));
      Imp(linha_, lay_.ColunaNatureza, Campo("NATUREZA_VOLUME"));
      quantidade_ += Numero("QUANTIDADE");
      peso_ += Numero("PESO");
      q->Next();
      ++linha_;
      VerificaDiversos(f_);
      if (reservadas > 0 && linhas == linhasAntesDaObs) {
        while (linha_ < fim && !obs.empty()) {
          Fatia(obs);
          ++linha_;
        }
        fechouPrimeira = true;
      }
    }

    if (!(fechouPrimeira && linhas == linhasAntesDaObs)) obs = Observacao();
    while (!obs.empty() || linha_ < fim) {
      // Observation text remains: a continuation page, whose reserved lines are the
      // first page's (the observation's start line never moves).
      if (linha_ == fim) QuebraPagina(Completa);
      const bool naObservacao = reservadas > 0 ? linha_ > ultimaLivre : !obs.empty();
      if (naObservacao)
        Fatia(obs);
      else
        Imp(linha_, kColunaObservacao, ReplicaCaractere(120, largura_));
      ++linha_;
    }
    Rodape(Fecho);
  }

 private:
  void AjustaPagina() {
    TRDprint* p = f_->RDprint1;
    for (const AjustePagina& a : m_.Pagina) {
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

  bool VerificaComestivel() {
    auto c = NovaQuery();
    for (const char* l : m_.Verificacao) c->SQL()->Add(l);
    TQuery* q = f_->Q_Relatorio;
    c->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsInteger(q->IsEmpty() ? 0 : q->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
    consultas_certificado::ExigeProdutos(*c);
    return c->FieldByName("COMESTIVEL")->AsInteger() == 1;
  }

  void CarimbaLotes() {
    std::string tipo = f_->AdrockRadioGroup1->ItemIndex() == 0 ? "G" : "C";
    auto c = NovaQuery();
    for (const char* l : m_.Carimbo) c->SQL()->Add(l);
    c->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsInteger(f_->Q_Relatorio->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
    c->ParamByName("SEQUENCIAL_PRODUTO")
        ->SetAsInteger(f_->Q_Relatorio->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger());
    c->ParamByName("TIPO_DOCUMENTO")->SetAsString(tipo);
    c->ParamByName("NUMERO_DOCUMENTO")->SetAsInteger(f_->NumeroDocumento);
    c->ExecSQL();
  }

  std::string Observacao() const {
    const std::string memo = m_.MemoAparado ? Trim(f_->Memo1->Text()) : f_->Memo1->Text();
    return Trim(memo + " " + Campo("OBSERVACAO_CERTIFICADO"));
  }

  void Fatia(std::string& obs) {
    std::string fatia = RemoveQuebraLinha(f_, Trim(Copy(obs, 1, largura_)));
    obs = Delete(obs, 1, largura_);
    Imp(linha_, kColunaObservacao, fatia);
  }

  std::string Guardado(TEdit* edit, const char* coluna) const {
    return Trim(edit->Text()).empty() ? Campo(coluna) : edit->Text();
  }

  std::string Campo(const char* nome) const { return f_->Q_Relatorio->FieldByName(nome)->AsString(); }
  double Numero(const char* nome) const { return f_->Q_Relatorio->FieldByName(nome)->AsFloat(); }
  void ZeraTotais() { quantidade_ = peso_ = 0; }
  void Imp(int linha, int coluna, const std::string& texto) {
    f_->RDprint1->ImpF(linha, lay_.Deslocamento + coluna, texto, kAtributo, TRDprint::DefaultColor);
  }

  void QuebraPagina(Ocasiao o) {
    Rodape(o);
    linha_ = lay_.PrimeiraLinha;
    f_->RDprint1->NovaPagina();
    ZeraTotais();
  }

  static bool Datado(Conteudo c) {
    return c == Conteudo::Cidade || c == Conteudo::Dia || c == Conteudo::Mes || c == Conteudo::Ano;
  }

  void Rodape(Ocasiao o) {
    const int l = comestivel_ ? 0 : 1;
    const bool transferencia = f_->CheckBox2->Checked();
    const bool digitado = !f_->edit_consignatario->Text().empty();
    const bool destinoDigitado = !f_->edit_destino->Text().empty();
    std::optional<Variante> variante;  // read when the date line is reached
    TDateTime data = emissao_;
    for (const ItemRodape& it : m_.Rodape) {
      if (m_.DataPorVariante && Datado(it.Item)) {
        if (!variante)
          variante = f_->Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat() == 1
                         ? Variante::Um
                         : Variante::Dois;
        if (it.Data != Variante::Ambas && it.Data != *variante) continue;
        if (*variante == Variante::Dois && m_.HojeNaVarianteDois[l][o]) data = Date();
      }
      std::string texto;
      switch (it.Item) {
        case Conteudo::Notas:
          texto = f_->edit_notas->Text().empty() ? Campo("NOTAS") : f_->edit_notas->Text();
          break;
        case Conteudo::Serie:
          texto = f_->edSerie->Text();
          break;
        case Conteudo::PesoTotal:
          texto = AlinhaDireita(FormatFloat(",0.000", peso_), 15);
          break;
        case Conteudo::QuantidadeTotal:
          texto = AlinhaDireita(FormatFloat(",0.00", quantidade_), 10);
          break;
        case Conteudo::Grau:
          if (f_->edGrau1->Text() == "0") continue;
          texto = f_->edGrau1->Text() + " " + f_->edGrau2->Text();
          break;
        case Conteudo::PontoEmbarque:
          texto = transferencia ? f_->edtPontoEmbarque->Text() : Campo("PONTO_EMBARQUE");
          break;
        case Conteudo::Remetente:
          texto = transferencia ? f_->edtRemetente->Text() : remetente_;
          break;
        case Conteudo::Marca:
          texto = transferencia ? f_->edtMarca->Text() : Campo("MARCA");
          break;
        case Conteudo::ConsignatarioDigitado:
          if (!digitado) continue;
          texto = g_.Consignatario(f_->edit_consignatario->Text());
          break;
        case Conteudo::ConsignatarioDiversos:
          if (digitado || !f_->Diversos) continue;
          texto = "DIVERSOS";
          break;
        case Conteudo::ConsignatarioGuardado:
          if (digitado || f_->Diversos) continue;
          texto = g_.Consignatario(consignatario_);
          break;
        case Conteudo::Origem:
          if (transferencia) {
            texto = f_->edtEstabelecimentoOrigem->Text();
          } else if (!Campo("ESTABELECIMENTO_ORIGEM").empty()) {
            texto = Campo("ESTABELECIMENTO_ORIGEM");
          } else {
            texto = g_.OrigemSif(f_);
          }
          break;
        case Conteudo::Embarcador:
          texto = transferencia ? f_->edtEmbarcador->Text() : embarcador_;
          break;
        case Conteudo::Veiculo:
          texto = "ROD: " + Campo(m_.ColunaVeiculo);
          break;
        case Conteudo::DestinoDigitado:
          if (!destinoDigitado) continue;
          texto = f_->edit_destino->Text();
          break;
        case Conteudo::DestinoOutro:
          if (destinoDigitado) continue;
          texto = f_->Diversos ? "DIVERSOS" : Campo("DESTINO");
          break;
        case Conteudo::HoraLacre: {
          TDateTime hora = f_->AdrockDateTimeEdit3->Time();
          if (hora != 0) {
            texto = TimeToStr(hora);
          } else if (const std::optional<std::string> vazia = g_.HoraLacreVazia()) {
            texto = *vazia;
          } else {
            continue;
          }
          break;
        }
        case Conteudo::NumeroLacre:
          texto = Campo("NUMERO_LACRE");
          break;
        case Conteudo::Vias:
          if (f_->edVias->Value() <= 0) continue;
          texto = FormatFloat("00", f_->edVias->Value());
          break;
        case Conteudo::Cidade:
          texto = AlinhaDireita(f_->Q_Empresa->FieldByName("CIDADE")->AsString(), 30);
          break;
        case Conteudo::Dia:
          texto = FormatDateTime("DD", data);
          break;
        case Conteudo::Mes:
          texto = NomeMes(static_cast<uint8_t>(DecompoeDataHora(data).Mes));
          break;
        case Conteudo::Ano:
          texto = g_.Ano(data);
          break;
      }
      Imp(it.Linha[l], it.Coluna[l].Em[o], texto);
    }
  }

  TF_CertificadoInspecao* f_;
  const Modelo& m_;
  const Ganchos& g_;
  const int largura_;  // the observation's
  bool comestivel_ = false;
  Layout lay_{};
  int linha_ = 0;
  double quantidade_ = 0;
  double peso_ = 0;
  std::string consignatario_;
  std::string embarcador_;
  std::string remetente_;
  TDateTime emissao_ = 0;
};

}  // namespace

std::string Ganchos::OrigemSif(TF_CertificadoInspecao* Form) const {
  if (!Trim(Form->EdtSIF->Text()).empty()) return "SIF - " + Form->EdtSIF->Text();
  return "SIF - " + Form->Q_Relatorio->FieldByName("SIF")->AsString();
}

std::string Ganchos::Ano(TDateTime d) const {
  return FormatDateTime("YYYY", d);
}

void Imprime(TF_CertificadoInspecao* Form, const Modelo& m) {
  TConfiguracaoDoDocumento configuracao;  // read once for the document, not at every row
  Impressao(Form, m).Executa();
}

}  // namespace modelo_pagina_inteira
