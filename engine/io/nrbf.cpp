/*
 * Turns a .NET binary serialization stream into a graph of objects and back again. On reading, a
 * bounds-checked cursor feeds a recursive record reader that gives an object id its slot in the
 * graph on first mention, so references may run ahead of the objects they name. On writing, a
 * queue starts at the root and takes up further objects as references to them are written,
 * numbering them the way the .NET formatter does. Both sides spell out a class once and then name
 * it by the id of the object that carried the description. Bad input and inconsistent graphs end
 * in a thrown Error.
 */
#include "engine/io/nrbf.hpp"

#include <algorithm>
#include <bit>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>

namespace eng::nrbf {
namespace {

// The values are the type bytes of the stream itself, so they cannot be renumbered; definesObject
// also relies on their order.
enum Record : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// Bytes of a fixed-size primitive; 0 for the two of variable size (Char, Decimal).
size_t fixedSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    case PrimitiveType::Char:
    case PrimitiveType::Decimal: return 0;
  }
  // A value outside the enum answers 0 as well, which Writer::primitive turns into an error
  // instead of writing nothing.
  return 0;
}

std::string hexByte(uint8_t b) {
  static const char digits[] = "0123456789abcdef";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// ---------------------------------------------------------------------------------------------
// Reading

class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t remaining() const { return bytes_.size() - pos_; }
  size_t position() const { return pos_; }

  // Compares against what remains instead of adding n to pos_, a sum that could wrap for a huge n.
  // pos_ moves only after this check, so it stays within the span and remaining() cannot
  // underflow.
  void need(size_t n) const {
    if (n > remaining())
      throw Error("the stream breaks off at byte " + std::to_string(pos_) + " of " + std::to_string(bytes_.size()));
  }
  uint8_t u8() {
    need(1);
    return bytes_[pos_++];
  }
  // Low byte first, for n up to 8: the bytes 34 12 give 0x1234. The result is zero-extended, so a
  // signed type keeps its raw bits until someone casts them to its own width.
  uint64_t little(size_t n) {
    need(n);
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += n;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(static_cast<uint32_t>(little(4))); }

  // A count that must not be negative and must fit into what remains at `minBytes` a piece.
  size_t count(const char* what, size_t minBytes) {
    int32_t n = i32();
    if (n < 0) throw Error(std::string("negative ") + what + " " + std::to_string(n));
    // Dividing what remains avoids a product that could overflow: with 10 bytes left at 4 a piece,
    // 2 passes and 3 fails. A minBytes of 0 skips the test, for array lengths that are checked
    // later in readArray.
    if (minBytes > 0 && static_cast<size_t>(n) > remaining() / minBytes)
      throw Error(std::string(what) + " " + std::to_string(n) + " is more than the stream can hold");
    return static_cast<size_t>(n);
  }

  // A length-prefixed UTF-8 text: the length in 7-bit groups, low group first, at most 5 bytes.
  std::string text() {
    uint64_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t b = u8();
      // A length of 300 arrives as ac 02: the first byte gives 44, the second 2 << 7 = 256,
      // together 300.
      length |= uint64_t{b & 0x7fu} << (7 * i);
      if (!(b & 0x80)) break;
      if (i == 4) throw Error("a text length runs past 5 bytes");
    }
    // Five groups carry up to 35 bits, so the sum needs the 64-bit variable and can still exceed
    // the largest signed 32-bit length.
    if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw Error("a text length of " + std::to_string(length) + " bytes");
    need(static_cast<size_t>(length));
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    return s;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// The byte is cast straight to the enum, so the enum's values must equal the format's numbers. 4
// is a gap in that numbering and is refused along with everything outside 1 to 16.
PrimitiveType primitiveType(uint8_t b) {
  if (b < 1 || b > 16 || b == 4) throw Error("unknown primitive type " + std::to_string(b));
  return static_cast<PrimitiveType>(b);
}

// Good for one run(), which moves the graph out at the end. graph_.objects, defined_ and ids_ grow
// together in slot() and share one index. Objects are addressed by that index and not by a held
// reference, because reading a nested object can grow the vector and move its elements.
class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, const Limits& limits) : in_(bytes), limits_(limits) {}

  Graph run() {
    if (in_.remaining() == 0) throw Error("the stream is empty");
    if (in_.u8() != kHeader) throw Error("no stream header: not a .NET binary stream");
    // Kept until the end: the object with this id comes later in the stream, so it can be looked
    // up only after the records are read.
    int32_t rootId = in_.i32();
    in_.i32();  // header id: only remoting messages use it
    int32_t major = in_.i32(), minor = in_.i32();
    if (major != 1 || minor != 0)
      throw Error("stream version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");

    // Top-level records: the objects in the order the writer queued them, until the end record.
    for (;;) {
      // Taken before the type byte is consumed, so the error names where the record starts; the
      // other record errors use position() - 1 for the same reason.
      size_t at = in_.position();
      uint8_t type = in_.u8();
      if (type == kMessageEnd) break;
      if (type == kBinaryLibrary) {
        readLibrary();
        continue;
      }
      if (!definesObject(type)) throw Error("record " + hexByte(type) + " at byte " + std::to_string(at) + " out of place");
      readObject(type, 0, false);
    }

    // A reference may be settled by any later record, so this can be tested only after the end
    // record. It ensures that each reference in the returned graph leads to an object that was
    // really read.
    for (size_t i = 0; i < defined_.size(); ++i)
      if (!defined_[i]) throw Error("object id " + std::to_string(ids_[i]) + " is referred to but never defined");
    auto root = index_.find(rootId);
    if (root == index_.end()) throw Error("the root object id " + std::to_string(rootId) + " is not in the stream");
    graph_.root = root->second;
    return std::move(graph_);
  }

 private:
  // Tests two ranges, 1 to 7 and 15 to 17. Nulls, references, typed primitives and libraries fall
  // outside them and are handled by the callers.
  static bool definesObject(uint8_t type) {
    return (type >= kClassWithId && type <= kBinaryArray) ||
           (type >= kArraySinglePrimitive && type <= kArraySingleString);
  }

  // The graph index of an object id, kept free for an object the stream has not reached yet.
  size_t slot(int32_t id) {
    // The offered index is the size before the push, which is just where emplace_back puts the new
    // object. For an id already known the offer is ignored and the old index stands.
    auto [it, isNew] = index_.try_emplace(id, graph_.objects.size());
    if (isNew) {
      graph_.objects.emplace_back();
      defined_.push_back(false);
      ids_.push_back(id);
    }
    return it->second;
  }
  // Called before an object's contents are read, so a nested record that reuses the id fails at
  // once, while a plain reference back to the enclosing object finds its slot.
  size_t define(int32_t id) {
    size_t i = slot(id);
    if (defined_[i]) throw Error("object id " + std::to_string(id) + " is defined twice");
    defined_[i] = true;
    return i;
  }

  // Called from the top-level loop and from readValue, because a library record may also stand
  // just before a nested object that uses it.
  void readLibrary() {
    int32_t id = in_.i32();
    std::string name = in_.text();
    if (!libraries_.emplace(id, std::move(name)).second)
      throw Error("library id " + std::to_string(id) + " is defined twice");
  }
  const std::string& library(int32_t id) const {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) throw Error("library id " + std::to_string(id) + " is used before it is defined");
    return it->second;
  }

  // How many bytes follow depends on the kind alone, and the remaining kinds have none.
  // Writer::extraInfo must stay its exact mirror, or everything after the type is read out of
  // step.
  TypeRef readExtraInfo(BinaryType kind) {
    TypeRef t;
    t.kind = kind;
    switch (kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: t.primitive = primitiveType(in_.u8()); break;
      case BinaryType::SystemClass: t.className = in_.text(); break;
      case BinaryType::Class:
        t.className = in_.text();
        t.library = library(in_.i32());
        break;
      default: break;
    }
    return t;
  }
  BinaryType binaryType(uint8_t b) {
    if (b > 7) throw Error("unknown member type " + std::to_string(b));
    return static_cast<BinaryType>(b);
  }

  // Reads one object record whose type byte is already read; answers its graph index.
  size_t readObject(uint8_t type, int depth, bool nested) {
    // Nesting recurses from here through readMembers or readArray to readValue and back, so this
    // limit bounds the call stack. Top-level records start at 0, and a record at exactly maxDepth
    // still passes.
    if (depth > limits_.maxDepth) throw Error("records nest deeper than " + std::to_string(limits_.maxDepth));
    switch (type) {
      case kClassWithId: {
        int32_t id = in_.i32();
        int32_t metadataId = in_.i32();
        // The description must have been read already; unlike an object reference, a class cannot
        // be named ahead of its definition.
        auto it = metadata_.find(metadataId);
        if (it == metadata_.end())
          throw Error("object id " + std::to_string(id) + " takes its class from id " + std::to_string(metadataId) +
                      ", which describes no class");
        return readMembers(id, it->second, depth, nested);
      }
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: {
        bool typed = type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes;
        bool system = type == kSystemClassWithMembers || type == kSystemClassWithMembersAndTypes;
        int32_t id = in_.i32();
        auto cls = std::make_shared<ClassInfo>();
        cls->name = in_.text();
        // Each member name takes at least its length byte, hence a minimum of 1 byte a piece.
        size_t n = in_.count("member count", 1);
        if (n > limits_.maxMembers) throw Error("class " + cls->name + " has " + std::to_string(n) + " members");
        cls->memberNames.reserve(n);
        for (size_t i = 0; i < n; ++i) cls->memberNames.push_back(in_.text());
        if (typed) {
          in_.need(n);
          std::vector<BinaryType> kinds;
          kinds.reserve(n);
          // The stream lists the kinds of all members first and then the extra data of all
          // members, so two passes are needed; reading kind and extra data in pairs would misread
          // any class with more than one member.
          for (size_t i = 0; i < n; ++i) kinds.push_back(binaryType(in_.u8()));
          cls->memberTypes.reserve(n);
          for (BinaryType k : kinds) cls->memberTypes.push_back(readExtraInfo(k));
        }
        if (!system) cls->library = library(in_.i32());
        // Registered before the members are read, because a member may hold another object of the
        // same class that already refers to this description by id.
        metadata_[id] = cls;
        return readMembers(id, std::move(cls), depth, nested);
      }
      case kBinaryObjectString: {
        size_t i = define(in_.i32());
        Object o;
        o.kind = Object::Kind::String;
        o.text = in_.text();
        graph_.objects[i] = std::move(o);
        return i;
      }
      case kBinaryArray: {
        int32_t id = in_.i32();
        uint8_t arrayType = in_.u8();
        int32_t rank = in_.i32();
        // Only one dimension counting from 0: what a plain T[] or T[][] is.
        if (arrayType > 1) throw Error("array shape " + std::to_string(arrayType) + " is not supported");
        if (rank != 1) throw Error("arrays of rank " + std::to_string(rank) + " are not supported");
        // The rank had to be settled first, since the stream holds one length per dimension. The
        // length cannot be weighed against the remaining bytes yet, as the element type comes
        // after it; readArray does that.
        size_t length = in_.count("array length", 0);
        TypeRef element = readExtraInfo(binaryType(in_.u8()));
        return readArray(id, ArrayKind::Binary, arrayType, std::move(element), length, depth);
      }
      case kArraySinglePrimitive: {
        int32_t id = in_.i32();
        size_t length = in_.count("array length", 0);
        TypeRef element = TypeRef::ofPrimitive(primitiveType(in_.u8()));
        return readArray(id, ArrayKind::SinglePrimitive, 0, std::move(element), length, depth);
      }
      case kArraySingleObject:
      case kArraySingleString: {
        int32_t id = in_.i32();
        size_t length = in_.count("array length", 0);
        // These two records carry no element type, so the record byte alone decides it.
        TypeRef element;
        element.kind = type == kArraySingleObject ? BinaryType::Object : BinaryType::String;
        auto kind = type == kArraySingleObject ? ArrayKind::SingleObject : ArrayKind::SingleString;
        return readArray(id, kind, 0, std::move(element), length, depth);
      }
      default:
        throw Error("record " + hexByte(type) + " at byte " + std::to_string(in_.position() - 1) + " is not an object");
    }
  }

  size_t readMembers(int32_t id, std::shared_ptr<const ClassInfo> cls, int depth, bool nested) {
    size_t i = define(id);
    size_t n = cls->memberNames.size();
    // Tested before the reserve below: a short kClassWithId record can name a class with many
    // members, and the memory should not be set aside for values that cannot follow.
    in_.need(n);  // every value takes at least a byte
    // Built as a local and moved into its slot at the end, because the nested reads below can
    // reallocate graph_.objects.
    Object o;
    o.kind = Object::Kind::Class;
    // Remembers that the object stood inside another one, so that Writer::valueRecord puts it back
    // in place instead of queuing it.
    o.inlined = nested;
    o.values.reserve(n);
    for (size_t m = 0; m < n; ++m) {
      // A member declared primitive is stored as bare bytes without a record byte. When the class
      // came without types, primitives too arrive as records that name their own type. The nullptr
      // below forbids runs of nulls among members.
      if (!cls->memberTypes.empty() && cls->memberTypes[m].kind == BinaryType::Primitive)
        o.values.push_back(readPrimitive(cls->memberTypes[m].primitive));
      else
        o.values.push_back(readValue(depth, nullptr));
    }
    o.cls = std::move(cls);
    graph_.objects[i] = std::move(o);
    return i;
  }

  size_t readArray(int32_t id, ArrayKind kind, uint8_t arrayType, TypeRef element, size_t length, int depth) {
    size_t i = define(id);
    bool primitive = element.kind == BinaryType::Primitive;
    // Char and Decimal report a size of 0 but take at least one byte, hence the max, which also
    // avoids a division by zero. With 100 bytes left, an array of 8-byte elements may have at most
    // 12.
    if (primitive && length > in_.remaining() / std::max<size_t>(fixedSize(element.primitive), 1))
      throw Error("array length " + std::to_string(length) + " is more than the stream holds");
    // Runs of nulls let a few bytes stand for many elements, so the elements are counted as well.
    if (length > limits_.maxElements - elements_)
      throw Error("arrays of more than " + std::to_string(limits_.maxElements) + " elements in all");
    // The total runs over the whole stream and is raised only after the check, so it stays within
    // maxElements and the subtraction above cannot wrap.
    elements_ += length;
    Object o;
    o.kind = Object::Kind::Array;
    o.arrayKind = kind;
    o.binaryArrayType = arrayType;
    if (primitive) {
      o.values.reserve(length);
      for (size_t e = 0; e < length; ++e) o.values.push_back(readPrimitive(element.primitive));
    } else {
      // A length that rests on runs of nulls can far exceed the bytes left, so the reserve is
      // capped by them and the vector grows if it has to.
      o.values.reserve(std::min(length, in_.remaining()));
      while (o.values.size() < length) {
        // Stays 0 for a single value, a lone null included. readValue refuses a run of length 0,
        // so the two cases cannot be confused and each pass adds at least one element.
        uint32_t nulls = 0;
        Value v = readValue(depth, &nulls);
        if (nulls == 0) {
          o.values.push_back(v);
        } else {
          // An array of 5 that already holds 3 values takes a run of at most 2.
          if (nulls > length - o.values.size()) throw Error("a run of nulls overflows its array");
          o.values.insert(o.values.end(), nulls, Value::null());
        }
      }
    }
    o.element = std::move(element);
    graph_.objects[i] = std::move(o);
    return i;
  }

  // A value written as a record: a member of non-primitive type or an array element. Runs of
  // nulls are only allowed where `nulls` is given (arrays); it receives the run's length.
  Value readValue(int depth, uint32_t* nulls) {
    for (;;) {
      uint8_t type = in_.u8();
      switch (type) {
        // The continue belongs to the for loop, not the switch: a library record is no value
        // itself, so the next record is read in its place.
        case kBinaryLibrary: readLibrary(); continue;
        case kObjectNull: return Value::null();
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          if (!nulls) throw Error("a run of nulls outside an array");
          uint32_t n = type == kObjectNullMultiple256 ? in_.u8() : static_cast<uint32_t>(in_.i32());
          // A negative count turns into a huge unsigned one, so the upper bound catches it too: -1
          // becomes 4294967295. The message casts it back to show the number as it was stored.
          if (n == 0 || n > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            throw Error("a run of " + std::to_string(static_cast<int32_t>(n)) + " nulls");
          *nulls = n;
          return Value::null();
        }
        // May open an empty slot for an object still to come; run() checks at the end that it was
        // filled.
        case kMemberReference: return Value::ref(slot(in_.i32()));
        case kMemberPrimitiveTyped: return readPrimitive(primitiveType(in_.u8()));
        default:
          if (!definesObject(type))
            throw Error("record " + hexByte(type) + " at byte " + std::to_string(in_.position() - 1) + " is not a value");
          // An object in place becomes a reference like any other in the graph. For class objects
          // the inlined flag keeps the difference.
          return Value::ref(readObject(type, depth + 1, true));
      }
    }
  }

  Value readPrimitive(PrimitiveType t) {
    // A decimal is stored as text, which does not fit into a value's bits. The text goes into
    // graph_.decimals and the value holds its index there; a Char holds its code point and the
    // other types their raw bytes.
    if (t == PrimitiveType::Decimal) {
      graph_.decimals.push_back(in_.text());
      return Value::primitive(t, graph_.decimals.size() - 1);
    }
    if (t == PrimitiveType::Char) return Value::primitive(t, readChar());
    return Value::primitive(t, in_.little(fixedSize(t)));
  }

  // One character in UTF-8.
  uint32_t readChar() {
    uint8_t b = in_.u8();
    if (b < 0x80) return b;
    // The number of bytes still to come; a continuation byte (80 to bf) or anything from f8 up
    // cannot start a character and gives -1.
    int more = b >= 0xf8 ? -1 : b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : -1;
    if (more < 0) throw Error("a character starts with byte " + hexByte(b));
    // Keeps the payload bits of the first byte. For e2 82 ac, more is 2 and the mask 0x0f, leaving
    // 2; the next bytes make it 0x82 and then 0x20ac.
    uint32_t cp = b & (0x3fu >> more);
    for (int i = 0; i < more; ++i) {
      uint8_t c = in_.u8();
      if ((c & 0xc0) != 0x80) throw Error("a character breaks off at byte " + hexByte(c));
      cp = (cp << 6) | (c & 0x3fu);
    }
    return cp;
  }

  Cursor in_;
  Limits limits_;
  Graph graph_;
  std::unordered_map<int32_t, size_t> index_;  // object id -> graph index
  std::vector<bool> defined_;                  // by graph index
  std::vector<int32_t> ids_;                   // by graph index
  std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> metadata_;  // by the id of the object that carried it
  std::unordered_map<int32_t, std::string> libraries_;
  size_t elements_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
 public:
  // Holds the graph by reference, so the graph must outlive the writer and keep its size
  // meanwhile: ids_ is laid out by its indices.
  explicit Writer(const Graph& graph) : graph_(graph), ids_(graph.objects.size(), 0) {}

  std::vector<uint8_t> run() {
    object(graph_.root);  // checks the index
    // The header names the root, so the root is numbered before anything is written and gets 1.
    int32_t rootId = number(graph_.root).first;
    u8(kHeader);
    i32(rootId);
    i32(-1);
    // Major 1 and minor 0, the version Reader::run insists on.
    i32(1);
    i32(0);
    queue_.push_back(graph_.root);
    // Writing one object can queue others. number() reports an object as new just once, so an
    // object enters the queue at most once and cycles of references come to an end.
    while (!queue_.empty()) {
      size_t i = queue_.front();
      queue_.pop_front();
      writeObject(i, ids_[i]);
    }
    u8(kMessageEnd);
    return std::move(out_);
  }

 private:
  const Object& object(size_t i) const {
    if (i >= graph_.objects.size()) throw Error("a reference to object " + std::to_string(i) + " of " + std::to_string(graph_.objects.size()));
    return graph_.objects[i];
  }

  // Object numbers as the .NET formatter gives them: one counter that moves on every lookup, except
  // a lookup of the same object as the one before; an object keeps the number it first got.
  std::pair<int32_t, bool> number(size_t i) {
    // Looking up A, A, B gives 1, 1, 2, but A, B, A, C gives 1, 2, 1, 4: the second lookup of A
    // uses up 3 although A keeps 1. Skipping a lookup, or adding one, therefore shifts the numbers
    // of later objects.
    if (previous_ == i) return {ids_[i], false};
    int32_t id = next_++;
    previous_ = i;
    if (ids_[i] != 0) return {ids_[i], false};
    ids_[i] = id;
    return {id, true};
  }

  // Libraries are numbered from the same counter when first needed, their record just before the
  // record that needs them.
  int32_t library(const std::string& name) {
    auto it = libraries_.find(name);
    if (it != libraries_.end()) return it->second;
    int32_t id = next_++;
    // The counter has moved on for something that is no object, so the next lookup draws a number
    // again even for the object looked up last.
    previous_.reset();
    libraries_.emplace(name, id);
    u8(kBinaryLibrary);
    i32(id);
    text(name);
    return id;
  }
  // Must run before the first byte of the record that names the library, because library() writes
  // its own record straight to out_ and would otherwise land in the middle of the other one.
  void needLibraries(const TypeRef& t) {
    if (t.kind == BinaryType::Class) library(t.library);
  }

  // The id is passed in and not taken from ids_, since an inlined object has a negative number
  // that is not kept there.
  void writeObject(size_t i, int32_t id) {
    const Object& o = object(i);
    switch (o.kind) {
      case Object::Kind::String:
        u8(kBinaryObjectString);
        i32(id);
        text(o.text);
        break;
      case Object::Kind::Class: writeClass(o, id); break;
      case Object::Kind::Array: writeArray(o, id); break;
    }
  }

  void writeClass(const Object& o, int32_t id) {
    if (!o.cls) throw Error("a class object without a class");
    const ClassInfo& c = *o.cls;
    size_t n = c.memberNames.size();
    // A class without members has two empty lists and counts as typed, so it is written with one
    // of the typed records.
    bool typed = c.memberTypes.size() == n;
    if (!typed && !c.memberTypes.empty()) throw Error("class " + c.name + " has member types that do not match its members");
    if (o.values.size() != n) throw Error("an object of " + c.name + " has " + std::to_string(o.values.size()) + " values for " + std::to_string(n) + " members");

    bool system = c.library.empty();
    // The class's own library comes first, then those of its members in order; this order decides
    // which numbers they draw.
    if (!system) library(c.library);
    for (const TypeRef& t : c.memberTypes) needLibraries(t);

    // A class described once is named by the id of the object that carried its description.
    auto known = classes_.find(c.name);
    // The name alone is not enough: two descriptions may share it and differ in library, members
    // or types, and the short form would then give the object the wrong layout.
    if (known != classes_.end() && sameClass(*known->second.cls, c)) {
      u8(kClassWithId);
      i32(id);
      i32(known->second.id);
    } else {
      // Replaces an earlier description under the same name, so shapes A, B, A are spelled out
      // three times. The entry is made before the members are written, so an inlined object of the
      // same class can already use it.
      classes_[c.name] = {o.cls, id};
      u8(system ? (typed ? kSystemClassWithMembersAndTypes : kSystemClassWithMembers)
                : (typed ? kClassWithMembersAndTypes : kClassWithMembers));
      i32(id);
      text(c.name);
      i32(static_cast<int32_t>(n));
      for (const std::string& m : c.memberNames) text(m);
      if (typed) {
        for (const TypeRef& t : c.memberTypes) u8(static_cast<uint8_t>(t.kind));
        for (const TypeRef& t : c.memberTypes) extraInfo(t);
      }
      if (!system) i32(libraries_.at(c.library));
    }
    for (size_t m = 0; m < n; ++m) {
      if (typed && c.memberTypes[m].kind == BinaryType::Primitive)
        primitiveAs(c.memberTypes[m].primitive, o.values[m]);
      else
        valueRecord(o.values[m]);
    }
  }

  // Names are left out because the caller found the candidate by name.
  static bool sameClass(const ClassInfo& a, const ClassInfo& b) {
    return a.library == b.library && a.memberNames == b.memberNames && a.memberTypes == b.memberTypes;
  }

  void writeArray(const Object& o, int32_t id) {
    const TypeRef& e = o.element;
    needLibraries(e);
    int32_t length = static_cast<int32_t>(o.values.size());
    bool primitive = false;
    switch (o.arrayKind) {
      case ArrayKind::Binary:
        if (o.binaryArrayType > 1) throw Error("array shape " + std::to_string(o.binaryArrayType) + " is not supported");
        u8(kBinaryArray);
        i32(id);
        u8(o.binaryArrayType);
        i32(1);
        i32(length);
        u8(static_cast<uint8_t>(e.kind));
        extraInfo(e);
        primitive = e.kind == BinaryType::Primitive;
        break;
      case ArrayKind::SinglePrimitive:
        if (e.kind != BinaryType::Primitive) throw Error("a primitive array without a primitive type");
        u8(kArraySinglePrimitive);
        i32(id);
        i32(length);
        u8(static_cast<uint8_t>(e.primitive));
        primitive = true;
        break;
      case ArrayKind::SingleObject:
      case ArrayKind::SingleString:
        u8(o.arrayKind == ArrayKind::SingleObject ? kArraySingleObject : kArraySingleString);
        i32(id);
        i32(length);
        break;
    }
    if (primitive) {
      for (const Value& v : o.values) primitiveAs(e.primitive, v);
      return;
    }
    for (size_t i = 0; i < o.values.size();) {
      if (!o.values[i].isNull()) {
        valueRecord(o.values[i++]);
        continue;
      }
      // Counts the nulls in a row from i. The array x, null, null, null, y becomes x, one run of
      // 3, and y.
      size_t run = 1;
      while (i + run < o.values.size() && o.values[i + run].isNull()) ++run;
      if (run == 1) {
        u8(kObjectNull);
      } else if (run < 256) {
        u8(kObjectNullMultiple256);
        u8(static_cast<uint8_t>(run));
      } else {
        u8(kObjectNullMultiple);
        i32(static_cast<int32_t>(run));
      }
      i += run;
    }
  }

  // Expects needLibraries to have run for the same type: at() throws when the library has no
  // number yet.
  void extraInfo(const TypeRef& t) {
    switch (t.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: u8(static_cast<uint8_t>(t.primitive)); break;
      case BinaryType::SystemClass: text(t.className); break;
      case BinaryType::Class:
        text(t.className);
        i32(libraries_.at(t.library));
        break;
      default: break;
    }
  }

  // A value in record form: strings and value objects where they are first met, other objects as
  // references, queued to follow.
  void valueRecord(const Value& v) {
    switch (v.kind) {
      case Value::Kind::Null: u8(kObjectNull); return;
      case Value::Kind::Primitive:
        u8(kMemberPrimitiveTyped);
        u8(static_cast<uint8_t>(v.type));
        primitive(v);
        return;
      case Value::Kind::Ref: break;
    }
    size_t i = static_cast<size_t>(v.bits);
    const Object& o = object(i);
    if (o.kind == Object::Kind::Class && o.inlined) {
      // Inlined objects are written by recursion and are not tracked in ids_, so only this limit
      // stops one that contains itself. The writer takes no limits of its own and uses the default
      // ones.
      if (++depth_ > Limits{}.maxDepth) throw Error("value objects nest deeper than " + std::to_string(Limits{}.maxDepth));
      // Draws from the shared counter: with next_ at 5 the object becomes -5 and the counter moves
      // to 6. An inlined object referred to twice is written out twice under different numbers.
      writeObject(i, -(next_++));  // value objects get no lasting number
      --depth_;
      return;
    }
    auto [id, isNew] = number(i);
    // A string is written in place at its first mention, under its new number; later mentions
    // become references.
    if (o.kind == Object::Kind::String && isNew) {
      writeObject(i, id);
      return;
    }
    // A new object is announced by its reference here, and its body follows when its turn in the
    // queue comes.
    if (isNew) queue_.push_back(i);
    u8(kMemberReference);
    i32(id);
  }

  // The declared form writes no type byte, so a value of another type would go out with the wrong
  // width and put the reader out of step for the rest of the stream.
  void primitiveAs(PrimitiveType t, const Value& v) {
    if (!v.isPrimitive() || v.type != t)
      throw Error("a value that is not the declared primitive " + std::to_string(static_cast<int>(t)));
    primitive(v);
  }

  void primitive(const Value& v) {
    if (v.type == PrimitiveType::Decimal) {
      if (v.bits >= graph_.decimals.size()) throw Error("a decimal value without its text");
      text(graph_.decimals[static_cast<size_t>(v.bits)]);
    } else if (v.type == PrimitiveType::Char) {
      utf8(static_cast<uint32_t>(v.bits));
    } else {
      size_t n = fixedSize(v.type);
      if (n == 0) throw Error("unknown primitive type " + std::to_string(static_cast<int>(v.type)));
      // Low byte first, the reverse of Cursor::little; bits above the type's width are dropped.
      for (size_t i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v.bits >> (8 * i)));
    }
  }

  // The reverse of Reader::readChar: 0xe9 is split into 3 and 0x29 and goes out as c3 a9.
  void utf8(uint32_t cp) {
    if (cp > 0x10ffff) throw Error("a character beyond Unicode");
    if (cp < 0x80) {
      u8(static_cast<uint8_t>(cp));
    } else if (cp < 0x800) {
      u8(static_cast<uint8_t>(0xc0 | (cp >> 6)));
      u8(static_cast<uint8_t>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
      u8(static_cast<uint8_t>(0xe0 | (cp >> 12)));
      u8(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
      u8(static_cast<uint8_t>(0x80 | (cp & 0x3f)));
    } else {
      u8(static_cast<uint8_t>(0xf0 | (cp >> 18)));
      u8(static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3f)));
      u8(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
      u8(static_cast<uint8_t>(0x80 | (cp & 0x3f)));
    }
  }

  void u8(uint8_t b) { out_.push_back(b); }
  void i32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void text(const std::string& s) {
    if (s.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw Error("a text too long to store");
    // 32 bits in groups of 7 need at most 5 bytes. The length counts bytes, not characters.
    uint8_t length[5];
    out_.insert(out_.end(), length, length + writeTextLength(static_cast<uint32_t>(s.size()), length));
    out_.insert(out_.end(), s.begin(), s.end());
  }

  // The description last written under a class name and the id of the object that carried it,
  // which later kClassWithId records point to.
  struct Described {
    std::shared_ptr<const ClassInfo> cls;
    int32_t id;
  };

  const Graph& graph_;
  std::vector<uint8_t> out_;
  std::vector<int32_t> ids_;  // by graph index; 0 until numbered
  int32_t next_ = 1;
  // Graph index of the last object looked up in number(); empty at the start and after a new
  // library.
  std::optional<size_t> previous_;
  std::deque<size_t> queue_;
  std::unordered_map<std::string, int32_t> libraries_;
  std::unordered_map<std::string, Described> classes_;
  // Counts the inlined objects open at the moment; queued objects do not add to it, as they are
  // written from the loop in run().
  int depth_ = 0;
};

}  // namespace

