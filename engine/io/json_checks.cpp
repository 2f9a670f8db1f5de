/*
 * Measures how deeply a JSON text nests by streaming it through the library's event parser into a
 * handler that keeps a counter and discards the values. A false return from the handler ends the
 * parse, and the flag it leaves behind tells a stop at the depth limit from a syntax error.
 */
#include "engine/io/json_checks.hpp"

namespace eng::json {
namespace {

// Stops the parse at the first container past the limit.
struct DepthCounter : nlohmann::json_sax<nlohmann::json> {
  int maxDepth = 0;
  int depth = 0;
  bool tooDeep = false;

  bool open() {
    // The container counts before the test: with a limit of 1, {"a": [1]} stops at the inner
    // bracket, where depth becomes 2.
    if (++depth <= maxDepth) return true;
    tooDeep = true;
    return false;
  }
  bool close() {
    --depth;
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

}  // namespace

DepthCheck checkDepth(std::string_view text, int maxDepth) {
  DepthCounter counter;
  counter.maxDepth = maxDepth;
  if (nlohmann::json::sax_parse(text, &counter)) return DepthCheck::None;
  return counter.tooDeep ? DepthCheck::TooDeep : DepthCheck::NotJson;
}

}  // namespace eng::json
