// The binary stream reader and writer on their own: streams that .NET wrote, graphs built by
// hand, and streams broken in every way the reader must refuse.
#include "engine/io/nrbf.hpp"

#include <gtest/gtest.h>

#include "data/storage/game_data_nrbf.hpp"
#include "tests/data/record_support.hpp"

using namespace eng::nrbf;

namespace {

using test::Bytes;

// A reference keeps the index of its object in bits, so this follows v into the graph that holds
// it. EXPECT_TRUE does not stop the test, and at() throws on an index past the end. The result
// points into g and is good only while g lives unchanged.
const Object& at(const Graph& g, const Value& v) {
  EXPECT_TRUE(v.isRef());
  return g.objects.at(static_cast<size_t>(v.bits));
}

}  // namespace

TEST(NrbfRoundTrip, DotNetStreamsComeBackByteForByte) {
  for (const char* name : {"mono_full.gd", "mono_full_distinct.gd", "mono_new.gd", "mono_other.gd", "mono_mixed.bin"}) {
    SCOPED_TRACE(name);
    auto bytes = test::readBytes(test::nrbfFixture(name));
    // Comparing bytes rather than graphs also catches changes a reader would accept, such as
    // another object id, another record order or a null run split differently.
    EXPECT_EQ(write(read(bytes)), bytes);
  }
}

TEST(NrbfRead, EveryKindOfValueInAMixedGraph) {
  Graph g = read(test::readBytes(test::nrbfFixture("mono_mixed.bin")));
  const Object& root = g.objects.at(g.root);
  ASSERT_EQ(root.kind, Object::Kind::Array);
  EXPECT_EQ(root.arrayKind, ArrayKind::SingleObject);
  const auto& v = root.values;
  // Fatal on purpose: the checks below index up to v[24].
  ASSERT_EQ(v.size(), 25u);

  int64_t n = 0;
  EXPECT_EQ(v[0].type, PrimitiveType::Int32);
  EXPECT_TRUE(v[0].asInt64(n));
  EXPECT_EQ(n, 42);
  EXPECT_EQ(at(g, v[1]).text, "text");
  // Equal bits mean the same object index, so this tests identity. Two string objects with equal
  // text would have different bits.
  EXPECT_EQ(v[2].bits, v[3].bits) << "one string object referred to twice";

  const Object& ints = at(g, v[4]);
  EXPECT_EQ(ints.arrayKind, ArrayKind::SinglePrimitive);
  ASSERT_EQ(ints.values.size(), 3u);
  EXPECT_TRUE(ints.values[1].asInt64(n));
  EXPECT_EQ(n, -2);

  const Object& strings = at(g, v[5]);
  EXPECT_EQ(strings.arrayKind, ArrayKind::SingleString);
  ASSERT_EQ(strings.values.size(), 5u);
  EXPECT_EQ(at(g, strings.values[0]).text, "a");
  EXPECT_TRUE(strings.values[1].isNull());
  EXPECT_EQ(strings.values[2].bits, v[2].bits);
  // Nulls take a place of their own in values, however the stream groups them, so positions here
  // are the array's real indexes.
  EXPECT_TRUE(strings.values[3].isNull() && strings.values[4].isNull());

  EXPECT_TRUE(v[6].isNull() && v[7].isNull());
  EXPECT_EQ(v[8].asDouble(), 3.5);
  EXPECT_EQ(v[9].type, PrimitiveType::Boolean);
  EXPECT_EQ(v[9].bits, 1u);
  EXPECT_EQ(v[10].type, PrimitiveType::Char);
  EXPECT_EQ(v[10].bits, uint64_t{'x'});
  // The stream holds 0xc3 0xa9 and bits holds the decoded character: (0x03 << 6) + 0x29 = 0xe9.
  EXPECT_EQ(v[11].bits, 0xe9u) << "a two-byte UTF-8 character";
  EXPECT_TRUE(v[13].asInt64(n));
  EXPECT_EQ(n, -3);
  EXPECT_TRUE(v[15].asInt64(n));
  EXPECT_EQ(n, 60000);
  EXPECT_EQ(v[18].asSingle(), 2.5f);
  ASSERT_EQ(v[19].type, PrimitiveType::Decimal);
  // A decimal does not fit in bits, which is here an index into the graph's decimals, where the
  // value is kept as text.
  EXPECT_EQ(g.decimals.at(static_cast<size_t>(v[19].bits)), "12.345");
  EXPECT_EQ(v[21].type, PrimitiveType::TimeSpan);
  // bits is the raw count of 100 ns ticks: 900000000 / 10000000 = 90 seconds.
  EXPECT_EQ(v[21].bits, 900000000u);

  const Object& sparse = at(g, v[22]);
  ASSERT_EQ(sparse.values.size(), 300u);
  // Two elements are set and the rest arrive as null runs. The last one must still land at index
  // 299, which fails if a run is expanded one short or one long.
  EXPECT_EQ(std::count_if(sparse.values.begin(), sparse.values.end(), [](const Value& e) { return e.isNull(); }), 298);
  EXPECT_TRUE(sparse.values[299].asInt64(n));
  EXPECT_EQ(n, 2);
  // An empty array is an object without values, not a null reference.
  EXPECT_TRUE(at(g, v[23]).values.empty());

  const Object& track = at(g, v[24]);
  ASSERT_EQ(track.kind, Object::Kind::Class);
  EXPECT_EQ(track.cls->name, "TrackData");
  EXPECT_EQ(track.cls->library, kRecordLibrary);
  EXPECT_FALSE(track.inlined);
  // The same string object is reached from the root array and from a class member, so identity
  // holds across both kinds of container.
  EXPECT_EQ(track.member("urlMid")->bits, v[2].bits);
  EXPECT_TRUE(track.member("urlMp3")->isNull());
  // An unknown name gives nullptr, so the dereferences of member() in these tests depend on the
  // exact field name.
  EXPECT_EQ(track.member("missing"), nullptr);
}

