#include "data/storage/game_data_nrbf.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <utility>
#include <limits>
#include <map>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/io/nrbf.hpp"

namespace {
using eng::nrbf::ArrayKind;
using eng::nrbf::ClassInfo;
using eng::nrbf::Error;
using eng::nrbf::Graph;
using eng::nrbf::Object;
using eng::nrbf::PrimitiveType;
using eng::nrbf::TypeRef;
using eng::nrbf::Value;


// Enum classes are stored under their own names; renaming one breaks every save file.
template <class E>
const char* enumClass() {
  if constexpr (std::is_same_v<E, UnlockType>) return "UnlockType";
  else if constexpr (std::is_same_v<E, Rarity>) return "Rarity";
  else if constexpr (std::is_same_v<E, RewardType>) return "RewardType";
  else if constexpr (std::is_same_v<E, MidiType>) return "MidiType";
  else if constexpr (std::is_same_v<E, AnimationType>) return "AnimationType";
  else if constexpr (std::is_same_v<E, RebornType>) return "RebornType";
  else if constexpr (std::is_same_v<E, RebornBy>) return "RebornBy";
  else static_assert(sizeof(E) == 0, "an enum without a stored class name");
}

const std::string kListPrefix = "System.Collections.Generic.List`1[[";

template <class T>
std::string listClass() {
  return kListPrefix + T::kClassName + ", " + kRecordLibrary + "]]";
}

// The element class named inside a list class's name, or "" when it is not a generic List.
std::string listElement(const std::string& name) {
  if (name.compare(0, kListPrefix.size(), kListPrefix) != 0) return {};
  size_t end = name.find_first_of(",]", kListPrefix.size());
  return end == std::string::npos ? std::string() : name.substr(kListPrefix.size(), end - kListPrefix.size());
}

// The length of a list's array: the one it was read with, or what adding one item at a time
// leaves behind on .NET (4, then doubling).
size_t storedCapacity(size_t size, int32_t capacity) {
  if (capacity > 0 && static_cast<size_t>(capacity) >= size) return static_cast<size_t>(capacity);
  if (size == 0) return 0;
  size_t c = 4;
  while (c < size) c *= 2;
  return c;
}

// ---------------------------------------------------------------------------------------------

class Encoder {
 public:
  Graph run(const GameData& data) {
    graph_.root = graph_.add({});
    fillRecord(graph_.root, data);
    return std::move(graph_);
  }

 private:
  struct Member {
    std::string name;
    TypeRef type;
    Value value;
  };

  // A record class as the stream lays it out: its ClassInfo, and for each stored member the
  // position of its field among the fields the record visits.
  struct RecordClass {
    std::shared_ptr<const ClassInfo> cls;
    std::vector<size_t> order;
  };

