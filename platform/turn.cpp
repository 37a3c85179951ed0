#include "platform/turn.hpp"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace gv {

Turn turnOf(double degrees) {
  if (!std::isfinite(degrees)) return {NAN, NAN};
  // The nearest quarter turn, and what is left of the angle: within 45 degrees either side.
  const double quarters = std::nearbyint(degrees / 90.0);
  const double x = (degrees - 90.0 * quarters) * (std::numbers::pi / 180.0);
  // The Taylor series in -x^2 to x^15 and x^16: about an ulp for |x| <= pi/4.
  const double y = -x * x;
  double s = 1.0 / 1307674368000.0;  // 1/15!
  for (const double f : {6227020800.0, 39916800.0, 362880.0, 5040.0, 120.0, 6.0, 1.0})
    s = s * y + 1.0 / f;
  s *= x;
  double c = 1.0 / 20922789888000.0;  // 1/16!
  for (const double f : {87178291200.0, 479001600.0, 3628800.0, 40320.0, 720.0, 24.0, 2.0, 1.0})
    c = c * y + 1.0 / f;
  switch (static_cast<int>(quarters - 4.0 * std::floor(quarters / 4.0))) {
    case 1:
      return {c, -s};
    case 2:
      return {-s, -c};
    case 3:
      return {-c, s};
    default:
      return {s, c};
  }
}

}  // namespace gv
