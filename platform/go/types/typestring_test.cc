// Tests of the Go-syntax text of types.
#include "platform/go/types/typestring.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/go/types/builder_for_test.h"

namespace go::types {
namespace {

using testing::Builder;

TEST(TypeString, GoSyntax) {
  Builder b("example.com/p", "p");
  Package* other = NewPackage(b.arena, "example.com/q", "q");
  Named* local = b.NewNamed("T", b.StructOf({}));
  Named* remote = b.NewNamed("U", Typ(BasicKind::Int), other);
  Type* i = Typ(BasicKind::Int);
  struct Row {
    std::function<Type*()> build;
    const char* relative;  // qualified relative to p
    const char* full;      // qualified by path
  };
  const Row rows[] = {
      {[&] { return b.ChanOf(ChanDir::SendRecv, b.ChanOf(ChanDir::RecvOnly, i)); },
       "chan (<-chan int)", "chan (<-chan int)"},
      {[&] { return b.ChanOf(ChanDir::SendOnly, b.ChanOf(ChanDir::SendRecv, i)); },
       "chan<- chan int", "chan<- chan int"},
      {[&] {
         return b.Func({i, b.SliceOf(UniverseByte())}, {UniverseError()}, true);
       },
       "func(int, ...byte) error", "func(int, ...byte) error"},
      {[&] {
         return b.Func({}, {i, Typ(BasicKind::String)});
       },
       "func() (int, string)", "func() (int, string)"},
      {[&] { return b.MapOf(remote, b.Ptr(local)); }, "map[q.U]*T",
       "map[example.com/q.U]*example.com/p.T"},
      {[&] {
         return b.StructOf({{"a", i, "json:\"a\""}, {"", remote}});
       },
       "struct{a int \"json:\\\"a\\\"\"; q.U}",
       "struct{a int \"json:\\\"a\\\"\"; example.com/q.U}"},
      {[&] {
         return b.Iface({b.IfaceMethod("M", b.Func({}, {i}))},
                        {b.UnionOf({{true, i}, {false, remote}})});
       },
       "interface{M() int; ~int | q.U}", "interface{M() int; ~int | example.com/q.U}"},
      {[&] { return UniverseAny(); }, "any", "any"},
      {[&] { return b.ArrayOf(Typ(BasicKind::UnsafePointer), 4); }, "[4]unsafe.Pointer",
       "[4]unsafe.Pointer"},
      {[&] { return Typ(BasicKind::UntypedFloat); }, "untyped float", "untyped float"},
  };
  for (const Row& r : rows) {
    Type* t = r.build();
    EXPECT_EQ(TypeString(t, RelativeTo(b.pkg)), r.relative);
    EXPECT_EQ(TypeString(t), r.full);
  }
}

}  // namespace
}  // namespace go::types