  template <class T>
  void fillRecord(size_t index, const T& record) {
    // Values in the order the fields are visited: nested objects join the graph in that order.
    std::vector<Value> values;
    auto visit = [&](const char*, const auto& field, unsigned forms) {
      if (forms & kBinary) values.push_back(valueOf(field));
    };
    T::fields(visit, record);

    RecordClass& rc = recordClasses_[T::kClassName];
    if (!rc.cls) {
      std::vector<Member> members;
      auto describe = [&](const char* name, const auto& field, unsigned forms) {
        if (!(forms & kBinary)) return;
        using F = std::decay_t<decltype(field)>;
        members.push_back({name, typeOf<F>(), {}});
      };
      T::fields(describe, record);
      std::vector<size_t> order(members.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      // .NET lists a class's fields own first, then inherited, and after all of them the private
      // fields of its bases under "Base+field".
      std::stable_partition(order.begin(), order.end(),
                            [&](size_t i) { return members[i].name.find('+') == std::string::npos; });
      auto& cls = classes_[T::kClassName];
      if (!cls) {
        auto c = std::make_shared<ClassInfo>();
        c->name = T::kClassName;
        c->library = kRecordLibrary;
        for (size_t i : order) {
          c->memberNames.push_back(members[i].name);
          c->memberTypes.push_back(members[i].type);
        }
        cls = std::move(c);
      }
      rc.cls = cls;
      rc.order = std::move(order);
    }
    Object o;
    o.cls = rc.cls;
    o.values.reserve(values.size());
    for (size_t i : rc.order) o.values.push_back(values[i]);
    graph_.objects[index] = std::move(o);
  }

  template <class T>
  void fillList(size_t index, const List<T>& list) {
    size_t capacity = storedCapacity(list.items.size(), list.capacity);
    size_t items;
    if (capacity == 0) {
      // An empty list that never grew holds .NET's one shared empty array of its element type.
      auto [it, isNew] = emptyArrays_.try_emplace(T::kClassName, 0);
      if (isNew) it->second = graph_.add(arrayOf<T>());
      items = it->second;
    } else {
      Object a = arrayOf<T>();
      for (const auto& item : list.items) a.values.push_back(shared(item, [this](size_t i, const T& r) { fillRecord(i, r); }));
      a.values.resize(capacity, Value::null());
      items = graph_.add(std::move(a));
    }

    auto& cls = classes_[listClass<T>()];
    if (!cls) {
      auto c = std::make_shared<ClassInfo>();
      c->name = listClass<T>();
      c->memberNames = {"_items", "_size", "_version"};
      c->memberTypes = {TypeRef::ofClass(std::string(T::kClassName) + "[]", kRecordLibrary),
                        TypeRef::ofPrimitive(PrimitiveType::Int32), TypeRef::ofPrimitive(PrimitiveType::Int32)};
      cls = std::move(c);
    }
    Object o;
    o.cls = cls;
    o.values = {Value::ref(items), Value::int32(static_cast<int32_t>(list.items.size())), Value::int32(list.version)};
    graph_.objects[index] = std::move(o);
  }

  template <class T>
  static Object arrayOf() {
    Object a;
    a.kind = Object::Kind::Array;
    a.arrayKind = ArrayKind::Binary;
    a.element = TypeRef::ofClass(T::kClassName, kRecordLibrary);
    return a;
  }

  // An object that several fields may share: written once, referred to by the others.
  template <class T, class Fill>
  Value shared(const std::shared_ptr<T>& p, Fill fill) {
    if (!p) return Value::null();
    auto key = std::make_pair(static_cast<const void*>(p.get()), static_cast<const void*>(&typeid(T)));
    auto it = seen_.find(key);
    if (it != seen_.end()) return Value::ref(it->second);
    size_t index = graph_.add({});
    seen_.emplace(key, index);
    fill(index, *p);
    return Value::ref(index);
  }

  template <class F>
  static TypeRef typeOf() {
    if constexpr (std::is_same_v<F, int32_t>) return TypeRef::ofPrimitive(PrimitiveType::Int32);
    else if constexpr (std::is_same_v<F, int64_t>) return TypeRef::ofPrimitive(PrimitiveType::Int64);
    else if constexpr (std::is_same_v<F, float>) return TypeRef::ofPrimitive(PrimitiveType::Single);
    else if constexpr (std::is_same_v<F, double>) return TypeRef::ofPrimitive(PrimitiveType::Double);
    else if constexpr (std::is_same_v<F, bool>) return TypeRef::ofPrimitive(PrimitiveType::Boolean);
    else if constexpr (std::is_same_v<F, Text>) return TypeRef::ofString();
    else if constexpr (std::is_enum_v<F>) return TypeRef::ofClass(enumClass<F>(), kRecordLibrary);
    else if constexpr (ListOf<F>::value) return TypeRef::ofSystemClass(listClass<typename ListOf<F>::Element>());
    else if constexpr (RecordOf<F>::value) return TypeRef::ofClass(F::element_type::kClassName, kRecordLibrary);
    else static_assert(sizeof(F) == 0, "a field type the save file cannot hold");
  }

  template <class F>
  Value valueOf(const F& field) {
    if constexpr (std::is_same_v<F, int32_t>) return Value::int32(field);
    else if constexpr (std::is_same_v<F, int64_t>) return Value::int64(field);
    else if constexpr (std::is_same_v<F, float>) return Value::single(field);
    else if constexpr (std::is_same_v<F, double>) return Value::float64(field);
    else if constexpr (std::is_same_v<F, bool>) return Value::boolean(field);
    else if constexpr (std::is_same_v<F, Text>) {
      if (!field) return Value::null();
      if (field->empty()) {
        // .NET has one empty string object, so every empty text of a graph is that one object.
        if (!emptyString_) emptyString_ = graph_.addString({});
        return Value::ref(*emptyString_);
      }
      return Value::ref(graph_.addString(*field));
    } else if constexpr (std::is_enum_v<F>) {
      auto& cls = enumClasses_[enumClass<F>()];
      if (!cls) {
        auto c = std::make_shared<ClassInfo>();
        c->name = enumClass<F>();
        c->library = kRecordLibrary;
        c->memberNames = {"value__"};
        c->memberTypes = {TypeRef::ofPrimitive(PrimitiveType::Int32)};
        cls = std::move(c);
      }
      Object o;
      o.cls = cls;
      o.inlined = true;  // a value type: written where it is used
      o.values = {Value::int32(static_cast<int32_t>(field))};
      return Value::ref(graph_.add(std::move(o)));
    } else if constexpr (ListOf<F>::value) {
      using T = typename ListOf<F>::Element;
      return shared(field, [this](size_t i, const List<T>& l) { fillList(i, l); });
    } else {
      using T = typename RecordOf<F>::Type;
      return shared(field, [this](size_t i, const T& r) { fillRecord(i, r); });
    }
  }

  Graph graph_;
  std::map<std::pair<const void*, const void*>, size_t> seen_;
  std::unordered_map<std::string, std::shared_ptr<const ClassInfo>> classes_;
  // By the address of the class name each record type and enum holds: no text to hash per object.
  std::unordered_map<const char*, RecordClass> recordClasses_;
  std::unordered_map<const char*, std::shared_ptr<const ClassInfo>> enumClasses_;
  std::unordered_map<std::string, size_t> emptyArrays_;
  std::optional<size_t> emptyString_;
};

// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Writing straight from the records: the same bytes as laying the records out as a Graph and
// writing that (the tests compare the two), without the graph in between. The rules are the
// graph writer's: objects in the order they are first referred to, one counter for object and
// library numbers that moves on every lookup except a repeat of the one before, a class described
// by the first object of it, value objects (enums) written where they are used, strings where
// they are first met.

// The record types' stream layout, worked out once per type: member names and types in the
// stream's order, and where each sits among the fields the record visits.
struct MemberOut {
  std::string name;
  eng::nrbf::BinaryType kind;
  PrimitiveType primitive = PrimitiveType::Int32;
  std::string className;  // SystemClass, Class
  void (*write)(class StreamWriter&, const void* field) = nullptr;
  size_t visitIndex = 0;
};

template <class T>
struct Tag {
  static inline const char record = 0, list = 0, array = 0, emptyArray = 0;
};
template <class E>
struct EnumTag {
  static inline const char value = 0;
};
inline const char kEmptyStringTag = 0;

class StreamWriter {
 public:
  std::vector<uint8_t> run(const GameData& data) {
    out_.reserve(8192);
    static const char rootTag = 0;
    const Key root{&data, &rootTag};
    const int32_t rootId = number(root).first;
    u8(0);  // header
    i32(rootId);
    i32(-1);
    i32(1);
    i32(0);
    queue_.push_back({&data, &StreamWriter::record<GameData>, rootId});
    for (size_t q = 0; q < queue_.size(); ++q) {
      const Pending p = queue_[q];
      p.write(*this, p.object, p.id);
    }
    u8(11);  // end
    return std::move(out_);
  }

