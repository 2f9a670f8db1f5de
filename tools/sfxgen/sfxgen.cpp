// Synthesizes the game's music loop and every sound effect as mono 16-bit WAV files at 44100 Hz.
// Deterministic: the same source gives the same samples. generate.sh compiles it, runs it and
// compresses the output to the OGG files the game loads from assets/resources.
//
//   sfxgen OUT_DIR        writes OUT_DIR/Musics/Default.wav and OUT_DIR/Sounds/<name>.wav
//
// The music is 120 BPM with a kick on every beat from the first sample on (beat k at k * 0.5 s),
// 32 bars of 4/4: exactly 64 s, rendered twice over so that tails wrap and the loop is seamless.
// The beat detector reads the strongest of a few low bins, so the kick owns the bottom octave and
// everything between the kicks stays well below it there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Buf = std::vector<float>;

int frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Deterministic noise, the same on every compiler.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  float white() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
  float uniform(float lo, float hi) { return lo + (hi - lo) * (white() * 0.5f + 0.5f); }
};

// RBJ biquad; coefficients can be changed while running for sweeps.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  enum Kind { Low, High, Band };
  void set(Kind kind, double freq, double q) {
    freq = std::clamp(freq, 10.0, kRate * 0.45);
    double w = kTwoPi * freq / kRate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
    double a0 = 1 + alpha;
    switch (kind) {
      case Low: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
      case High: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
      case Band: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    a1 = -2 * c;
    a2 = 1 - alpha;
    b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0;
  }
  float run(float x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
  }
};

// A small Schroeder reverb: four combs into two all-passes.
struct Reverb {
  struct Line {
    std::vector<float> d;
    size_t i = 0;
    float tap(float in, float fb) {
      float out = d[i];
      d[i] = in + out * fb;
      i = (i + 1) % d.size();
      return out;
    }
  };
  Line combs[4], alls[2];
  float fb;
  explicit Reverb(float feedback = 0.78f) : fb(feedback) {
    const int c[4] = {1557, 1617, 1491, 1422}, a[2] = {556, 441};
    for (int k = 0; k < 4; ++k) combs[k].d.assign(static_cast<size_t>(c[k]), 0.f);
    for (int k = 0; k < 2; ++k) alls[k].d.assign(static_cast<size_t>(a[k]), 0.f);
  }
  float run(float x) {
    float s = 0;
    for (auto& c : combs) s += c.tap(x, fb);
    s *= 0.25f;
    for (auto& a : alls) {
      float buf = a.d[a.i];
      float out = -s + buf;
      a.d[a.i] = s + buf * 0.5f;
      a.i = (a.i + 1) % a.d.size();
      s = out;
    }
    return s;
  }
};

void mixInto(Buf& dst, const Buf& src, int at, float gain = 1) {
  for (size_t i = 0; i < src.size(); ++i) {
    long j = static_cast<long>(at) + static_cast<long>(i);
    if (j >= 0 && j < static_cast<long>(dst.size())) dst[static_cast<size_t>(j)] += src[i] * gain;
  }
}

void normalize(Buf& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : b) v *= peak / m;
}

// Short fades at both ends so no clip starts or stops with a click.
void edges(Buf& b, double inSec = 0.002, double outSec = 0.01) {
  int n = static_cast<int>(b.size()), fi = std::min(n, frames(inSec)), fo = std::min(n, frames(outSec));
  for (int i = 0; i < fi; ++i) b[static_cast<size_t>(i)] *= static_cast<float>(i) / fi;
  for (int i = 0; i < fo; ++i) b[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / fo;
}

Buf withReverb(const Buf& dry, float wet, double tailSec, float feedback = 0.78f) {
  Buf out(dry.size() + static_cast<size_t>(frames(tailSec)), 0.f);
  Reverb r(feedback);
  for (size_t i = 0; i < out.size(); ++i) {
    float x = i < dry.size() ? dry[i] : 0.f;
    out[i] = x * (1 - wet * 0.5f) + r.run(x) * wet;
  }
  return out;
}

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A tone whose frequency and amplitude follow functions of time; `shape` maps phase to sample.
Buf tone(double seconds, const std::function<double(double)>& freq, const std::function<double(double)>& amp,
         const std::function<double(double)>& shape = [](double p) { return std::sin(kTwoPi * p); }) {
  Buf b(static_cast<size_t>(frames(seconds)));
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    b[i] = static_cast<float>(shape(phase) * amp(t));
    phase += freq(t) / kRate;
    phase -= std::floor(phase);
  }
  return b;
}