TEST(NrbfRead, ValueObjectsAndSharedClassDescriptions) {
  Graph g = read(test::readBytes(test::nrbfFixture("mono_full.gd")));
  const Object& root = g.objects.at(g.root);
  EXPECT_EQ(root.cls->name, "GameData");
  // config was referred to before the stream reached it
  const Object& config = at(g, *root.member("config"));
  const Object& rebornType = at(g, *config.member("rebornType"));
  EXPECT_TRUE(rebornType.inlined) << "enums are value objects with negative ids, written in place";
  EXPECT_EQ(rebornType.cls->name, "RebornType");

  const Object& stages = at(g, *root.member("stages"));
  // _items is the backing array of a .NET List, so the stages are its elements, one level below
  // the list object.
  const Object& items = at(g, *stages.member("_items"));
  const Object& first = at(g, items.values[0]);
  const Object& second = at(g, items.values[2]);
  // This compares pointers: both objects must hold one ClassInfo, not two equal ones.
  EXPECT_EQ(first.cls, second.cls) << "the second stage reuses the first one's class description";
  // A stage listed twice stays one object, seen from slots 0 and 3.
  EXPECT_EQ(items.values[3].bits, items.values[0].bits);
}

TEST(NrbfRead, StopsAtTheEndRecord) {
  auto bytes = test::readBytes(test::nrbfFixture("mono_new.gd"));
  auto longer = bytes;
  // If reading went on past the end record, these bytes would break off inside a record and throw.
  // The equality also shows that they are not carried into the output.
  for (uint8_t b : {0x05, 0xff, 0xff, 0xff, 0x7f, 0x00, 0x0b, 0x42}) longer.push_back(b);
  EXPECT_EQ(write(read(longer)), bytes);
}

