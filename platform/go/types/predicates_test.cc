// Tests of type identity and of the type predicates.
#include "platform/go/types/predicates.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/go/types/builder_for_test.h"
#include "platform/go/types/check_internal.h"
#include "platform/go/types/typestring.h"

namespace go::types {
namespace {

using testing::Builder;

struct IdentityCase {
  const char* name;
  std::function<Type*(Builder&)> x, y;
  bool identical;
  bool identicalIgnoringTags;
};

TEST(Identical, Table) {
  Builder b;
  Named* myInt = b.NewNamed("MyInt", Typ(BasicKind::Int));
  Named* myInt2 = b.NewNamed("MyInt", Typ(BasicKind::Int));
  Builder other("q", "q");
  auto I = [](BasicKind k) { return [k](Builder&) -> Type* { return Typ(k); }; };

  const IdentityCase cases[] = {
      {"byte is uint8", [](Builder&) -> Type* { return UniverseByte(); }, I(BasicKind::Uint8), true,
       true},
      {"rune is int32", [](Builder&) -> Type* { return UniverseRune(); }, I(BasicKind::Int32), true,
       true},
      {"int is not int64", I(BasicKind::Int), I(BasicKind::Int64), false, false},
      {"untyped int is not int", I(BasicKind::UntypedInt), I(BasicKind::Int), false, false},
      {"named vs its underlying", [&](Builder&) -> Type* { return myInt; }, I(BasicKind::Int),
       false, false},
      {"two declarations of one name", [&](Builder&) -> Type* { return myInt; },
       [&](Builder&) -> Type* { return myInt2; }, false, false},
      {"slices", [](Builder& b) { return b.SliceOf(Typ(BasicKind::Int)); },
       [](Builder& b) { return b.SliceOf(Typ(BasicKind::Int)); }, true, true},
      {"array lengths differ", [](Builder& b) { return b.ArrayOf(Typ(BasicKind::Int), 3); },
       [](Builder& b) { return b.ArrayOf(Typ(BasicKind::Int), 4); }, false, false},
      {"array vs slice", [](Builder& b) { return b.ArrayOf(Typ(BasicKind::Int), 3); },
       [](Builder& b) { return b.SliceOf(Typ(BasicKind::Int)); }, false, false},
      {"maps",
       [](Builder& b) { return b.MapOf(Typ(BasicKind::String), b.Ptr(Typ(BasicKind::Int))); },
       [](Builder& b) { return b.MapOf(Typ(BasicKind::String), b.Ptr(Typ(BasicKind::Int))); }, true,
       true},
      {"channel directions",
       [](Builder& b) { return b.ChanOf(ChanDir::SendRecv, Typ(BasicKind::Int)); },
       [](Builder& b) { return b.ChanOf(ChanDir::RecvOnly, Typ(BasicKind::Int)); }, false, false},
      {"signatures ignore names",
       [](Builder& b) { return b.Func({Typ(BasicKind::Int)}, {Typ(BasicKind::String)}); },
       [](Builder& b) { return b.Func({Typ(BasicKind::Int)}, {Typ(BasicKind::String)}); }, true,
       true},
      {"variadic differs",
       [](Builder& b) { return b.Func({b.SliceOf(Typ(BasicKind::Int))}, {}, true); },
       [](Builder& b) { return b.Func({b.SliceOf(Typ(BasicKind::Int))}, {}, false); }, false,
       false},
      {"result count differs", [](Builder& b) { return b.Func({}, {Typ(BasicKind::Int)}); },
       [](Builder& b) { return b.Func({}, {}); }, false, false},
      {"structs with same fields",
       [](Builder& b) {
         return b.StructOf({{"a", Typ(BasicKind::Int)}, {"b", Typ(BasicKind::String)}});
       },
       [](Builder& b) {
         return b.StructOf({{"a", Typ(BasicKind::Int)}, {"b", Typ(BasicKind::String)}});
       },
       true, true},
      {"field names differ",
       [](Builder& b) {
         return b.StructOf({{"a", Typ(BasicKind::Int)}});
       },
       [](Builder& b) {
         return b.StructOf({{"b", Typ(BasicKind::Int)}});
       },
       false, false},
      {"tags differ",
       [](Builder& b) {
         return b.StructOf({{"A", Typ(BasicKind::Int), "json:\"a\""}});
       },
       [](Builder& b) {
         return b.StructOf({{"A", Typ(BasicKind::Int)}});
       },
       false, true},
      {"embedded vs named field",
       [&](Builder& b) {
         return b.StructOf({{"", myInt}});
       },
       [&](Builder& b) {
         return b.StructOf({{"MyInt", myInt}});
       },
       false, false},
      {"unexported fields of two packages",
       [](Builder& b) {
         return b.StructOf({{"a", Typ(BasicKind::Int)}});
       },
       [&](Builder& b) {
         return b.StructOf({{"a", Typ(BasicKind::Int)}}, other.pkg);
       },
       false, false},
      {"exported fields of two packages",
       [](Builder& b) {
         return b.StructOf({{"A", Typ(BasicKind::Int)}});
       },
       [&](Builder& b) {
         return b.StructOf({{"A", Typ(BasicKind::Int)}}, other.pkg);
       },
       true, true},
      {"interfaces with methods in other order",
       [](Builder& b) {
         return b.Iface({b.IfaceMethod("A"), b.IfaceMethod("B")});
       },
       [](Builder& b) {
         return b.Iface({b.IfaceMethod("B"), b.IfaceMethod("A")});
       },
       true, true},
      {"embedded interface equals flat one",
       [](Builder& b) { return b.Iface({b.IfaceMethod("A")}, {b.Iface({b.IfaceMethod("B")})}); },
       [](Builder& b) {
         return b.Iface({b.IfaceMethod("B"), b.IfaceMethod("A")});
       },
       true, true},
      {"method signatures differ",
       [](Builder& b) { return b.Iface({b.IfaceMethod("A", b.Func({}, {Typ(BasicKind::Int)}))}); },
       [](Builder& b) { return b.Iface({b.IfaceMethod("A")}); }, false, false},
      {"any is interface{}", [](Builder&) -> Type* { return UniverseAny(); },
       [](Builder& b) { return b.Iface({}); }, true, true},
      {"error's interface", [](Builder&) -> Type* { return Underlying(UniverseError()); },
       [](Builder& b) {
         return b.Iface({b.IfaceMethod("Error", b.Func({}, {Typ(BasicKind::String)}))});
       },
       true, true},
      {"unions in other order",
       [](Builder& b) {
         return b.Iface(
             {}, {b.UnionOf({{true, Typ(BasicKind::Int)}, {false, Typ(BasicKind::String)}})});
       },
       [](Builder& b) {
         return b.Iface(
             {}, {b.UnionOf({{false, Typ(BasicKind::String)}, {true, Typ(BasicKind::Int)}})});
       },
       true, true},
      {"~int vs int",
       [](Builder& b) {
         return b.Iface({}, {b.UnionOf({{true, Typ(BasicKind::Int)}})});
       },
       [](Builder& b) { return b.Iface({}, {Typ(BasicKind::Int)}); }, false, false},
      {"constraint vs empty interface",
       [](Builder& b) { return b.Iface({}, {Typ(BasicKind::Int)}); },
       [](Builder& b) { return b.Iface({}); }, false, false},
      {"comparable vs any", [](Builder&) -> Type* { return Underlying(UniverseComparable()); },
       [](Builder&) -> Type* { return UniverseAny(); }, false, false},
  };
  for (const IdentityCase& c : cases) {
    Type* x = c.x(b);
    Type* y = c.y(b);
    EXPECT_EQ(Identical(x, y), c.identical)
        << c.name << ": " << TypeString(x) << " vs " << TypeString(y);
    EXPECT_EQ(Identical(y, x), c.identical) << c.name << " (swapped)";
    EXPECT_EQ(IdenticalIgnoreTags(x, y), c.identicalIgnoringTags) << c.name;
  }
}

TEST(Identical, InstancesCompareTheirArguments) {
  Builder b;
  auto* tpObj = b.arena.New<TypeName>(b.pkg, 0, "T", nullptr);
  auto* tp = b.arena.New<TypeParam>(tpObj, 0, UniverseAny());
  tpObj->type = tp;
  Named* list = b.NewNamed("List", b.SliceOf(tp));
  std::vector<TypeParam*> tps{tp};
  list->typeParams = b.arena.Copy(tps);
  auto inst = [&](Type* arg) {
    Named* n = b.NewNamed("List", nullptr);
    n->orig = list;
    std::vector<Type*> args{arg};
    n->typeArgs = b.arena.Copy(args);
    return n;
  };
  EXPECT_TRUE(Identical(inst(Typ(BasicKind::Int)), inst(Typ(BasicKind::Int))));
  EXPECT_FALSE(Identical(inst(Typ(BasicKind::Int)), inst(Typ(BasicKind::String))));
  EXPECT_FALSE(Identical(inst(Typ(BasicKind::Int)), list));
}

TEST(Identical, GenericSignaturesMatchTypeParamsByPosition) {
  Builder b;
  auto generic = [&](std::string_view tpName, Type* bound) {
    auto* obj = b.arena.New<TypeName>(b.pkg, 0, tpName, nullptr);
    auto* tp = b.arena.New<TypeParam>(obj, 0, bound);
    obj->type = tp;
    Signature* sig = b.Func({tp}, {tp});
    std::vector<TypeParam*> tps{tp};
    sig->typeParams = b.arena.Copy(tps);
    return sig;
  };
  EXPECT_TRUE(Identical(generic("T", UniverseAny()), generic("U", UniverseAny())));
  EXPECT_FALSE(Identical(generic("T", UniverseAny()), generic("U", UniverseComparable())));
}

TEST(Predicates, ComparableAndDefaults) {
  Builder b;
  EXPECT_TRUE(
      IsComparable(b.StructOf({{"a", Typ(BasicKind::Int)}, {"b", b.Ptr(Typ(BasicKind::Int))}})));
  EXPECT_FALSE(IsComparable(b.StructOf({{"a", b.SliceOf(Typ(BasicKind::Int))}})));
  EXPECT_FALSE(IsComparable(b.MapOf(Typ(BasicKind::Int), Typ(BasicKind::Int))));
  EXPECT_TRUE(IsComparable(UniverseError()));
  EXPECT_TRUE(HasNil(Typ(BasicKind::UnsafePointer)));
  EXPECT_FALSE(HasNil(Typ(BasicKind::String)));
  EXPECT_EQ(DefaultType(Typ(BasicKind::UntypedRune)), UniverseRune());
  EXPECT_EQ(DefaultType(Typ(BasicKind::UntypedFloat)), Typ(BasicKind::Float64));
  EXPECT_EQ(DefaultType(Typ(BasicKind::Int8)), Typ(BasicKind::Int8));
}

}  // namespace
}  // namespace go::types

namespace go::types {
namespace {

// The type model's downcasts and the constant operator map check in every
// build: a wrong kind or an unlisted token aborts with a message.
TEST(TypesDeathTest, ChecksHoldInEveryBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Type* t = Typ(BasicKind::Int);
  EXPECT_DEATH((void)Cast<Named>(t),
               "fatal error: types: a Basic type cast to the wrong record type in .*Named");
  EXPECT_DEATH((void)Cast<Var>(static_cast<Object*>(nullptr)),
               "fatal error: types: a null object cast");
  EXPECT_EQ(Cast<Basic>(t), t);
  EXPECT_EQ(internal::constantOp(token::Token::Geq), constant::Op::Geq);
  EXPECT_DEATH((void)internal::constantOp(token::Token::Arrow),
               "fatal error: types: constantOp of <-, which has no constant");
}

}  // namespace
}  // namespace go::types