double saw(double p) { return 2 * p - 1; }
double tri(double p) { return p < 0.5 ? 4 * p - 1 : 3 - 4 * p; }
double square(double p) { return p < 0.5 ? 1 : -1; }

std::function<double(double)> expDecay(double tau, double attack = 0.002) {
  return [=](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}

// A bell or chime: a few inharmonic partials, each with its own decay.
Buf bell(double hz, double seconds, double tau, double bright = 1) {
  const double ratio[4] = {1.0, 2.76, 5.40, 8.93};
  const double gain[4] = {1.0, 0.45 * bright, 0.22 * bright, 0.10 * bright};
  Buf out(static_cast<size_t>(frames(seconds)), 0.f);
  for (int k = 0; k < 4; ++k) {
    double f = hz * ratio[k];
    if (f > kRate * 0.45) continue;
    Buf p = tone(seconds, [=](double) { return f; }, expDecay(tau / (1 + k * 0.8)));
    mixInto(out, p, 0, static_cast<float>(gain[k]));
  }
  return out;
}

// Noise through a band-pass whose centre and level follow functions of time.
Buf sweptNoise(double seconds, uint32_t seed, const std::function<double(double)>& centre, double q,
               const std::function<double(double)>& amp) {
  Noise n(seed);
  Biquad f;
  Buf b(static_cast<size_t>(frames(seconds)));
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    if (i % 32 == 0) f.set(Biquad::Band, centre(t), q);
    b[i] = static_cast<float>(f.run(n.white()) * amp(t));
  }
  return b;
}

Buf filtered(Buf b, Biquad::Kind kind, double freq, double q = 0.707) {
  Biquad f;
  f.set(kind, freq, q);
  for (float& v : b) v = f.run(v);
  return b;
}

// ---------------------------------------------------------------- music

constexpr double kBpm = 120;
constexpr double kBeat = 60.0 / kBpm;  // 0.5 s
constexpr int kBars = 32;
constexpr double kLoop = kBars * 4 * kBeat;  // 64 s

Buf kick() {
  // Pitch drops within a few milliseconds from about 170 Hz to 54 Hz (a low A), holds there for
  // 60 ms and dies quickly: loud in the detector's low bins, and short, so each hit is one peak.
  Buf body = tone(0.2, [](double t) { return 54 + 115 * std::exp(-t / 0.012); },
                  [](double t) { return t < 0.0015 ? t / 0.0015 : (t < 0.06 ? 1.0 : std::exp(-(t - 0.06) / 0.02)); });
  Buf click = sweptNoise(0.012, 77, [](double) { return 2500; }, 0.8,
                         [](double t) { return std::exp(-t / 0.003); });
  mixInto(body, click, 0, 0.35f);
  edges(body, 0.0005, 0.03);
  return body;
}

Buf clap(uint32_t seed) {
  Buf b(static_cast<size_t>(frames(0.25)), 0.f);
  for (int k = 0; k < 3; ++k) {
    Buf burst = sweptNoise(0.2, seed + static_cast<uint32_t>(k), [](double) { return 1400; }, 1.2,
                           expDecay(k == 2 ? 0.06 : 0.008, 0.0005));
    mixInto(b, burst, frames(0.011 * k));
  }
  return filtered(b, Biquad::High, 600);
}

Buf hat(uint32_t seed, double tau) {
  Noise n(seed);
  Buf b(static_cast<size_t>(frames(tau * 6)));
  for (size_t i = 0; i < b.size(); ++i) b[i] = n.white() * static_cast<float>(expDecay(tau, 0.0005)(static_cast<double>(i) / kRate));
  b = filtered(filtered(b, Biquad::High, 7000), Biquad::High, 7000);
  return b;
}