// The cases sit on the edges between encodings: a single null has a record without a count, 2 to
// 255 use a one-byte count, and 256 needs the four-byte little-endian count 00 01 00 00.
TEST(NrbfWrite, NullRunsAsDotNetWritesThem) {
  struct Case {
    size_t nulls;
    std::vector<uint8_t> record;
  } cases[] = {
      {1, {0x0a}},
      {2, {0x0d, 2}},
      {255, {0x0d, 255}},
      {256, {0x0e, 0x00, 0x01, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nulls);
    Graph g;
    Object a;
    a.kind = Object::Kind::Array;
    a.arrayKind = ArrayKind::SingleObject;
    a.values.assign(c.nulls, Value::null());
    // A value after the nulls closes the run, so the run is tested inside the array and not only
    // at its end.
    a.values.push_back(Value::int32(7));
    g.root = g.add(std::move(a));

    auto bytes = write(g);
    // header (17 bytes), array record (9), then the run
    ASSERT_GE(bytes.size(), 26 + c.record.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 26, bytes.begin() + 26 + static_cast<long>(c.record.size())), c.record);
    Graph back = read(bytes);
    EXPECT_EQ(back.objects.at(back.root).values.size(), c.nulls + 1);
  }
}

TEST(NrbfWrite, RefusesGraphsItCannotWrite) {
  auto typedClass = [] {
    auto cls = std::make_shared<ClassInfo>();
    cls->name = "A";
    cls->library = "L";
    cls->memberNames = {"m"};
    cls->memberTypes = {TypeRef::ofPrimitive(PrimitiveType::Int32)};
    return cls;
  };
  {
    Graph g;
    Object a;
    a.kind = Object::Kind::Array;
    a.arrayKind = ArrayKind::SingleObject;
    a.values = {Value::ref(5)};
    g.root = g.add(std::move(a));
    EXPECT_THROW(write(g), Error) << "a reference past the graph";
  }
  {
    Graph g;
    Object o;
    o.cls = typedClass();
    // The stream gives a member's type once, in the class description, and the value follows
    // without a tag. Eight bytes where four are declared would shift everything after them.
    o.values = {Value::int64(1)};
    g.root = g.add(std::move(o));
    EXPECT_THROW(write(g), Error) << "an Int64 in an Int32 member";
  }
  {
    Graph g;
    auto cls = std::make_shared<ClassInfo>();
    cls->name = "Loop";
    cls->memberNames = {"self"};
    Object root, loop;
    root.cls = cls;
    loop.cls = cls;
    loop.inlined = true;
    g.root = g.add(std::move(root));
    // The index is known only after add, and both objects have been moved into the graph by then,
    // so their values are set through g.objects. Writing loop in place means writing its member in
    // place, which is loop again, without end.
    size_t i = g.add(std::move(loop));
    g.objects[g.root].values = {Value::ref(i)};
    g.objects[i].values = {Value::ref(i)};
    EXPECT_THROW(write(g), Error) << "a value object inside itself";
  }
}

