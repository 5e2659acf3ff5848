#pragma once
// Rows of a window's layout whose components and handlers live in one of the window's parts
// (a struct member of the window holding one tab). The window stays the owner of every
// component; only the member a row fills and the handler an event calls are the part's.
//
//   using W = TF_X;
//   const leiaute::Controle<W> kControles[] = {
//       {NaParte<&W::certificados, &TAbaCertificados::cxGrid2>(), "cxGrid2", "TabSheet3"},
//   };
//   const leiaute::Evento<W> kEventos[] = {
//       {"btnAdd", AoNaParte<&W::certificados, leiaute::Clique<&TAbaCertificados::btnAddClick>>()}};
#include <string>
#include <type_traits>

#include "framework/U_MontaJanela.h"

namespace leiaute {

namespace detalhe {
template <class>
struct ParteDe;
template <class W, class Parte>
struct ParteDe<Parte W::*> {
  using Janela = W;
  using Tipo = Parte;
};
}  // namespace detalhe

// The component goes into member P of the window's part Parte.
template <auto Parte, auto P>
constexpr Membro<typename detalhe::ParteDe<decltype(Parte)>::Janela> NaParte() {
  using W = typename detalhe::ParteDe<decltype(Parte)>::Janela;
  using T = typename TipoDe<decltype(P)>::Tipo;
  Membro<W> m;
  m.cria = [](W& w, TComponent* dono, TWinControl* pai, const std::string& nome) -> TComponent* {
    T* c = NovoComponente<T>(dono, pai, nome);
    (w.*Parte).*P = c;
    return c;
  };
  m.atribui = [](W& w, TComponent* feito) {
    auto* c = dynamic_cast<T*>(feito);
    (w.*Parte).*P = c;
    return c != nullptr;
  };
  return m;
}

// The event A (an Ao or AoRemetente of a handler of the part) runs that handler of the
// window's part Parte.
template <auto Parte, auto A>
constexpr Ligacao<typename detalhe::ParteDe<decltype(Parte)>::Janela> AoNaParte() {
  using W = typename detalhe::ParteDe<decltype(Parte)>::Janela;
  Ligacao<W> l;
  l.liga = [](W& w, TComponent* alvo, const char* linha) {
    std::remove_cvref_t<decltype(A)>::Liga(w.*Parte, alvo, linha);
  };
  return l;
}

}  // namespace leiaute
