// tokens.cpp - tokens of the preprocessed script and integer expressions; see
// tokens.h. Start with tokenize(), which follows the line markers and hands each
// line of the script's own files to lexLine().
#include "tokens.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace rc {

namespace {

// The cast matters for bytes above 0x7F: where char is signed they are negative, and std::isalpha
// is undefined for negative values other than EOF.
bool isIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// tokenize() drops the text of files with these extensions, so an included header affects a script
// only through what the preprocessor took from it. The extension is lower-cased first, so "MENU.H"
// counts as a header, while a file with another extension, such as "inner.rc", is read as script
// text.
bool isHeader(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx" || ext == ".c" || ext == ".cpp";
}

// Reads the escape after a backslash at s[i] (s[i] is the character after '\').
// "\a" right-aligns the rest of a menu text, as "\b" does, so both give character 8.
void escape(const std::string& s, size_t& i, std::string& out) {
  // The caller must make sure that s[i] exists. On return i is at the first character after the
  // escape, so callers must not step over it again.
  char c = s[i];
  switch (c) {
    case 't':
      out += '\t';
      ++i;
      return;
    case 'n':
      out += '\n';
      ++i;
      return;
    case 'r':
      out += '\r';
      ++i;
      return;
    case 'b':
      out += '\b';
      ++i;
      return;
    case 'a':
      out += '\b';
      ++i;
      return;
    case 'f':
      out += '\f';
      ++i;
      return;
    case 'v':
      out += '\v';
      ++i;
      return;
    case '\\':
      out += '\\';
      ++i;
      return;
    case '"':
      out += '"';
      ++i;
      return;
    case '\'':
      out += '\'';
      ++i;
      return;
    case 'x':
    case 'X': {
      // At most two hex digits are taken, so "\x41B" gives the byte 0x41 followed by an ordinary
      // 'B'.
      size_t j = i + 1;
      int v = 0, n = 0;
      while (j < s.size() && n < 2 && std::isxdigit(static_cast<unsigned char>(s[j]))) {
        v = v * 16 +
            (std::isdigit(static_cast<unsigned char>(s[j])) ? s[j] - '0' : (std::tolower(s[j]) - 'a' + 10));
        ++j, ++n;
      }
      // With no hex digit after it, i has not moved, and the break leads to the code below the
      // switch that keeps the backslash and the x as text.
      if (n == 0) break;
      out += static_cast<char>(v);
      i = j;
      return;
    }
    default:
      if (c >= '0' && c <= '7') {
        // Up to three octal digits, the first being s[i] itself: "\101" gives 1*64 + 0*8 + 1 = 65,
        // the letter A.
        int v = 0, n = 0;
        while (i < s.size() && n < 3 && s[i] >= '0' && s[i] <= '7') v = v * 8 + (s[i++] - '0'), ++n;
        out += static_cast<char>(v);
        return;
      }
  }
  out += '\\';  // an unknown escape stays as written
  out += c;
  ++i;
}

// Splits one line of preprocessor output into tokens. A string keeps its decoded
// bytes ("" inside a string is one quote, as resource scripts write it).
void lexLine(const std::string& src, const Location& at, std::vector<Token>& toks) {
  // Each token of the line gets the same location. A lexical error becomes a Bad token with its
  // message instead of failing here, so it is reported when the parser reaches it, after any
  // earlier error in the script.
  auto push = [&](Tok k, std::string text, std::string error = {}) {
    toks.push_back(Token{k, std::move(text), at, std::move(error)});
  };
  size_t i = 0;
  while (i < src.size()) {
    char c = src[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '"') {
      std::string text;
      ++i;
      bool closed = false;
      while (i < src.size()) {
        if (src[i] == '"') {
          if (i + 1 < src.size() && src[i + 1] == '"') {
            text += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        // A backslash that ends the line has nothing to escape. It is kept as an ordinary
        // character, and the string then ends up unterminated.
        if (src[i] == '\\' && i + 1 < src.size()) {
          ++i;
          escape(src, i, text);
          continue;
        }
        text += src[i++];
      }
      if (closed)
        push(Tok::String, text);
      else
        push(Tok::Bad, text, "unterminated string");
      continue;
    }
    if (c == '\'') {
      std::string text;
      ++i;
      while (i < src.size() && src[i] != '\'') {
        if (src[i] == '\\' && i + 1 < src.size()) {
          ++i;
          escape(src, i, text);
        } else {
          text += src[i++];
        }
      }
      // i still inside the line means that the closing quote was found. Exactly one decoded byte
      // is accepted: 'A' becomes the Number token "65", while '' and 'ab' become Bad tokens.
      bool ok = i < src.size() && text.size() == 1;
      if (i < src.size()) ++i;
      if (ok)
        push(Tok::Number, std::to_string(static_cast<unsigned char>(text[0])));
      else
        push(Tok::Bad, "'", "bad character constant");
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // Letters and points are taken along with the digits, so 0x1F and 10UL stay in one piece,
      // and a malformed number such as 12ab or 1.5 reaches Expr::number() whole and is refused
      // there.
      size_t b = i;
      while (i < src.size() && (isIdentChar(src[i]) || src[i] == '.')) ++i;
      push(Tok::Number, src.substr(b, i - b));
      continue;
    }
    if (isIdentStart(c)) {
      size_t b = i;
      while (i < src.size() && isIdentChar(src[i])) ++i;
      push(Tok::Ident, src.substr(b, i - b));
      continue;
    }
    static const char* const two[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "##"};
    // A single character is the default and a two-character operator replaces it, so "1<<4" gives
    // "<<" and not two "<". Characters with no meaning in a script also become Punct tokens, which
    // leaves their rejection to the parser.
    std::string p(1, c);
    for (const char* t : two)
      if (src.compare(i, 2, t) == 0) p = t;
    i += p.size();
    push(Tok::Punct, p);
  }
}

// A line marker, '# 12 "file" flags' or '#line 12 "file"': the next line is line 12
// of file; flag 3 marks a header of the compiler's own. False for other lines.
bool lineMarker(const std::string& line, Location& at, bool& systemHeader) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return false;
  i = line.find_first_not_of(" \t", i + 1);
  if (i != std::string::npos && line.compare(i, 4, "line") == 0) i = line.find_first_not_of(" \t", i + 4);
  if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  int n = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) n = n * 10 + (line[i++] - '0');
  i = line.find('"', i);
  if (i == std::string::npos) return false;
  std::string file;
  for (++i; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      ++i;
      escape(line, i, file);
      // escape() has already moved past the escape, and the loop adds one more, so without this
      // step back the next character of the name would be lost.
      --i;
    } else {
      file += line[i];
    }
  }
  // The search starts at the closing quote, so digits in the file name cannot be taken for flags.
  systemHeader = line.find(" 3", i) != std::string::npos;
  // clang names a file found beside its includer "./inner.rc", gcc "inner.rc".
  at = {std::filesystem::path(file).lexically_normal().string(), n};
  return true;
}

