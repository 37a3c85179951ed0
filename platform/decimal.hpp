// Decimal texts of doubles, both ways, exact and without the printf and strtod machinery (which
// brings long-double arithmetic into the web build).
// Map: reading a JSON number's text; the shortest text that reads back as the same double (what
// JSON is written with); a text at a given precision, as printf's %g writes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gv {

// The double nearest a number's text in JSON syntax (a sign, digits, a fraction, an exponent;
// the caller has checked the syntax), ties to even; nothing when it is beyond the largest double.
std::optional<double> readDecimal(std::string_view text);

// Shortest digits that read back as v, laid out as the save records have always been written:
// fixed for decimal exponents -4 < n <= 15 with ".0" on whole numbers ("3.0", "0.001"), else
// "d.ddde+XX"; "null" for an infinity or NaN, which JSON cannot hold.
std::string jsonNumberText(double v);

// As printf's "%.{precision}g" writes v (precision 1 to 17): rounded half to even from v's exact
// value, trailing zeros dropped, an exponent below -4 or from `precision` up.
std::string generalText(double v, int precision);

}  // namespace gv
