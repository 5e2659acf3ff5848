/*
 * Puts the shared preview parts on a second form class, named CF_PreviewXE.
 */
#include "framework/U_PreviewXE.h"

TCF_PreviewXE::TCF_PreviewXE(TComponent* Owner) : TForm(Owner) {
  SetName("CF_PreviewXE");
  Build(this);
}
