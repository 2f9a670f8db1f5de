// The Slice Blend runner: a window when there is a display, headless otherwise.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/scene/build_scene.hpp"
#include "engine/core/log.hpp"

namespace {
void onSignal(int) { eng::Engine::signalQuit(); }
}  // namespace

int main(int argc, char** argv) {
  // One malloc arena: the threads that draw the art and decode the sounds at start-up are gone a
  // moment later, and an arena each would keep several megabytes they freed for the whole run.
  mallopt(M_ARENA_MAX, 1);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parseOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "sliceblend: %s\n\n%s", error.c_str(), app::usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(app::usage().c_str(), stdout);
    return 0;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  eng::Engine engine(options->engine);
  eng::log::info(std::string("Slice Blend starting ") + (engine.headless() ? "headless" : "in a window"));
  app::buildScene(engine, {options->autoplay, options->missChance, options->engine.seed, options->adsConfig,
                          options->remoteConfigUrl, options->referrer});
  return engine.run();
}