// These are the words that make "(word)" a cast in Expr::unary(). A type added here also needs a
// branch in cast(), unless it is a signed 32-bit one.
bool typeWord(const std::string& w) {
  static const char* const words[] = {"char",    "short",    "int",      "long",      "signed",  "unsigned",
                                      "int8_t",  "uint8_t",  "int16_t",  "uint16_t",  "int32_t", "uint32_t",
                                      "int64_t", "uint64_t", "intptr_t", "uintptr_t", "size_t",  "BYTE",
                                      "WORD",    "DWORD",    "UINT",     "BOOL",      "SHORT",   "LONG",
                                      "WPARAM",  "LPARAM",   "LRESULT",  "COLORREF",  "HANDLE"};
  for (const char* t : words)
    if (w == t) return true;
  return false;
}

// Applies a cast made of type words: truncates to the width and extends the sign.
int64_t cast(const std::vector<std::string>& ws, int64_t v) {
  // Words without a branch below, such as int, long and LPARAM, keep this signed 32-bit default.
  // Width and sign are set separately, so "unsigned char" ends as 8 bits unsigned.
  int bits = 32;
  bool isSigned = true;
  for (const std::string& w : ws) {
    if (w == "unsigned")
      isSigned = false;
    else if (w == "char" || w == "int8_t")
      bits = 8;
    else if (w == "uint8_t" || w == "BYTE")
      bits = 8, isSigned = false;
    else if (w == "short" || w == "int16_t" || w == "SHORT" || w == "BOOL")
      bits = 16;
    else if (w == "uint16_t" || w == "WORD" || w == "UINT" || w == "WPARAM" || w == "HANDLE")
      bits = 16, isSigned = false;
    else if (w == "uint32_t" || w == "DWORD" || w == "COLORREF")
      bits = 32, isSigned = false;
    else if (w == "int64_t" || w == "intptr_t")
      bits = 64;
    else if (w == "uint64_t" || w == "uintptr_t" || w == "size_t")
      bits = 64, isSigned = false;
  }
  // Shifting by 64 in the mask below would be undefined, so 64-bit casts return early with the
  // value unchanged.
  if (bits == 64) return v;
  uint64_t mask = (uint64_t(1) << bits) - 1;
  uint64_t u = static_cast<uint64_t>(v) & mask;
  // Setting all bits above the width extends the sign: (short)0xFFFF has bit 15 set and becomes
  // -1, while (WORD)-1 skips this line and becomes 65535.
  if (isSigned && (u >> (bits - 1)) & 1) return static_cast<int64_t>(u | ~mask);
  return static_cast<int64_t>(u);
}

}  // namespace

