// The universe scope and package unsafe (universe.h).
#include "platform/go/types/universe.h"

#include <array>
#include <vector>

#include "platform/go/types/arena.h"

namespace go::types {

namespace {

struct BasicSpec {
  BasicKind kind;
  uint16_t info;
  std::string_view name;
};

constexpr BasicSpec kBasics[] = {
#define GO_BASIC(Enum, name, info) {BasicKind::Enum, uint16_t(info), name},
#include "platform/go/types/basic_kind.def"
#undef GO_BASIC
};

struct BuiltinSpec {
  std::string_view name;
  BuiltinId id;
};

constexpr BuiltinSpec kUniverseBuiltins[] = {
    {"append", BuiltinId::Append},   {"cap", BuiltinId::Cap},     {"close", BuiltinId::Close},
    {"complex", BuiltinId::Complex}, {"copy", BuiltinId::Copy},   {"delete", BuiltinId::Delete},
    {"imag", BuiltinId::Imag},       {"len", BuiltinId::Len},     {"make", BuiltinId::Make},
    {"new", BuiltinId::New},         {"panic", BuiltinId::Panic}, {"print", BuiltinId::Print},
    {"println", BuiltinId::Println}, {"real", BuiltinId::Real},   {"recover", BuiltinId::Recover},
};

constexpr BuiltinSpec kUnsafeBuiltins[] = {
    {"Add", BuiltinId::Add},           {"Alignof", BuiltinId::Alignof},
    {"Offsetof", BuiltinId::Offsetof}, {"Sizeof", BuiltinId::Sizeof},
    {"Slice", BuiltinId::Slice},
};

struct Universe {
  Arena arena;
  Scope* scope = nullptr;
  std::array<Basic*, kNumBasicKinds> basics{};
  Basic* byteType = nullptr;
  Basic* runeType = nullptr;
  Named* errorType = nullptr;
  Named* comparableType = nullptr;
  Interface* anyType = nullptr;
  Package* unsafePkg = nullptr;

  Universe() {
    scope = arena.New<Scope>(nullptr, ScopeKind::Universe);
    for (const BasicSpec& b : kBasics)
      basics[size_t(b.kind)] = arena.New<Basic>(b.kind, b.info, b.name);
    byteType = arena.New<Basic>(BasicKind::Byte, uint16_t(IsInteger | IsUnsigned), "byte");
    runeType = arena.New<Basic>(BasicKind::Rune, uint16_t(IsInteger), "rune");

    // Typed basic types by name (not unsafe.Pointer, not the untyped kinds).
    for (int k = int(BasicKind::Bool); k <= int(BasicKind::String); ++k) {
      Basic* b = basics[size_t(k)];
      scope->Insert(arena.New<TypeName>(nullptr, 0, b->name, b));
    }
    scope->Insert(arena.New<TypeName>(nullptr, 0, "byte", byteType, true));
    scope->Insert(arena.New<TypeName>(nullptr, 0, "rune", runeType, true));

    // any = interface{}
    anyType = arena.New<Interface>(std::span<Func*>(), std::span<Type*>());
    anyType->typeSet = arena.New<TypeSet>();
    scope->Insert(arena.New<TypeName>(nullptr, 0, "any", anyType, true));

    // error = interface{ Error() string }
    auto* errorObj = arena.New<TypeName>(nullptr, 0, "error", nullptr);
    errorType = arena.New<Named>(errorObj, nullptr);
    errorObj->type = errorType;
    Var* result = arena.New<Var>(nullptr, 0, "", basics[size_t(BasicKind::String)]);
    std::vector<Var*> results{result};
    auto* resultTuple = arena.New<Tuple>(arena.Copy(results));
    Var* recv = arena.New<Var>(nullptr, 0, "", errorType);
    auto* sig = arena.New<Signature>(recv, nullptr, resultTuple, false);
    Func* errorMethod = arena.New<Func>(nullptr, 0, "Error", sig);
    std::vector<Func*> methods{errorMethod};
    auto* errorIface = arena.New<Interface>(arena.Copy(methods), std::span<Type*>());
    errorIface->typeSet = arena.New<TypeSet>();
    errorIface->typeSet->methods = methods;
    errorType->SetUnderlying(errorIface);
    scope->Insert(errorObj);

    // comparable: an interface whose type set holds the comparable types.
    auto* comparableObj = arena.New<TypeName>(nullptr, 0, "comparable", nullptr);
    comparableType = arena.New<Named>(comparableObj, nullptr);
    comparableObj->type = comparableType;
    auto* comparableIface = arena.New<Interface>(std::span<Func*>(), std::span<Type*>());
    comparableIface->typeSet = arena.New<TypeSet>();
    comparableIface->typeSet->comparable = true;
    comparableType->SetUnderlying(comparableIface);
    scope->Insert(comparableObj);

    scope->Insert(arena.New<Const>(nullptr, 0, "true", basics[size_t(BasicKind::UntypedBool)]));
    scope->Insert(arena.New<Const>(nullptr, 0, "false", basics[size_t(BasicKind::UntypedBool)]));
    scope->Insert(arena.New<Const>(nullptr, 0, "iota", basics[size_t(BasicKind::UntypedInt)]));
    scope->Insert(arena.New<Nil>(basics[size_t(BasicKind::UntypedNil)]));
    for (const BuiltinSpec& b : kUniverseBuiltins)
      scope->Insert(arena.New<Builtin>(nullptr, b.name, b.id));

    auto* unsafeScope = arena.New<Scope>(scope, ScopeKind::Package);
    unsafePkg = arena.New<Package>("unsafe", "unsafe", unsafeScope);
    unsafePkg->complete = true;
    unsafeScope->Insert(
        arena.New<TypeName>(unsafePkg, 0, "Pointer", basics[size_t(BasicKind::UnsafePointer)]));
    for (const BuiltinSpec& b : kUnsafeBuiltins)
      unsafeScope->Insert(arena.New<Builtin>(unsafePkg, b.name, b.id));
    internal::basicTypes.store(basics.data(), std::memory_order_release);
  }
};

Universe& universe() {
  static Universe* u = new Universe();  // never destroyed: objects are used until exit
  return *u;
}

}  // namespace

Scope* UniverseScope() { return universe().scope; }
Basic* internal::typMakingUniverse(BasicKind k) { return universe().basics[size_t(k)]; }
Basic* UniverseByte() { return universe().byteType; }
Basic* UniverseRune() { return universe().runeType; }
Named* UniverseError() { return universe().errorType; }
Named* UniverseComparable() { return universe().comparableType; }
Interface* UniverseAny() { return universe().anyType; }
Package* UnsafePackage() { return universe().unsafePkg; }

}  // namespace go::types
