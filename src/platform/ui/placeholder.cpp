// Keeps the library target valid while its sources land.
#include "platform/ui/forms.h"