Buf bassNote(int midi, double seconds) {
  double hz = noteHz(midi);
  Buf raw = tone(seconds, [=](double) { return hz; },
                 [=](double t) { return (t < 0.004 ? t / 0.004 : std::exp(-(t - 0.004) / 0.16)) * (t > seconds - 0.02 ? (seconds - t) / 0.02 : 1); },
                 [](double p) { return 0.6 * saw(p) + 0.4 * std::sin(kTwoPi * p); });
  return filtered(raw, Biquad::Low, 520, 0.9);
}

Buf padChord(const std::vector<int>& notes, double seconds, uint32_t seed) {
  Buf out(static_cast<size_t>(frames(seconds)), 0.f);
  Noise n(seed);
  for (int m : notes) {
    for (int v = 0; v < 2; ++v) {
      double hz = noteHz(m) * (v ? 1.004 : 0.996);
      double ph0 = n.uniform(0, 1);
      Buf voice = tone(seconds, [=](double) { return hz; },
                       [=](double t) {
                         double a = std::min(1.0, t / 0.35), r = std::min(1.0, (seconds - t) / 0.4);
                         return std::max(0.0, std::min(a, r));
                       },
                       [=](double p) { double q = p + ph0; return saw(q - std::floor(q)); });
      mixInto(out, voice, 0, 0.5f);
    }
  }
  return filtered(filtered(out, Biquad::Low, 1500), Biquad::High, 180);
}

Buf pluck(int midi, double seconds) {
  double hz = noteHz(midi);
  return tone(seconds, [=](double) { return hz; }, expDecay(0.12, 0.002),
              [](double p) { return 0.7 * tri(p) + 0.3 * std::sin(2 * kTwoPi * p); });
}

