#pragma once
// The .NET binary object stream format (MS-NRBF): a reader and a writer over a small object model.
//
// A stream holds a graph of class objects, arrays and strings. The reader turns any stream into a
// Graph, or throws nrbf::Error; it checks every length, count and object id against the bytes
// that remain, bounds nesting, and stops at the end record, ignoring whatever follows it. The
// writer lays a Graph out the way the .NET formatter does (record kinds, object order and id
// numbering), so that for the same graph both write the same bytes.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng::nrbf {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The numbers are the stream's own.
enum class PrimitiveType : uint8_t {
  Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
  SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
};

enum class BinaryType : uint8_t {
  Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5, StringArray = 6,
  PrimitiveArray = 7,
};

// The declared type of a member or of an array's elements.
struct TypeRef {
  BinaryType kind = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive, PrimitiveArray
  std::string className;                           // SystemClass, Class
  std::string library;                             // Class: the library's name

  static TypeRef ofPrimitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static TypeRef ofString() { return {BinaryType::String, {}, {}, {}}; }
  static TypeRef ofClass(std::string name, std::string library) {
    return {BinaryType::Class, {}, std::move(name), std::move(library)};
  }
  static TypeRef ofSystemClass(std::string name) { return {BinaryType::SystemClass, {}, std::move(name), {}}; }
  bool operator==(const TypeRef&) const = default;
};

// A class as the stream describes it. Objects of one class share one ClassInfo.
struct ClassInfo {
  std::string name;
  std::string library;  // empty: a class of the platform's core library ("system class")
  std::vector<std::string> memberNames;
  std::vector<TypeRef> memberTypes;  // empty when the stream carried no member types
  int find(std::string_view member) const;  // -1 when absent
};

// A member value or an array element: null, a primitive, or a reference to an object of the graph.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Ref };
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::Int32;
  // Primitive: the value's bits (little-endian, zero-extended; Char holds the code point, Decimal
  // an index into Graph::decimals). Ref: the object's index in Graph::objects.
  uint64_t bits = 0;

  static Value null() { return {}; }
  static Value ref(size_t index) { return {Kind::Ref, {}, index}; }
  static Value primitive(PrimitiveType t, uint64_t bits) { return {Kind::Primitive, t, bits}; }
  static Value int32(int32_t v) { return primitive(PrimitiveType::Int32, static_cast<uint32_t>(v)); }
  static Value int64(int64_t v) { return primitive(PrimitiveType::Int64, static_cast<uint64_t>(v)); }
  static Value boolean(bool v) { return primitive(PrimitiveType::Boolean, v ? 1 : 0); }
  static Value single(float v);
  static Value float64(double v);

  bool isNull() const { return kind == Kind::Null; }
  bool isRef() const { return kind == Kind::Ref; }
  bool isPrimitive() const { return kind == Kind::Primitive; }
  // Integral primitives (not Char or Boolean) as a signed 64-bit number; false for anything else
  // or a UInt64 beyond its range.
  bool asInt64(int64_t& out) const;
  // A Single or a Double, at either width.
  float asSingle() const;
  double asDouble() const;
};

enum class ArrayKind : uint8_t {
  Binary,           // any element type
  SingleObject,     // object[]
  SinglePrimitive,  // primitive[]
  SingleString,     // string[]
};

struct Object {
  enum class Kind : uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  std::shared_ptr<const ClassInfo> cls;  // Class
  // Class: written inside the record that refers to it, as .NET does with value types (enums,
  // structs); the reader sets it for every class record it finds nested in another.
  bool inlined = false;
  ArrayKind arrayKind = ArrayKind::Binary;  // Array
  uint8_t binaryArrayType = 0;              // Array, Binary: 0 single, 1 jagged
  TypeRef element;                          // Array: Binary and SinglePrimitive
  std::vector<Value> values;                // Class: one per member; Array: the elements
  std::string text;                         // String: UTF-8 as stored

  const Value* member(std::string_view name) const;  // Class; null when absent
};

struct Graph {
  std::vector<Object> objects;
  size_t root = 0;
  std::vector<std::string> decimals;  // texts of Decimal primitives

  size_t add(Object o) {
    objects.push_back(std::move(o));
    return objects.size() - 1;
  }
  size_t addString(std::string text);
  // The object a value refers to; null for a null value. Throws for a primitive.
  const Object* deref(const Value& v) const;
};

struct Limits {
  int maxDepth = 64;                     // records nested inside records
  size_t maxMembers = size_t{1} << 16;   // members of one class
  size_t maxElements = size_t{1} << 20;  // array elements of one stream, nulls included
};

// A text's length as the stream stores it before the text: 7-bit groups, low group first, at most
// 5 bytes. Writes into `out` and answers how many bytes it took.
size_t writeTextLength(uint32_t length, uint8_t out[5]);

// Throws Error for any stream that is not a well-formed graph.
Graph read(std::span<const uint8_t> bytes, const Limits& limits = {});

// Throws Error for a graph that cannot be written (a dangling index, a value that does not fit its
// declared type, value objects that contain themselves).
std::vector<uint8_t> write(const Graph& graph);

}  // namespace eng::nrbf