TEST(NrbfRead, RefusesBrokenStreams) {
  // Each level is a class record with one member, whose value is the next level; a null closes the
  // innermost. The ids run from 1 to depth, since a repeated id would be refused for another
  // reason.
  auto nested = [](int depth) {
    Bytes b;
    b.header();
    for (int i = 0; i < depth; ++i) b.u8(2).i32(i + 1).text("N").i32(1).text("m");
    b.u8(10).end();
    return b;
  };
  // message is a part of the expected error text and shows which check refused the stream. Several
  // streams stop right after the bad field: without the check for a negative member count, that
  // case would fail as a stream that breaks off. The two huge arrays need different bounds:
  // primitives take bytes, so the bytes left limit them, while a null run claims 0x7fffffff
  // elements in five bytes, so only a limit on elements stops it.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"empty", Bytes(), "empty"},
      {"no header", Bytes().u8(5).i32(1), "no stream header"},
      {"another version", Bytes().header(1, 2).end(), "is not 1.0"},
      {"header cut short", Bytes().u8(0).i32(1), "breaks off"},
      {"no end record", Bytes().header().u8(6).i32(1).text("x"), "breaks off"},
      {"unknown record", Bytes().header().u8(0x33), "out of place"},
      {"remoting call", Bytes().header().u8(21), "out of place"},
      {"value at the top", Bytes().header().u8(9).i32(1), "out of place"},
      {"an id twice", Bytes().header().u8(6).i32(1).text("a").u8(6).i32(1).text("b").end(), "defined twice"},
      {"dangling reference", Bytes().header().u8(16).i32(1).i32(1).u8(9).i32(9).end(), "never defined"},
      {"missing root", Bytes().header(5).u8(6).i32(1).text("x").end(), "root object id 5"},
      {"class from nowhere", Bytes().header().u8(1).i32(1).i32(77).end(), "describes no class"},
      {"unknown library", Bytes().header().u8(5).i32(1).text("A").i32(0).i32(3).end(), "library id 3"},
      {"a library twice", Bytes().header().u8(12).i32(2).text("L").u8(12).i32(2).text("L").end(), "defined twice"},
      {"negative member count", Bytes().header().u8(2).i32(1).text("A").i32(-1), "negative member count"},
      {"huge member count", Bytes().header().u8(2).i32(1).text("A").i32(0x7fffffff), "more than the stream can hold"},
      {"huge text", Bytes().header().u8(6).i32(1).raw({0xff, 0xff, 0xff, 0xff, 0x07}), "breaks off"},
      {"text length of six bytes", Bytes().header().u8(6).i32(1).raw({0xff, 0xff, 0xff, 0xff, 0xff, 0x01}), "past 5 bytes"},
      {"huge primitive array", Bytes().header().u8(15).i32(1).i32(0x7fffffff).u8(8), "more than the stream holds"},
      {"huge object array", Bytes().header().u8(16).i32(1).i32(0x7fffffff).u8(14).i32(0x7fffffff), "elements in all"},
      {"negative array length", Bytes().header().u8(16).i32(1).i32(-1), "negative array length"},
      {"nulls outside an array", Bytes().header().u8(2).i32(1).text("A").i32(1).text("m").u8(13).u8(2), "outside an array"},
      {"nulls past the array", Bytes().header().u8(16).i32(1).i32(2).u8(13).u8(3).end(), "overflows"},
      {"a run of no nulls", Bytes().header().u8(16).i32(1).i32(2).u8(14).i32(0), "a run of 0 nulls"},
      {"rectangular array", Bytes().header().u8(7).i32(1).u8(2).i32(2), "shape 2"},
      {"two dimensions", Bytes().header().u8(7).i32(1).u8(0).i32(2), "rank 2"},
      {"unknown primitive", Bytes().header().u8(15).i32(1).i32(1).u8(4), "unknown primitive type 4"},
      {"unknown member type", Bytes().header().u8(4).i32(1).text("A").i32(1).text("m").u8(9), "unknown member type"},
      {"broken character", Bytes().header().u8(16).i32(1).i32(1).u8(8).u8(3).u8(0xff), "a character starts"},
      {"cut character", Bytes().header().u8(16).i32(1).i32(1).u8(8).u8(3).u8(0xc3).u8(0x41), "a character breaks off"},
      {"header as a value", Bytes().header().u8(16).i32(1).i32(1).u8(0), "is not a value"},
      {"deep nesting", nested(100), "nest deeper than 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      read(c.bytes.b);
      // Reached only when read returns. An exception of another type, such as one from a failed
      // allocation, is not caught below and fails the test too.
      ADD_FAILURE() << "read a broken stream";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // The same records at a smaller depth must pass, which shows that the case of 100 levels is
  // refused for its depth and not for its shape.
  EXPECT_NO_THROW(read(nested(60).b)) << "nesting within the bound reads";
}

TEST(NrbfRead, LimitsAreTheCallersToSet) {
  auto bytes = test::readBytes(test::nrbfFixture("mono_mixed.bin"));
  Limits small;
  // Only this limit changes. The same stream reads under the default limits in the tests above, so
  // the error comes from the 300 elements against 100.
  small.maxElements = 100;
  EXPECT_THROW(read(bytes, small), Error) << "the stream has an array of 300";
  Limits shallow;
  // Zero still allows records at the top of the stream, but none written in place inside another.
  shallow.maxDepth = 0;
  EXPECT_THROW(read(test::readBytes(test::nrbfFixture("mono_new.gd")), shallow), Error) << "enums are nested records";
}