Buf music() {
  // Am | F | C | G, two bars each.
  const int roots[4] = {45, 41, 48, 43};  // A2, F2, C3, G2
  const std::vector<int> chords[4] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  const std::vector<int> arps[4] = {{69, 72, 76, 81}, {65, 69, 72, 77}, {67, 72, 76, 79}, {67, 71, 74, 79}};
  // A pentatonic answer phrase over the last eight bars: (beat in the 8-bar phrase, midi, beats long).
  struct Note { double beat; int midi; double len; };
  const std::vector<Note> tune = {{0, 76, 1}, {1, 79, 0.5}, {1.5, 81, 1.5}, {4, 79, 1}, {5, 76, 1}, {6, 74, 2},
                                  {8, 72, 1}, {9, 74, 0.5}, {9.5, 76, 1.5}, {12, 74, 1}, {13, 72, 1}, {14, 69, 2},
                                  {16, 76, 1}, {17, 79, 0.5}, {17.5, 81, 1.5}, {20, 84, 1}, {21, 81, 1}, {22, 79, 2},
                                  {24, 76, 1}, {25, 74, 1}, {26, 72, 1}, {27, 71, 1}, {28, 69, 4}};

  const int total = frames(2 * kLoop);
  Buf drums(static_cast<size_t>(total), 0.f), bass(drums.size(), 0.f), pads(drums.size(), 0.f),
      keys(drums.size(), 0.f), send(drums.size(), 0.f);
  Buf k = kick();
  uint32_t seed = 1000;
  for (int pass = 0; pass < 2; ++pass) {
    double base = pass * kLoop;
    for (int bar = 0; bar < kBars; ++bar) {
      int chord = (bar / 2) % 4;
      double barStart = base + bar * 4 * kBeat;
      int section = bar / 8;  // 0 light, 1 bass, 2 arp, 3 full with the tune
      for (int beat = 0; beat < 4; ++beat) {
        double t = barStart + beat * kBeat;
        mixInto(drums, k, frames(t), 0.95f);
        if (section >= 1 && (beat == 1 || beat == 3)) {
          Buf c = clap(seed++);
          mixInto(drums, c, frames(t), 0.22f);
          mixInto(send, c, frames(t), 0.10f);
        }
        // Hats: open-ish on the off-beat, ticks on the sixteenths from the second section.
        mixInto(drums, hat(seed++, 0.045), frames(t + kBeat / 2), 0.16f);
        if (section >= 1) {
          mixInto(drums, hat(seed++, 0.012), frames(t + kBeat / 4), 0.07f);
          mixInto(drums, hat(seed++, 0.012), frames(t + 3 * kBeat / 4), 0.07f);
        }
        if (section >= 1 || bar >= 4) {
          int note = roots[chord] + ((beat == 3 && bar % 2 == 1) ? 7 : 0);
          mixInto(bass, bassNote(note, kBeat * 0.45), frames(t + kBeat / 2), 0.22f);
        }
        if (section >= 2) {
          for (int s = 0; s < 4; ++s) {
            int idx = (beat * 4 + s) % 4;
            int m = arps[chord][static_cast<size_t>((s + beat) % 4 == 3 ? 3 : idx)];
            Buf p = pluck(m + (section == 3 && s == 2 ? 12 : 0), 0.3);
            double at = t + s * kBeat / 4;
            mixInto(keys, p, frames(at), 0.06f);
            mixInto(send, p, frames(at), 0.03f);
            mixInto(send, p, frames(at + 3 * kBeat / 4), 0.02f);  // a dotted-eighth echo
          }
        }
      }
      if (bar % 2 == 0) {
        Buf pad = padChord(chords[chord], 8 * kBeat, seed++);
        float g = section == 0 ? 0.07f : 0.055f;
        mixInto(pads, pad, frames(barStart), g);
        mixInto(send, pad, frames(barStart), g * 0.5f);
      }
    }
    for (const Note& n : tune) {
      double t = base + 24 * 4 * kBeat + n.beat * kBeat;
      Buf b = bell(noteHz(n.midi), n.len * kBeat + 0.6, 0.35 + 0.15 * n.len, 0.6);
      mixInto(keys, b, frames(t), 0.085f);
      mixInto(send, b, frames(t), 0.05f);
    }
  }
  // Pads and keys duck under each kick, as a sidechain would.
  for (int i = 0; i < total; ++i) {
    double inBeat = std::fmod(static_cast<double>(i) / kRate, kBeat);
    float duck = static_cast<float>(0.55 + 0.45 * std::min(1.0, inBeat / 0.18));
    pads[static_cast<size_t>(i)] *= duck;
  }
  Reverb rv(0.8f);
  Buf out(static_cast<size_t>(total), 0.f);
  for (int i = 0; i < total; ++i) {
    size_t j = static_cast<size_t>(i);
    out[j] = drums[j] + bass[j] + pads[j] + keys[j] + rv.run(send[j]) * 0.6f;
  }
  Buf loop(out.begin() + frames(kLoop), out.begin() + frames(kLoop) + frames(kLoop));
  normalize(loop, 0.95f);
  return loop;
}

// ---------------------------------------------------------------- effects

Buf whoosh(double seconds, double f0, double f1, uint32_t seed) {
  Buf b = sweptNoise(seconds, seed, [=](double t) { return f0 * std::pow(f1 / f0, t / seconds); }, 2.2,
                     [=](double t) { double x = t / seconds; return std::sin(kPi * std::pow(x, 0.7)); });
  edges(b);
  return b;
}

Buf squelch(int variant) {
  // A wet slice: a short noisy tear over a drop of pitch that bubbles.
  double base = 420 + variant * 90;
  Buf tear = sweptNoise(0.14, 300 + static_cast<uint32_t>(variant), [=](double t) { return 2400 - t * 9000; }, 1.5,
                        expDecay(0.03, 0.001));
  Buf gloop = tone(0.22, [=](double t) { return base * std::exp(-t * 9) + 90 + 30 * std::sin(kTwoPi * 38 * t); },
                   expDecay(0.06, 0.003), [](double p) { return std::sin(kTwoPi * p) + 0.3 * std::sin(2 * kTwoPi * p); });
  Buf b(static_cast<size_t>(frames(0.26)), 0.f);
  mixInto(b, gloop, 0, 0.8f);
  mixInto(b, tear, 0, 0.7f);
  edges(b);
  return b;
}

