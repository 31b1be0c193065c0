// cpp.h - running the system's C preprocessor on a resource script.
//
// The preprocessor is the compiler that builds the project (CMake names it when it
// builds the resource compiler), run as "<compiler> -E -x c++" on the script with
// the include folders and defines the resource compiler was given. Its output keeps
// the line markers, so rc/tokens.cpp can place every token in its file and line.
#pragma once

#include <string>
#include <vector>

namespace rc {

struct PreprocessorRun {
  std::vector<std::string> command;  // the program and its first arguments
  std::vector<std::string> includeDirs;
  std::vector<std::string> defines;  // "NAME" or "NAME=value"
};

// The preprocessed text of `script`. The preprocessor's warnings are printed as
// "file:line: warning: ..."; its first error is thrown as an Error at its file and
// line.
std::string preprocess(const PreprocessorRun& run, const std::string& script);

}  // namespace rc
