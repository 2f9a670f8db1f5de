// Reading a big song: parse, tempo map and note times of 16 tracks of 20,000 notes each with a
// tempo track of 64 tempo changes (about 2.6 MB). Target: 15 ms for the reading.
#include <benchmark/benchmark.h>

#include <optional>

#include "bench/big_song.hpp"
#include "charts/midi/midi_file_reader.hpp"

namespace {

using namespace MidiCS;

const std::vector<uint8_t>& song() {
  static const std::vector<uint8_t> bytes = bench::bigSong();
  return bytes;
}

// Parse, tempo map and note times; giving the song's memory back is left out of the time.
void BM_MidiReadBigSong(benchmark::State& state) {
  const auto& bytes = song();
  for (auto _ : state) {
    std::optional<MidiFile> f;
    f.emplace(MidiFileReader::FromBytes(bytes));
    benchmark::DoNotOptimize(f->Duration());
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_MidiReadBigSong)->Unit(benchmark::kMillisecond);

// The same with the freeing of its 640,000 messages.
void BM_MidiReadAndFreeBigSong(benchmark::State& state) {
  const auto& bytes = song();
  for (auto _ : state) {
    MidiFile f = MidiFileReader::FromBytes(bytes);
    benchmark::DoNotOptimize(f.Duration());
  }
}
BENCHMARK(BM_MidiReadAndFreeBigSong)->Unit(benchmark::kMillisecond);

}  // namespace