Buf chimeArp(const std::vector<int>& notes, double step, double tail, double tau, float reverbWet) {
  Buf b(static_cast<size_t>(frames(step * static_cast<double>(notes.size()) + tail)), 0.f);
  for (size_t i = 0; i < notes.size(); ++i) mixInto(b, bell(noteHz(notes[i]), tail, tau), frames(step * static_cast<double>(i)));
  Buf r = withReverb(b, reverbWet, 0.3);
  edges(r);
  return r;
}

Buf coin() {
  // The classic two-step coin: a short B5 then a ringing E6, square-ish.
  Buf b(static_cast<size_t>(frames(0.5)), 0.f);
  Buf a = tone(0.07, [](double) { return noteHz(83); }, [](double) { return 0.9; },
               [](double p) { return 0.6 * square(p) + 0.4 * std::sin(kTwoPi * p); });
  Buf c = tone(0.42, [](double) { return noteHz(88); }, expDecay(0.12, 0.001),
               [](double p) { return 0.6 * square(p) + 0.4 * std::sin(kTwoPi * p); });
  mixInto(b, filtered(a, Biquad::Low, 6000), 0);
  mixInto(b, filtered(c, Biquad::Low, 6000), frames(0.07));
  mixInto(b, bell(noteHz(100), 0.4, 0.12, 0.3), frames(0.07), 0.25f);
  edges(b);
  return b;
}

Buf applause(double seconds, uint32_t seed) {
  // Many hands: short filtered bursts at a density that swells and fades.
  Noise n(seed);
  Buf b(static_cast<size_t>(frames(seconds + 0.1)), 0.f);
  double t = 0;
  while (t < seconds) {
    double x = t / seconds;
    double density = 40 + 260 * std::sin(kPi * std::min(1.0, x * 1.6)) * (1 - 0.6 * x);
    t += -std::log(std::max(1e-6f, n.uniform(0, 1))) / density;
    double centre = n.uniform(900, 2600);
    Buf clapHit = sweptNoise(0.03, n.state ^ 0x9e3779b9u, [=](double) { return centre; }, 1.4, expDecay(0.006, 0.0005));
    mixInto(b, clapHit, frames(t), n.uniform(0.3f, 1.0f));
  }
  Buf r = withReverb(filtered(b, Biquad::High, 400), 0.35f, 0.5);
  // Fade the tail so the crowd settles.
  for (size_t i = 0; i < r.size(); ++i) {
    double tt = static_cast<double>(i) / kRate;
    if (tt > seconds * 0.7) r[i] *= static_cast<float>(std::max(0.0, 1 - (tt - seconds * 0.7) / (seconds * 0.3 + 0.5)));
  }
  edges(r, 0.05, 0.1);
  return r;
}

Buf crowdOoh(int variant) {
  // A crowd's disappointed "ooh": many voices on the vowel u (formants near 320 and 800 Hz),
  // each gliding down a little, with their own pitch, onset and vibrato.
  Noise n(500 + static_cast<uint32_t>(variant));
  double seconds = 1.3 + 0.15 * variant;
  Buf b(static_cast<size_t>(frames(seconds + 0.2)), 0.f);
  int voices = 18;
  for (int v = 0; v < voices; ++v) {
    bool low = v % 3 != 0;
    double f0 = (low ? n.uniform(105, 150) : n.uniform(190, 260)) * (1 + 0.04 * variant);
    double onset = n.uniform(0, 0.12);
    double vib = n.uniform(4.5, 6.5), vibPh = n.uniform(0, 1);
    double len = seconds - onset - n.uniform(0, 0.2);
    Buf glottal = tone(len,
                       [=](double t) { return f0 * (1.08 - 0.22 * std::min(1.0, t / len)) * (1 + 0.012 * std::sin(kTwoPi * (vib * t + vibPh))); },
                       [=](double t) {
                         double a = std::min(1.0, t / 0.12), r = std::min(1.0, (len - t) / 0.35);
                         return std::max(0.0, std::min(a, r)) * (1 - 0.3 * t / len);
                       },
                       saw);
    Biquad f1, f2;
    f1.set(Biquad::Band, 320, 5);
    f2.set(Biquad::Band, 800, 6);
    for (float& x : glottal) x = f1.run(x) * 1.0f + f2.run(x) * 0.35f;
    mixInto(b, glottal, frames(onset), 1.0f / std::sqrt(static_cast<float>(voices)));
  }
  Buf r = withReverb(b, 0.3f, 0.4);
  edges(r, 0.02, 0.15);
  return r;
}

