#pragma once
// How the library's exports are declared: C names, visible outside the library.
#include "framework/U_GlobaisBiblioteca.h"
#include "plugin/exports.h"

#define KORVA_EXPORT extern "C" __attribute__((visibility("default")))