  // Field writers, by field type.
  template <class F>
  static void field(StreamWriter& w, const void* f) {
    const F& v = *static_cast<const F*>(f);
    if constexpr (std::is_same_v<F, int32_t>) w.i32(v);
    else if constexpr (std::is_same_v<F, int64_t>) w.little(static_cast<uint64_t>(v), 8);
    else if constexpr (std::is_same_v<F, float>) w.little(std::bit_cast<uint32_t>(v), 4);
    else if constexpr (std::is_same_v<F, double>) w.little(std::bit_cast<uint64_t>(v), 8);
    else if constexpr (std::is_same_v<F, bool>) w.u8(v ? 1 : 0);
    else if constexpr (std::is_same_v<F, Text>) w.textValue(v);
    else if constexpr (std::is_enum_v<F>) w.enumValue<F>(v);
    else if constexpr (ListOf<F>::value) w.listRef<typename ListOf<F>::Element>(v.get());
    else w.recordRef<typename RecordOf<F>::Type>(v.get());
  }

 private:
  struct Key {
    const void* object;
    const void* tag;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.object) * 31 + std::hash<const void*>()(k.tag);
    }
  };
  struct Pending {
    const void* object;
    void (*write)(StreamWriter&, const void*, int32_t);
    int32_t id;
  };