Buf blenderWhirr() {
  // A motor spinning up, holding with a wobble, the blades chopping the sound, then winding down.
  double seconds = 2.2;
  Noise n(900);
  Buf b(static_cast<size_t>(frames(seconds)));
  double phase = 0, chop = 0;
  Biquad body, hiss;
  hiss.set(Biquad::Band, 3000, 0.9);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double speed = t < 0.35 ? 0.35 + 0.65 * t / 0.35 : (t > seconds - 0.4 ? 1 - 0.6 * (t - (seconds - 0.4)) / 0.4 : 1.0);
    speed *= 1 + 0.03 * std::sin(kTwoPi * 3.1 * t);
    double hz = 115 * speed;
    phase += hz / kRate;
    phase -= std::floor(phase);
    chop += hz * 2 / kRate;
    chop -= std::floor(chop);
    if (i % 64 == 0) body.set(Biquad::Low, 900 + 1400 * speed, 1.4);
    double motor = 0.6 * saw(phase) + 0.3 * square(std::fmod(phase * 2, 1.0));
    double blades = 0.6 + 0.4 * std::sin(kTwoPi * chop);
    double env = std::min(1.0, t / 0.05) * std::min(1.0, (seconds - t) / 0.15);
    b[i] = static_cast<float>((body.run(static_cast<float>(motor)) * blades + hiss.run(n.white()) * 0.25 * speed) * env);
  }
  edges(b);
  return b;
}

Buf bubble(double f0, double seconds) {
  // A liquid "bloop": a sine whose pitch rises quickly as the bubble closes.
  Buf b = tone(seconds, [=](double t) { return f0 * (1 + 2.2 * t / seconds); }, expDecay(seconds / 3, 0.004));
  return b;
}

Buf blenderLevel() {
  Buf b(static_cast<size_t>(frames(0.4)), 0.f);
  mixInto(b, bubble(380, 0.12), 0, 0.9f);
  mixInto(b, bubble(520, 0.09), frames(0.07), 0.6f);
  mixInto(b, bubble(300, 0.14), frames(0.15), 0.5f);
  Buf r = withReverb(b, 0.2f, 0.2);
  edges(r);
  return r;
}

Buf blenderShoot() {
  // A cork-like pop followed by an upward whoosh as the cocktail shoots out.
  Buf b(static_cast<size_t>(frames(0.7)), 0.f);
  Buf pop = tone(0.06, [](double t) { return 900 - t * 8000; }, expDecay(0.012, 0.0005));
  mixInto(b, pop, 0, 0.9f);
  mixInto(b, whoosh(0.55, 500, 4000, 41), frames(0.03), 0.7f);
  mixInto(b, bubble(600, 0.1), frames(0.02), 0.4f);
  edges(b);
  return b;
}

Buf clickSound() {
  Buf b = tone(0.05, [](double t) { return 2200 - t * 16000; }, expDecay(0.007, 0.0005));
  Buf n = sweptNoise(0.02, 61, [](double) { return 4500; }, 1.5, expDecay(0.003, 0.0003));
  mixInto(b, n, 0, 0.5f);
  edges(b, 0.0003, 0.005);
  return b;
}

Buf lockSound() {
  // A dull, denied "thunk" with a short low buzz.
  Buf b(static_cast<size_t>(frames(0.3)), 0.f);
  Buf thunk = tone(0.12, [](double t) { return 220 - t * 700; }, expDecay(0.03, 0.001));
  Buf buzz = tone(0.22, [](double) { return 110; }, [](double t) { return 0.5 * std::exp(-t / 0.08); },
                  [](double p) { return square(p); });
  mixInto(b, thunk, 0, 0.9f);
  mixInto(b, filtered(buzz, Biquad::Low, 900), frames(0.02), 0.35f);
  edges(b);
  return b;
}

