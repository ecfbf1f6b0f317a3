#pragma once
// Number text of the loading screen: fixed point with digit grouping ("N" formats).
#include <string>

namespace TessarinFramework::Modules::PreparationGame {

// The value with `decimals` decimals (below 0 counts as 0), rounded half away from zero,
// with "," between groups of three digits and "." before the decimals: 1234.5 with 2
// decimals gives "1,234.50". The culture is fixed so traces read the same everywhere.
std::string FormatNumber(double value, int decimals);

}  // namespace TessarinFramework::Modules::PreparationGame