  template <class T>
  static const std::vector<MemberOut>& layout() {
    static const std::vector<MemberOut> members = [] {
      std::vector<MemberOut> m;
      T sample;  // only its field types are looked at
      auto visit = [&](const char* name, const auto& f, unsigned forms) {
        if (!(forms & kBinary)) return;
        using F = std::decay_t<decltype(f)>;
        MemberOut out;
        out.name = name;
        out.visitIndex = m.size();
        out.write = &StreamWriter::field<F>;
        if constexpr (std::is_same_v<F, int32_t>) out.kind = eng::nrbf::BinaryType::Primitive, out.primitive = PrimitiveType::Int32;
        else if constexpr (std::is_same_v<F, int64_t>) out.kind = eng::nrbf::BinaryType::Primitive, out.primitive = PrimitiveType::Int64;
        else if constexpr (std::is_same_v<F, float>) out.kind = eng::nrbf::BinaryType::Primitive, out.primitive = PrimitiveType::Single;
        else if constexpr (std::is_same_v<F, double>) out.kind = eng::nrbf::BinaryType::Primitive, out.primitive = PrimitiveType::Double;
        else if constexpr (std::is_same_v<F, bool>) out.kind = eng::nrbf::BinaryType::Primitive, out.primitive = PrimitiveType::Boolean;
        else if constexpr (std::is_same_v<F, Text>) out.kind = eng::nrbf::BinaryType::String;
        else if constexpr (std::is_enum_v<F>) out.kind = eng::nrbf::BinaryType::Class, out.className = enumClass<F>();
        else if constexpr (ListOf<F>::value) out.kind = eng::nrbf::BinaryType::SystemClass, out.className = listClass<typename ListOf<F>::Element>();
        else out.kind = eng::nrbf::BinaryType::Class, out.className = RecordOf<F>::Type::kClassName;
        m.push_back(std::move(out));
      };
      T::fields(visit, std::as_const(sample));
      // .NET lists a class's fields own first, then inherited, and after all of them the private
      // fields of its bases under "Base+field".
      std::stable_partition(m.begin(), m.end(), [](const MemberOut& x) { return x.name.find('+') == std::string::npos; });
      return m;
    }();
    return members;
  }

  // Object numbers as the .NET formatter gives them; the second is true for a first lookup.
  std::pair<int32_t, bool> number(const Key& k) {
    if (previous_ && *previous_ == k) return {ids_.at(k), false};
    const int32_t id = next_++;
    previous_ = k;
    auto [it, isNew] = ids_.try_emplace(k, id);
    return {it->second, isNew};
  }

  // The record library, numbered and written when first needed.
  int32_t library() {
    if (library_) return library_;
    library_ = next_++;
    previous_.reset();
    u8(12);
    i32(library_);
    text(kRecordLibrary);
    return library_;
  }

  // The class record's head: the class by the id of its first object, or described in full by
  // `describe` (which writes from the record type byte on).
  template <class Describe>
  void classHead(const void* tag, int32_t id, Describe describe) {
    auto [it, isNew] = described_.try_emplace(tag, id);
    if (!isNew) {
      u8(1);
      i32(id);
      i32(it->second);
      return;
    }
    describe();
  }

  void typeBytes(const std::vector<MemberOut>& members) {
    for (const MemberOut& m : members) u8(static_cast<uint8_t>(m.kind));
    for (const MemberOut& m : members) {
      switch (m.kind) {
        case eng::nrbf::BinaryType::Primitive: u8(static_cast<uint8_t>(m.primitive)); break;
        case eng::nrbf::BinaryType::SystemClass: text(m.className); break;
        case eng::nrbf::BinaryType::Class:
          text(m.className);
          i32(library_);
          break;
        default: break;
      }
    }
  }

