// cpp.cpp - the system's C preprocessor run as a child process; see cpp.h. Its
// output and its messages go to files in a folder of this run's own, read once it
// has ended. Start with preprocess().
#include "cpp.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tokens.h"

extern char** environ;

namespace rc {

namespace fs = std::filesystem;

namespace {

// A folder that only this user can enter, removed with its files at the end.
class PrivateDir {
 public:
  PrivateDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/win16rc-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
      fail({tmpl, 0}, std::string("cannot make a temporary folder: ") + strerror(errno));
    path_ = name.data();
  }
  ~PrivateDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;

  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs argv with stdin empty and stdout, stderr written to the two files; returns
// the exit status as waitpid gives it.
int run(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) fail({argv[0], 0}, std::string("cannot run the C preprocessor: ") + strerror(err));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      fail({argv[0], 0}, std::string("cannot wait for the C preprocessor: ") + strerror(errno));
  return status;
}

// One message of the preprocessor, "file:line[:column]: error: text" as gcc and
// clang write them. False for the lines around it (source, caret, "In file
// included from", notes).
struct Message {
  Location loc;
  bool error = false;
  std::string text;
};

bool parseMessage(const std::string& line, Message& m) {
  for (const char* kind : {"fatal error", "error", "warning"}) {
    std::string mark = std::string(": ") + kind + ": ";
    size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    std::string where = line.substr(0, at);
    std::vector<int> numbers;  // column, then line, from the end
    for (;;) {
      size_t colon = where.rfind(':');
      if (colon == std::string::npos || colon + 1 == where.size() || numbers.size() == 2) break;
      std::string n = where.substr(colon + 1);
      bool digits = true;
      for (char c : n) digits = digits && std::isdigit(static_cast<unsigned char>(c));
      if (!digits) break;
      numbers.push_back(std::atoi(n.c_str()));
      where.resize(colon);
    }
    if (numbers.empty()) return false;  // the driver's own complaint, with no place
    m.loc = {fs::path(where).lexically_normal().string(), numbers.back()};
    m.error = std::string(kind) != "warning";
    m.text = line.substr(at + mark.size());
    return true;
  }
  return false;
}

}  // namespace

std::string preprocess(const PreprocessorRun& pp, const std::string& script) {
  PrivateDir dir;
  std::vector<std::string> argv = pp.command;
  for (const std::string& d : pp.includeDirs) argv.push_back("-I" + d);
  for (const std::string& d : pp.defines) argv.push_back("-D" + d);
  argv.push_back(script);
  std::string outFile = dir.file("out.i"), errFile = dir.file("err.txt");
  int status = run(argv, outFile, errFile);

  std::istringstream messages(readAll(errFile));
  std::string line, firstLine;
  Message m, firstError;
  bool anyError = false;
  while (std::getline(messages, line)) {
    if (firstLine.empty()) firstLine = line;
    if (!parseMessage(line, m)) continue;
    if (!m.error)
      std::fprintf(stderr, "%s:%d: warning: %s\n", m.loc.file.c_str(), m.loc.line, m.text.c_str());
    else if (!anyError)
      firstError = m, anyError = true;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return readAll(outFile);
  if (anyError) fail(firstError.loc, firstError.text);
  fail({pp.command[0], 0}, "the C preprocessor failed" + (firstLine.empty() ? "" : ": " + firstLine));
}

}  // namespace rc
