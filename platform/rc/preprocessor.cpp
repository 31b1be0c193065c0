// preprocessor.cpp - tokens, includes, macros, conditionals and integer expressions
// of the resource compiler; see preprocessor.h. Start with Preprocessor::run(), then
// processFile(), which splits a file into lines and hands '#' lines to directive().
#include "preprocessor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rc {

namespace fs = std::filesystem;

namespace {

// Reads a script in one pass: lex() turns each file into tokens marked with line starts,
// processFile() groups them into lines, and directive() updates the macro table and the stack of
// open conditionals or recurses into an include. Other lines of a script that is being read go
// through expand() into out_. Macros, conditionals and output are shared by all files of a run, so
// a line sees just the definitions read before it. Expr is a separate recursive-descent evaluator
// over a token list, which evalCondition() uses for #if and #elif.
constexpr int kMaxIncludeDepth = 32;

bool isIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Decides whether a file's ordinary lines are dropped by processFile(). The extension is compared
// in lower case, so ".H" counts as a header too.
bool isHeader(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx" || ext == ".c" || ext == ".cpp";
}

// Reads the escape after a backslash at s[i] (s[i] is the character after '\').
// "\a" right-aligns the rest of a menu text, as "\b" does, so both give character 8.
void escape(const std::string& s, size_t& i, std::string& out) {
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
      // Takes at most two hex digits, so "\x414" is the character 0x41 (4 * 16 + 1 = 65, 'A')
      // followed by a plain '4'. With no digit after it, the break leads to the tail below, which
      // keeps the backslash and the x.
      size_t j = i + 1;
      int v = 0, n = 0;
      while (j < s.size() && n < 2 && std::isxdigit(static_cast<unsigned char>(s[j]))) {
        v = v * 16 +
            (std::isdigit(static_cast<unsigned char>(s[j])) ? s[j] - '0' : (std::tolower(s[j]) - 'a' + 10));
        ++j, ++n;
      }
      if (n == 0) break;
      out += static_cast<char>(v);
      i = j;
      return;
    }
    default:
      if (c >= '0' && c <= '7') {
        // Takes up to three octal digits, the first being s[i] itself: "\101" gives 1 * 64 + 0 * 8
        // + 1 = 65, 'A'. "\0" puts a zero byte into the string, so the text must be handled by its
        // size.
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

// Splits the text of one file into tokens. Comments and escaped line ends vanish;
// a string keeps its decoded bytes ("" inside a string is one quote, as resource
// scripts write it).
std::vector<Token> lex(const std::string& src, const std::string& file) {
  // Faulty text becomes a Tok::Bad token instead of an exception, so it does no harm in a skipped
  // block or in a header's ordinary lines. The message in `error` is thrown when Expr::primary()
  // meets the token.
  std::vector<Token> toks;
  size_t i = 0;
  int line = 1;
  bool lineStart = true, space = false;
  // Stamps the token with the pending flags and then clears them, so they describe just the first
  // token after a line end or a gap. A token that starts before `line` moves on must pass its own
  // starting line.
  auto push = [&](Tok k, std::string text, int ln) {
    Token t;
    t.kind = k;
    t.text = std::move(text);
    t.loc = {file, ln};
    t.lineStart = lineStart;
    t.spaceBefore = space;
    toks.push_back(std::move(t));
    lineStart = false;
    space = false;
  };
  while (i < src.size()) {
    char c = src[i];
    if (c == '\n') {
      ++line, ++i;
      lineStart = true;
      space = true;
      continue;
    }
    if (c == '\\' && i + 1 < src.size() &&
        (src[i + 1] == '\n' || (src[i + 1] == '\r' && i + 2 < src.size() && src[i + 2] == '\n'))) {
      // Steps over backslash and LF (2 characters) or backslash, CR and LF (3). lineStart is left
      // alone, so the next token still belongs to the same directive, while `line` goes on
      // counting for error locations.
      i += src[i + 1] == '\n' ? 2 : 3;
      ++line;
      space = true;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      space = true;
      continue;
    }
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      int startLine = line;
      i += 2;
      while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/')) {
        if (src[i] == '\n') ++line, lineStart = true;
        ++i;
      }
      if (i + 1 >= src.size()) {
        push(Tok::Bad, "/*", startLine);
        toks.back().error = "unterminated comment";
        return toks;
      }
      i += 2;
      space = true;
      continue;
    }
    if (c == '"') {
      int ln = line;
      std::string text;
      ++i;
      bool closed = false;
      while (i < src.size() && src[i] != '\n') {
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
        // A backslash before a newline is not an escape here: it is kept as a character and the
        // string then ends unclosed at that newline.
        if (src[i] == '\\' && i + 1 < src.size() && src[i + 1] != '\n') {
          ++i;
          escape(src, i, text);
          continue;
        }
        text += src[i++];
      }
      // In a file with CR LF line ends, an unclosed string has picked up the CR; it is not part of
      // the text.
      if (text.size() && text.back() == '\r' && !closed) text.pop_back();
      push(closed ? Tok::String : Tok::Bad, text, ln);
      if (!closed) toks.back().error = "unterminated string";
      continue;
    }
    if (c == '\'') {
      int ln = line;
      std::string text;
      ++i;
      while (i < src.size() && src[i] != '\'' && src[i] != '\n') {
        if (src[i] == '\\' && i + 1 < src.size()) {
          ++i;
          escape(src, i, text);
        } else {
          text += src[i++];
        }
      }
      bool ok = i < src.size() && src[i] == '\'' && text.size() == 1;
      if (i < src.size() && src[i] == '\'') ++i;
      // A character constant becomes an ordinary number token, so Expr needs no case for it: 'A'
      // is pushed as "65". The unsigned char cast keeps bytes from 128 up positive.
      push(ok ? Tok::Number : Tok::Bad, ok ? std::to_string(static_cast<unsigned char>(text[0])) : "'", ln);
      if (!ok) toks.back().error = "bad character constant";
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // Gathers everything that could belong to a number, such as 0x1F, 10L or 1.5, into one token
      // without judging it. Expr::number() later refuses what is not an integer, 1.5 included.
      size_t b = i;
      while (i < src.size() && (isIdentChar(src[i]) || src[i] == '.')) ++i;
      push(Tok::Number, src.substr(b, i - b), line);
      continue;
    }
    if (isIdentStart(c)) {
      size_t b = i;
      while (i < src.size() && isIdentChar(src[i])) ++i;
      push(Tok::Ident, src.substr(b, i - b), line);
      continue;
    }
    static const char* const two[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "##"};
    // Takes the two-character operator when one matches and the single character otherwise, so
    // "<<" is never split into two "<". Characters with no other meaning also end up as Punct.
    std::string p(1, c);
    for (const char* t : two)
      if (src.compare(i, 2, t) == 0) p = t;
    i += p.size();
    push(Tok::Punct, p, line);
  }
  return toks;
}

