#include "data/storage/game_data_nrbf.hpp"

#include <algorithm>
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

std::vector<uint8_t> GameDataToNrbf(const GameData& data) { return eng::nrbf::write(Encoder().run(data)); }

std::shared_ptr<GameData> GameDataFromNrbf(std::span<const uint8_t> bytes) {
  return Decoder(eng::nrbf::read(bytes)).run();
}
