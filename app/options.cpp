/*
 * Turns the command line into an Options value, or into an error text and no value. parseOptions
 * starts from defaults, lets each argument in turn overwrite its field, and stops at the first bad
 * one. Values come through one local helper that accepts both "--key value" and "--key=value", and
 * whole numbers go through toInt before their range is checked. Last, a named script is loaded
 * once as a trial, after all arguments are read.
 */
#include "app/options.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/platform/clock.hpp"
#include "engine/runtime/script.hpp"

namespace app {

namespace {
// The whole text must be a number: "12" passes, while "12x", " 12", "+12" and the empty text fail.
// A number too big for long long fails too. Use out only when the result is true, since "12x"
// still writes 12 to it.
bool toInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string usage() {
  return "Usage: sliceblend [options]\n"
         "  --headless          no window and no audio device (the default when there is no display)\n"
         "  --window            open a window even if no display is detected\n"
         "  --frames N          quit through the normal quit path after N frames\n"
         "  --seed N            seed of the game's randomness (headless runs are deterministic for it)\n"
         "  --data-dir DIR      folder for the save file and preferences\n"
         "  --screenshot FILE   write a PNG of the last frame\n"
         "  --script FILE       timed pointer and back-key events (JSON), for tests and demos\n"
         "  --wav FILE          headless: record the audio mix\n"
         "  --clock TIME        headless: the wall clock at start, 2030-01-01T12:00:00\n"
         "  --size WxH          screen size in pixels (default 540x960)\n"
         "  --mute              no audio device\n"
         "  --autoplay          the game plays itself (throws when the weapon's path crosses a fruit)\n"
         "  --autoplay-miss P   self-play that also misses on purpose with chance P per throw\n"
         "  --ads FILE          settings of the simulated ad network (default: ads.json in the data folder)\n"
         "  --remote-config URL remote values as one JSON object (file://, http:// or https://);\n"
         "                      the default is the packaged assets/data/remote_config.json\n"
         "  --referrer TEXT     play an install from a campaign: the store's referrer, URL-escaped\n"
         "                      pairs such as utm_source%3Dgoogle%26utm_medium%3Dcpc\n"
         "  --help              this text\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display. This is only the starting value:
  // --headless and --window overwrite it, and the later of the two wins.
  o.engine.headless = !((display && *display) || (wayland && *wayland));
  // Lets every bad option leave in one statement. The error pointer may be null, and then only the
  // empty result tells of the failure.
  auto fail = [&](std::string why) -> std::optional<Options> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string key = a, value;
    bool inlineValue = false;
    // Only the first equals sign splits, so "--referrer=a=b" gives the key "--referrer" and the
    // value "a=b". Arguments without the leading dashes are not split.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      key = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    // Fetches the value of the current option. Without an inline value it takes the next argument
    // and moves i past it, so call it once per option at most. "--wav=" counts as a given but
    // empty value, which is why the callers test for empty text as well.
    auto need = [&](std::string& out) -> bool {
      if (inlineValue) { out = value; return true; }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (key == "--help" || key == "-h") {
      // Reading goes on after this, so a bad option later in the line still gives an error instead
      // of the help.
      o.help = true;
    } else if (key == "--headless") {
      o.engine.headless = true;
    } else if (key == "--window") {
      o.engine.headless = false;
    } else if (key == "--mute") {
      o.engine.audio = false;
    } else if (key == "--autoplay") {
      o.autoplay = true;
    } else if (key == "--autoplay-miss") {
      char* end = nullptr;
      if (!need(v)) return fail("--autoplay-miss needs a chance from 0 to 1");
      double p = std::strtod(v.c_str(), &end);
      // The end pointer catches both no number at all and text left over, as in "0.5x". strtod
      // also reads "nan" and "inf", and a NaN would pass both range comparisons, hence the
      // isfinite test.
      if (end == v.c_str() || *end || !std::isfinite(p) || p < 0 || p > 1)
        return fail("--autoplay-miss needs a chance from 0 to 1");
      // A miss chance has a meaning only in self-play, so this option turns it on without
      // --autoplay.
      o.autoplay = true;
      o.missChance = static_cast<float>(p);
    } else if (key == "--frames") {
      // toInt works in long long, so a value above INT_MAX is still seen as such here and refused
      // before the cast could change it.
      if (!need(v) || !toInt(v, n) || n < 0 || n > INT_MAX)
        return fail("--frames needs a whole number of frames from 0 to " + std::to_string(INT_MAX));
      o.engine.frames = static_cast<int>(n);
    } else if (key == "--seed") {
      if (!need(v) || !toInt(v, n) || n < 0 || n > 0xffffffffLL) return fail("--seed needs a number from 0 to 4294967295");
      o.engine.seed = static_cast<uint32_t>(n);
    } else if (key == "--data-dir") {
      if (!need(v) || v.empty()) return fail("--data-dir needs a folder");
      o.engine.dataDir = v;
    } else if (key == "--ads") {
      if (!need(v) || v.empty()) return fail("--ads needs a file name");
      o.adsConfig = v;
    } else if (key == "--screenshot") {
      if (!need(v) || v.empty()) return fail("--screenshot needs a file name");
      o.engine.screenshot = v;
    } else if (key == "--script") {
      if (!need(v) || v.empty()) return fail("--script needs a file name");
      o.engine.script = v;
    } else if (key == "--wav") {
      if (!need(v) || v.empty()) return fail("--wav needs a file name");
      o.engine.wav = v;
    } else if (key == "--clock") {
      // The time is parsed only to check it; the text itself is stored.
      if (!need(v) || v.empty() || !eng::WallClock::parseIso(v))
        return fail("--clock needs a time like 2030-01-01T12:00:00");
      o.engine.clock = v;
    } else if (key == "--remote-config") {
      if (!need(v) || v.empty()) return fail("--remote-config needs an address (file://, http:// or https://)");
      o.remoteConfigUrl = v;
    } else if (key == "--referrer") {
      if (!need(v) || v.empty()) return fail("--referrer needs the store's referrer text");
      o.referrer = v;
    } else if (key == "--size") {
      size_t x = std::string::npos;
      long long w = 0, hgt = 0;
      // For "540x960" the x is at 3, so "540" and "960" are parsed. In "540x960x2" the second part
      // is "960x2", which toInt refuses. The order of the tests matters: the substrings are cut
      // only once an x has been found.
      if (!need(v) || (x = v.find('x')) == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), hgt) ||
          w < 64 || hgt < 64 || w > 8192 || hgt > 8192)
        return fail("--size needs WIDTHxHEIGHT, each from 64 to 8192");
      o.engine.width = static_cast<int>(w);
      o.engine.height = static_cast<int>(hgt);
    } else {
      // Names the argument as it was typed, with any inline value.
      return fail("unknown option " + a);
    }
  }
  // A script is read whole before the run: a bad event would otherwise surface mid-run, or never.
  if (!o.engine.script.empty()) {
    std::string why;
    // The loaded script is dropped; only success or the reason for failure is used.
    if (!eng::Script::load(o.engine.script, &why)) return fail("--script " + o.engine.script.string() + ": " + why);
  }
  return o;
}

}  // namespace app