  template <class T>
  static void record(StreamWriter& w, const void* object, int32_t id) {
    const T& r = *static_cast<const T*>(object);
    const auto& members = layout<T>();
    w.library();
    w.classHead(&Tag<T>::record, id, [&] {
      w.u8(5);  // class with members and types
      w.i32(id);
      w.text(T::kClassName);
      w.i32(static_cast<int32_t>(members.size()));
      for (const MemberOut& m : members) w.text(m.name);
      w.typeBytes(members);
      w.i32(w.library_);
    });
    std::array<const void*, 64> fields{};
    size_t n = 0;
    auto visit = [&](const char*, const auto& f, unsigned forms) {
      if (forms & kBinary) fields.at(n++) = &f;
    };
    T::fields(visit, r);
    for (const MemberOut& m : members) m.write(w, fields[m.visitIndex]);
  }

  void textValue(const Text& t) {
    if (!t) {
      u8(10);
      return;
    }
    if (t->empty()) {
      // .NET has one empty string object, so every empty text of a graph is that one object.
      auto [id, isNew] = number({&kEmptyStringTag, &kEmptyStringTag});
      if (isNew) {
        u8(6);
        i32(id);
        text(*t);
      } else {
        u8(9);
        i32(id);
      }
      return;
    }
    // Every other text is an object of its own, new where it is met.
    const int32_t id = next_++;
    previous_ = Key{nullptr, nullptr};
    u8(6);
    i32(id);
    text(*t);
  }

  template <class E>
  void enumValue(E value) {
    const int32_t id = -(next_++);  // value objects get no lasting number
    classHead(&EnumTag<E>::value, id, [&] {
      u8(5);
      i32(id);
      text(enumClass<E>());
      i32(1);
      text("value__");
      u8(static_cast<uint8_t>(eng::nrbf::BinaryType::Primitive));
      u8(static_cast<uint8_t>(PrimitiveType::Int32));
      i32(library());
    });
    i32(static_cast<int32_t>(value));
  }

  template <class T>
  void recordRef(const T* r) {
    if (!r) {
      u8(10);
      return;
    }
    reference(Key{r, &Tag<T>::record}, r, &StreamWriter::record<T>);
  }

  template <class T>
  void listRef(const List<T>* l) {
    if (!l) {
      u8(10);
      return;
    }
    reference(Key{l, &Tag<T>::list}, l, &StreamWriter::list<T>);
  }

  void reference(const Key& k, const void* object, void (*write)(StreamWriter&, const void*, int32_t)) {
    auto [id, isNew] = number(k);
    if (isNew) queue_.push_back({object, write, id});
    u8(9);
    i32(id);
  }

  template <class T>
  static void list(StreamWriter& w, const void* object, int32_t id) {
    const List<T>& l = *static_cast<const List<T>*>(object);
    w.library();
    w.classHead(&Tag<T>::list, id, [&] {
      w.u8(4);  // system class with members and types
      w.i32(id);
      w.text(listClass<T>());
      w.i32(3);
      w.text("_items");
      w.text("_size");
      w.text("_version");
      w.u8(static_cast<uint8_t>(eng::nrbf::BinaryType::Class));
      w.u8(static_cast<uint8_t>(eng::nrbf::BinaryType::Primitive));
      w.u8(static_cast<uint8_t>(eng::nrbf::BinaryType::Primitive));
      w.text(std::string(T::kClassName) + "[]");
      w.i32(w.library_);
      w.u8(static_cast<uint8_t>(PrimitiveType::Int32));
      w.u8(static_cast<uint8_t>(PrimitiveType::Int32));
    });
    if (storedCapacity(l.items.size(), l.capacity) == 0) {
      // An empty list that never grew holds .NET's one shared empty array of its element type.
      w.reference(Key{&Tag<T>::emptyArray, &Tag<T>::emptyArray}, &Tag<T>::emptyArray, &StreamWriter::array<T>);
    } else {
      w.reference(Key{&l, &Tag<T>::array}, &l, &StreamWriter::array<T>);
    }
    w.i32(static_cast<int32_t>(l.items.size()));
    w.i32(l.version);
  }

  // A list's array; the shared empty one is written from a stand-in object with no items.
  template <class T>
  static void array(StreamWriter& w, const void* object, int32_t id) {
    const List<T>* l = object == static_cast<const void*>(&Tag<T>::emptyArray) ? nullptr : static_cast<const List<T>*>(object);
    w.arrayOf<T>(l, id);
  }

