/*
 * Reports facts about the device and app, with one shared State holding test overrides, records
 * and the cached device id. A getter with an override returns it as given, and otherwise asks SDL,
 * the environment or the operating system. Opening a link passes a scheme check, then is recorded,
 * and reaches a separate process only when headless is off. The device id is read from the data
 * folder or made there on first request. State has no lock, so callers must not use it from
 * several threads at once.
 */
#include "engine/platform/device.hpp"

#include <SDL.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>

#include "engine/core/log.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

#ifndef SB_VERSION
#define SB_VERSION "0.1.0"
#endif

namespace eng {
namespace {

struct State {
  bool headless = true;
  // Optional, so that an override of 0 or "" still counts as set.
  std::optional<int> memoryMB;
  std::optional<std::string> language, region, model;
  std::optional<Platform> platform;
  std::vector<std::string> openedUrls;
  int vibrations = 0;
  // Compared with the current data folder on each request, so switching folders brings up the
  // other folder's id instead of the cached one.
  std::filesystem::path idFolder;  // the folder the cached id belongs to
  std::string id;
};

State& state() {
  static State s;
  return s;
}

std::string lower(std::string s) {
  // The cast to unsigned char is required: tolower is undefined for negative values other than
  // EOF, which a plain char above 0x7f can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Locale {
  std::string language, region;
};

// First preferred locale: SDL's answer, else a POSIX locale name like "vi_VN.UTF-8".
Locale systemLocale() {
  if (SDL_Locale* list = SDL_GetPreferredLocales()) {
    Locale found;
    if (list[0].language) {
      found.language = lower(list[0].language);
      if (list[0].country) found.region = upper(list[0].country);
    }
    // One call frees the whole list, strings included, so the language and region are copied out
    // before it.
    SDL_free(list);
    if (!found.language.empty()) return found;
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    std::string name(value);
    // These names stand for no particular language, so the next variable gets its chance.
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) continue;
    // Cuts the encoding or modifier first: "vi_VN.UTF-8" becomes "vi_VN", which then splits at the
    // underscore into "vi" and "VN". A bare "vi" has no separator and leaves the region empty.
    name = name.substr(0, name.find_first_of(".@"));
    const size_t sep = name.find_first_of("_-");
    Locale found{lower(name.substr(0, sep)), ""};
    if (sep != std::string::npos) found.region = upper(name.substr(sep + 1));
    return found;
  }
  return {};
}

int readMemoryMB() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long long kb = 0;
  // Each line starts with a key and a number, and ignore() drops the unit after them. A line of
  // another form ends the loop and leads to the sysconf fallback.
  while (meminfo >> key >> kb) {
    if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    meminfo.ignore(256, '\n');
  }
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  // Divides by pages per megabyte instead of multiplying up to bytes, which could overflow a
  // 32-bit long. With 4096-byte pages that is 256 pages, so 1048576 pages give 4096 MB.
  return pages > 0 && pageSize > 0 ? static_cast<int>(pages / (1024 * 1024 / pageSize)) : 0;
}

bool isDeviceId(const std::string& s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string newDeviceId() {
  std::random_device device;
  static const char hex[] = "0123456789abcdef";
  std::string id;
  // Four draws of 32 bits give eight hex digits each, the 32 lower-case characters that isDeviceId
  // expects when the file is read back.
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = device();
    for (int j = 0; j < 8; ++j, bits >>= 4) id += hex[bits & 15];
  }
  return id;
}