std::vector<Token> tokenize(const std::string& preprocessed) {
  std::vector<Token> toks;
  Location at{"", 1};
  bool skip = false;  // the current file is a header
  size_t b = 0;
  while (b < preprocessed.size()) {
    size_t e = preprocessed.find('\n', b);
    if (e == std::string::npos) e = preprocessed.size();
    std::string line = preprocessed.substr(b, e - b);
    b = e + 1;
    bool system = false;
    if (lineMarker(line, at, system)) {
      // This is worked out afresh at each marker, so the marker that returns from a header to the
      // script turns reading on again. The continue also passes over the line count, since the
      // marker gives the number of the line after it.
      skip = system || isHeader(at.file);
      continue;
    }
    // Other directives left in the output (#pragma) are the compiler's business.
    size_t first = line.find_first_not_of(" \t\r");
    if (!skip && first != std::string::npos && line[first] != '#') lexLine(line, at, toks);
    // Skipped and blank lines count too, or the locations in later error messages would drift.
    ++at.line;
  }
  return toks;
}

// --- expressions ----------------------------------------------------------------------

int64_t Expr::number(const Token& t) {
  std::string s = t.text;
  // Neither u nor l is a hex digit, so dropping the suffix cannot damage the value: 0x10UL is read
  // as 0x10, which is 16.
  while (!s.empty() && (s.back() == 'l' || s.back() == 'L' || s.back() == 'u' || s.back() == 'U'))
    s.pop_back();
  int base = 10;
  size_t b = 0;
  // A lone "0" stays decimal, and "010" is octal 8. A bare "0x" is too short for this branch and
  // fails in the octal one, at the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    base = 16, b = 2;
  else if (s.size() > 1 && s[0] == '0')
    base = 8, b = 1;
  if (b >= s.size() && base != 10) fail(t.loc, "bad number \"" + t.text + "\"");
  uint64_t v = 0;
  for (size_t k = b; k < s.size(); ++k) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                        : 99;
    if (d >= base) fail(t.loc, "bad number \"" + t.text + "\"");
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // Checking after each digit keeps v below 2^32 before the next multiplication, so the 64-bit
    // product cannot overflow.
    if (v > 0xFFFFFFFFull) fail(t.loc, "number \"" + t.text + "\" does not fit 32 bits");
  }
  if (s.empty()) fail(t.loc, "bad number \"" + t.text + "\"");
  return static_cast<int64_t>(v);
}

const Token& Expr::peek() const {
  return pos_ < t_.size() ? t_[pos_] : end_;
}

bool Expr::isPunct(const char* p) const {
  return peek().kind == Tok::Punct && peek().text == p;
}

int64_t Expr::full() {
  return conditional();
}

int64_t Expr::noOr() {
  // Level 3 is "^", one step tighter than "|". Parser::style() needs to see each top-level "|"
  // itself, because every term may have its own NOT. Inside parentheses "|" still works, since
  // primary() goes back to full().
  return binary(3);
}

int64_t Expr::conditional() {
  int64_t c = binary(0);
  if (!isPunct("?")) return c;
  ++pos_;
  // Both arms are evaluated whichever is chosen, so a division by zero in the unused arm still
  // fails.
  int64_t a = full();
  if (!isPunct(":")) fail(peek().loc, "expected ':' in ?: expression");
  ++pos_;
  int64_t b = conditional();
  return c ? a : b;
}

