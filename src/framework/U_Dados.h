#pragma once
// The small tests and makers of datasets and fields every window uses.
#include <memory>
#include <string>

#include "platform/core/variant.h"
#include "platform/data/bde.h"

// Being edited or inserted; no dataset is not.
bool EmEdicao(const TDataSet* ds);

// A column not given: null, or only blanks.
bool Vazio(const TField* f);
bool Vazio(const Variant& v);

// The whole part of a number, as it goes into a statement's text; no field or a null one is "0".
std::string Inteiro(double v);
std::string Inteiro(const TField* f);
std::string Inteiro(const Variant& v);

// A statement of the moment on "Data_Base", freed when it leaves the scope.
std::unique_ptr<TQuery> ConsultaAvulsa(const std::string& texto);
