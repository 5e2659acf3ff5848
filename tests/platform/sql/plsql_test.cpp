#include "platform/sql/sql_fixture.h"
