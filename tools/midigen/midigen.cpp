// Writes the small Standard MIDI Files the MIDI tests read. The bytes are laid out by hand here,
// not by the game's writer, so the tests check the reader against an independent encoding.
//
//   midigen tests OUT_DIR     the test songs below
//   midigen stages OUT_DIR    one song per stage of the catalogue, stage_1.mid to stage_6.mid
//
// tempo_track.mid    format 1, division 480: a tempo track as long as the song (6/8; 120, 80 and
//                    240 BPM from ticks 0, 1920 and 3840; ends at 5760), a lead of 12 notes every
//                    480 ticks, 240 long, with note-offs in running status, a sysex, an 0xF7
//                    escape, an unknown meta and other metas; a bass of 3 notes.
// format0_running.mid format 0, division 96, 3/4 at 100 BPM then 150 BPM from tick 288: 12 notes
//                    every 48 ticks, 24 long, ended by velocity-0 note-ons in running status.
// format0_plain.mid   the same song with every status byte written out.
// format0_noteoff.mid the same song ended by note-offs.
//
// The stage songs are written for the chart tool to rate: each has its own tempo and rhythm, from
// the quarter notes of the first stage to the sixteenth runs of the last, a melody walked along a
// scale and a bass in half notes. The easy ones are format 1 with a tempo track as long as the
// song; stage 4 is format 0 with velocity-0 note-offs, as many editors write.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void vlq(Bytes& b, uint32_t v) {
  uint8_t tmp[4];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while (v >>= 7) tmp[n++] = 0x80 | (v & 0x7F);
  while (n) b.push_back(tmp[--n]);
}

