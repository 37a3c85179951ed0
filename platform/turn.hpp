// Sine and cosine of an angle in degrees, as the art gives rotations. Reduced in degrees, so that
// quarter turns come out exact (a Clip turned 90 degrees has no stray 1e-17 in its matrix), and
// without the C library's reduction of huge radian arguments, which the web build would carry.
#pragma once

namespace gv {

struct Turn {
  double sin = 0, cos = 1;
};

Turn turnOf(double degrees);

}  // namespace gv