int64_t Expr::binary(int level) {
  // Ordered from loosest to tightest binding. The index is the level, so inserting a row shifts
  // the number that noOr() passes.
  static const std::vector<std::vector<std::string>> ops = {
      {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="},
      {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
  if (level >= static_cast<int>(ops.size())) return unary();
  // Operands come from the next tighter level and the loop folds to the left: 10-4-3 is (10-4)-3 =
  // 3, and in 2+3*4 the right operand of "+" is already 12, giving 14.
  int64_t l = binary(level + 1);
  for (;;) {
    const Token& t = peek();
    if (t.kind != Tok::Punct) return l;
    const auto& here = ops[static_cast<size_t>(level)];
    if (std::find(here.begin(), here.end(), t.text) == here.end()) return l;
    std::string op = t.text;
    Location loc = t.loc;
    ++pos_;
    // The right side is read even when the left decides the result, because its tokens must be
    // consumed. There is no short circuit: 1 || 1/0 fails.
    int64_t r = binary(level + 1);
    if (op == "||")
      l = (l || r);
    else if (op == "&&")
      l = (l && r);
    else if (op == "|")
      l |= r;
    else if (op == "^")
      l ^= r;
    else if (op == "&")
      l &= r;
    else if (op == "==")
      l = (l == r);
    else if (op == "!=")
      l = (l != r);
    else if (op == "<")
      l = (l < r);
    else if (op == ">")
      l = (l > r);
    else if (op == "<=")
      l = (l <= r);
    else if (op == ">=")
      l = (l >= r);
    else if (op == "<<")
      l = (r < 0 || r > 63) ? 0 : static_cast<int64_t>(static_cast<uint64_t>(l) << r);
    else if (op == ">>")
      l = (r < 0 || r > 63) ? 0 : (l >> r);
    else if (op == "+")
      l += r;
    else if (op == "-")
      l -= r;
    else if (op == "*")
      l *= r;
    else {
      if (r == 0) fail(loc, "division by zero");
      l = op == "/" ? l / r : l % r;
    }
  }
}

int64_t Expr::unary() {
  const Token& t = peek();
  if (t.kind == Tok::Punct) {
    if (t.text == "-") return ++pos_, -unary();
    if (t.text == "+") return ++pos_, unary();
    if (t.text == "~") return ++pos_, ~unary();
    if (t.text == "!") return ++pos_, !unary();
    // The look-ahead uses k and leaves pos_ alone until the closing parenthesis proves a cast, so
    // "(1+2)" can still go to primary().
    if (t.text == "(") {
      // A cast: "(" type words ")".
      size_t k = pos_ + 1;
      std::vector<std::string> ws;
      while (k < t_.size() && t_[k].kind == Tok::Ident && typeWord(t_[k].text)) ws.push_back(t_[k++].text);
      if (!ws.empty() && k < t_.size() && t_[k].kind == Tok::Punct && t_[k].text == ")") {
        pos_ = k + 1;
        // A cast applies to the next unary operand only: (BYTE)300+1 is 44+1 = 45.
        return cast(ws, unary());
      }
    }
  }
  return primary();
}

int64_t Expr::primary() {
  const Token& t = peek();
  switch (t.kind) {
    case Tok::Number:
      ++pos_;
      return number(t);
    case Tok::Punct:
      if (t.text == "(") {
        ++pos_;
        int64_t v = full();
        // If the tokens run out, the error points at the opening parenthesis.
        if (!isPunct(")")) fail(peek().kind == Tok::End ? t.loc : peek().loc, "expected ')'");
        ++pos_;
        return v;
      }
      fail(t.loc, "expected a number, found \"" + t.text + "\"");
    case Tok::Ident:
      // The preprocessor has already replaced the macros, so a name that is still here had no
      // definition it could use.
      fail(t.loc, "\"" + t.text + "\" is not defined as a number");
    case Tok::String:
      fail(t.loc, "expected a number, found a string");
    case Tok::Bad:
      fail(t.loc, t.error);
    case Tok::End:
      break;
  }
  fail(t.loc, "expected a number");
}

}  // namespace rc