Buf tick(bool high) {
  // A clock: a bright wooden tick, or the lower tock.
  double f = high ? 3200 : 2100;
  Buf b = sweptNoise(0.06, high ? 71 : 72, [=](double) { return f; }, 8, expDecay(0.008, 0.0003));
  Buf body = tone(0.05, [=](double) { return f / 2.4; }, expDecay(0.01, 0.0005));
  mixInto(b, body, 0, 0.3f);
  edges(b, 0.0003, 0.01);
  return b;
}

Buf fireSlomo() {
  // The throw in slow motion: a long whoosh that sinks, over a deep falling hum.
  Buf b(static_cast<size_t>(frames(1.4)), 0.f);
  mixInto(b, whoosh(1.3, 1800, 260, 19), 0, 0.9f);
  Buf hum = tone(1.3, [](double t) { return 140 * std::exp(-t * 0.9); },
                 [](double t) { return std::sin(kPi * std::min(1.0, t / 1.3)) * 0.5; });
  mixInto(b, filtered(hum, Biquad::Low, 400), 0, 0.8f);
  Buf r = withReverb(b, 0.25f, 0.4);
  edges(r, 0.01, 0.2);
  return r;
}

Buf blip(double hz, double seconds) {
  Buf b = tone(seconds, [=](double) { return hz; }, expDecay(seconds / 4, 0.001),
               [](double p) { return 0.7 * std::sin(kTwoPi * p) + 0.3 * tri(p); });
  edges(b, 0.0005, 0.005);
  return b;
}

struct Effect {
  std::string name;
  std::function<Buf()> make;
  float peak;
};

std::vector<Effect> effects() {
  std::vector<Effect> list;
  auto add = [&](std::string n, std::function<Buf()> f, float peak = 0.8f) { list.push_back({std::move(n), std::move(f), peak}); };
  // A bright jingle that rises through A major's pentatonic to a ringing chord.
  add("sfx_intro", [] {
    Buf b = chimeArp({69, 73, 76, 81, 85}, 0.09, 1.2, 0.45, 0.3f);
    Buf chord(b.size() + static_cast<size_t>(frames(0.5)), 0.f);
    mixInto(chord, b, 0);
    for (int m : {81, 85, 88}) mixInto(chord, bell(noteHz(m), 1.4, 0.5, 0.5), frames(0.45), 0.4f);
    edges(chord, 0.002, 0.2);
    return chord;
  });
  add("sfx_click", clickSound, 0.6f);
  add("sfx_lock", lockSound, 0.7f);
  add("sfx_unlock", coin, 0.7f);
  add("sfx_fire", [] { return whoosh(0.32, 600, 3200, 11); }, 0.75f);
  for (int i = 1; i <= 4; ++i) add("sfx_hit_" + std::to_string(i), [i] { return squelch(i); }, 0.8f);
  // Combo notes climb A minor's pentatonic, one step per fruit.
  const int combo[10] = {69, 72, 74, 76, 79, 81, 84, 86, 88, 91};
  for (int i = 1; i <= 10; ++i) {
    int m = combo[i - 1];
    add("sfx_combo_" + std::to_string(i), [m] {
      Buf b = bell(noteHz(m), 0.5, 0.16, 0.7);
      Buf r = withReverb(b, 0.2f, 0.2);
      edges(r);
      return r;
    }, 0.6f);
  }
  for (int i = 1; i <= 3; ++i)
    add("sfx_crowd_applause_0" + std::to_string(i), [i] { return applause(1.6 + 0.3 * i, 200 + static_cast<uint32_t>(i)); }, 0.6f);
  add("sfx_fire_slomo", fireSlomo, 0.8f);
  for (int i = 1; i <= 5; ++i) add("sfx_crowd_oohs_0" + std::to_string(i), [i] { return crowdOoh(i); }, 0.6f);
  add("sfx_blender_blend", blenderWhirr, 0.6f);
  add("sfx_blender_level", blenderLevel, 0.7f);
  add("sfx_blender_shoot", blenderShoot, 0.75f);
  add("sfx_score_loop", [] { return blip(1320, 0.045); }, 0.4f);
  add("sfx_score_stop", [] { return withReverb(bell(noteHz(88), 0.4, 0.12), 0.2f, 0.2); }, 0.5f);
  add("sfx_score_count", [] { return blip(1760, 0.05); }, 0.4f);
  add("sfx_score_complete", [] { return chimeArp({72, 76, 79, 84}, 0.08, 0.7, 0.3, 0.25f); }, 0.7f);
  add("sfx_score_best", [] {
    // A little fanfare: the arpeggio, then a held major chord with sparkle on top.
    Buf a = chimeArp({72, 76, 79, 84, 88}, 0.07, 0.6, 0.25, 0.2f);
    Buf b(a.size() + static_cast<size_t>(frames(1.0)), 0.f);
    mixInto(b, a, 0);
    for (int m : {72, 76, 79, 84})
      mixInto(b, tone(1.1, [m](double) { return noteHz(m); }, [](double t) { return std::exp(-t / 0.5) * std::min(1.0, t / 0.02); },
                      [](double p) { return 0.5 * saw(p) + 0.5 * std::sin(kTwoPi * p); }),
              frames(0.38), 0.15f);
    Noise n(5);
    for (int s = 0; s < 10; ++s) mixInto(b, bell(noteHz(96 + (s % 5) * 2), 0.3, 0.06, 0.2), frames(0.4 + 0.07 * s), n.uniform(0.1f, 0.25f));
    Buf r = withReverb(filtered(b, Biquad::Low, 7000), 0.25f, 0.4);
    edges(r, 0.002, 0.2);
    return r;
  }, 0.75f);
  add("sfx_timer_0", [] { return tick(true); }, 0.7f);
  add("sfx_timer_1", [] { return tick(false); }, 0.7f);
  // The toasts' own sounds: a two-note notice and a low error buzz.
  add("sfx_notification", [] { return chimeArp({81, 88}, 0.11, 0.5, 0.2, 0.2f); }, 0.55f);
  add("sfx_error", [] {
    Buf b(static_cast<size_t>(frames(0.45)), 0.f);
    for (int k = 0; k < 2; ++k) {
      double hz = k ? 185 : 233;
      Buf t = tone(0.16, [=](double) { return hz; }, [](double t) { return t < 0.01 ? t / 0.01 : std::exp(-(t - 0.01) / 0.1); },
                   [](double p) { return 0.6 * square(p) + 0.4 * saw(p); });
      mixInto(b, filtered(t, Biquad::Low, 1800), frames(0.17 * k));
    }
    edges(b);
    return b;
  }, 0.55f);
  return list;
}