size_t writeTextLength(uint32_t length, uint8_t out[5]) {
  size_t n = 0;
  // The test comes last so that a length of 0 still writes its one byte. 200 goes out as c8 01:
  // the low 7 bits with the continuation bit set, then the 1 that is left.
  do {
    const auto b = static_cast<uint8_t>(length & 0x7f);
    length >>= 7;
    out[n++] = length ? (b | 0x80) : b;
  } while (length);
  return n;
}

// With duplicate names the first one wins; -1 means there is none.
int ClassInfo::find(std::string_view member) const {
  for (size_t i = 0; i < memberNames.size(); ++i)
    if (memberNames[i] == member) return static_cast<int>(i);
  return -1;
}

// Answers nullptr for strings, arrays and unknown names, and also when the object has fewer values
// than its class has members. The pointer leads into values and holds until that vector changes.
const Value* Object::member(std::string_view name) const {
  if (kind != Kind::Class || !cls) return nullptr;
  int i = cls->find(name);
  return i >= 0 && static_cast<size_t>(i) < values.size() ? &values[static_cast<size_t>(i)] : nullptr;
}

// Keeps the exact bit pattern, NaN payloads included; a float leaves the upper 32 bits zero.
Value Value::single(float v) { return primitive(PrimitiveType::Single, std::bit_cast<uint32_t>(v)); }
Value Value::float64(double v) { return primitive(PrimitiveType::Double, std::bit_cast<uint64_t>(v)); }

