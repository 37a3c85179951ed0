// The JSON type: texts read to values or to a fault at the byte, line and column the game's
// former parser named (the art's error messages quote them); what dump writes; the nesting bound
// and repeated keys; the exact number texts against the C library's.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "platform/decimal.hpp"
#include "platform/json.hpp"

namespace gv {
namespace {

struct ReadCase {
  const char* name;
  std::string text;
  std::string dumped;  // empty: the text is not JSON, and the fault is the fields below
  std::size_t byte = 0, line = 0, column = 0;
  std::string why = {};
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class JsonRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JsonRead, GivesTheValueOrTheFaultWhereItShows) {
  const ReadCase& c = GetParam();
  JsonFault fault;
  const std::optional<Json> got = parseJson(c.text, fault);
  if (!c.dumped.empty()) {
    ASSERT_TRUE(got) << fault.why << " at byte " << fault.byte;
    EXPECT_EQ(got->dump(), c.dumped);
    return;
  }
  ASSERT_FALSE(got) << got->dump();
  EXPECT_EQ(fault.byte, c.byte);
  EXPECT_EQ(fault.line, c.line);
  EXPECT_EQ(fault.column, c.column);
  EXPECT_NE(fault.why.find(c.why), std::string::npos) << fault.why;
  EXPECT_TRUE(fault.syntax);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonRead,
    ::testing::Values(
        ReadCase{"nesting_and_space",
                 " {\"a\" : {\"b\":[1,{\"c\":[]}],\"d\":{}},\"e\":[[]], \"f\" :true,"
                 "\"g\":false,\"h\":null}\n",
                 R"({"a":{"b":[1,{"c":[]}],"d":{}},"e":[[]],"f":true,"g":false,"h":null})"},
        ReadCase{"scalar_root", "  17  ", "17"},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF[1]", "[1]"},
        ReadCase{"integers_to_64_bits_then_doubles",
                 "[0, -0, 9223372036854775807, -9223372036854775808, -9223372036854775809, "
                 "9223372036854775808]",
                 "[0,0,9223372036854775807,-9223372036854775808,-9.223372036854776e+18,"
                 "9.223372036854776e+18]"},
        ReadCase{"doubles",
                 "[1.5, -0.0, 0.1, 1e20, 1e21, 1e-5, 0.0001, 123456789012345680000, 1e15, 1e16, "
                 "1e17, 5e-324, 1.7976931348623157e308, 2.5e-7, 100.0, 3.14159, -2.5e3, "
                 "0.30000000000000004, 1E2, 1e-400]",
                 "[1.5,-0.0,0.1,1e+20,1e+21,1e-05,0.0001,1.2345678901234568e+20,1e+15,1e+16,"
                 "1e+17,5e-324,1.7976931348623157e+308,2.5e-07,100.0,3.14159,-2500.0,"
                 "0.30000000000000004,100.0,0.0]"},
        ReadCase{"escapes_and_utf8",
                 R"(["\u0000\u001f\u007f\u00e9\t\b\f\n\r\"\\/", "é€😀", "\ud83d\ude00"])",
                 "[\"\\u0000\\u001f\x7f\xC3\xA9\\t\\b\\f\\n\\r\\\"\\\\/\",\"é€😀\",\"😀\"]"},
        ReadCase{"empty", "", "", 1, 1, 1, "unexpected end of input"},
        ReadCase{"value_missing", R"({"symbols": })", "", 13, 1, 13, "unexpected '}'"},
        ReadCase{"open_object", "{", "", 2, 1, 2, "end of input"},
        ReadCase{"open_array", "[1, 2", "", 6, 1, 6, "expected ']'"},
        ReadCase{"trailing_comma", R"({"a": 1,})", "", 9, 1, 9, "unexpected '}'"},
        ReadCase{"array_trailing_comma", "[1,]", "", 4, 1, 4, "unexpected ']'"},
        ReadCase{"after_the_value", R"({"a": 1} x)", "", 10, 1, 10, "invalid literal"},
        ReadCase{"second_value", "01", "", 2, 1, 2, "expected end of input"},
        ReadCase{"single_quotes", "{'a': 1}", "", 2, 1, 2, "invalid literal"},
        ReadCase{"short_literal", "nul", "", 4, 1, 4, "invalid literal"},
        ReadCase{"bad_literal", "tru}", "", 4, 1, 4, "invalid literal"},
        ReadCase{"leading_point", ".5", "", 1, 1, 1, "invalid literal"},
        ReadCase{"lone_minus", "-", "", 2, 1, 2, "invalid number"},
        ReadCase{"minus_letter", "-a", "", 2, 1, 2, "invalid number"},
        ReadCase{"point_at_end", "1.", "", 3, 1, 3, "invalid number"},
        ReadCase{"point_then_exponent", "1.e5", "", 3, 1, 3, "invalid number"},
        ReadCase{"bare_exponent", "1e", "", 3, 1, 3, "invalid number"},
        ReadCase{"exponent_sign_only", "1e+", "", 4, 1, 4, "invalid number"},
        ReadCase{"overflow", "[1e400]", "", 6, 1, 6, "number overflow"},
        ReadCase{"unclosed_string", "\"abc", "", 5, 1, 5, "missing closing quote"},
        ReadCase{"control_character", "\"a\x01z\"", "", 3, 1, 3, "control character U+0001"},
        ReadCase{"short_escape", R"("\u12")", "", 6, 1, 6, "4 hex digits"},
        ReadCase{"high_surrogate_alone", R"("\ud800")", "", 8, 1, 8, "surrogate"},
        ReadCase{"high_surrogate_then_other", R"("\ud800\u0041")", "", 13, 1, 13, "surrogate"},
        ReadCase{"low_surrogate_first", R"("\udc00")", "", 7, 1, 7, "surrogate"},
        ReadCase{"unknown_escape", R"("\x")", "", 3, 1, 3, "after backslash"},
        ReadCase{"bad_continuation", "\"\xC3\x28\"", "", 3, 1, 3, "UTF-8"},
        ReadCase{"beyond_unicode", "\"\xF5\x80\x80\x80\"", "", 2, 1, 2, "UTF-8"},
        ReadCase{"overlong", "\"\xE0\x80\x80\"", "", 3, 1, 3, "UTF-8"},
        ReadCase{"half_byte_order_mark", "\xEF[1]", "", 2, 1, 2, "byte order mark"},
        ReadCase{"fault_on_line_4", "{\"a\"\n:\n\n  x}", "", 11, 4, 3, "invalid literal"},
        ReadCase{"end_after_newline", "[1,\n2,\n3\n", "", 10, 4, 1, "end of input"}),
    [](const auto& p) { return std::string(p.param.name); });