// Reads in binary mode, so CR characters reach lex(), which copes with both kinds of line end.
// `from` is the place that asked for the file and is named in the error.
std::string readFile(const std::string& path, const Location& from) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(from, "cannot read \"" + path + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Expr::unary() takes a parenthesis for a cast only if every word in it is listed here. A new type
// must be added here, and in cast() as well unless it is 32 bits wide and signed.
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
  // Words not named below, such as int, long and LONG, leave this default of 32 bits, signed.
  // "unsigned" changes only the sign, so "unsigned short" and "short unsigned" both give 16 bits
  // unsigned.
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
  if (bits == 64) return v;
  // Keeps the low bits, then copies a set sign bit upwards. (BYTE)0x1FF gives 0xFF, 255;
  // (int8_t)0xF0 has bit 7 set, so the upper bits are filled and the result is -16. The 64-bit
  // case has returned already, since a shift by 64 is undefined.
  uint64_t mask = (uint64_t(1) << bits) - 1;
  uint64_t u = static_cast<uint64_t>(v) & mask;
  if (isSigned && (u >> (bits - 1)) & 1) return static_cast<int64_t>(u | ~mask);
  return static_cast<int64_t>(u);
}

}  // namespace

// --- files and directives ---------------------------------------------------------

void Preprocessor::run(const std::string& path) {
  Location none{path, 0};
  if (!fs::exists(path)) fail(none, "cannot open \"" + path + "\"");
  processFile(path, none);
}