bool Value::asInt64(int64_t& out) const {
  if (kind != Kind::Primitive) return false;
  switch (type) {
    case PrimitiveType::Byte: out = static_cast<uint8_t>(bits); return true;
    // The cast to the type's own width brings the sign back: bits of 0xff give -1 here but 255 as
    // a Byte.
    case PrimitiveType::SByte: out = static_cast<int8_t>(bits); return true;
    case PrimitiveType::Int16: out = static_cast<int16_t>(bits); return true;
    case PrimitiveType::UInt16: out = static_cast<uint16_t>(bits); return true;
    case PrimitiveType::Int32: out = static_cast<int32_t>(bits); return true;
    case PrimitiveType::UInt32: out = static_cast<uint32_t>(bits); return true;
    case PrimitiveType::Int64: out = static_cast<int64_t>(bits); return true;
    case PrimitiveType::UInt64:
      if (bits > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
      out = static_cast<int64_t>(bits);
      return true;
    // Boolean, Char, floating-point, Decimal and time values are not taken as integers; out is
    // left untouched.
    default: return false;
  }
}

// Converts a Double and otherwise reads the low 32 bits as a float, so an integer value is not
// converted and the type should be known beforehand. The calls between this and asDouble() cannot
// loop, since each calls the other only for the other's type.
float Value::asSingle() const {
  if (type == PrimitiveType::Double) return static_cast<float>(asDouble());
  return std::bit_cast<float>(static_cast<uint32_t>(bits));
}

double Value::asDouble() const {
  if (type == PrimitiveType::Single) return asSingle();
  return std::bit_cast<double>(bits);
}

size_t Graph::addString(std::string text) {
  Object o;
  o.kind = Object::Kind::String;
  o.text = std::move(text);
  return add(std::move(o));
}

// A null is an ordinary answer, while a primitive or an index out of range throws. The pointer
// leads into objects and does not survive growth of that vector.
const Object* Graph::deref(const Value& v) const {
  if (v.isNull()) return nullptr;
  if (!v.isRef()) throw Error("a primitive where an object belongs");
  if (v.bits >= objects.size()) throw Error("a reference past the graph");
  return &objects[static_cast<size_t>(v.bits)];
}

// Both functions build a fresh Reader or Writer per call, because run() moves the result out and
// leaves the bookkeeping used up.
Graph read(std::span<const uint8_t> bytes, const Limits& limits) { return Reader(bytes, limits).run(); }

std::vector<uint8_t> write(const Graph& graph) { return Writer(graph).run(); }

}  // namespace eng::nrbf
