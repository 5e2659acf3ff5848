#pragma once
// The second family's report preview; it behaves as TF_Preview (U_Preview).
#include "framework/U_Preview.h"

class TCF_PreviewXE : public TForm, public PreviewParts {
  KORVA_CLASS(TCF_PreviewXE)
 public:
  explicit TCF_PreviewXE(TComponent* Owner);
};
