// libFuzzer target for the save file's reader (scripts/fuzz.sh builds and runs it).
//
// Any input must either read or be refused with nrbf::Error; anything else (a crash, a sanitizer
// report, another exception) is a finding. What reads must also survive a write and a second
// read, and writing that again must give the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/storage/game_data_nrbf.hpp"
#include "engine/io/nrbf.hpp"

namespace {

void graphRoundTrip(std::span<const uint8_t> bytes) {
  eng::nrbf::Graph graph;
  try {
    graph = eng::nrbf::read(bytes);
  } catch (const eng::nrbf::Error&) {
    return;
  }
  std::vector<uint8_t> once;
  try {
    once = eng::nrbf::write(graph);
  } catch (const eng::nrbf::Error&) {
    return;  // a graph can read yet not be writable (a value object inside itself)
  }
  if (eng::nrbf::write(eng::nrbf::read(once)) != once) std::abort();
}

void recordRoundTrip(std::span<const uint8_t> bytes) {
  std::shared_ptr<GameData> record;
  try {
    record = GameDataFromNrbf(bytes);
  } catch (const eng::nrbf::Error&) {
    return;
  }
  auto once = GameDataToNrbf(*record);
  if (GameDataToNrbf(*GameDataFromNrbf(once)) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  graphRoundTrip(bytes);
  recordRoundTrip(bytes);
  return 0;
}
