// helpfile.h - a help file of the layer's help engine: one HTML document holding
// many topics, each under its context numbers and keywords.
//
// helpfile.cpp describes the format and reads it; help.h builds what the viewer
// shows from it. Nothing here knows the desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::help {

struct HelpTopic {
  std::vector<uint32_t> contexts;     // data-context: the numbers WinHelp asks for
  std::vector<std::string> keywords;  // data-keywords, as written (blanks at the ends removed)
  std::string id;                     // id attribute, "" when none
  std::string title;                  // text of the topic's first heading
  std::string html;                   // what lies between <section ...> and </section>
  bool index = false;                 // data-index: the file's contents topic
  std::string anchor;                 // how links name it: id, else first context, else topic-N
};

struct HelpFile {
  std::string title;  // the document's <title>, "" when none
  std::string style;  // the text of its <style> elements, applied to every topic
  std::vector<HelpTopic> topics;

  const HelpTopic* byContext(uint32_t context) const;
  const HelpTopic* byAnchor(const std::string& anchor) const;  // id, context number or topic-N
  // Topics carrying the keyword, compared without regard to case, in file order.
  std::vector<const HelpTopic*> byKeyword(const std::string& keyword) const;
  // The contents topic: the one marked data-index, else context 0, else none.
  const HelpTopic* contents() const;
};

// Reads the topics out of the text of a help file. A text with no topic at all is
// not a help file: the result is empty then.
std::optional<HelpFile> parseHelpFile(const std::string& text);

// Reads and parses the file at path; empty when it cannot be read or is no help file.
// `readable` (if given) tells the two cases apart.
std::optional<HelpFile> loadHelpFile(const std::string& path, bool* readable = nullptr);

// Finds a help file by the name a program passes. A name with a directory part is
// taken as it stands; a bare name is looked for in each of `dirs` in order. Either
// way the last component is compared without regard to case when no file has the
// exact name. Returns the path found, or "".
std::string findHelpFile(const std::string& name, const std::vector<std::string>& dirs);

// A text without the white space at its ends.
std::string trim(const std::string& s);
// What a reader sees of an HTML fragment: tags dropped, entities decoded, runs of
// white space one blank, none at the ends. With tagsSeparate a tag's end counts as
// white space, so the words of two paragraphs do not run together.
std::string plainText(const std::string& html, bool tagsSeparate = false);

// ASCII lower case, for the comparisons above.
std::string lowerAscii(std::string s);
// Text made safe to put into HTML.
std::string escapeHtml(const std::string& s);

}  // namespace platform::help