// What dump writes for values the game makes, and that reading it gives the value back.
TEST(JsonDump, WritesCompactTextThatReadsBackAsTheSameValue) {
  Json rec = Json::object({{"zeta", 1}, {"alpha", Json::array({"", 0, -7})}});
  rec["text"] = "q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\xC3\xA9";
  rec["nothing"] = nullptr;
  rec["flags"] = Json::array({true, false});
  rec["deep"]["er"].push_back(Json::object());
  rec["numbers"] = Json::array({0.5, -2.0, 1e21, 1e-7, 123456.789});
  rec["zeta"] = 2;  // replaced where it stands
  const std::string want = R"({"zeta":2,"alpha":["",0,-7],"text":"q\"b\\s/\b\f\n\r\t\u0001\u001f)"
                           "\x7f\xC3\xA9"
                           R"(","nothing":null,"flags":[true,false],"deep":{"er":[{}]},)"
                           R"("numbers":[0.5,-2.0,1e+21,1e-07,123456.789]})";
  EXPECT_EQ(rec.dump(), want);
  JsonFault fault;
  const std::optional<Json> back = parseJson(want, fault);
  ASSERT_TRUE(back) << fault.why;
  EXPECT_EQ(*back, rec);
  rec.erase("alpha");
  EXPECT_EQ(rec.find("alpha"), nullptr);
  EXPECT_EQ(rec.members().front().first, "zeta");
  EXPECT_EQ(rec.size(), 6u);
}

// Any double is written as a text that reads back as the same double, bit for bit.
TEST(JsonDump, DoublesReadBackBitForBit) {
  std::mt19937_64 rng(20261225);
  int tried = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t bits = rng();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    ++tried;
    const std::string text = Json(v).dump();
    JsonFault fault;
    const std::optional<Json> back = parseJson(text, fault);
    ASSERT_TRUE(back && back->isFloat()) << text;
    std::uint64_t got = 0;
    const double d = back->asDouble();
    std::memcpy(&got, &d, sizeof got);
    ASSERT_EQ(got, bits) << text;
  }
  EXPECT_GT(tried, 3800);
}

