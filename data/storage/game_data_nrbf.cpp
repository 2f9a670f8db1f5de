#include "data/storage/game_data_nrbf.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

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
    Scratch& sc = scratch();
    ids_ = &sc.ids;
    ids_->begin();
    queue_ = &sc.queue;
    queue_->clear();
    out_.resize(std::max<size_t>(sc.lastSize + 64, 1024));
    static const char rootTag = 0;
    const Key root{&data, &rootTag};
    const int32_t rootId = number(root).first;
    u8(0);  // header
    i32(rootId);
    i32(-1);
    i32(1);
    i32(0);
    queue_->push_back({&data, &StreamWriter::record<GameData>, rootId});
    for (size_t q = 0; q < queue_->size(); ++q) {
      const Pending p = (*queue_)[q];
      p.write(*this, p.object, p.id);
    }
    u8(11);  // end
    out_.resize(size_);
    sc.lastSize = size_;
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
      const auto a = reinterpret_cast<uintptr_t>(k.object), b = reinterpret_cast<uintptr_t>(k.tag);
      return static_cast<size_t>((a ^ (b * 0x9e3779b97f4a7c15ull)) * 0xff51afd7ed558ccdull >> 20);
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
    if (previous_ && *previous_ == k) return {ids_->at(k), false};
    const int32_t id = next_++;
    previous_ = k;
    return ids_->tryEmplace(k, id);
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
    for (const auto& [by, first] : described_) {
      if (by != tag) continue;
      u8(1);
      i32(id);
      i32(first);
      return;
    }
    described_.emplace_back(tag, id);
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
      // The rest of the description is the same in every save but for the library's number.
      thread_local std::vector<uint8_t> described;
      thread_local int32_t describedLibrary = 0;
      if (described.empty() || describedLibrary != w.library_) {
        StreamWriter d;
        d.library_ = w.library_;
        d.text(T::kClassName);
        d.i32(static_cast<int32_t>(members.size()));
        for (const MemberOut& m : members) d.text(m.name);
        d.typeBytes(members);
        d.i32(w.library_);
        described.assign(d.out_.begin(), d.out_.begin() + static_cast<std::ptrdiff_t>(d.size_));
        describedLibrary = w.library_;
      }
      std::memcpy(w.room(described.size()), described.data(), described.size());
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
    if (isNew) queue_->push_back({object, write, id});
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

  // `n` bytes of room at the end of the output.
  uint8_t* room(size_t n) {
    if (out_.size() - size_ < n) [[unlikely]]
      grow(n);
    uint8_t* at = out_.data() + size_;
    size_ += n;
    return at;
  }
  [[gnu::noinline]] void grow(size_t n) { out_.resize(std::max(out_.size() * 2, size_ + n)); }
  void u8(uint8_t b) { *room(1) = b; }
  void little(uint64_t v, int n) {
    uint8_t* at = room(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void i32(int32_t v) { little(static_cast<uint32_t>(v), 4); }
  void text(std::string_view s) {
    if (s.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw Error("a text too long to store");
    uint8_t length[5];
    const size_t n = eng::nrbf::writeTextLength(static_cast<uint32_t>(s.size()), length);
    std::memcpy(room(n), length, n);
    if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
  }

  // Object numbers by object, in open addressing: a save holds a few hundred objects, and the
  // table lives on between writes of one thread.
  class Ids {
   public:
    void begin() {
      for (size_t i : used_) slots_[i].key = {};
      used_.clear();
      if (slots_.empty()) slots_.resize(1024);
    }
    // The number stored for `k`, or `id` stored for it now; true when it was new.
    std::pair<int32_t, bool> tryEmplace(const Key& k, int32_t id) {
      if ((used_.size() + 1) * 2 > slots_.size()) grow();
      size_t i = slotOf(k);
      if (slots_[i].key.object || slots_[i].key.tag) return {slots_[i].id, false};
      slots_[i] = {k, id};
      used_.push_back(i);
      return {id, true};
    }
    int32_t at(const Key& k) const { return slots_[slotOf(k)].id; }

   private:
    struct Slot {
      Key key{};
      int32_t id = 0;
    };
    size_t slotOf(const Key& k) const {
      const size_t mask = slots_.size() - 1;
      size_t i = KeyHash()(k) & mask;
      while ((slots_[i].key.object || slots_[i].key.tag) && !(slots_[i].key == k)) i = (i + 1) & mask;
      return i;
    }
    void grow() {
      std::vector<Slot> old;
      old.swap(slots_);
      slots_.resize(old.size() * 2);
      used_.clear();
      for (const Slot& s : old)
        if (s.key.object || s.key.tag) {
          size_t i = slotOf(s.key);
          slots_[i] = s;
          used_.push_back(i);
        }
    }
    std::vector<Slot> slots_;
    std::vector<size_t> used_;
  };

  struct Scratch {
    Ids ids;
    std::vector<Pending> queue;
    size_t lastSize = 0;
  };
  static Scratch& scratch() {
    thread_local Scratch s;
    return s;
  }

  std::vector<uint8_t> out_;
  size_t size_ = 0;
  std::vector<Pending>* queue_ = nullptr;
  Ids* ids_ = nullptr;
  std::optional<Key> previous_;
  std::vector<std::pair<const void*, int32_t>> described_;  // class -> id of its first object
  int32_t next_ = 1;
  int32_t library_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Reading the usual stream quickly: the records our writer and .NET's write, parsed into a flat
// table of views into the bytes and decoded with a member table per class. It accepts only what
// the general reader and Decoder above would accept and turn into the same record, and gives up
// (Fallback) on anything else, unusual or broken: the general path then reads it, or refuses it
// with its own error. So the checks and messages stay those of the general path.

struct Fallback {};

// Object ids to table entries. .NET numbers objects from 1 up and value objects from -1 down, one
// counter for both, and every object takes several bytes: vectors serve every id a stream of its
// size can hold, and a map any other.
class IdIndex {
 public:
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

  // Ready for a stream of `streamBytes`; the slots the last stream used are cleared, so a reused
  // index costs only what is used.
  void begin(size_t streamBytes) {
    for (int32_t id : touched_) *direct(id) = kNone;
    touched_.clear();
    other_.clear();
    limit_ = streamBytes / 4 + 16;
    if (up_.size() < limit_ + 1) {
      up_.resize(limit_ + 1, kNone);
      down_.resize(limit_ + 1, kNone);
    }
  }
  // Lets the room go when a stream made it far larger than a save needs.
  void trim(size_t keep) {
    if (up_.size() <= keep) return;
    for (int32_t id : touched_) *direct(id) = kNone;
    touched_.clear();
    std::vector<uint32_t>().swap(up_);
    std::vector<uint32_t>().swap(down_);
    limit_ = 0;
  }
  uint32_t find(int32_t id) const {
    if (const uint32_t* slot = direct(id)) return *slot;
    auto it = other_.find(id);
    return it == other_.end() ? kNone : it->second;
  }
  // The entry for `id`, set to `value` when it had none; true when it was new.
  std::pair<uint32_t, bool> tryEmplace(int32_t id, uint32_t value) {
    if (uint32_t* slot = direct(id)) {
      if (*slot != kNone) return {*slot, false};
      *slot = value;
      touched_.push_back(id);
      return {value, true};
    }
    auto [it, isNew] = other_.try_emplace(id, value);
    return {it->second, isNew};
  }

 private:
  uint32_t* direct(int32_t id) { return const_cast<uint32_t*>(std::as_const(*this).direct(id)); }
  const uint32_t* direct(int32_t id) const {
    const int64_t v = id;
    if (v > 0 && v <= static_cast<int64_t>(limit_)) return &up_[static_cast<size_t>(v)];
    if (v < 0 && -v <= static_cast<int64_t>(limit_)) return &down_[static_cast<size_t>(-v)];
    return nullptr;
  }
  size_t limit_ = 0;
  std::vector<uint32_t> up_, down_;
  std::vector<int32_t> touched_;
  std::unordered_map<int32_t, uint32_t> other_;
};

class StreamReader {
 public:
  explicit StreamReader(std::span<const uint8_t> bytes)
      : p_(bytes.data()), end_(bytes.data() + bytes.size()), objs_(scratch().objs), vals_(scratch().vals),
        index_(scratch().index), seen_(scratch().seen), classes_(scratch().classes), names_(scratch().names),
        primitives_(scratch().primitives), tables_(scratch().tables), tableData_(scratch().tableData) {
    objs_.clear();
    vals_.clear();
    classes_.clear();
    names_.clear();
    primitives_.clear();
    tables_.clear();
    tableData_.clear();
    index_.begin(bytes.size());
  }
  // The records belong to the caller now; the tables keep their room, unless an odd stream made
  // them far larger than a save needs.
  ~StreamReader() {
    seen_.clear();
    constexpr size_t kKeep = 1 << 16;
    if (vals_.capacity() > kKeep) std::vector<Value>().swap(vals_);
    if (objs_.capacity() > kKeep) std::vector<Obj>().swap(objs_);
    if (seen_.capacity() > kKeep) std::vector<std::shared_ptr<void>>().swap(seen_);
    index_.trim(kKeep);
  }
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  std::shared_ptr<GameData> run() {
    parse();
    const Obj& root = objs_[root_];
    if (!isClass(root, GameData::kClassName)) throw Fallback{};
    auto data = std::make_shared<GameData>();
    fill(*data, root_);
    return data;
  }

 private:
  struct Obj {
    enum Kind : uint8_t { Undefined, Class, String, Array } kind = Undefined;
    uint32_t cls = 0;    // Class
    uint32_t first = 0;  // Class, Array: the first value in vals_
    uint32_t count = 0;
    std::string_view text;  // String
  };
  // A class as the stream describes it; its member names and primitive types sit in the
  // scratch's flat tables, its member kinds in the bytes themselves.
  struct Cls {
    std::string_view name;
    uint32_t firstName = 0;
    uint32_t count = 0;
    const uint8_t* kinds = nullptr;
    uint32_t firstPrimitive = 0;
    std::string_view nameBytes;  // the member names as stored, for comparing a class at once
    const char* matches = nullptr;  // a class name already found equal to this one's
  };
  static constexpr eng::nrbf::Limits kLimits{};

  // --- bytes ---
  void need(size_t n) const {
    if (static_cast<size_t>(end_ - p_) < n) throw Fallback{};
  }
  size_t remaining() const { return static_cast<size_t>(end_ - p_); }
  uint8_t u8() {
    need(1);
    return *p_++;
  }
  uint64_t little(size_t n) {
    need(n);
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t{p_[i]} << (8 * i);
    p_ += n;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(static_cast<uint32_t>(little(4))); }
  size_t count(size_t minBytes) {
    const int32_t n = i32();
    if (n < 0 || (minBytes > 0 && static_cast<size_t>(n) > remaining() / minBytes)) throw Fallback{};
    return static_cast<size_t>(n);
  }
  std::string_view text() {
    uint64_t length = 0;
    for (int i = 0;; ++i) {
      const uint8_t b = u8();
      length |= uint64_t{b & 0x7fu} << (7 * i);
      if (!(b & 0x80)) break;
      if (i == 4) throw Fallback{};
    }
    if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw Fallback{};
    need(static_cast<size_t>(length));
    std::string_view s(reinterpret_cast<const char*>(p_), static_cast<size_t>(length));
    p_ += length;
    return s;
  }
  static PrimitiveType primitiveType(uint8_t b) {
    if (b < 1 || b > 16 || b == 4) throw Fallback{};
    return static_cast<PrimitiveType>(b);
  }

  // --- records ---
  void parse() {
    if (remaining() == 0 || u8() != 0) throw Fallback{};
    const int32_t rootId = i32();
    i32();
    if (i32() != 1 || i32() != 0) throw Fallback{};
    for (;;) {
      const uint8_t type = u8();
      if (type == 11) break;
      if (type == 12) {
        library();
        continue;
      }
      object(type, 0);
    }
    for (const Obj& o : objs_)
      if (o.kind == Obj::Undefined) throw Fallback{};
    root_ = index_.find(rootId);
    if (root_ == IdIndex::kNone) throw Fallback{};
    seen_.resize(objs_.size());
  }

  void library() {
    const int32_t id = i32();
    text();
    if (std::find(libraries_.begin(), libraries_.end(), id) != libraries_.end()) throw Fallback{};
    libraries_.push_back(id);
  }
  void knownLibrary() {
    if (std::find(libraries_.begin(), libraries_.end(), i32()) == libraries_.end()) throw Fallback{};
  }

  uint32_t slot(int32_t id) {
    auto [at, isNew] = index_.tryEmplace(id, static_cast<uint32_t>(objs_.size()));
    if (isNew) objs_.emplace_back();
    return at;
  }
  uint32_t define(int32_t id, Obj::Kind kind) {
    const uint32_t i = slot(id);
    if (objs_[i].kind != Obj::Undefined) throw Fallback{};
    objs_[i].kind = kind;
    return i;
  }

  // Only the typed class records, strings and arrays of objects: what the save file is made of.
  uint32_t object(uint8_t type, int depth) {
    if (depth > kLimits.maxDepth) throw Fallback{};
    switch (type) {
      case 1: {  // class by the id of an earlier object of it
        const int32_t id = i32();
        const int32_t described = i32();
        for (const auto& [by, cls] : metadata_)
          if (by == described) return members(id, cls, depth);
        throw Fallback{};
      }
      case 4:    // system class with members and types
      case 5: {  // class with members and types
        const int32_t id = i32();
        Cls c;
        c.name = text();
        const size_t n = count(1);
        if (n > kLimits.maxMembers) throw Fallback{};
        c.firstName = static_cast<uint32_t>(names_.size());
        c.count = static_cast<uint32_t>(n);
        const uint8_t* namesFrom = p_;
        for (size_t m = 0; m < n; ++m) names_.push_back(text());
        c.nameBytes = {reinterpret_cast<const char*>(namesFrom), static_cast<size_t>(p_ - namesFrom)};
        need(n);
        c.kinds = p_;
        p_ += n;
        c.firstPrimitive = static_cast<uint32_t>(primitives_.size());
        primitives_.resize(primitives_.size() + n, PrimitiveType::Int32);
        for (size_t m = 0; m < n; ++m) {
          switch (c.kinds[m]) {
            case 0:  // primitive
            case 7: primitives_[c.firstPrimitive + m] = primitiveType(u8()); break;
            case 3: text(); break;  // system class
            case 4:                 // class
              text();
              knownLibrary();
              break;
            case 1: case 2: case 5: case 6: break;
            default: throw Fallback{};
          }
        }
        if (type == 5) knownLibrary();
        classes_.push_back(std::move(c));
        const auto cls = static_cast<uint32_t>(classes_.size() - 1);
        metadata_.emplace_back(id, cls);
        return members(id, cls, depth);
      }
      case 6: {  // string
        const uint32_t i = define(i32(), Obj::String);
        objs_[i].text = text();
        return i;
      }
      case 7: {  // binary array
        const int32_t id = i32();
        const uint8_t shape = u8();
        const int32_t rank = i32();
        if (shape != 0 || rank != 1) throw Fallback{};
        const size_t length = count(0);
        const uint8_t kind = u8();
        switch (kind) {
          case 3: text(); break;
          case 4:
            text();
            knownLibrary();
            break;
          case 1: case 2: case 5: case 6: break;
          default: throw Fallback{};  // primitive elements: not in a save file
        }
        return array(id, length, depth);
      }
      default: throw Fallback{};
    }
  }

  uint32_t members(int32_t id, uint32_t cls, int depth) {
    const uint32_t i = define(id, Obj::Class);
    const size_t n = classes_[cls].count;
    need(n);
    const auto first = static_cast<uint32_t>(vals_.size());
    vals_.resize(first + n);
    for (size_t m = 0; m < n; ++m) {
      // Read before storing: a nested record grows vals_ and classes_ under any reference.
      const Cls& c = classes_[cls];
      const Value v = c.kinds[m] == 0 ? primitive(primitives_[c.firstPrimitive + m]) : value(depth, nullptr);
      vals_[first + m] = v;
    }
    objs_[i].cls = cls;
    objs_[i].first = first;
    objs_[i].count = static_cast<uint32_t>(n);
    return i;
  }

  uint32_t array(int32_t id, size_t length, int depth) {
    const uint32_t i = define(id, Obj::Array);
    if (length > kLimits.maxElements - elements_) throw Fallback{};
    elements_ += length;
    const auto first = static_cast<uint32_t>(vals_.size());
    vals_.resize(first + length);
    for (size_t at = 0; at < length;) {
      uint32_t nulls = 0;
      const Value v = value(depth, &nulls);
      if (nulls == 0) {
        vals_[first + at++] = v;
      } else {
        if (nulls > length - at) throw Fallback{};
        at += nulls;
      }
    }
    objs_[i].first = first;
    objs_[i].count = static_cast<uint32_t>(length);
    return i;
  }

  Value value(int depth, uint32_t* nulls) {
    for (;;) {
      const uint8_t type = u8();
      switch (type) {
        case 12: library(); continue;
        case 10: return Value::null();
        case 13:
        case 14: {
          if (!nulls) throw Fallback{};
          const uint32_t n = type == 13 ? u8() : static_cast<uint32_t>(i32());
          if (n == 0 || n > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw Fallback{};
          *nulls = n;
          return Value::null();
        }
        case 9: return Value::ref(slot(i32()));
        case 1: case 4: case 5: case 6: case 7: return Value::ref(object(type, depth + 1));
        default: throw Fallback{};
      }
    }
  }

  Value primitive(PrimitiveType t) {
    if (t == PrimitiveType::Decimal || t == PrimitiveType::Char) throw Fallback{};
    size_t n = 0;
    switch (t) {
      case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::SByte: n = 1; break;
      case PrimitiveType::Int16: case PrimitiveType::UInt16: n = 2; break;
      case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: n = 4; break;
      default: n = 8; break;
    }
    return Value::primitive(t, little(n));
  }

  // --- records from the table ---
  // Class names are compared once per class of a stream; `name` is one of the records' own.
  bool isClass(const Obj& o, const char* name) {
    if (o.kind != Obj::Class) return false;
    Cls& c = classes_[o.cls];
    if (c.matches == name) return true;
    if (c.name != name) return false;
    c.matches = name;
    return true;
  }
  const Obj* target(const Value& v) const {
    if (v.isPrimitive()) throw Fallback{};
    return v.isNull() ? nullptr : &objs_[static_cast<size_t>(v.bits)];
  }
  // The first value of the member called `name`, as the general path's member lookup finds it.
  const Value* member(const Obj& o, std::string_view name) const {
    const Cls& c = classes_[o.cls];
    for (size_t m = 0; m < c.count; ++m)
      if (names_[c.firstName + m] == name) return &vals_[o.first + m];
    return nullptr;
  }

  // For each field a record visits, the member of the stream's class that holds it (-1: none):
  // where that table starts in tableData_. Worked out once per class of a stream, and kept per
  // record type between reads, since every save names the same members.
  template <class T>
  uint32_t memberTable(uint32_t cls, T& sample) {
    for (const TableAt& t : tables_)
      if (t.tag == &Tag<T>::record && t.cls == cls) return t.offset;
    const Cls& c = classes_[cls];
    struct Known {
      std::string nameBytes;
      std::vector<std::string> names;
      std::vector<int> table;
    };
    thread_local Known known;
    if (known.table.empty() || known.nameBytes != c.nameBytes) {
      known.nameBytes.assign(c.nameBytes);
      known.names.assign(names_.begin() + c.firstName, names_.begin() + c.firstName + c.count);
      known.table.clear();
      auto visit = [&](const char* name, auto&, unsigned) {
        int found = -1;
        for (size_t m = 0; m < c.count && found < 0; ++m)
          if (known.names[m] == name) found = static_cast<int>(m);
        known.table.push_back(found);
      };
      T::fields(visit, sample);
    }
    const auto offset = static_cast<uint32_t>(tableData_.size());
    tableData_.insert(tableData_.end(), known.table.begin(), known.table.end());
    tables_.push_back({&Tag<T>::record, cls, offset});
    return offset;
  }

  template <class T>
  void fill(T& record, uint32_t index) {
    const Obj o = objs_[index];
    const uint32_t table = memberTable<T>(o.cls, record);
    size_t k = table;
    auto visit = [&](const char*, auto& field, unsigned forms) {
      field = {};  // as the formatter leaves a member the stream lacks
      const int m = tableData_[k++];
      if (!(forms & kBinary) || m < 0) return;
      read(field, vals_[o.first + static_cast<size_t>(m)]);
    };
    T::fields(visit, record);
    if constexpr (std::is_same_v<T, StageData>) record.screenId.reset();
  }

  template <class I>
  static I whole(const Value& v) {
    int64_t n = 0;
    if (!v.asInt64(n) || n < std::numeric_limits<I>::min() || n > std::numeric_limits<I>::max()) throw Fallback{};
    return static_cast<I>(n);
  }

  template <class F>
  void read(F& field, const Value& v) {
    if constexpr (std::is_same_v<F, int32_t> || std::is_same_v<F, int64_t>) {
      field = whole<F>(v);
    } else if constexpr (std::is_enum_v<F>) {
      if (v.isPrimitive()) {
        field = static_cast<F>(whole<int32_t>(v));
      } else {
        const Obj* o = target(v);
        if (!o || !isClass(*o, enumClass<F>())) throw Fallback{};
        const Value* value = member(*o, "value__");
        if (!value) throw Fallback{};
        field = static_cast<F>(whole<int32_t>(*value));
      }
    } else if constexpr (std::is_same_v<F, float> || std::is_same_v<F, double>) {
      if (!v.isPrimitive() || (v.type != PrimitiveType::Single && v.type != PrimitiveType::Double)) throw Fallback{};
      field = static_cast<F>(v.asDouble());
    } else if constexpr (std::is_same_v<F, bool>) {
      if (!v.isPrimitive() || v.type != PrimitiveType::Boolean) throw Fallback{};
      field = v.bits != 0;
    } else if constexpr (std::is_same_v<F, Text>) {
      const Obj* o = target(v);
      if (o && o->kind != Obj::String) throw Fallback{};
      if (o) field.emplace(o->text);
    } else if constexpr (ListOf<F>::value) {
      field = list<typename ListOf<F>::Element>(v);
    } else {
      field = record<typename RecordOf<F>::Type>(v);
    }
  }

  template <class T>
  std::shared_ptr<T> record(const Value& v) {
    const Obj* o = target(v);
    if (!o) return nullptr;
    if (!isClass(*o, T::kClassName)) throw Fallback{};
    std::shared_ptr<void>& seen = seen_[static_cast<size_t>(v.bits)];
    if (seen) return std::static_pointer_cast<T>(seen);
    auto r = std::make_shared<T>();
    seen = r;
    fill(*r, static_cast<uint32_t>(v.bits));
    return r;
  }

  template <class T>
  ListRef<T> list(const Value& v) {
    const Obj* o = target(v);
    if (!o) return nullptr;
    if (o->kind != Obj::Class || !isListOf<T>(classes_[o->cls].name)) throw Fallback{};
    std::shared_ptr<void>& seen = seen_[static_cast<size_t>(v.bits)];
    if (seen) return std::static_pointer_cast<List<T>>(seen);
    auto l = std::make_shared<List<T>>();
    seen = l;
    const Obj lo = *o;
    const Value* size = member(lo, "_size");
    const Value* version = member(lo, "_version");
    const int32_t count = size ? whole<int32_t>(*size) : 0;
    l->version = version ? whole<int32_t>(*version) : 0;
    const Value* itemsValue = member(lo, "_items");
    const Obj* items = itemsValue ? target(*itemsValue) : nullptr;
    if (items && items->kind != Obj::Array) throw Fallback{};
    const size_t capacity = items ? items->count : 0;
    if (count < 0 || static_cast<size_t>(count) > capacity) throw Fallback{};
    const uint32_t first = items ? items->first : 0;
    l->capacity = static_cast<int32_t>(capacity);
    l->items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) l->items.push_back(record<T>(vals_[first + static_cast<size_t>(i)]));
    return l;
  }

  // The general path's test: the element class named inside a generic List's class name.
  template <class T>
  static bool isListOf(std::string_view name) {
    if (name.substr(0, kListPrefix.size()) != kListPrefix) return false;
    const size_t end = name.find_first_of(",]", kListPrefix.size());
    return end != std::string_view::npos && name.substr(kListPrefix.size(), end - kListPrefix.size()) == T::kClassName;
  }

  // The big tables live on between reads of one thread, so a load allocates little.
  struct TableAt {
    const void* tag;
    uint32_t cls;
    uint32_t offset;
  };
  struct Scratch {
    std::vector<Obj> objs;
    std::vector<Value> vals;
    IdIndex index;
    std::vector<std::shared_ptr<void>> seen;
    std::vector<Cls> classes;
    std::vector<std::string_view> names;
    std::vector<PrimitiveType> primitives;
    std::vector<TableAt> tables;
    std::vector<int> tableData;
  };
  static Scratch& scratch() {
    thread_local Scratch s;
    return s;
  }

  const uint8_t* p_;
  const uint8_t* end_;
  std::vector<Obj>& objs_;
  std::vector<Value>& vals_;
  IdIndex& index_;                                        // object id -> table index
  std::vector<std::shared_ptr<void>>& seen_;              // by table index
  std::vector<Cls>& classes_;
  std::vector<std::string_view>& names_;
  std::vector<PrimitiveType>& primitives_;
  std::vector<TableAt>& tables_;
  std::vector<int>& tableData_;
  std::vector<std::pair<int32_t, uint32_t>> metadata_;   // object id -> class that object described
  std::vector<int32_t> libraries_;
  size_t elements_ = 0;
  uint32_t root_ = 0;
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
  try {
    return StreamReader(bytes).run();
  } catch (const Fallback&) {
    // Not a stream the quick reader takes: the general one reads it or says what is wrong.
    return GameDataFromGraph(eng::nrbf::read(bytes));
  }
}

std::shared_ptr<GameData> GameDataFromGraph(const eng::nrbf::Graph& graph) { return Decoder(graph).run(); }
