// libFuzzer target for the save file's reader (scripts/fuzz.sh builds and runs it).
//
// Any input must either read or be refused with nrbf::Error; anything else (a crash, a sanitizer
// report, another exception) is a finding. What reads must also survive a write and a second
// read, and writing that again must give the same bytes. The save reader's quick path and the
// general reader must agree on every input (the same record or the same error), and the record
// written straight must be the bytes its graph gives.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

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
  std::shared_ptr<GameData> record, general;
  std::string error, generalError;
  try {
    record = GameDataFromNrbf(bytes);
  } catch (const eng::nrbf::Error& e) {
    error = e.what();
  }
  try {
    general = GameDataFromGraph(eng::nrbf::read(bytes));
  } catch (const eng::nrbf::Error& e) {
    generalError = e.what();
  }
  if (error != generalError || !record != !general) std::abort();
  if (!record) return;
  auto once = GameDataToNrbf(*record);
  if (once != GameDataToNrbf(*general)) std::abort();
  if (once != eng::nrbf::write(GameDataToGraph(*record))) std::abort();
  if (GameDataToNrbf(*GameDataFromNrbf(once)) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  graphRoundTrip(bytes);
  recordRoundTrip(bytes);
  return 0;
}
