/*
 * Gives the save tests hand-built byte streams, access to the fixture files, and a comparison of
 * whole records as text. A test fills a record with sampleRecord or loads one, sends it through a
 * codec, and compares the RecordDump text of both ends, or that text with a stored .txt fixture.
 * The dump walks records through their own T::fields, so the records themselves decide names and
 * order. Shared objects show up as repeated numbers, so a copy made where one object was shared
 * changes the text.
 */
#pragma once
// Helpers of the save-record tests: the streams under tests/data/nrbf/ (written by the .NET
// formatter, see tools/nrbf-oracle/), a record with unusual values everywhere, and the record as
// the text the .NET oracle prints, so both sides can be compared line by line.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/records.hpp"
#include "data/util/date_time_converter.hpp"
#include "engine/platform/files.hpp"

namespace test {

// Builds streams byte by byte, for the ones no writer makes.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Lowest byte first, the order the format uses. The cast to unsigned keeps the shift free of the
  // sign: -1 gives ff ff ff ff, 1 gives 01 00 00 00.
  Bytes& i32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& raw(std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
  // One byte is the whole length prefix only below 128; from there on its high bit would announce
  // another length byte.
  Bytes& text(std::string_view s) {  // texts under 128 bytes
    u8(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // 17 bytes: the record type 0, then root id, header id -1, major and minor version, four bytes
  // each.
  Bytes& header(int32_t root = 1, int32_t major = 1) { return u8(0).i32(root).i32(-1).i32(major).i32(0); }
  Bytes& end() { return u8(11); }
};

inline std::filesystem::path nrbfFixture(const std::string& name) {
  return std::filesystem::path(SB_TEST_DATA) / "nrbf" / name;
}
inline std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
  auto bytes = eng::readFile(p);
  if (!bytes) throw std::runtime_error("cannot read " + p.string());
  return *bytes;
}
inline std::string readText(const std::filesystem::path& p) {
  auto bytes = readBytes(p);
  return std::string(bytes.begin(), bytes.end());
}

// One line per stored value in field order; records and lists numbered as first met.
class RecordDump {
 public:
  static std::string of(const std::shared_ptr<GameData>& g) {
    RecordDump d;
    d.record(0, "root", g);
    return d.out_.str();
  }

 private:
  template <class F>
  struct ListOf : std::false_type {};
  template <class T>
  struct ListOf<ListRef<T>> : std::true_type {
    using Element = T;
  };

  void line(int depth, const std::string& key, const std::string& value) {
    out_ << std::string(static_cast<size_t>(depth) * 2, ' ') << key << ": " << value << '\n';
  }
  // Prints the heading line and tells the caller whether to go on to the contents. The pointer is
  // entered before the contents are walked, so an object that contains itself ends in a (seen)
  // line instead of endless recursion. Records and lists draw from the same count.
  bool open(int depth, const std::string& key, const std::string& type, const void* p, const std::string& extra) {
    auto it = seen_.find(p);
    if (it != seen_.end()) {
      line(depth, key, type + " @" + std::to_string(it->second) + " (seen)");
      return false;
    }
    int n = static_cast<int>(seen_.size()) + 1;
    seen_[p] = n;
    line(depth, key, type + " @" + std::to_string(n) + extra);
    return true;
  }

  template <class T>
  void record(int depth, const std::string& key, const std::shared_ptr<T>& r) {
    if (!r) return line(depth, key, "null");
    if (!open(depth, key, T::kClassName, r.get(), "")) return;
    auto visit = [&](const char* name, const auto& field, unsigned forms) {
      // Fields outside the binary form are left out, as the binary file cannot give them back: the
      // dump of a saved record would otherwise differ from that of the loaded one.
      if (forms & kBinary) value(depth + 1, name, field);
    };
    T::fields(visit, *r);
  }

  template <class F>
  void value(int d, const std::string& k, const F& f) {
    // bool is an integral type too, so it must be caught before the integral branch or it would
    // print as 0 and 1.
    if constexpr (std::is_same_v<F, bool>) {
      line(d, k, f ? "true" : "false");
    } else if constexpr (std::is_same_v<F, float>) {
      // The bits, not the decimal value: 0.1f prints as f3dcccccd, and a NaN, which is unequal
      // even to itself, can still be compared.
      char hex[16];
      std::snprintf(hex, sizeof hex, "f%08x", std::bit_cast<uint32_t>(f));
      line(d, k, hex);
    } else if constexpr (std::is_integral_v<F>) {
      line(d, k, std::to_string(f));
    } else if constexpr (std::is_enum_v<F>) {
      line(d, k, std::to_string(static_cast<int32_t>(f)));
    } else if constexpr (std::is_same_v<F, Text>) {
      line(d, k, quote(f));
    } else if constexpr (ListOf<F>::value) {
      if (!f) return line(d, k, "null");
      std::string extra = " size=" + std::to_string(f->items.size()) + " capacity=" + std::to_string(f->capacity) +
                          " version=" + std::to_string(f->version);
      if (!open(d, k, "List", f.get(), extra)) return;
      for (size_t i = 0; i < f->items.size(); ++i) record(d + 1, "[" + std::to_string(i) + "]", f->items[i]);
    } else {
      record(d, k, f);
    }
  }

  // A missing text prints as bare null and an empty one as two quotes, so the dump tells them
  // apart. Control characters are escaped to keep one line per value: a new line becomes \x0a.
  static std::string quote(const Text& t) {
    if (!t) return "null";
    std::string s = "\"";
    for (char c : *t) {
      // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
      // characters; as unsigned they go through unchanged.
      auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        s += '\\';
        s += c;
      } else if (u < 0x20) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", u);
        s += hex;
      } else {
        s += c;
      }
    }
    return s + "\"";
  }

