// Streamed clips against the same file decoded whole: the mixer must hear the same samples
// whatever the voice does (pitch, loop, seek, scheduled start, one-shots), while the stream holds
// only a small window of the song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/clip.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/log.hpp"

namespace eng {
namespace {

std::vector<uint8_t> asset(const std::string& relative) {
  std::ifstream in(std::string(SB_SOURCE_ASSETS) + "/resources/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The committed music, decoded once for every test here (it takes a while).
struct Music {
  std::vector<uint8_t> bytes = asset("Musics/Default.ogg");
  std::shared_ptr<AudioClip> decoded = AudioClip::decode(bytes, "Default");
  static const Music& get() {
    static const Music m;
    return m;
  }
  std::shared_ptr<AudioClip> streamed() const { return AudioClip::decode(bytes, "Default", AudioLoadType::Streaming); }
};

// The same script on two mixers, one voice each: one plays the decoded clip, one the streamed.
struct Pair {
  Mixer a, b;
  std::shared_ptr<AudioVoice> va = a.createVoice(), vb = b.createVoice();
  Pair(std::shared_ptr<AudioClip> decoded, std::shared_ptr<AudioClip> streamed) {
    va->clip = std::move(decoded);
    vb->clip = std::move(streamed);
  }
  template <class F>
  void both(F&& f) {
    f(*va);
    f(*vb);
  }
  // Mixes `frames` on both and returns the largest difference.
  float mixAndCompare(int frames, float* loudest = nullptr) {
    std::vector<float> x(2 * frames), y(2 * frames);
    a.render(x);
    b.render(y);
    float worst = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      worst = std::max(worst, std::fabs(x[i] - y[i]));
      if (loudest) *loudest = std::max(*loudest, std::fabs(x[i]));
    }
    return worst;
  }
};

TEST(StreamedClip, KeepsTheDecodedLengthAndHoldsNoSamples) {
  const Music& m = Music::get();
  ASSERT_TRUE(m.decoded);
  auto s = m.streamed();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->streamed());
  EXPECT_FALSE(m.decoded->streamed());
  EXPECT_EQ(s->samples(), m.decoded->samples());
  EXPECT_EQ(s->name(), "Default");
  EXPECT_TRUE(s->data().empty());
  auto reader = s->openStream();
  ASSERT_TRUE(reader);
  // A minute decoded is over 20 MB; the reader holds its decoder and one block.
  EXPECT_LT(reader->memoryBytes(), 256u * 1024) << reader->memoryBytes();
  EXPECT_EQ(m.decoded->openStream(), nullptr);
}

TEST(StreamedClip, PlaysTheSameSamplesAsTheDecodedClip) {
  const Music& m = Music::get();
  struct Case {
    const char* name;
    float pitch;
    double startAt;  // seconds into the song
  };
  const Case cases[] = {{"from the start", 1.0f, 0}, {"under pitch", 1.37f, 3.25}, {"slowed", 0.61f, 20.5}};
  for (const Case& c : cases) {
    Pair p(m.decoded, m.streamed());
    p.both([&](AudioVoice& v) {
      v.pitch = c.pitch;
      v.setTime(c.startAt);
      v.play();
    });
    float loudest = 0;
    // Mixed in the engine's frame-sized blocks, then one long block.
    for (int i = 0; i < 120; ++i) EXPECT_LE(p.mixAndCompare(735, &loudest), 1e-6f) << c.name << " block " << i;
    EXPECT_LE(p.mixAndCompare(20000, &loudest), 1e-6f) << c.name;
    EXPECT_GT(loudest, 0.05f) << c.name << ": the music was heard";
  }
}

TEST(StreamedClip, SeeksAndLoopsSampleExactly) {
  const Music& m = Music::get();
  Pair p(m.decoded, m.streamed());
  const int64_t length = m.decoded->samples();
  p.both([&](AudioVoice& v) {
    v.loop = true;
    v.setTimeSamples(length - 3000);
    v.play();
  });
  EXPECT_LE(p.mixAndCompare(6000), 1e-6f) << "across the loop's end";
  // Back, far ahead, and to an odd sample while playing.
  for (int64_t to : {int64_t{5}, length / 2 + 17, int64_t{44101}, length - 1}) {
    p.both([&](AudioVoice& v) { v.setTimeSamples(to); });
    EXPECT_EQ(p.va->timeSamples(), p.vb->timeSamples());
    EXPECT_LE(p.mixAndCompare(2000), 1e-6f) << "after a seek to " << to;
  }
  // A loop at a pitch that does not land on whole frames reads across the wrap.
  p.both([&](AudioVoice& v) {
    v.pitch = 1.5f;
    v.setTimeSamples(length - 1001);
  });
  EXPECT_LE(p.mixAndCompare(3000), 1e-6f) << "pitched loop";
}

TEST(StreamedClip, ScheduledStartLandsOnTheSameSample) {
  const Music& m = Music::get();
  Pair p(m.decoded, m.streamed());
  p.a.openNull();
  p.b.openNull();
  p.both([](AudioVoice& v) { v.playScheduled(0.0371); });
  std::vector<float> x(2 * 4000), y(2 * 4000);
  p.a.render(x);
  p.b.render(y);
  const auto first = [](const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] != 0) return static_cast<long>(i / 2);
    return -1L;
  };
  EXPECT_EQ(first(x), first(y));
  EXPECT_GE(first(y), std::lround(0.0371 * Mixer::kRate));
  EXPECT_EQ(x, y);
}

