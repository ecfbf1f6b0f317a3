/*
 * Turns a number into grouped fixed-point text: it rounds the magnitude itself, lets snprintf
 * print it, then inserts the commas and puts the sign back last.
 */
#include "framework/modules/preparation_game/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace TessarinFramework::Modules::PreparationGame {

std::string FormatNumber(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 15);
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  // printf rounds ties to even on the binary value; the screen rounds them away from zero.
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(std::fabs(value) * scale) / scale;
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  const std::string digits(buffer);
  const size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  std::string out;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes where a multiple of three digits remains: "1234567" gets one before index 1 (6
    // left) and index 4 (3 left), giving "1,234,567".
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  if (point != std::string::npos) out += digits.substr(point);
  // The rounded value decides too, so -0.004 with 2 decimals gives "0.00" and not "-0.00".
  const bool negative = value < 0 && rounded != 0.0;
  return negative ? "-" + out : out;
}

}  // namespace TessarinFramework::Modules::PreparationGame
