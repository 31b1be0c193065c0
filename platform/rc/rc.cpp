// rc.cpp - win16rc, the resource compiler: turns a resource script (menus,
// accelerators, string table, dialogs, XPM pictures) into a C++ file of the tables
// in kernel/resource_data.h, which a program links.
//
//   win16rc [-I dir]... [-D name[=value]]... [--cpp program] -o out.cpp script.rc
//
// The preprocessor is the compiler that built the tool unless --cpp names another
// (a path, or a name looked up on PATH) that takes gcc's options.
// The system's C preprocessor reads the script and its includes (rc/cpp.cpp),
// rc/tokens.cpp splits what it made into tokens, rc/script.cpp reads the statements
// and writes the output, rc/picture.cpp checks the pictures. An error prints
// "file:line: message" and ends with exit code 1, writing nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cpp.h"
#include "script.h"
#include "tokens.h"

namespace fs = std::filesystem;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: win16rc [-I dir]... [-D name[=value]]... [--cpp program] -o out.cpp script.rc\n");
  return 1;
}

// The generated file names resource_data.h by its full path, found beside the
// public header's folder, so a target needs no include folder of the layer's own.
std::string dataHeader(const std::vector<std::string>& dirs) {
  for (const std::string& d : dirs)
    for (const char* rel : {"../kernel/resource_data.h", "kernel/resource_data.h"}) {
      fs::path p = fs::path(d) / rel;
      std::error_code ec;
      if (fs::is_regular_file(p, ec)) return fs::weakly_canonical(p, ec).string();
    }
  return "kernel/resource_data.h";
}

bool writeAtomically(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  // The compiler that builds the project, named by CMake, is the preprocessor.
  // C++ rather than C, since the headers scripts include are the programs' own.
  rc::PreprocessorRun pp{{WIN16RC_COMPILER, "-E", "-x", "c++", "-std=" WIN16RC_STANDARD}, {}, {}};
  std::vector<std::string>& dirs = pp.includeDirs;
  std::string out, in;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-I" && i + 1 < argc)
      dirs.emplace_back(argv[++i]);
    else if (a.rfind("-I", 0) == 0 && a.size() > 2)
      dirs.push_back(a.substr(2));
    else if (a == "-D" && i + 1 < argc)
      pp.defines.emplace_back(argv[++i]);
    else if (a.rfind("-D", 0) == 0 && a.size() > 2)
      pp.defines.push_back(a.substr(2));
    else if (a == "--cpp" && i + 1 < argc)
      pp.command[0] = argv[++i];
    else if (a == "-o" && i + 1 < argc)
      out = argv[++i];
    else if (!a.empty() && a[0] == '-')
      return usage();
    else if (in.empty())
      in = a;
    else
      return usage();
  }
  if (in.empty() || out.empty()) return usage();

  try {
    if (!fs::is_regular_file(in)) rc::fail({in, 0}, "cannot open \"" + in + "\"");
    rc::Script script = rc::parseScript(rc::tokenize(rc::preprocess(pp, in)), dirs);
    std::string text = rc::emitCpp(script, dataHeader(dirs), fs::path(in).filename().string());
    if (!writeAtomically(out, text)) {
      std::fprintf(stderr, "%s: cannot write the output file\n", out.c_str());
      return 1;
    }
  } catch (const rc::Error& e) {
    if (e.loc.line > 0)
      std::fprintf(stderr, "%s:%d: %s\n", e.loc.file.c_str(), e.loc.line, e.what());
    else
      std::fprintf(stderr, "%s: %s\n", e.loc.file.c_str(), e.what());
    return 1;
  }
  return 0;
}
