#pragma once
// Control types of the certificate window's order grid and data memo.
#include "platform/ui/stdctrls.h"

class TDBGrid;
using TCertificadoGrade = TDBGrid;
using TCertificadoMemoDados = TMemo;
