// Notes: comment groups hold notes that start at a comment beginning with
// MARKER(uid) (a marker of two or more upper-case letters, a non-empty uid
// and an optional colon) and run to the next such comment or the end of the
// group.
#include <string>

#include "platform/go/doc/doc_internal.h"

namespace go::doc::internal {
namespace {

struct Marker {
  size_t end = 0;  // past the marker, 0 when there is none
  std::string_view marker, uid;
};

// Matches [ \t]*MARKER(uid):? at the start of s.
Marker matchMarker(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  size_t m = i;
  while (i < s.size() && s[i] >= 'A' && s[i] <= 'Z') ++i;
  if (i - m < 2 || i >= s.size() || s[i] != '(') return {};
  size_t u = ++i;
  while (i < s.size() && s[i] != ')') ++i;
  if (i == u || i >= s.size()) return {};
  Marker r{i + 1, s.substr(m, u - 1 - m), s.substr(u, i - u)};
  if (r.end < s.size() && s[r.end] == ':') ++r.end;
  return r;
}

// A raw comment that starts a note: // or /* and then the marker.
bool startsNote(std::string_view text) {
  if (text.size() < 2 || text[0] != '/' || (text[1] != '/' && text[1] != '*')) return false;
  return matchMarker(text.substr(2)).end != 0;
}

// The note body without layout: tabs become spaces, runs of spaces shrink to
// one, leading spaces and a trailing space go; line breaks stay.
std::string clean(std::string_view s) {
  std::string b;
  char prev = ' ';
  for (char c : s) {
    if (c == '\t') c = ' ';
    if (c != ' ' || prev != ' ') {
      b += c;
      prev = c;
    }
  }
  if (!b.empty() && prev == ' ') b.pop_back();
  return b;
}

}  // namespace

void Builder::ReadNotes(ast::File* f) {
  for (ast::CommentGroup* g : f->comments) {
    if (g == nullptr) continue;
    size_t n = g->list.size();
    size_t i = 0;
    while (i < n) {
      if (g->list[i] == nullptr || !startsNote(g->list[i]->text)) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < n && (g->list[j] == nullptr || !startsNote(g->list[j]->text))) ++j;
      ast::CommentGroup part;
      part.kind = ast::Kind::CommentGroup;
      part.list = g->list.subspan(i, j - i);
      std::string text = ast::CommentText(&part);
      Marker m = matchMarker(text);
      if (m.end != 0) {
        std::string body = clean(std::string_view(text).substr(m.end));
        if (!body.empty()) {
          Note* note = newNote();
          note->pos = g->list[i]->slash;
          note->end = ast::NodeEnd(g->list[j - 1]);
          note->uid = std::string(m.uid);
          note->body = std::move(body);
          out.notes[std::string(m.marker)].push_back(note);
        }
      }
      i = j;
    }
  }
}

}  // namespace go::doc::internal
