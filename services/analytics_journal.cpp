/*
 * Builds one JSON object per record, turns it into a line of text and appends it to the journal
 * file, one writer at a time. Both write functions start from the same time and destination
 * fields, add their own and end in append, which holds the lock and reports failures. The text
 * helpers only shape names and values and touch no file.
 */
#include "services/analytics_journal.hpp"

#include <cctype>
#include <charconv>
#include <mutex>

#include "data/util/localization.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

namespace analytics_journal {

namespace {
std::mutex& fileLock() {
  static std::mutex m;
  return m;
}

void append(nlohmann::ordered_json line) {
  // Invalid UTF-8 is replaced instead of making dump throw, and the indent of -1 keeps the object
  // on one line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::lock_guard lock(fileLock());
  // A full disk fails every line until there is room again: the first failure says so.
  static bool failing = false;
  std::string error;
  bool replacedLink = false;
  bool ok = eng::appendWhole(path(), text, &error, &replacedLink);
  if (replacedLink)
    eng::log::error(std::string("[Analytics] ") + kFileName + " was a symbolic link; it is now a file of its own");
  if (!ok && !failing) eng::log::error("[Analytics] cannot write " + error + "; lines are dropped until it writes again");
  // A success rearms the message for the next failure. The lock covers this flag as well as the
  // file.
  failing = !ok;
}

nlohmann::ordered_json lineFor(std::string_view destination) {
  nlohmann::ordered_json line;
  line["time"] = eng::WallClock::formatIso(eng::WallClock::now());
  line["destination"] = destination;
  return line;
}
}  // namespace

std::filesystem::path path() { return eng::Paths::dataFolder() / kFileName; }

nlohmann::ordered_json toJson(const AnalyticsValue& value) {
  return std::visit(
      [](auto&& x) -> nlohmann::ordered_json {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
          return nullptr;
        else
          return x;
      },
      value);
}

std::string toText(const AnalyticsValue& value) {
  return std::visit(
      [](auto&& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return x;
        } else if constexpr (std::is_same_v<T, bool>) {
          return x ? "True" : "False";
        } else if constexpr (std::is_same_v<T, std::monostate>) {
          return "";
        } else if constexpr (std::is_same_v<T, double>) {
          char buf[32];
          // to_chars gives the shortest text that reads back as the same number, whatever the
          // locale.
          auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
          return ec == std::errc() ? std::string(buf, end) : std::string();
        } else {
          return std::to_string(x);
        }
      },
      value);
}

std::string snakeCase(std::string_view text) {
  if (text.find('_') != std::string_view::npos) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The i > 0 test leaves a leading capital bare and keeps text[i - 1] in range. A run of
    // capitals is split at each one: "ABTest" becomes "A_B_Test".
    if (c >= 'A' && c <= 'Z' && i > 0) {
      auto prev = static_cast<unsigned char>(text[i - 1]);
      // Bytes above 127 belong to letters outside ASCII.
      if (std::isalnum(prev) || prev >= 0x80) out += '_';
    }
    out += c;
  }
  return out;
}

std::string textValue(std::string_view text) {
  // Tested here as well as in snakeCase, because the lower-casing below would otherwise turn
  // "Stage_7" into "stage_7".
  if (text.find('_') != std::string_view::npos) return std::string(text);
  return toLowerUtf8(snakeCase(text));
}

void writeEvent(std::string_view destination, std::string_view name, nlohmann::ordered_json params) {
  auto line = lineFor(destination);
  line["event"] = name;
  // Null or another non-object becomes {}, so a reader finds an object under "params" in each
  // event line.
  line["params"] = params.is_object() ? std::move(params) : nlohmann::ordered_json::object();
  append(std::move(line));
}

void writeUserProperty(std::string_view destination, std::string_view name, std::string_view value) {
  auto line = lineFor(destination);
  line["user_property"] = name;
  line["value"] = value;
  append(std::move(line));
}

}  // namespace analytics_journal
