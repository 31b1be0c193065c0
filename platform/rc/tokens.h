// tokens.h - the preprocessed script as tokens, and the integer expressions that
// scripts and headers write.
//
// tokenize() takes what the C preprocessor (rc/cpp.h) made of a script, with its
// line markers, and places every token at the file and line it came from. Headers
// (.h, .hpp, .c ...) and the compiler's own headers contribute only their
// directives, as the classic compiler treats them, so a script can include win16.h
// and the program's own id header. An integer is asked for with Expr (below).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

struct Location {
  std::string file;
  int line = 0;
};

// Every error of the compiler: reported as "file:line: message".
class Error : public std::runtime_error {
 public:
  Error(Location where, const std::string& message) : std::runtime_error(message), loc(std::move(where)) {}
  Location loc;
};

[[noreturn]] inline void fail(const Location& loc, const std::string& message) {
  throw Error(loc, message);
}

enum class Tok { End, Ident, Number, String, Punct, Bad };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifier, punctuation, number as written; a string's decoded bytes
  Location loc;
  std::string error;  // for Tok::Bad: why the characters do not form a token
};

// The tokens of the script's own lines in preprocessor output (line markers kept).
std::vector<Token> tokenize(const std::string& preprocessed);

// Integer expressions as C writes them: numbers (hex, octal, decimal, suffixes U/L),
// character constants, unary - + ~ !, the binary operators down to || and ?:, casts
// to integer types ((int16_t)0x8000 is -32768), and parentheses. An identifier is
// an error: every name the script may use is a macro the preprocessor replaced.
class Expr {
 public:
  Expr(const std::vector<Token>& toks, size_t& pos) : t_(toks), pos_(pos) {
    if (!toks.empty()) end_.loc = toks.back().loc;
  }

  int64_t full();  // a whole expression, with | and ?:
  int64_t noOr();  // an operand of a style: everything binding tighter than |

  static int64_t number(const Token& t);

 private:
  int64_t conditional();
  int64_t binary(int level);
  int64_t unary();
  int64_t primary();
  const Token& peek() const;
  bool isPunct(const char* p) const;

  const std::vector<Token>& t_;
  size_t& pos_;
  Token end_;  // what peek() gives past the last token, placed at the last one
};

}  // namespace rc