std::string Preprocessor::findFile(const std::string& name, const std::string& fromFile,
                                   bool alsoPictures) const {
  fs::path p(name);
  if (p.is_absolute()) return fs::exists(p) ? name : "";
  // The order decides which of several files with the same name wins. For "a.xpm" named in
  // "res/app.rc" the search goes res/a.xpm, res/pictures/a.xpm if pictures are wanted, then the
  // same pair in each include folder. An empty `fromFile` leaves out the first folder.
  std::vector<fs::path> dirs;
  if (!fromFile.empty()) dirs.push_back(fs::path(fromFile).parent_path());
  for (const std::string& d : includeDirs_) dirs.emplace_back(d);
  for (const fs::path& d : dirs) {
    fs::path c = d.empty() ? p : d / p;
    if (fs::is_regular_file(c)) return c.string();
    if (alsoPictures) {
      fs::path q = (d.empty() ? fs::path("pictures") : d / "pictures") / p;
      if (fs::is_regular_file(q)) return q.string();
    }
  }
  return "";
}

bool Preprocessor::active() const {
  // The innermost entry is enough, because directive() sets `taking` only when the enclosing block
  // is being read too.
  return conds_.empty() || conds_.back().taking;
}

void Preprocessor::processFile(const std::string& path, const Location& from) {
  // The script itself counts as depth 1. The limit turns a file that keeps including itself into
  // an error instead of endless recursion.
  if (++depth_ > kMaxIncludeDepth) fail(from, "#include nested too deeply (a file includes itself?)");
  std::vector<Token> toks = lex(readFile(path, from), path);
  const bool header = isHeader(path);
  const size_t condsAtStart = conds_.size();
  size_t i = 0;
  while (i < toks.size()) {
    size_t e = i + 1;
    while (e < toks.size() && !toks[e].lineStart) ++e;
    std::vector<Token> line(toks.begin() + static_cast<long>(i), toks.begin() + static_cast<long>(e));
    i = e;
    if (line[0].kind == Tok::Punct && line[0].text == "#") {
      // Directives are handled even while a block is skipped, since the #else or #endif that ends
      // the skipping must be seen.
      directive(line, path, header);
      continue;
    }
    if (header || !active()) continue;
    // Expansion happens as each line is read, so a later #define or #undef does not change tokens
    // already in out_.
    std::vector<std::string> hidden;
    for (Token& t : expand(line, hidden)) out_.push_back(std::move(t));
  }
  if (conds_.size() != condsAtStart) fail(conds_.back().where, "#if without #endif");
  --depth_;
}

std::vector<Token> Preprocessor::expand(const std::vector<Token>& in,
                                        std::vector<std::string>& hidden) const {
  // `hidden` is the stack of macros being expanded, and a name on it is left as it stands. With
  // "#define A B" and "#define B A", A becomes B, then A again, and stops there instead of
  // recursing for ever. A function-like macro's name also passes through unchanged.
  std::vector<Token> out;
  for (const Token& t : in) {
    if (t.kind == Tok::Ident) {
      auto it = macros_.find(t.text);
      if (it != macros_.end() && !it->second.function &&
          std::find(hidden.begin(), hidden.end(), t.text) == hidden.end()) {
        std::vector<Token> body = it->second.body;
        for (Token& b : body) {
          // Tokens from a macro take the place of its use, so errors point at the script line and
          // not at the #define.
          b.loc = t.loc;
          b.lineStart = false;
        }
        hidden.push_back(t.text);
        std::vector<Token> sub = expand(body, hidden);
        hidden.pop_back();
        // The first token of the replacement inherits the line start, so the output keeps its
        // division into lines.
        if (!sub.empty()) sub[0].lineStart = t.lineStart;
        for (Token& s : sub) out.push_back(std::move(s));
        continue;
      }
    }
    out.push_back(t);
  }
  return out;
}

