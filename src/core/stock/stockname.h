#pragma once

// The rule that names a stock code's file lives with the data folder, below the stock layer,
// since the data folder applies it; the stock layer's callers find it here as well.
#include "core/datafolder/stockname.h"
