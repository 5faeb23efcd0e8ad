// Tests of decoding `go list -json` streams: records, errors and deep nesting.
#include "cmd/api/listing_decode.h"

#include <gtest/gtest.h>

namespace api {
namespace {

using strmap = std::map<std::string, std::string>;

TEST(ListingDecode, Records) {
  struct Want {
    std::string importPath, dir;
    strmap importMap;
  };
  struct Case {
    std::string name;
    std::string in;
    std::vector<Want> want;
  } cases[] = {
      {"empty", "", {}},
      {"white space only", " \n\t\r\n", {}},
      {"one record",
       R"({"Dir": "/r/src/net", "ImportPath": "net", "Name": "net",
           "ImportMap": {"golang.org/x/net/dns/dnsmessage": "vendor/golang.org/x/net/dns/dnsmessage"}})",
       {{"net",
         "/r/src/net",
         {{"golang.org/x/net/dns/dnsmessage", "vendor/golang.org/x/net/dns/dnsmessage"}}}}},
      {"stream without separators",
       R"({"ImportPath":"a","Dir":"/a"}{"ImportPath":"b","Dir":"/b"})"
       "\n"
       R"({"ImportPath":"c"})",
       {{"a", "/a", {}}, {"b", "/b", {}}, {"c", "", {}}}},
      {"keys in other letter cases",
       R"({"importpath": "x", "DIR": "/x", "importMAP": {"k": "v"}})",
       {{"x", "/x", {{"k", "v"}}}}},
      {"other keys skipped whatever their values",
       R"({"ImportPath": "p", "Deps": ["a", "b", {"x": [1, 2]}], "Error": {"Err": "bad }{ ]["},
           "Stale": true, "Size": 12.5, "Module": null, "Dir": "/p"})",
       {{"p", "/p", {}}}},
      {"last key wins", R"({"ImportPath": "a", "importpath": "b"})", {{"b", "", {}}}},
      {"map entries merged, last value wins",
       R"({"ImportMap": {"a": "1", "b": "2"}, "ImportMap": {"b": "3"}})",
       {{"", "", {{"a", "1"}, {"b", "3"}}}}},
      {"null values",
       R"({"ImportPath": "p", "ImportPath": null, "ImportMap": {"a": null}})",
       {{"p", "", {{"a", ""}}}}},
      {"null map", R"({"ImportMap": {"a": "1"}, "ImportMap": null})", {{"", "", {}}}},
      {"escapes",
       R"({"ImportPath": "a\"b\\c\u00e9\n", "Dir": "\/x"})",
       {{"a\"b\\c\xc3\xa9\n", "/x", {}}}},
      {"fresh record each time",
       R"({"ImportPath": "a", "ImportMap": {"k": "v"}} {"Dir": "/d"})",
       {{"a", "", {{"k", "v"}}}, {"", "/d", {}}}},
      {"nested objects named like fields are not fields",
       R"({"Module": {"ImportPath": "m", "Dir": "/m", "ImportMap": 5}, "ImportPath": "p"})",
       {{"p", "", {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::Result<std::vector<listRecord>> got = decodeListing(c.in);
    ASSERT_TRUE(got.ok()) << got.status().message();
    ASSERT_EQ(got->size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ((*got)[i].importPath, c.want[i].importPath);
      EXPECT_EQ((*got)[i].dir, c.want[i].dir);
      EXPECT_EQ((*got)[i].importMap, c.want[i].importMap);
    }
  }
}

TEST(ListingDecode, Errors) {
  struct Case {
    std::string in;
    std::string err;  // expected prefix of the message
  } cases[] = {
      {"go: warning: something\n{}", "invalid character 'g' looking for beginning of value"},
      {"{}\nexit status 1", "invalid character 'e' looking for beginning of value"},
      {"{} \x01", "invalid character '\\x01' looking for beginning of value"},
      {R"({"ImportPath": "a")", "unexpected EOF"},
      {R"({"ImportPath": "a\"})", "unexpected EOF"},
      {R"({"a": [1, 2})", "unexpected EOF"},
      {"[]", "json: top-level value is not an object"},
      {"null", "json: top-level value is not an object"},
      {R"("net")", "json: top-level value is not an object"},
      {R"({"ImportPath": 5})",
       "json: cannot unmarshal number into field ImportPath of type string"},
      {R"({"Dir": true})", "json: cannot unmarshal bool into field Dir of type string"},
      {R"({"dir": {}})", "json: cannot unmarshal object into field Dir of type string"},
      {R"({"ImportPath": ["a"]})",
       "json: cannot unmarshal array into field ImportPath of type string"},
      {R"({"ImportMap": "a"})",
       "json: cannot unmarshal string into field ImportMap of type map[string]string"},
      {R"({"ImportMap": []})",
       "json: cannot unmarshal array into field ImportMap of type map[string]string"},
      {R"({"ImportMap": {"k": 1}})",
       "json: cannot unmarshal number into ImportMap entry \"k\" of type string"},
      {R"({"ImportMap": {"k": {}}})",
       "json: cannot unmarshal object into ImportMap entry \"k\" of type string"},
      {R"({"ImportPath" "a"})", "parse error"},
      {R"({"ImportPath": "a",})", "parse error"},
      {R"({"a": [1, 2}})", "parse error"},
      {"{\"ImportPath\": \"a\nb\"}", "parse error"},
      {"{\"ImportPath\": \"\xff\"}", "parse error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    base::Result<std::vector<listRecord>> got = decodeListing(c.in);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.status().message().rfind(c.err, 0), 0u) << got.status().message();
  }
}

// Deep nesting and long inputs are handled without recursion or blow-up.
TEST(ListingDecode, DeepNesting) {
  std::string deep = "{\"Deps\": " + std::string(100000, '[') + std::string(100000, ']') +
                     ", \"ImportPath\": \"p\"}";
  base::Result<std::vector<listRecord>> got = decodeListing(deep);
  ASSERT_TRUE(got.ok()) << got.status().message();
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].importPath, "p");

  std::string open = "{\"Deps\": " + std::string(100000, '[');
  EXPECT_FALSE(decodeListing(open).ok());
}

}  // namespace
}  // namespace api
