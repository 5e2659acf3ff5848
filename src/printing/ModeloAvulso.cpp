/*
 * Prints a loose document row by row from Q_Certificado_Avulsa, then a line of '*', then the
 * observation cut into slices and filled up with "X". The next line to print, linha_, is shared by
 * the whole walk: Usadas turns it into lines used, which are compared with the body or observation
 * size, and FechaPagina prints the trailer and starts again at the first line. Weight and volume
 * add up per page, so the trailer has to print before they are cleared.
 */
#include "printing/ModeloAvulso.h"

#include "platform/core/sysutils.h"
#include "printing/Rotinas.h"

namespace modelo_avulso {
namespace {

constexpr int kFatia = 126;
const Ganchos kPadrao;

class Impressao {
 public:
  Impressao(TF_CertificadoInspecaoAvulsa* form, const Modelo& m)
      : f_(form), m_(m), g_(m.Planta ? *m.Planta : kPadrao) {}

  void Executa() {
    linha_ = m_.PrimeiraLinha;
    std::string obs = g_.Observacao(Trim(f_->Memo1->Text()));

    TQuery* q = f_->Q_Certificado_Avulsa;
    q->First();
    while (!q->Eof()) {
      // Checked before the row is printed and added, so a row that finds the body full counts in
      // the new page's totals.
      if (Usadas() == m_.TamanhoCorpo) FechaPagina();
      const double peso = q->FieldByName("PESO")->AsFloat();
      const double volume = q->FieldByName("VOLUME")->AsFloat();
      Imp(linha_, m_.ColunaDescricao, q->FieldByName("DESCRICAO")->AsString());
      Imp(linha_, m_.ColunaPeso, AlinhaDireita(FormatFloat(",0.000", peso), 15));
      Imp(linha_, m_.ColunaVolume, AlinhaDireita(FormatFloat(",0.00", volume), m_.LarguraVolume));
      Imp(linha_, m_.ColunaNatureza, q->FieldByName("NATUREZA")->AsString());
      peso_ += peso;
      volume_ += volume;
      q->Next();
      ultimaLinha_ = linha_;
      ++linha_;
    }

    // With an empty memo and a full body the '*' line is left out. With memo lines it may break
    // the page first, and on a fresh page it isn't printed, since nothing stands above it.
    if (f_->Memo1->Lines().Count() > 0 || Usadas() < m_.TamanhoCorpo) {
      if (Usadas() == m_.TamanhoCorpo) FechaPagina();
      if (linha_ != m_.PrimeiraLinha) {
        Imp(linha_, m_.ColunaSeparador, ReplicaCaractere(u'*', m_.LarguraSeparador), 16);
        ++linha_;
      }
    }

    // The observation's slices, the last padded with "X", then "X" lines to the area's end.
    while (!obs.empty() || Usadas() < m_.LinhasObservacao) {
      if (Usadas() >= m_.LinhasObservacao) FechaPagina();
      // With 130 characters the first pass prints 126 and the second prints 4 and 122 "X"; once
      // the text is used up, an empty obs becomes a whole line of "X".
      if (Length(obs) < kFatia) obs += ReplicaTexto("X", kFatia - Length(obs));
      Imp(linha_, m_.ColunaObservacao, RemoveQuebraLinha(f_, Trim(Copy(obs, 1, kFatia))));
      obs = Delete(obs, 1, kFatia);
      ++linha_;
    }
    Rodape();
  }

 private:
  int Usadas() const { return linha_ - m_.PrimeiraLinha; }

  void Imp(int linha, int coluna, const std::string& texto, int atributo = 64) {
    f_->RDprint1->ImpF(linha, coluna, texto, atributo, TRDprint::DefaultColor);
  }

  void FechaPagina() {
    // The trailer needs the totals of the page being closed, so they are zeroed last; a later page
    // with observation only prints zero totals.
    Rodape();
    linha_ = m_.PrimeiraLinha;
    g_.Quebra(f_, ultimaLinha_);
    f_->RDprint1->NovaPagina();
    peso_ = volume_ = 0;
  }

  void Rodape() {
    const TDateTime hoje = Date();
    for (const ItemRodape& it : m_.Rodape) {
      std::string texto;
      switch (it.Item) {
        case Conteudo::Edit:
          texto = (f_->*it.Campo)->Text();
          break;
        case Conteudo::PesoTotal:
          texto = AlinhaDireita(FormatFloat(",0.000", peso_), 15);
          break;
        case Conteudo::VolumeTotal:
          texto = AlinhaDireita(FormatFloat(",0.00", volume_), m_.LarguraVolume);
          break;
        case Conteudo::Temperatura:
          texto = f_->Edit10->Text() + " " + f_->Edit11->Text();
          break;
        case Conteudo::LacreOrigem:
          texto = f_->Edit6->Text() + " / " + f_->Edit14->Text();
          break;
        case Conteudo::CarimboOficial:
          texto = "CARIMBO OFICIAL";
          break;
        case Conteudo::Cidade:
          texto = f_->Q_Empresa->FieldByName("DESCRICAO_CIDADE")->AsString();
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
        case Conteudo::AnoLongo:
          texto = FormatDateTime("YYYY", hoje);
          break;
      }
      Imp(it.Linha, it.Coluna, texto, it.Atributo);
    }
  }

  TF_CertificadoInspecaoAvulsa* f_;
  const Modelo& m_;
  const Ganchos& g_;
  int linha_ = 0;
  int ultimaLinha_ = 0;  // the last goods line printed (0: none yet)
  double peso_ = 0;
  double volume_ = 0;
};

}  // namespace

void Imprime(TF_CertificadoInspecaoAvulsa* Form, const Modelo& m) {
  Impressao(Form, m).Executa();
}

}  // namespace modelo_avulso