TEST(StreamedClip, OneShotsAndTwoVoicesReadTheirOwnPlace) {
  const Music& m = Music::get();
  auto streamed = m.streamed();
  Pair p(m.decoded, streamed);
  p.both([](AudioVoice& v) {
    v.setTime(10);
    v.play();
  });
  EXPECT_LE(p.mixAndCompare(1000), 1e-6f);
  // The same streamed clip as a one-shot on the voice and on a second voice, each from its start.
  p.va->playOneShot(m.decoded, 0.5f);
  p.vb->playOneShot(streamed, 0.5f);
  auto other = p.b.createVoice(), otherDecoded = p.a.createVoice();
  other->clip = streamed;
  otherDecoded->clip = m.decoded;
  other->setTime(30);
  otherDecoded->setTime(30);
  other->play();
  otherDecoded->play();
  for (int i = 0; i < 20; ++i) EXPECT_LE(p.mixAndCompare(735), 2e-6f) << "block " << i;
}

TEST(StreamedClip, UnloadedStreamIsSilentButKeepsItsTiming) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = Music::get().streamed();
  voice->play();
  std::vector<float> out(2 * 2000);
  mixer.render(out);
  voice->clip->unloadAudioData();
  EXPECT_FALSE(voice->clip->loaded());
  EXPECT_FALSE(voice->clip->streamed());
  EXPECT_EQ(voice->clip->samples(), Music::get().decoded->samples());
  mixer.render(out);
  for (float v : out) ASSERT_EQ(v, 0.0f);
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_EQ(voice->timeSamples(), 4000);
}

TEST(StreamedClip, BadBytesGiveNullAndAnError) {
  const std::string junk = "OggS" + std::string(200, '\x7f');
  log::setEcho(false);
  LogCapture capture;
  EXPECT_EQ(AudioClip::decode({reinterpret_cast<const uint8_t*>(junk.data()), junk.size()}, "junk-stream",
                              AudioLoadType::Streaming),
            nullptr);
  log::setEcho(true);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].text.find("junk-stream"), std::string::npos);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Effects kept compressed until first played: the same length before and after, the same samples
// as decoding at load, and nothing decoded until someone plays or reads it.
TEST(DecodedOnUseClip, IsTheDecodedClipOnceItIsFirstNeeded) {
  const std::filesystem::path sounds = std::filesystem::path(SB_SOURCE_ASSETS) / "resources" / "Sounds";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
    SCOPED_TRACE(entry.path().filename().string());
    const auto bytes = asset("Sounds/" + entry.path().filename().string());
    auto now = AudioClip::decode(bytes, "fx");
    auto later = AudioClip::decode(bytes, "fx", AudioLoadType::DecompressOnUse);
    ASSERT_TRUE(now && later);
    EXPECT_TRUE(later->decodePending());
    EXPECT_FALSE(later->streamed()) << "a voice decodes it whole, not a block at a time";
    EXPECT_EQ(later->samples(), now->samples()) << "the length is known before decoding";
    EXPECT_TRUE(std::equal(now->data().begin(), now->data().end(), later->data().begin(), later->data().end()));
    EXPECT_FALSE(later->decodePending());
    EXPECT_EQ(later->samples(), now->samples());
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

TEST(DecodedOnUseClip, PlayingItDecodesItAndUnloadingDropsIt) {
  const auto bytes = asset("Sounds/sfx_fire.ogg");
  auto reference = AudioClip::decode(bytes, "fire");
  auto clip = AudioClip::decode(bytes, "fire", AudioLoadType::DecompressOnUse);
  Mixer a, b;
  auto va = a.createVoice(), vb = b.createVoice();
  va->playOneShot(reference);
  vb->playOneShot(clip);
  EXPECT_TRUE(clip->decodePending()) << "queued, not yet mixed";
  std::vector<float> x(2 * 2000), y(2 * 2000);
  a.render(x);
  b.render(y);
  EXPECT_FALSE(clip->decodePending());
  EXPECT_EQ(x, y);

  auto unplayed = AudioClip::decode(bytes, "fire", AudioLoadType::DecompressOnUse);
  unplayed->unloadAudioData();
  EXPECT_FALSE(unplayed->decodePending());
  EXPECT_TRUE(unplayed->data().empty());
  EXPECT_EQ(unplayed->samples(), reference->samples()) << "timing survives the unload";
}

}  // namespace
}  // namespace eng
