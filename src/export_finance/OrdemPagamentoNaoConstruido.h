#pragma once
// What the payment order detail window calls but the library does not build yet, each by
// name. The buttons and popup entries of these entries stay disabled and every handler
// below calls Chama, which does nothing. The README lists these entries; the change that
// builds one removes its entry, and the compiler then shows every call to replace.
namespace ordem_pagamento_nao_construido {

enum TAlvo {
  kOperacoesItens,     // Add, Change and Delete of linked items (buttons, popup, double click)
  kRegrasItens,        // the item query's defaults, checks, settlement and deletion rules
  kOperacoesDespesas,  // Add, Change and Delete of financial expenses
  kRegrasDespesas,     // the movement query's defaults and currency check
};

// The call of something not built: nothing happens.
inline void Chama(TAlvo) {}

}  // namespace ordem_pagamento_nao_construido
