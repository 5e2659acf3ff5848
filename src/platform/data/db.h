#pragma once
// Everything of the data layer in one include.
#include "platform/data/bde.h"
#include "platform/data/clientdataset.h"
#include "platform/data/dataset.h"
#include "platform/data/fields.h"
#include "platform/data/firedac.h"
#include "platform/data/params.h"
