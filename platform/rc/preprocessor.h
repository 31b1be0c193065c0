// preprocessor.h - the part of the resource compiler that reads files: tokens,
// #include, #define, conditionals, and the integer expressions that scripts and
// headers write.
//
// Preprocessor::run() reads a script and everything it includes and leaves the
// script's tokens, with every object-like macro already replaced, in tokens().
// Headers (.h, .hpp, .c) contribute only their directives, as the classic compiler
// treats them, so a script can include win16.h and the program's own id header.
// Function-like macros and defines that are not integers are kept but only expand
// where they are written; an integer is asked for with Expr (below).
#pragma once

#include <cstdint>
#include <map>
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
  bool lineStart = false;    // first token of its line
  bool spaceBefore = false;  // white space or a comment before it
  std::string error;         // for Tok::Bad: why the characters do not form a token
};

struct Macro {
  bool function = false;
  std::vector<Token> body;
};

class Preprocessor {
 public:
  explicit Preprocessor(std::vector<std::string> includeDirs) : includeDirs_(std::move(includeDirs)) {}

  void run(const std::string& path);

  const std::vector<Token>& tokens() const { return out_; }
  const std::vector<std::string>& includeDirs() const { return includeDirs_; }
  // The file `name` as found beside `fromFile`, then in the include folders;
  // with alsoPictures, each folder's pictures/ subfolder is searched too. "" if absent.
  std::string findFile(const std::string& name, const std::string& fromFile, bool alsoPictures = false) const;

 private:
  void processFile(const std::string& path, const Location& from);
  void directive(std::vector<Token>& line, const std::string& path, bool header);
  std::vector<Token> expand(const std::vector<Token>& in, std::vector<std::string>& hidden) const;
  bool active() const;
  bool evalCondition(const std::vector<Token>& in, const Location& at);

  struct Cond {
    bool taking;    // this branch is being read
    bool anyTaken;  // some branch of this #if was taken
    bool outerOn;   // the enclosing block was being read
    bool sawElse;
    Location where;
  };

  std::vector<std::string> includeDirs_;
  std::map<std::string, Macro> macros_;
  std::vector<Cond> conds_;
  std::vector<Token> out_;
  int depth_ = 0;
};

// Integer expressions as C writes them: numbers (hex, octal, decimal, suffixes U/L),
// character constants, unary - + ~ !, the binary operators down to || and ?:, casts
// to integer types ((int16_t)0x8000 is -32768), and parentheses. Identifiers are an
// error, or 0 inside #if (where defined() has already been replaced).
class Expr {
 public:
  Expr(const std::vector<Token>& toks, size_t& pos, bool identifiersAreZero = false)
      : t_(toks), pos_(pos), zeroIdents_(identifiersAreZero) {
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
  bool zeroIdents_;
  Token end_;  // what peek() gives past the last token, placed at the last one
};

}  // namespace rc