  template <class T>
  void arrayOf(const List<T>* l, int32_t id) {
    const size_t size = l ? l->items.size() : 0;
    const size_t length = l ? storedCapacity(size, l->capacity) : 0;
    library();
    u8(7);  // binary array
    i32(id);
    u8(0);
    i32(1);
    i32(static_cast<int32_t>(length));
    u8(static_cast<uint8_t>(eng::nrbf::BinaryType::Class));
    text(T::kClassName);
    i32(library_);
    for (size_t i = 0; i < length;) {
      const T* item = i < size ? l->items[i].get() : nullptr;
      if (item) {
        recordRef(item);
        ++i;
        continue;
      }
      size_t run = 1;
      while (i + run < length && (i + run >= size || !l->items[i + run])) ++run;
      if (run == 1) {
        u8(10);
      } else if (run < 256) {
        u8(13);
        u8(static_cast<uint8_t>(run));
      } else {
        u8(14);
        i32(static_cast<int32_t>(run));
      }
      i += run;
    }
  }

  void u8(uint8_t b) { out_.push_back(b); }
  void little(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void i32(int32_t v) { little(static_cast<uint32_t>(v), 4); }
  void text(std::string_view s) {
    if (s.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw Error("a text too long to store");
    auto n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      u8(n ? (b | 0x80) : b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
  }

  std::vector<uint8_t> out_;
  std::vector<Pending> queue_;
  std::unordered_map<Key, int32_t, KeyHash> ids_;
  std::optional<Key> previous_;
  std::unordered_map<const void*, int32_t> described_;
  int32_t next_ = 1;
  int32_t library_ = 0;
};

// Where a value sits, for error messages only: composed when an error is raised, never on the
// way through a valid stream.
struct Where {
  const std::string* cls = nullptr;  // "Class.member"
  const char* member = nullptr;
  std::string text;                  // anything else
  int index = -1;                    // text[index]
  std::string str() const {
    if (cls) return *cls + "." + member;
    return index < 0 ? text : text + "[" + std::to_string(index) + "]";
  }
};

std::string operator+(const Where& w, const char* s) { return w.str() + s; }

class Decoder {
 public:
  explicit Decoder(const Graph& graph) : graph_(graph) {}

  std::shared_ptr<GameData> run() {
    const Object& root = graph_.objects.at(graph_.root);
    if (classOf(root) != GameData::kClassName) throw Error("the stream holds " + describe(root) + ", not a GameData");
    auto data = std::make_shared<GameData>();
    fill(*data, root);
    return data;
  }

 private:
  template <class T>
  void fill(T& record, const Object& o) {
    auto visit = [&](const char* name, auto& field, unsigned forms) {
      field = {};  // as the formatter leaves a member the stream lacks
      if (!(forms & kBinary)) return;
      if (const Value* v = o.member(name)) read(field, *v, Where{&o.cls->name, name, {}, -1});
    };
    T::fields(visit, record);
    // In neither stored form, so nothing in a stream sets it.
    if constexpr (std::is_same_v<T, StageData>) record.screenId.reset();
  }

  template <class F>
  void read(F& field, const Value& v, const Where& where) {
    if constexpr (std::is_same_v<F, int32_t> || std::is_same_v<F, int64_t>) {
      field = whole<F>(v, where);
    } else if constexpr (std::is_enum_v<F>) {
      field = static_cast<F>(whole<int32_t>(enumValue<F>(v, where), where));
    } else if constexpr (std::is_same_v<F, float> || std::is_same_v<F, double>) {
      if (!v.isPrimitive() || (v.type != PrimitiveType::Single && v.type != PrimitiveType::Double))
        throw Error(where + " holds no floating-point number");
      field = static_cast<F>(v.asDouble());
    } else if constexpr (std::is_same_v<F, bool>) {
      if (!v.isPrimitive() || v.type != PrimitiveType::Boolean) throw Error(where + " holds no true or false");
      field = v.bits != 0;
    } else if constexpr (std::is_same_v<F, Text>) {
      const Object* o = object(v, where);
      if (o && o->kind != Object::Kind::String) throw Error(where + " holds " + describe(*o) + ", not a text");
      field = o ? Text(o->text) : Text();
    } else if constexpr (ListOf<F>::value) {
      field = list<typename ListOf<F>::Element>(v, where);
    } else {
      field = record<typename RecordOf<F>::Type>(v, where);
    }
  }

  // An enum is a value object holding `value__`; a bare number is taken as well.
  template <class E>
  const Value& enumValue(const Value& v, const Where& where) const {
    if (v.isPrimitive()) return v;
    const Object* o = object(v, where);
    if (!o || classOf(*o) != enumClass<E>())
      throw Error(where + " holds " + (o ? describe(*o) : std::string("null")) + ", not a " + enumClass<E>());
    const Value* value = o->member("value__");
    if (!value) throw Error(where + " is a " + enumClass<E>() + " without its value");
    return *value;
  }

  template <class I>
  static I whole(const Value& v, const Where& where) {
    int64_t n = 0;
    if (!v.asInt64(n) || n < std::numeric_limits<I>::min() || n > std::numeric_limits<I>::max())
      throw Error(where + " holds no whole number that fits");
    return static_cast<I>(n);
  }

  template <class T>
  std::shared_ptr<T> record(const Value& v, const Where& where) {
    const Object* o = object(v, where);
    if (!o) return nullptr;
    if (classOf(*o) != T::kClassName) throw Error(where + " holds " + describe(*o) + ", not a " + T::kClassName);
    auto [it, isNew] = seen_.try_emplace(static_cast<size_t>(v.bits));
    if (!isNew) return std::static_pointer_cast<T>(it->second);
    auto r = std::make_shared<T>();
    it->second = r;
    fill(*r, *o);
    return r;
  }

  template <class T>
  ListRef<T> list(const Value& v, const Where& where) {
    const Object* o = object(v, where);
    if (!o) return nullptr;
    if (listElement(classOf(*o)) != T::kClassName) throw Error(where + " holds " + describe(*o) + ", not a list of " + T::kClassName);
    auto [it, isNew] = seen_.try_emplace(static_cast<size_t>(v.bits));
    if (!isNew) return std::static_pointer_cast<List<T>>(it->second);
    auto l = std::make_shared<List<T>>();
    it->second = l;

    std::string name = std::string("List<") + T::kClassName + ">";
    const Value* size = o->member("_size");
    const Value* version = o->member("_version");
    int32_t count = size ? whole<int32_t>(*size, Where{nullptr, nullptr, name + "._size", -1}) : 0;
    l->version = version ? whole<int32_t>(*version, Where{nullptr, nullptr, name + "._version", -1}) : 0;
    const Value* itemsValue = o->member("_items");
    const Object* items = itemsValue ? object(*itemsValue, Where{nullptr, nullptr, name + "._items", -1}) : nullptr;
    if (items && (items->kind != Object::Kind::Array || items->element.kind == eng::nrbf::BinaryType::Primitive))
      throw Error(name + "._items holds " + describe(*items) + ", not an array of objects");
    size_t capacity = items ? items->values.size() : 0;
    if (count < 0 || static_cast<size_t>(count) > capacity)
      throw Error(name + " holds " + std::to_string(count) + " items in an array of " + std::to_string(capacity));
    l->capacity = static_cast<int32_t>(capacity);
    l->items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
      l->items.push_back(record<T>(items->values[static_cast<size_t>(i)], Where{nullptr, nullptr, name, i}));
    return l;
  }

  const Object* object(const Value& v, const Where& where) const {
    if (v.isPrimitive()) throw Error(where + " holds a number where an object belongs");
    return graph_.deref(v);
  }
  static const std::string& classOf(const Object& o) {
    static const std::string none;
    return o.kind == Object::Kind::Class && o.cls ? o.cls->name : none;
  }
  static std::string describe(const Object& o) {
    switch (o.kind) {
      case Object::Kind::String: return "a text";
      case Object::Kind::Array: return "an array";
      case Object::Kind::Class: break;
    }
    return "a " + classOf(o);
  }

  const Graph& graph_;
  std::unordered_map<size_t, std::shared_ptr<void>> seen_;  // by graph index; the class name fixes the type
};

}  // namespace

std::vector<uint8_t> GameDataToNrbf(const GameData& data) { return StreamWriter().run(data); }

eng::nrbf::Graph GameDataToGraph(const GameData& data) { return Encoder().run(data); }

std::shared_ptr<GameData> GameDataFromNrbf(std::span<const uint8_t> bytes) {
  return Decoder(eng::nrbf::read(bytes)).run();
}
