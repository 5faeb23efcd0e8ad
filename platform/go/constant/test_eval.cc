// Test helper: evaluates untyped constant expressions (test_eval.h).
#include "platform/go/constant/test_eval.h"

#include <cctype>
#include <vector>

namespace go::constant {
namespace {

struct Token {
  enum Type { Lit, Name, Punct, End } type;
  std::string text;
  LiteralKind lit = LiteralKind::Int;
};

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

base::Result<std::vector<Token>> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t') {
      i++;
      continue;
    }
    size_t start = i;
    bool digitStart =
        std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])));
    if (digitStart) {
      bool hex = c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X');
      while (i < s.size() && (IsIdentChar(s[i]) || s[i] == '.')) {
        char e = s[i++];
        bool expMark = hex ? (e == 'p' || e == 'P') : (e == 'e' || e == 'E');
        if (expMark && i < s.size() && (s[i] == '+' || s[i] == '-')) i++;
      }
      Token t{Token::Lit, std::string(s.substr(start, i - start))};
      std::string_view v = t.text;
      if (v.back() == 'i') {
        t.lit = LiteralKind::Imag;
      } else if (v.find('.') != v.npos ||
                 (hex ? v.find_first_of("pP") : v.find_first_of("eE")) != v.npos) {
        t.lit = LiteralKind::Float;
      }
      out.push_back(t);
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      i++;
      while (i < s.size() && s[i] != c) i += (s[i] == '\\' && c != '`') ? 2 : 1;
      if (i >= s.size()) return base::Status::Error("unterminated literal");
      i++;
      out.push_back({Token::Lit, std::string(s.substr(start, i - start)),
                     c == '\'' ? LiteralKind::Char : LiteralKind::String});
      continue;
    }
    if (IsIdentChar(c)) {
      while (i < s.size() && IsIdentChar(s[i])) i++;
      out.push_back({Token::Name, std::string(s.substr(start, i - start))});
      continue;
    }
    static constexpr std::string_view two[] = {"<<", ">>", "&^", "&&", "||",
                                               "==", "!=", "<=", ">="};
    std::string_view op = s.substr(i, 1);
    for (auto t : two) {
      if (s.substr(i, 2) == t) op = t;
    }
    i += op.size();
    out.push_back({Token::Punct, std::string(op)});
  }
  out.push_back({Token::End, ""});
  return out;
}

class Parser {
 public:
  Parser(std::vector<Token> toks, const std::map<std::string, Value, std::less<>>& env)
      : toks_(std::move(toks)), env_(env) {}

  base::Result<Value> Parse() {
    auto v = Binary(1);
    if (!v.ok()) return v;
    if (toks_[pos_].type != Token::End) return base::Status::Error("trailing " + toks_[pos_].text);
    return v;
  }

 private:
  static int Prec(const std::string& op) {
    if (op == "||") return 1;
    if (op == "&&") return 2;
    if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=") return 3;
    if (op == "+" || op == "-" || op == "|" || op == "^") return 4;
    if (op == "*" || op == "/" || op == "%" || op == "<<" || op == ">>" || op == "&" ||
        op == "&^") {
      return 5;
    }
    return 0;
  }

  static Op BinOp(const std::string& s) {
    static const std::map<std::string, Op> ops = {
        {"+", Op::Add},  {"-", Op::Sub},   {"*", Op::Mul},  {"/", Op::Quo},     {"%", Op::Rem},
        {"&", Op::And},  {"|", Op::Or},    {"^", Op::Xor},  {"&^", Op::AndNot}, {"<<", Op::Shl},
        {">>", Op::Shr}, {"&&", Op::LAnd}, {"||", Op::LOr}, {"==", Op::Eql},    {"!=", Op::Neq},
        {"<", Op::Lss},  {"<=", Op::Leq},  {">", Op::Gtr},  {">=", Op::Geq},
    };
    return ops.at(s);
  }

  base::Result<Value> Binary(int minPrec) {
    auto left = Unary();
    if (!left.ok()) return left;
    Value x = *left;
    while (toks_[pos_].type == Token::Punct && Prec(toks_[pos_].text) >= minPrec) {
      std::string opText = toks_[pos_++].text;
      int p = Prec(opText);
      auto right = Binary(p + 1);
      if (!right.ok()) return right;
      Value y = *right;
      Op op = BinOp(opText);
      switch (op) {
        case Op::Shl:
        case Op::Shr: {
          auto n = Uint64Val(ToInt(y));
          if (!n.exact) return base::Status::Error("bad shift count");
          x = Shift(ToInt(x), op, n.value);
          break;
        }
        case Op::Eql:
        case Op::Neq:
        case Op::Lss:
        case Op::Leq:
        case Op::Gtr:
        case Op::Geq:
          x = MakeBool(Compare(x, op, y));
          break;
        case Op::Quo:
          if (x.kind() == Kind::Int && y.kind() == Kind::Int) op = Op::IntQuo;
          [[fallthrough]];
        default:
          x = BinaryOp(x, op, y);
      }
    }
    return x;
  }

  base::Result<Value> Unary() {
    const Token& t = toks_[pos_];
    if (t.type == Token::Punct &&
        (t.text == "-" || t.text == "+" || t.text == "^" || t.text == "!")) {
      pos_++;
      auto v = Unary();
      if (!v.ok()) return v;
      Op op = t.text == "-" ? Op::Sub : t.text == "+" ? Op::Add : t.text == "^" ? Op::Xor : Op::Not;
      return UnaryOp(op, *v, 0);
    }
    return Primary();
  }

  base::Result<Value> Primary() {
    const Token& t = toks_[pos_++];
    switch (t.type) {
      case Token::Lit:
        return MakeFromLiteral(t.text, t.lit);
      case Token::Name: {
        if (t.text == "true" || t.text == "false") return MakeBool(t.text == "true");
        auto it = env_.find(t.text);
        if (it == env_.end()) return base::Status::Error("undefined: " + t.text);
        return it->second;
      }
      case Token::Punct:
        if (t.text == "(") {
          auto v = Binary(1);
          if (!v.ok()) return v;
          if (toks_[pos_++].text != ")") return base::Status::Error("missing )");
          return v;
        }
        [[fallthrough]];
      default:
        return base::Status::Error("unexpected " + t.text);
    }
  }

  std::vector<Token> toks_;
  size_t pos_ = 0;
  const std::map<std::string, Value, std::less<>>& env_;
};

}  // namespace

base::Result<Value> EvalForTest(std::string_view expr,
                                const std::map<std::string, Value, std::less<>>& env) {
  auto toks = Tokenize(expr);
  if (!toks.ok()) return toks.status();
  return Parser(std::move(*toks), env).Parse();
}

}  // namespace go::constant
