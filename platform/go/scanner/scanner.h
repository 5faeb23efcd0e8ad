// The Go lexer: turns source bytes into tokens, inserting the automatic
// semicolons of the language, recording line starts in the token::File as it
// goes and reporting malformed input (with its position) to an error handler
// while still making progress, so a scan always ends.
//
// Literal texts (identifiers, numbers, strings, comments) are views of the
// source, except raw strings and comments that contain carriage returns: those
// come back without them in a scanner-owned buffer that the next Scan call
// reuses. A Scanner is single-threaded; src and file must outlive it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/go/token/position.h"
#include "platform/go/token/token.h"

namespace go::scanner {

enum Mode : unsigned {
  ScanComments = 1u << 0,  // return comments as Token::Comment (skipped otherwise)
};

// Receives each lexical error: its position and a message such as
// "string literal not terminated".
using ErrorHandler = std::function<void(token::Position, std::string_view)>;

class Scanner {
 public:
  // REQUIRES: file->Size() == src.size() and file has no lines beyond the first.
  void Init(token::File* file, std::string_view src, ErrorHandler onError, unsigned mode);

  // The next token, its position and its literal text: the source text for
  // identifiers, literals and comments, "\n" for an automatic semicolon (";"
  // for a written one) and "" otherwise. After the end, Token::Eof forever.
  token::Token Scan(token::Pos* pos, std::string_view* lit);

  int ErrorCount() const { return errors_; }
  // The offset just past the last scanned token (for an automatic semicolon
  // at a newline, past the newline).
  int Offset() const { return off_; }
  // The Pos of Offset().
  token::Pos EndPos() const { return static_cast<token::Pos>(base_ + off_); }

 private:
  void error(int offset, std::string_view msg);
  void newline(int offsetOfNewline) { file_->AddLine(offsetOfNewline + 1); }
  char32_t decodeAt(int offset, int* width);
  int checkChar(int offset);  // width of the character at offset; reports NUL, BOM, bad UTF-8
  bool commentEndsLine(int offset);
  int noLineEndBefore_ = 0;  // comments before this offset are followed by a token on their line
  void scanComment();
  void lineDirective(int next, int textStart, std::string_view text);
  void scanIdentifier();
  // Scan's slower paths, out of line so that the common tokens' path stays short.
  [[gnu::noinline]] token::Token scanAfterBlanks(token::Pos* pos, std::string_view* lit);
  [[gnu::noinline]] token::Token scanNewlineSemicolon(std::string_view* lit);
  [[gnu::noinline]] token::Token scanIdentifierToken(int start, std::string_view* lit);
  [[gnu::noinline]] token::Token scanNumberToken(std::string_view* lit);
  [[gnu::noinline]] token::Token scanQuotedToken(std::string_view* lit);
  [[gnu::noinline]] token::Token scanEnd(std::string_view* lit);
  [[gnu::noinline]] token::Token scanCommentToken(std::string_view* lit);
  [[gnu::noinline]] token::Token scanNonAscii(std::string_view* lit);
  [[gnu::noinline]] token::Token scanIllegalByte(std::string_view* lit);
  token::Token scanNumber();
  void scanString();
  void scanRawString();
  void scanRune();
  bool scanEscape(char quote);
  void digits(int base, int* invalidDigit, int* digsep);
  std::string_view stripCR(int start, int end);

  token::File* file_ = nullptr;
  int base_ = 0;  // file_->Base(), for the Pos of each token
  const char* src_ = nullptr;
  int size_ = 0;
  int off_ = 0;
  ErrorHandler onError_;
  unsigned mode_ = 0;
  bool insertSemi_ = false;
  int errors_ = 0;
  bool sawCR_ = false;  // the last comment or raw string scanned holds a '\r'
  std::string scratch_;
};

}  // namespace go::scanner