bool allowedUrl(std::string_view url) {
  const std::string lowered = lower(std::string(url.substr(0, 8)));
  const bool scheme = lowered.rfind("http://", 0) == 0 || lowered.rfind("https://", 0) == 0 ||
                      lowered.rfind("mailto:", 0) == 0;
  // Refuses control characters such as line breaks; bytes above 0x7f pass.
  const bool clean = std::none_of(url.begin(), url.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  return scheme && clean;
}

// No shell: the url is xdg-open's single argument. The middle child exits at once, so the
// opener is adopted by init and never lingers as our zombie.
bool launchOpener(const std::string& url) {
  static const char* const kOpener = "/usr/bin/xdg-open";
  if (::access(kOpener, X_OK) != 0) {
    log::error(std::string("Device: cannot open links, ") + kOpener + " is missing");
    return false;
  }
  // The argument list is built before the fork, so the child has no need to allocate. Another
  // thread could hold the allocator's lock at the fork, and in the child nobody would release it.
  std::string arg = url;
  char name[] = "xdg-open";
  char* argv[] = {name, arg.data(), nullptr};
  const pid_t child = ::fork();
  if (child < 0) {
    log::error("Device: fork failed, link not opened");
    return false;
  }
  if (child == 0) {
    // The grandchild becomes the opener. If execv fails it leaves through _exit, which skips the
    // exit handlers and stream buffers inherited from the game.
    if (::fork() == 0) {
      ::execv(kOpener, argv);
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is repeated until the middle child is collected. That
  // child exits at once, so this does not wait for the opener.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  // Means that the first fork worked; whether the link really opened is not known here.
  return true;
}

}  // namespace

int Device::systemMemoryMB() {
  if (state().memoryMB) return *state().memoryMB;
  // Measured once per process. The override is tested first, so setting or resetting it still
  // takes effect.
  static const int mb = readMemoryMB();
  return mb;
}

std::string Device::language() {
  if (state().language) return *state().language;
  std::string code = systemLocale().language;
  return code.empty() ? "en" : code;
}

std::string Device::region() {
  return state().region ? *state().region : systemLocale().region;
}

std::string Device::productName() { return "Slice Blend"; }

std::string Device::version() { return SB_VERSION; }

Platform Device::platform() {
  if (state().platform) return *state().platform;
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__)
  return Platform::MacOS;
#elif defined(_WIN32)
  return Platform::Windows;
#else
  return Platform::Linux;
#endif
}

std::string Device::deviceModel() {
  if (state().model) return *state().model;
  utsname name{};
  if (::uname(&name) != 0) return "Unknown";
  return std::string(name.sysname) + " " + name.machine;
}

std::string Device::deviceUniqueIdentifier() {
  State& s = state();
  const std::filesystem::path folder = Paths::dataFolder();
  if (!s.id.empty() && s.idFolder == folder) return s.id;

  const auto file = folder / "device_id";
  std::error_code ec;
  std::string id;
  if (std::filesystem::exists(file, ec)) {
    // An unreadable file counts as empty text, which fails isDeviceId and leads to a new id. The
    // trailing newline written below is trimmed before the check.
    auto text = readTextFile(file).value_or("");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (isDeviceId(text)) id = text;
    else log::error("Device: " + file.string() + " holds no device id, making a new one");
  }
  // Reached with no file or with unusable contents. If the write fails, the new id is still cached
  // and returned, but the next start will not find it.
  if (id.empty()) {
    id = newDeviceId();
    std::string error;
    if (!writeTextFileAtomic(file, id + "\n", &error))
      log::error("Device: cannot keep the device id: " + error);
  }
  s.idFolder = folder;
  s.id = id;
  return id;
}

bool Device::openUrl(std::string_view url) {
  if (!allowedUrl(url)) {
    log::error("Device: refused to open \"" + std::string(url) + "\", only http, https and mailto");
    return false;
  }
  // Recorded before the headless test, so both modes keep the link; refused links are not
  // recorded.
  state().openedUrls.emplace_back(url);
  if (state().headless) {
    log::info("Device: open url " + std::string(url) + " (headless, not opened)");
    return true;
  }
  return launchOpener(std::string(url));
}

void Device::vibrate() { ++state().vibrations; }

void Device::setHeadless(bool headless) { state().headless = headless; }
bool Device::isHeadless() { return state().headless; }

void Device::setSystemMemoryMB(int mb) { state().memoryMB = mb; }
void Device::setLanguage(std::string code) { state().language = std::move(code); }
void Device::setRegion(std::string code) { state().region = std::move(code); }
void Device::setPlatform(Platform p) { state().platform = p; }
void Device::setDeviceModel(std::string model) { state().model = std::move(model); }

// Also drops the cached id, so the next request reads the file again.
void Device::reset() { state() = State{}; }

const std::vector<std::string>& Device::openedUrls() { return state().openedUrls; }
int Device::vibrationCount() { return state().vibrations; }

}  // namespace eng