bool writeWav(const std::filesystem::path& path, const Buf& b) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  auto u32 = [&](uint32_t v) { f.put(static_cast<char>(v & 255)); f.put(static_cast<char>((v >> 8) & 255)); f.put(static_cast<char>((v >> 16) & 255)); f.put(static_cast<char>(v >> 24)); };
  auto u16 = [&](uint16_t v) { f.put(static_cast<char>(v & 255)); f.put(static_cast<char>(v >> 8)); };
  uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
  f.write("RIFF", 4); u32(36 + bytes); f.write("WAVEfmt ", 8); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
  f.write("data", 4); u32(bytes);
  for (float v : b) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767))));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path out = argv[1];
  int failures = 0;
  // Effects play at full volume over the music, whose kicks already peak near 0.7: keep them
  // under it so the two rarely clip together.
  const float effectHeadroom = 0.65f;
  for (const Effect& e : effects()) {
    Buf b = e.make();
    normalize(b, e.peak * effectHeadroom);
    if (!writeWav(out / "Sounds" / (e.name + ".wav"), b)) ++failures;
    std::printf("%-24s %5.2f s\n", e.name.c_str(), static_cast<double>(b.size()) / kRate);
  }
  Buf m = music();
  if (!writeWav(out / "Musics" / "Default.wav", m)) ++failures;
  std::printf("%-24s %5.2f s, %g BPM, kick every beat from 0 s\n", "Default", static_cast<double>(m.size()) / kRate, kBpm);
  if (failures) std::fprintf(stderr, "%d files could not be written\n", failures);
  return failures ? 1 : 0;
}