  std::ostringstream out_;
  std::map<const void*, int> seen_;
};

// A record with values far from the defaults: extremes, signs, non-ASCII text, a track list
// shared by two stages, a stage listed twice, nulls inside lists, spare capacity everywhere.
inline std::shared_ptr<GameData> sampleRecord() {
  auto g = std::make_shared<GameData>();
  auto& c = *g->config;
  c.timeBetweenRebornByAds = std::numeric_limits<int32_t>::min();
  c.timePlayToShowAds = 0;
  c.timePlayRedueToShowAds = std::numeric_limits<int32_t>::max();
  c.rebornTypeCheck = 2;
  c.gameLevelSpeed = 0.1f;
  c.playAtFirstInstall = 1;
  c.testingAB = std::nullopt;
  c.rebornType = RebornType::Checkpoint;
  c.rebornBy = RebornBy::Free;
  c.suggestUpdateVersion = 99;
  c.notiLocalHourly = -1;
  c.notiLocalHappyTime = 0;
  c.liveAtReborn = 7;
  c.liveAtStart = 8;

  auto& u = *g->user;
  u.id = "id-\xe2\x82\xac";  // a euro sign
  u.email = "";
  u.name = "\xf0\x9f\x8d\x8d \"pine\"\n";  // a pineapple, quotes, a new line
  u.versionInstall = 1;
  u.versionCurrent = 2;
  u.session = 3;
  u.totalPlay = std::numeric_limits<int64_t>::max();
  u.totalTimePlay = std::numeric_limits<int64_t>::min();
  u.totalAdInterstitial = 4;
  u.totalAdRewarded = 5;
  u.totalAdBanner = 6;
  u.setABTesting(std::string("B"));
  u.live = 0;
  u.liveCountDown = -1;
  u.latencyUser = std::numeric_limits<float>::quiet_NaN();
  u.level = 500;
  u.setLastTimeUpdate(DateTimeConverter::Make(2031, 12, 31, 23, 59, 58));
  // Through the setters, for their bookkeeping: 1000 and then 400 books 600 as spent, which the
  // save must carry along with the total.
  u.setTotalCoin(1000);
  u.setTotalCoin(400);
  u.setTotalDiamond(-5);
  u.setTotalStar(12);

  auto tracks = NewList<TrackData>();
  auto t0 = std::make_shared<TrackData>();
  t0->urlMid = "tracks/x.mid";
  tracks->add(t0);
  tracks->add(nullptr);
  tracks->capacity = 4;

  for (int i = 0; i < 2; ++i) {
    auto s = std::make_shared<StageData>();
    s->name = "Stage " + std::to_string(i);
    s->id = "st" + std::to_string(i);
    s->description = std::nullopt;
    s->unlockType = UnlockType::Coin;
    s->unlockPrice = -1;
    s->isUnlocked = i == 0;
    s->isSelected = i == 1;
    s->count = 11 + i;
    s->countHit = 12 + i;
    s->unlockPay = 13 + i;
    s->index = i;
    s->isSuggestion = i == 0;
    s->rarity = Rarity::Special;
    s->totalPlay = 21;
    s->star = 2;
    s->process = 50;
    s->score = 31337;
    s->arcurate = 64;
    s->combo = 9;
    // Needs more than 32 bits: a reader or writer that cut it to an int would leave 0.
    s->totalTimePlay = int64_t{1} << 40;
    s->totalRestart = 1;
    s->totalReborn = 2;
    s->totalPass = 3;
    s->totalFail = 4;
    s->totalComplete = 5;
    s->publish = i == 1;
    s->unlockBy = UnlockType::Ads;
    s->screenId = "NotStored";
    s->midiType = i == 0 ? MidiType::SuperHard : MidiType::Default;
    s->trackDatas = tracks;
    g->stages->add(s);
  }
  g->stages->add(g->stages->items[0]);
  g->stages->add(nullptr);
  g->stages->capacity = 16;

  auto item = [](const char* id, UnlockType type, int n) {
    auto i = std::make_shared<ItemSave>();
    i->name = std::string("Item ") + id;
    i->id = id;
    // Odd numbers get an empty text, even ones none, so both forms are stored: s1 and w1 are
    // empty, s2 is null.
    i->description = n % 2 ? Text("") : Text();
    i->unlockType = type;
    i->unlockPrice = n * 10;
    i->isUnlocked = n % 2 == 0;
    i->isSelected = n == 1;
    i->count = n;
    i->countHit = n + 100;
    i->unlockPay = -n;
    return i;
  };
  g->skins->add(item("s1", UnlockType::Star, 1));
  g->skins->add(item("s2", UnlockType::Lucky, 2));
  g->skins->capacity = 4;
  g->weapons->add(item("w1", UnlockType::None, 3));
  // One weapon leaves 299 empty slots, more than a null run counted in one byte (at most 255) can
  // cover.
  g->weapons->capacity = 300;
  g->cocktails->clear();  // an emptied list keeps an array of its own
  g->cocktails->capacity = 8;
  return g;
}

}  // namespace test