void Preprocessor::directive(std::vector<Token>& line, const std::string& path, bool /*header*/) {
  const Location& at = line[0].loc;
  if (line.size() < 2) return;  // a lone '#'
  // Stays empty for a line such as "# 12", which then matches no directive and is ignored.
  const std::string name = line[1].kind == Tok::Ident ? line[1].text : "";
  auto needName = [&]() -> const std::string& {
    if (line.size() < 3 || line[2].kind != Tok::Ident) fail(at, "#" + name + " needs a macro name");
    return line[2].text;
  };

  // Conditionals are followed even in skipped blocks, so nesting stays right.
  if (name == "ifdef" || name == "ifndef" || name == "if") {
    // Inside a skipped block the condition is not evaluated, so a malformed expression there
    // raises no error. The entry is still pushed so that its #endif has something to pop.
    bool outer = active();
    bool value = false;
    if (outer) {
      if (name == "if") {
        std::vector<Token> cond(line.begin() + 2, line.end());
        value = evalCondition(cond, at);
      } else {
        value = macros_.count(needName()) != 0;
        if (name == "ifndef") value = !value;
      }
    }
    conds_.push_back({outer && value, outer && value, outer, false, at});
    return;
  }
  if (name == "elif") {
    if (conds_.empty()) fail(at, "#elif without #if");
    Cond& c = conds_.back();
    if (c.sawElse) fail(at, "#elif after #else");
    // The condition is evaluated only while no earlier branch was taken. For #if 0, #elif 1, #elif
    // 1, #else, `taking` runs false, true, false, false.
    if (c.outerOn && !c.anyTaken) {
      std::vector<Token> cond(line.begin() + 2, line.end());
      c.taking = evalCondition(cond, at);
      c.anyTaken = c.taking;
    } else {
      c.taking = false;
    }
    return;
  }
  if (name == "else") {
    if (conds_.empty()) fail(at, "#else without #if");
    Cond& c = conds_.back();
    if (c.sawElse) fail(at, "#else after #else");
    c.sawElse = true;
    c.taking = c.outerOn && !c.anyTaken;
    c.anyTaken = c.anyTaken || c.taking;
    return;
  }
  if (name == "endif") {
    if (conds_.empty()) fail(at, "#endif without #if");
    conds_.pop_back();
    return;
  }
  // The directives below have effects, so a skipped block must not reach them.
  if (!active()) return;

  if (name == "include") {
    if (line.size() < 3) fail(at, "#include needs a file name");
    if (line[2].kind == Tok::String) {
      std::string found = findFile(line[2].text, path);
      if (found.empty()) fail(at, "cannot find include file \"" + line[2].text + "\"");
      // The included file is read to its end before the next line here, so its tokens and macros
      // land exactly where the #include stands.
      processFile(found, at);
      return;
    }
    if (line[2].kind == Tok::Punct && line[2].text == "<") {
      // lex() has split the name into tokens, so <sys/types.h> is joined again from "sys", "/",
      // "types", "." and "h".
      std::string file;
      size_t k = 3;
      for (; k < line.size() && !(line[k].kind == Tok::Punct && line[k].text == ">"); ++k)
        file += line[k].text;
      if (k == line.size()) fail(at, "#include <...> is not closed");
      // A system header of the host compiler holds nothing a script uses.
      std::string found = findFile(file, "");
      if (!found.empty()) processFile(found, at);
      return;
    }
    fail(at, "#include needs \"file\" or <file>");
  }
  if (name == "define") {
    const std::string& n = needName();
    Macro m;
    size_t b = 3;
    // Only a "(" that touches the name opens a parameter list: "#define F(x) x" is function-like,
    // while "#define F (x)" is a plain macro with the body "(x)".
    if (line.size() > 3 && line[3].kind == Tok::Punct && line[3].text == "(" && !line[3].spaceBefore) {
      m.function = true;
      while (b < line.size() && !(line[b].kind == Tok::Punct && line[b].text == ")")) ++b;
      ++b;
    }
    // With an unclosed parameter list b has run past the end, and the body stays empty.
    if (b < line.size()) m.body.assign(line.begin() + static_cast<long>(b), line.end());
    // A second #define of a name replaces the first without a message.
    macros_[n] = std::move(m);
    return;
  }
  if (name == "undef") {
    macros_.erase(needName());
    return;
  }
  if (name == "error") {
    std::string msg;
    for (size_t k = 2; k < line.size(); ++k) msg += (k > 2 ? " " : "") + line[k].text;
    fail(at, "#error " + msg);
  }
  // #pragma, #line and anything else change nothing a script depends on.
}