// The bound is met while reading: a text nested past it is refused at the bracket that passes
// it, however deep it goes on.
TEST(JsonLimits, NestingIsBoundedWhileReading) {
  auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  JsonFault fault;
  EXPECT_TRUE(parseJson(nested(16), fault, JsonLimits{.maxDepth = 16}));
  EXPECT_FALSE(parseJson(nested(17), fault, JsonLimits{.maxDepth = 16}));
  EXPECT_EQ(fault.why, "nested deeper than 16 levels");
  EXPECT_FALSE(fault.syntax);
  EXPECT_EQ(fault.byte, 17u);
  EXPECT_TRUE(parseJson(nested(kMaxJsonDepth), fault));
  const std::string hostile = std::string(1000000, '[');
  EXPECT_FALSE(parseJson(hostile, fault));
  EXPECT_EQ(fault.why, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
}

// A key met again is refused when asked, else takes its new value where it first stood; in small
// objects and in large ones (which keep an index of their keys), in time linear in the text.
TEST(JsonLimits, RepeatedKeys) {
  for (const int keys : {3, 100000}) {
    SCOPED_TRACE(keys);
    std::string text = "{";
    for (int i = 0; i < keys; ++i)
      text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k1\":\"again\",\"last\":0}";
    const auto start = std::chrono::steady_clock::now();
    JsonFault fault;
    EXPECT_FALSE(parseJson(text, fault, JsonLimits{.refuseRepeatedKeys = true}));
    EXPECT_EQ(fault.why, "key \"k1\" appears twice");
    EXPECT_FALSE(fault.syntax);
    const std::optional<Json> last = parseJson(text, fault);
    ASSERT_TRUE(last) << fault.why;
    EXPECT_EQ(last->size(), static_cast<std::size_t>(keys) + 1);
    EXPECT_EQ(last->members()[1].first, "k1");
    EXPECT_EQ(last->members()[1].second, Json("again"));
    EXPECT_EQ(last->members().back().first, "last");
    // Searching every earlier key would take many minutes here; an index takes well under a
    // second, and the bound leaves room for a sanitizer build on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  }
}

// ---- number texts -------------------------------------------------------------------------

const double kNumbers[] = {0.0,
                           -0.0,
                           1,
                           -1,
                           0.5,
                           0.1,
                           -0.3,
                           1.0 / 3,
                           -2.0 / 3,
                           123.456,
                           -2.5e3,
                           800,
                           33.333333333333336,
                           16.666666666666668,
                           99999.95,
                           999999.5,
                           9999999999.5,
                           12345678905,   // a tie at 10 digits: to the even 0
                           12345678915,   // and to the even 2
                           1234567890.5,  // a tie after the point
                           0.0001,
                           0.00001234,
                           1e-5,
                           2.5e-7,
                           1e15,
                           1e16,
                           1e21,
                           1e22,
                           1e23,
                           123456789012345680000.0,
                           9007199254740993.0,
                           1e100,
                           -1.5e-300,
                           2.2250738585072014e-308,
                           2.2250738585072009e-308,
                           4.9406564584124654e-324,
                           1.7976931348623157e308,
                           3.14159265358979,
                           -2.718281828459045};

// printf's %g, its texts exactly, at the probe's precision and the art's.
TEST(NumberText, GeneralTextIsPrintfsG) {
  for (const double v : kNumbers) {
    for (const int precision : {10, 6, 1, 17}) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*g", precision, v);
      EXPECT_EQ(generalText(v, precision), buf) << precision;
    }
  }
  EXPECT_EQ(generalText(HUGE_VAL, 10), "inf");
  EXPECT_EQ(generalText(-HUGE_VAL, 10), "-inf");
  EXPECT_EQ(generalText(std::nan(""), 10), "nan");
}

// The nearest double to a text, as the C library reads it.
TEST(NumberText, ReadDecimalIsTheNearestDouble) {
  const std::string texts[] = {
      "0",
      "-0",
      "1",
      "0.1",
      "-123.456e-2",
      "1e-400",
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",  // just past half the smallest subnormal: rounds up to it
      "4.9406564584124654e-324",
      "2.2250738585072011e-308",
      "1.7976931348623157e308",
      "1.7976931348623158e308",  // rounds down to the largest double
      "9007199254740993",        // a tie between two doubles: to the even one
      "9007199254740993.00000000000000000000000000000000000000000000001",  // past the tie
      "1.00000000000000011102230246251565404236316680908203125",           // another exact tie
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126",
      "123456789012345678901234567890",
      "0.000000000000000000000000000000001e-10",
      "4.35",
      "1e23",
      "8.98846567431158e307",
      std::string(900, '7') + "e-800",
      "0." + std::string(1000, '0') + "1e1000"};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t.substr(0, 60));
    const std::optional<double> got = readDecimal(t);
    ASSERT_TRUE(got);
    const double want = std::strtod(t.c_str(), nullptr);
    // Bit for bit: -0 is not 0.
    EXPECT_TRUE(*got == want && std::signbit(*got) == std::signbit(want)) << *got << " vs " << want;
  }
  EXPECT_FALSE(readDecimal("1.7976931348623159e308"));  // rounds to infinity
  EXPECT_FALSE(readDecimal("-1e400"));
  EXPECT_FALSE(readDecimal("1e99999999999999999999"));
}

// JSON's number texts: the shortest that read back, laid out as records and answers have always
// been written.
TEST(NumberText, JsonNumberText) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0.0"},        {-0.0, "-0.0"},        {3, "3.0"},
      {-2.5, "-2.5"},      {0.1, "0.1"},          {1e-4, "0.0001"},
      {1.5e-5, "1.5e-05"}, {1e15, "1e+15"},       {123456789012345.6, "123456789012345.6"},
      {1e100, "1e+100"},   {5e-324, "5e-324"},    {1e23, "1e+23"},
      {HUGE_VAL, "null"},  {std::nan(""), "null"}};
  for (const auto& [v, want] : cases) EXPECT_EQ(jsonNumberText(v), want) << want;
}

}  // namespace
}  // namespace gv