struct Track {
  Bytes b;
  uint8_t status = 0;
  bool running = true;
  void delta(uint32_t d) { vlq(b, d); }
  void channel(uint32_t d, uint8_t st, std::initializer_list<uint8_t> data) {
    delta(d);
    if (!running || st != status) b.push_back(st);
    status = st;
    b.insert(b.end(), data);
  }
  void meta(uint32_t d, uint8_t type, Bytes data) {
    delta(d);
    b.push_back(0xFF);
    b.push_back(type);
    vlq(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    status = 0;  // written files restate the status after a meta
  }
  void text(uint32_t d, uint8_t type, const std::string& s) { meta(d, type, Bytes(s.begin(), s.end())); }
  void tempo(uint32_t d, uint32_t micros) {
    meta(d, 0x51, {static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8), static_cast<uint8_t>(micros)});
  }
  void sysex(uint32_t d, uint8_t st, Bytes data) {
    delta(d);
    b.push_back(st);
    vlq(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    status = 0;
  }
  void end(uint32_t d) { meta(d, 0x2F, {}); }
};

Bytes file(uint16_t format, uint16_t division, const std::vector<Track>& tracks) {
  Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format), 0, static_cast<uint8_t>(tracks.size()),
               static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)};
  for (const Track& t : tracks) {
    uint32_t n = static_cast<uint32_t>(t.b.size());
    out.insert(out.end(), {'M', 'T', 'r', 'k', static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                           static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    out.insert(out.end(), t.b.begin(), t.b.end());
  }
  return out;
}

void save(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s %zu bytes\n", path.filename().c_str(), bytes.size());
}

Bytes tempoTrackSong() {
  Track tempo;
  tempo.text(0, 0x03, "Tempo");
  tempo.meta(0, 0x58, {6, 3, 24, 8});
  tempo.tempo(0, 500000);
  tempo.tempo(1920, 750000);
  tempo.tempo(1920, 250000);
  tempo.end(1920);

  Track lead;
  lead.text(0, 0x03, "Lead");
  lead.text(0, 0x02, "(c) Caf\xE9");
  lead.meta(0, 0x59, {0xFD, 1});
  lead.sysex(0, 0xF0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
  lead.sysex(0, 0xF7, {0xF3, 0x01});
  lead.meta(0, 0x21, {0x00});  // MIDI port: a meta the library skips
  lead.meta(0, 0x7F, {0x00, 0x00, 0x41});
  lead.channel(0, 0xC0, {5});
  uint32_t gap = 0;
  for (int i = 0; i < 12; ++i) {
    uint8_t key = static_cast<uint8_t>(60 + i);
    lead.channel(gap, 0x90, {key, 100});
    lead.channel(240, 0x80, {key, 64});
    gap = 240;
  }
  lead.end(240);

  Track bass;
  bass.text(0, 0x03, "Bass");
  for (int i = 0; i < 3; ++i) {
    bass.channel(i ? 1680 : 0, 0x91, {36, 90});
    bass.channel(240, 0x81, {36, 0});
  }
  bass.end(0);
  return file(1, 480, {tempo, lead, bass});
}

Bytes format0Song(bool running, bool noteOffs) {
  Track t;
  t.running = running;
  t.text(0, 0x03, "Waltz");
  t.meta(0, 0x58, {3, 2, 24, 8});
  t.tempo(0, 600000);
  uint32_t gap = 0;
  for (int i = 0; i < 12; ++i) {
    uint8_t key = static_cast<uint8_t>(i % 2 ? 67 : 64);
    if (i == 6) {
      t.tempo(gap, 400000);
      gap = 0;
    }
    t.channel(gap, 0x99, {key, 110});
    if (noteOffs) t.channel(24, 0x89, {key, 0});
    else t.channel(24, 0x99, {key, 0});
    gap = 24;
  }
  t.end(24);
  return file(0, 96, {t});
}

struct StageSong {
  const char* name;
  uint32_t micros;       // tempo at the start
  int changeBar;         // bar of a tempo change, or -1
  uint32_t changeMicros;
  bool format0;
  std::vector<std::vector<uint32_t>> bars;  // note lengths of each bar of the pattern, 1920 ticks each
};

// Scale steps walked up and down, so neighbouring notes are close, as a tune is.
uint8_t melodyKey(int n, int seed) {
  static const int scale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
  int walk = (n * (3 + seed) + n / 5 * seed) % 18;
  int step = walk < 9 ? walk : 18 - walk;
  return static_cast<uint8_t>(60 + scale[step % 10]);
}

Bytes stageSong(const StageSong& song, int seed) {
  constexpr uint32_t kBar = 1920;
  constexpr int kBars = 34;  // two bars before the first note counts, then 32
  Track tempo;
  tempo.text(0, 0x03, song.name);
  tempo.meta(0, 0x58, {4, 2, 24, 8});
  tempo.tempo(0, song.micros);
  uint32_t at = 0;
  if (song.changeBar > 0) {
    tempo.tempo(song.changeBar * kBar, song.changeMicros);
    at = song.changeBar * kBar;
  }

  Track lead;
  lead.text(0, 0x03, "Lead");
  lead.channel(0, 0xC0, {static_cast<uint8_t>(seed * 8)});
  uint32_t gap = 0;
  int n = 0;
  for (int bar = 0; bar < kBars; ++bar) {
    const auto& lengths = song.bars[bar % song.bars.size()];
    for (uint32_t len : lengths) {
      uint8_t key = melodyKey(n++, seed);
      uint32_t sound = len * 3 / 4;
      lead.channel(gap, 0x90, {key, static_cast<uint8_t>(90 + n % 20)});
      if (song.format0) lead.channel(sound, 0x90, {key, 0});
      else lead.channel(sound, 0x80, {key, 64});
      gap = len - sound;
    }
  }

  Track bass;
  bass.text(0, 0x03, "Bass");
  for (int half = 0; half < kBars * 2; ++half) {
    auto key = static_cast<uint8_t>(36 + (half / 2 % 4) * 2);
    bass.channel(half ? 240 : 0, 0x91, {key, 80});
    bass.channel(720, 0x81, {key, 0});
  }
  tempo.end(kBars * kBar - at);
  lead.end(gap);
  bass.end(0);

  if (!song.format0) return file(1, 480, {tempo, lead, bass});
  // One track: the tempo events first, then the lead; the bass stays out of a format-0 song.
  Track one;
  one.running = true;
  one.text(0, 0x03, song.name);
  one.meta(0, 0x58, {4, 2, 24, 8});
  one.tempo(0, song.micros);
  one.b.insert(one.b.end(), lead.b.begin() + 4 + 4, lead.b.end());  // the lead without its name meta
  return file(0, 480, {one});
}

int writeStages(const std::filesystem::path& out) {
  using L = std::vector<uint32_t>;
  const std::vector<StageSong> songs = {
      {"Morning Market", 625000, -1, 0, false, {L{480, 480, 480, 480}, L{960, 480, 480}}},
      {"Citrus Groove", 576923, -1, 0, false, {L{480, 240, 240, 480, 480}, L{480, 480, 480, 480}}},
      {"Berry Bounce", 535714, 18, 500000, false, {L{240, 240, 240, 240, 240, 240, 240, 240}, L{480, 240, 240, 480, 240, 240}}},
      {"Melon Drive", 500000, -1, 0, true, {L{240, 240, 120, 120, 240, 480, 240, 240}, L{480, 240, 240, 480, 480}}},
      {"Tropical Rush", 454545, -1, 0, false, {L{360, 360, 240, 360, 360, 240}, L{120, 120, 120, 120, 240, 240, 240, 240, 480}}},
      {"Midnight Smoothie", 416667, 26, 400000, false,
       {L{120, 120, 120, 120, 120, 120, 120, 120, 240, 240, 240, 240}, L{240, 240, 240, 240, 120, 120, 120, 120, 480}}},
  };
  std::filesystem::create_directories(out);
  for (size_t i = 0; i < songs.size(); ++i)
    save(out / ("stage_" + std::to_string(i + 1) + ".mid"), stageSong(songs[i], static_cast<int>(i + 1)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "tests" && std::string(argv[1]) != "stages")) {
    std::fputs("usage: midigen tests|stages OUT_DIR\n", stderr);
    return 2;
  }
  std::filesystem::path out = argv[2];
  if (std::string(argv[1]) == "stages") return writeStages(out);
  std::filesystem::create_directories(out);
  save(out / "tempo_track.mid", tempoTrackSong());
  save(out / "format0_running.mid", format0Song(true, false));
  save(out / "format0_plain.mid", format0Song(false, false));
  save(out / "format0_noteoff.mid", format0Song(true, true));
  return 0;
}