bool Preprocessor::evalCondition(const std::vector<Token>& in, const Location& at) {
  // `defined` is resolved before expansion. With "#define A 5", expanding first would turn
  // "defined A" into "defined 5", and the name to look up would be lost.
  std::vector<Token> withDefined;
  for (size_t k = 0; k < in.size(); ++k) {
    if (in[k].kind == Tok::Ident && in[k].text == "defined") {
      size_t j = k + 1;
      bool paren = j < in.size() && in[j].kind == Tok::Punct && in[j].text == "(";
      if (paren) ++j;
      if (j >= in.size() || in[j].kind != Tok::Ident) fail(at, "defined needs a macro name");
      Token v = in[j];
      v.kind = Tok::Number;
      v.text.assign(1, macros_.count(in[j].text) ? '1' : '0');  // g++ 12 warns wrongly about assigning a literal here
      ++j;
      if (paren) {
        if (j >= in.size() || in[j].text != ")") fail(at, "defined( is not closed");
        ++j;
      }
      withDefined.push_back(v);
      // The loop's own ++k then lands on the token after the operand or its ")".
      k = j - 1;
      continue;
    }
    withDefined.push_back(in[k]);
  }
  std::vector<std::string> hidden;
  std::vector<Token> e = expand(withDefined, hidden);
  // This also catches a condition whose macros all expand to nothing.
  if (e.empty()) fail(at, "#if needs an expression");
  size_t pos = 0;
  Expr x(e, pos, true);
  int64_t v = x.full();
  // Expr stops at the first token it cannot use, so leftovers as in "#if 1 2" have to be caught
  // here.
  if (pos != e.size()) fail(e[pos].loc, "unexpected \"" + e[pos].text + "\" in #if");
  return v != 0;
}

// --- expressions ----------------------------------------------------------------------

int64_t Expr::number(const Token& t) {
  // The suffix goes first, then the prefix picks the base: 0x1FL is 1 * 16 + 15 = 31, 017 is 8 + 7
  // = 15, and 08 fails because 8 is no octal digit. A lone "0" is read as decimal.
  std::string s = t.text;
  while (!s.empty() && (s.back() == 'l' || s.back() == 'L' || s.back() == 'u' || s.back() == 'U'))
    s.pop_back();
  int base = 10;
  size_t b = 0;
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
    // Testing after each digit keeps v far below the 64-bit limit however long the number is.
    // 0xFFFFFFFF passes and stays positive, 4294967295.
    if (v > 0xFFFFFFFFull) fail(t.loc, "number \"" + t.text + "\" does not fit 32 bits");
  }
  if (s.empty()) fail(t.loc, "bad number \"" + t.text + "\"");
  return static_cast<int64_t>(v);
}

const Token& Expr::peek() const {
  // Past the last token this gives end_, of kind End, so the parser can look ahead without a
  // bounds check. pos_ is the caller's own index, which is how the caller learns where the
  // expression ended.
  return pos_ < t_.size() ? t_[pos_] : end_;
}

