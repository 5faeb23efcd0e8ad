// Tests of method sets and of field and method lookup.
#include "platform/go/types/method_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/go/types/builder_for_test.h"
#include "platform/go/types/lookup.h"
#include "platform/go/types/predicates.h"

namespace go::types {
namespace {

using testing::Builder;

// "Name[*]:i.j" per method: * for a pointer receiver, then the index path.
std::string dump(const MethodSet& ms) {
  std::string out;
  for (const Selection& s : ms.methods) {
    if (!out.empty()) out += ' ';
    out += s.obj->name;
    if (s.PtrRecv()) out += '*';
    out += ':';
    for (size_t i = 0; i < s.index.size(); ++i) {
      if (i > 0) out += '.';
      out += std::to_string(s.index[i]);
    }
  }
  return out;
}

Type* intType() { return Typ(BasicKind::Int); }

struct MethodSetCase {
  const char* name;
  std::function<Type*(Builder&)> build;  // returns T
  const char* valueSet;                  // method set of T
  const char* pointerSet;                // method set of *T
};

TEST(MethodSet, Table) {
  const MethodSetCase cases[] = {
      {"value and pointer receivers",
       [](Builder& b) {
         Named* t = b.NewNamed("T", b.StructOf({}));
         b.Method(t, "M");
         b.Method(t, "P", true);
         return t;
       },
       "M:0", "M:0 P*:1"},
      {"without embedding: declared methods sorted, blank ones twice are none",
       [](Builder& b) {
         Named* t = b.NewNamed("T", b.T(BasicKind::Int));
         b.Method(t, "Z", true);
         b.Method(t, "_");
         b.Method(t, "b");
         b.Method(t, "_", true);
         b.Method(t, "A");
         b.Method(t, "a", true);
         return t;
       },
       "A:4 b:2", "A:4 Z*:0 a*:5 b:2"},
      {"without embedding: one blank method stays",
       [](Builder& b) {
         Named* t = b.NewNamed("T", b.StructOf({{"x", b.T(BasicKind::Int)}}));
         b.Method(t, "_");
         b.Method(t, "M", true);
         return t;
       },
       "_:0", "M*:1 _:0"},
      {"without embedding: a method named like a field is hidden, also by a blank field",
       [](Builder& b) {
         Named* t =
             b.NewNamed("T", b.StructOf({{"X", b.T(BasicKind::Int)}, {"_", b.T(BasicKind::Int)}}));
         b.Method(t, "X");
         b.Method(t, "_");
         b.Method(t, "Y", true);
         return t;
       },
       "", "Y*:2"},
      {"without embedding: another package's unexported field hides nothing",
       [](Builder& b) {
         Package* q = NewPackage(b.arena, "q", "q");
         Named* t = b.NewNamed("T", b.StructOf({{"m", b.T(BasicKind::Int)}}, q));
         b.Method(t, "m");
         b.Method(t, "n");
         return t;
       },
       "m:0 n:1", "m:0 n:1"},
      {"embedded value: pointer methods only for *S",
       [](Builder& b) {
         Named* t = b.NewNamed("T", b.StructOf({}));
         b.Method(t, "M");
         b.Method(t, "P", true);
         return b.NewNamed("S", b.StructOf({{"", t}}));
       },
       "M:0.0", "M:0.0 P*:0.1"},
      {"embedded pointer: all methods for S",
       [](Builder& b) {
         Named* t = b.NewNamed("T", b.StructOf({}));
         b.Method(t, "M");
         b.Method(t, "P", true);
         return b.NewNamed("S", b.StructOf({{"", b.Ptr(t)}}));
       },
       "M:0.0 P*:0.1", "M:0.0 P*:0.1"},
      {"two at one depth are ambiguous",
       [](Builder& b) {
         Named* a = b.NewNamed("A", b.StructOf({}));
         Named* c = b.NewNamed("C", b.StructOf({}));
         b.Method(a, "M");
         b.Method(a, "OnlyA");
         b.Method(c, "M");
         return b.NewNamed("S", b.StructOf({{"", a}, {"", c}}));
       },
       "OnlyA:0.1", "OnlyA:0.1"},
      {"own method beats ambiguous promoted ones",
       [](Builder& b) {
         Named* a = b.NewNamed("A", b.StructOf({}));
         Named* c = b.NewNamed("C", b.StructOf({}));
         b.Method(a, "M");
         b.Method(c, "M");
         Named* s = b.NewNamed("S", b.StructOf({{"", a}, {"", c}}));
         b.Method(s, "M", true);
         return s;
       },
       "", "M*:0"},
      {"shallower depth wins",
       [](Builder& b) {
         Named* a = b.NewNamed("A", b.StructOf({}));
         Named* deep = b.NewNamed("B", b.StructOf({}));
         b.Method(a, "M");
         b.Method(deep, "M");
         b.Method(deep, "N");
         Named* c = b.NewNamed("C", b.StructOf({{"", deep}}));
         return b.NewNamed("S", b.StructOf({{"", c}, {"", a}}));
       },
       "M:1.0 N:0.0.1", "M:1.0 N:0.0.1"},
      {"a field hides deeper methods",
       [](Builder& b) {
         Named* a = b.NewNamed("A", b.StructOf({}));
         b.Method(a, "M");
         b.Method(a, "N");
         return b.NewNamed("S", b.StructOf({{"M", intType()}, {"", a}}));
       },
       "N:1.1", "N:1.1"},
      {"a field and a method at one depth collide",
       [](Builder& b) {
         Named* a = b.NewNamed("A", b.StructOf({}));
         b.Method(a, "X");
         Named* c = b.NewNamed("C", b.StructOf({{"X", intType()}}));
         return b.NewNamed("S", b.StructOf({{"", a}, {"", c}}));
       },
       "", ""},
      {"one type embedded twice at one depth",
       [](Builder& b) {
         Named* t = b.NewNamed("T", b.StructOf({}));
         b.Method(t, "M");
         Named* a = b.NewNamed("A", b.StructOf({{"", t}}));
         Named* c = b.NewNamed("C", b.StructOf({{"", t}}));
         return b.NewNamed("S", b.StructOf({{"", a}, {"", c}}));
       },
       "", ""},
      {"embedded interface",
       [](Builder& b) {
         Interface* i = b.Iface({b.IfaceMethod("Read"), b.IfaceMethod("Close")});
         return b.NewNamed("S", b.StructOf({{"", b.NewNamed("RC", i)}}));
       },
       "Close:0.0 Read:0.1", "Close:0.0 Read:0.1"},
      {"embedded pointer to interface brings nothing",
       [](Builder& b) {
         Interface* i = b.Iface({b.IfaceMethod("Read")});
         return b.NewNamed("S", b.StructOf({{"", b.Ptr(b.NewNamed("R", i))}}));
       },
       "", ""},
      {"interface with embedded interfaces, overlapping",
       [](Builder& b) {
         Func* close = b.IfaceMethod("Close");
         Interface* closer = b.Iface({close});
         Interface* reader = b.Iface({b.IfaceMethod("Read"), close});
         return b.NewNamed("RC", b.Iface({}, {b.NewNamed("R", reader), b.NewNamed("C", closer)}));
       },
       "Close:0 Read:1", ""},
      {"defined pointer type has no methods",
       [](Builder& b) {
         Named* t = b.NewNamed("T", b.StructOf({}));
         b.Method(t, "M");
         return b.NewNamed("P", b.Ptr(t));
       },
       "", ""},
      // The shallowest M is R's own, which needs &x; the copy behind the
      // embedded pointer is deeper and does not count.
      {"recursive embedding through a pointer terminates",
       [](Builder& b) {
         Named* r = b.NewNamed("R", nullptr);
         r->SetUnderlying(b.StructOf({{"", b.Ptr(r)}}));
         b.Method(r, "M", true);
         return r;
       },
       "", "M*:0"},
      {"unexported names of two packages do not collide",
       [](Builder& b) {
         Package* q = NewPackage(b.arena, "q", "q");
         Named* qa = b.NewNamed("A", b.StructOf({}), q);
         b.Method(qa, "m");
         b.Method(qa, "Exp");
         Named* pa = b.NewNamed("B", b.StructOf({}));
         b.Method(pa, "m");
         Named* s = b.NewNamed("S", b.StructOf({{"", qa}, {"", pa}}));
         return s;
       },
       "Exp:0.1 m:1.0 m:0.0", "Exp:0.1 m:1.0 m:0.0"},
  };
  for (const MethodSetCase& c : cases) {
    Builder b;
    Type* t = c.build(b);
    EXPECT_EQ(dump(NewMethodSet(t)), c.valueSet) << c.name << " (T)";
    if (!IsInterfaceType(t)) {
      EXPECT_EQ(dump(NewMethodSet(b.Ptr(t))), c.pointerSet) << c.name << " (*T)";
    }
  }
}

std::string describe(const LookupResult& r) {
  std::string out;
  switch (r.status) {
    case LookupStatus::Found:
      out = "found";
      break;
    case LookupStatus::NotFound:
      return "not found";
    case LookupStatus::Ambiguous:
      return "ambiguous";
    case LookupStatus::PointerReceiver:
      out = "pointer receiver";
      break;
  }
  out += r.obj->kind == ObjectKind::Var ? " field " : " method ";
  out += r.obj->name;
  out += " at";
  for (int i : r.index) {
    out += ' ';
    out += std::to_string(i);
  }
  if (r.indirect) out += " indirect";
  return out;
}

TEST(LookupFieldOrMethod, SelectorRules) {
  Builder b;
  Named* inner = b.NewNamed("Inner", b.StructOf({{"X", intType()}, {"y", intType()}}));
  b.Method(inner, "Get");
  b.Method(inner, "Set", true);
  Named* a = b.NewNamed("A", b.StructOf({{"Dup", intType()}}));
  Named* c = b.NewNamed("C", b.StructOf({{"Dup", intType()}}));
  Named* outer = b.NewNamed("Outer", b.StructOf({{"", inner}, {"", a}, {"", c}, {"Z", intType()}}));
  Named* viaPtr = b.NewNamed("ViaPtr", b.StructOf({{"", b.Ptr(inner)}}));
  Named* ptrType = b.NewNamed("PT", b.Ptr(outer));
  Builder other("q", "q");

  struct Row {
    Type* t;
    bool addressable;
    const Package* pkg;
    const char* name;
    const char* want;
  };
  const Row rows[] = {
      {outer, false, b.pkg, "Z", "found field Z at 3"},
      {outer, false, b.pkg, "X", "found field X at 0 0"},
      {outer, false, b.pkg, "y", "found field y at 0 1"},
      {outer, false, other.pkg, "y", "not found"},
      {outer, false, b.pkg, "Get", "found method Get at 0 0"},
      {outer, false, b.pkg, "Set", "pointer receiver method Set at 0 1"},
      {outer, true, b.pkg, "Set", "found method Set at 0 1"},
      {b.Ptr(outer), false, b.pkg, "Set", "found method Set at 0 1 indirect"},
      {viaPtr, false, b.pkg, "Set", "found method Set at 0 1 indirect"},
      {outer, false, b.pkg, "Dup", "ambiguous"},
      {outer, false, b.pkg, "Missing", "not found"},
      {ptrType, false, b.pkg, "Z", "found field Z at 3 indirect"},
      {ptrType, false, b.pkg, "Get", "not found"},
      {UniverseError(), false, b.pkg, "Error", "found method Error at 0"},
      {b.Ptr(UniverseError()), false, b.pkg, "Error", "not found"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(describe(LookupFieldOrMethod(r.t, r.addressable, r.pkg, r.name)), r.want) << r.name;
  }
}

}  // namespace
}  // namespace go::types
