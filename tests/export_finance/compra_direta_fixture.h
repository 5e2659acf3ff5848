#pragma once
// The direct purchase order windows on a fresh database on 10/06/2024 at 10:30, with the
// role password of the library's second connection, which the list opens; the list is
// freed, and the second connection closed, at the end of each test.
#include <string>
#include <utility>

#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "platform/core/datetime.h"
#include "support/app_fixture.h"

class CompraDiretaFixture : public AppFixture {
 protected:
  explicit CompraDiretaFixture(std::string rows, AppOptions options = {.secondConnection = true})
      : AppFixture({.rows = std::move(rows),
                    .clock = [] { return EncodeDate(2024, 6, 10) + EncodeTime(10, 30, 0, 0); }},
                   options) {}
  void TearDown() override {
    if (F_OrdemCompraDireta != nullptr) F_OrdemCompraDireta->Free();
    AppFixture::TearDown();
  }
  // The list as the host's parameters build it (origin "C"), not shown.
  TF_OrdemCompraDireta* CriaLista() {
    F_OrdemCompraDireta =
        CreateForm<TF_OrdemCompraDireta>(LibraryApplication, db->Path(), "KORVA", "senha", "1");
    return F_OrdemCompraDireta;
  }
};