bool Expr::isPunct(const char* p) const {
  return peek().kind == Tok::Punct && peek().text == p;
}

int64_t Expr::full() {
  return conditional();
}

int64_t Expr::noOr() {
  // Level 3 starts just above "|" in the table of binary(). For "1 + 2 | 4" it returns 3 and
  // leaves the position on the "|", so the caller can handle that operator itself.
  return binary(3);
}

int64_t Expr::conditional() {
  int64_t c = binary(0);
  if (!isPunct("?")) return c;
  ++pos_;
  int64_t a = full();
  if (!isPunct(":")) fail(peek().loc, "expected ':' in ?: expression");
  ++pos_;
  // Recursing for the last operand groups chains to the right: 0 ? 1 : 0 ? 2 : 3 reads as 0 ? 1 :
  // (0 ? 2 : 3) and gives 3.
  int64_t b = conditional();
  return c ? a : b;
}

int64_t Expr::binary(int level) {
  static const std::vector<std::vector<std::string>> ops = {
      {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="},
      {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
  if (level >= static_cast<int>(ops.size())) return unary();
  // Each level reads its operands one level higher, so tighter operators are done first, and the
  // loop groups equals to the left. For 2 + 3 * 4 - 1, level 8 reads 2, gets 12 from level 9,
  // makes 14, then 13. The order of rows in `ops` is the precedence, and noOr() depends on the row
  // numbers.
  int64_t l = binary(level + 1);
  for (;;) {
    const Token& t = peek();
    if (t.kind != Tok::Punct) return l;
    const auto& here = ops[static_cast<size_t>(level)];
    if (std::find(here.begin(), here.end(), t.text) == here.end()) return l;
    std::string op = t.text;
    Location loc = t.loc;
    ++pos_;
    int64_t r = binary(level + 1);
    // Comparisons and logic give 1 or 0. Shift counts outside 0 to 63, undefined in C++, give 0,
    // and a left shift is done unsigned so that bits may pass through the sign.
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
      // Covers "%" as well, and names the operator's place, saved before the right operand was
      // read.
      if (r == 0) fail(loc, "division by zero");
      l = op == "/" ? l / r : l % r;
    }
  }
}

int64_t Expr::unary() {
  const Token& t = peek();
  if (t.kind == Tok::Punct) {
    // The comma steps past the operator before the operand is read. Recursing into unary() allows
    // chains such as -~0, which is 1.
    if (t.text == "-") return ++pos_, -unary();
    if (t.text == "+") return ++pos_, unary();
    if (t.text == "~") return ++pos_, ~unary();
    if (t.text == "!") return ++pos_, !unary();
    if (t.text == "(") {
      // A cast: "(" type words ")".
      size_t k = pos_ + 1;
      std::vector<std::string> ws;
      while (k < t_.size() && t_[k].kind == Tok::Ident && typeWord(t_[k].text)) ws.push_back(t_[k++].text);
      if (!ws.empty() && k < t_.size() && t_[k].kind == Tok::Punct && t_[k].text == ")") {
        // pos_ moves only once the closing ")" is seen; otherwise primary() reads the same "(" as
        // a group. The cast applies to the next unary operand alone: (BYTE)0x101 + 1 is 1 + 1 = 2.
        pos_ = k + 1;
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
        // If the tokens ran out, the error points at the opening "(", otherwise at the token found
        // instead of ")".
        if (!isPunct(")")) fail(peek().kind == Tok::End ? t.loc : peek().loc, "expected ')'");
        ++pos_;
        return v;
      }
      fail(t.loc, "expected a number, found \"" + t.text + "\"");
    case Tok::Ident:
      if (zeroIdents_) {
        ++pos_;
        // In a condition an identifier still present after expansion counts as 0, apart from
        // "true", which is 1.
        return t.text == "true" ? 1 : 0;
      }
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
