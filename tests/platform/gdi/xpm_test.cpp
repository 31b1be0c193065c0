// xpm_test.cpp - the layer's XPM reader, which the resource compiler checks pictures
// with and the picture loaders read them with, gives the pixels that Qt's XPM
// reader gives for every picture the grammar accepts.
#include "gdi/xpm.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// What Qt's reader makes of the strings, as the programs showed their pictures
// before they had a reader of their own.
bool readWithQt(const std::vector<std::string>& strings, xpm::Picture& out) {
  std::vector<const char*> lines;
  for (const std::string& s : strings) lines.push_back(s.c_str());
  QImage image(lines.data());
  if (image.isNull()) return false;
  auto pure = [](QRgb c) { return qAlpha(c) == 255 && (qRgb(0, 0, 0) == c || qRgb(255, 255, 255) == c); };
  bool bw = true;
  for (QRgb c : image.colorTable()) bw = bw && pure(c);
  const bool palette = !image.colorTable().isEmpty();
  image.convertTo(QImage::Format_ARGB32);
  out = xpm::Picture{};
  out.width = image.width();
  out.height = image.height();
  for (int y = 0; y < out.height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < out.width; ++x) {
      bool none = qAlpha(row[x]) == 0;
      out.transparent.push_back(none);
      out.rgb.push_back(none ? 0 : row[x] & 0xFFFFFF);
      if (!palette) bw = bw && pure(row[x]);
    }
  }
  out.blackAndWhite = bw;
  return true;
}

bool readWithLayer(const std::vector<std::string>& strings, xpm::Picture& out, xpm::Fault* fault = nullptr) {
  std::vector<std::string_view> views(strings.begin(), strings.end());
  return xpm::read(views, out, fault);
}

// A picture of one row that shows each colour of `specs` once, one character each.
std::vector<std::string> strip(const std::vector<std::string>& specs) {
  const std::string keys = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::vector<std::string> xpm{std::to_string(specs.size()) + " 1 " + std::to_string(specs.size()) + " 1"};
  std::string row;
  for (size_t i = 0; i < specs.size(); ++i) {
    xpm.push_back(std::string(1, keys[i]) + " " + specs[i]);
    row += keys[i];
  }
  xpm.push_back(row);
  return xpm;
}

// More colours than a palette holds, two characters a pixel: the pixels, not the
// colour table, decide whether the picture is black and white.
std::vector<std::string> manyColours(bool blackAndWhiteOnly) {
  const int n = 300;
  std::vector<std::string> xpm{"20 15 " + std::to_string(n) + " 2"};
  auto key = [](int i) { return std::string{char('!' + i / 90), char('!' + i % 90)}; };
  for (int i = 0; i < n; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", i * 55001 % 0xFFFFFF);
    xpm.push_back(key(i) + " c #" + hex);
  }
  xpm[1] = key(0) + " c #000000";
  xpm[2] = key(1) + " c #FFFFFF";
  for (int y = 0; y < 15; ++y) {
    std::string row;
    for (int x = 0; x < 20; ++x) row += key(blackAndWhiteOnly ? (x + y) % 2 : (x * 15 + y) % n);
    xpm.push_back(row);
  }
  return xpm;
}

TEST(XpmReader, GivesThePixelsQtsReaderGives) {
  struct Case {
    const char* name;
    std::vector<std::string> xpm;
  };
  const Case cases[] = {
      {"black and white", {"3 2 2 1", ". c #000000", "# c #FFFFFF", ".#.", "#.#"}},
      {"with None", {"2 2 3 1", ". c black", "# c white", "  c None", ". ", "#."}},
      {"hex of every length", strip({"c #F80", "c #1A2B3C", "c #123456789", "c #FFFF80800000", "c #fff"})},
      {"names in any case and spacing",
       strip({"c Black",      "c WHITE",      "c red",     "c green",     "c blue",      "c yellow",
              "c cyan",       "c magenta",    "c gray",    "c grey",      "c dark gray", "c darkgrey",
              "c Light Gray", "c lightgrey",  "c darkred", "c darkgreen", "c darkblue",  "c navy",
              "c maroon",     "c purple",     "c orange",  "c brown",     "c pink",      "c gold",
              "c darkcyan",   "c darkmagenta"})},
      {"grey levels",
       strip({"c gray0", "c grey1", "c gray49", "c gray50", "c gray51", "c grey99", "c gray100"})},
      {"other keys", strip({"s edge c #102030", "g #808080", "m white", "c #000000 m white", "g4 black"})},
      {"two characters a pixel and a hot spot", {"2 1 2 2 1 0", "aa c #000000", "bb c None", "aabb"}},
      {"extensions after the rows", {"1 1 1 1 XPMEXT", ". c white", ".", "XPMEXT ext", "XPMENDEXT"}},
      {"many colours", manyColours(false)},
      {"many colours, black and white pixels", manyColours(true)},
  };
  for (const Case& c : cases) {
    xpm::Picture ours, qt;
    xpm::Fault fault;
    ASSERT_TRUE(readWithLayer(c.xpm, ours, &fault)) << "case " << c.name << ": " << fault.what;
    ASSERT_TRUE(readWithQt(c.xpm, qt)) << "case " << c.name;
    EXPECT_EQ(ours.width, qt.width) << "case " << c.name;
    EXPECT_EQ(ours.height, qt.height) << "case " << c.name;
    EXPECT_EQ(ours.rgb, qt.rgb) << "case " << c.name;
    EXPECT_EQ(ours.transparent, qt.transparent) << "case " << c.name;
    EXPECT_EQ(ours.blackAndWhite, qt.blackAndWhite) << "case " << c.name;
  }
}

// Qt's reader passes over these faults (an unknown name reads as black, a short
// row as whatever follows); the layer's reader, and so the build, refuses them.
TEST(XpmReader, RefusesWhatQtsReaderPassesOver) {
  struct Case {
    const char* name;
    std::vector<std::string> xpm;
    size_t string;
    const char* what;
  };
  const Case cases[] = {
      {"unknown colour name",
       {"1 1 1 1", ". c chartreuse", "."},
       1,
       "XPM colour \"chartreuse\" is not known"},
      {"short row", {"2 1 1 1", ". c black", "."}, 2, "XPM row 0 has 1 characters, expected 2"},
      {"undefined colour",
       {"2 1 1 1", ". c black", ".x"},
       2,
       "XPM row 0 uses a colour \"x\" that is not defined"},
      {"colour defined twice",
       {"1 1 2 1", ". c black", ". c white", "."},
       2,
       "XPM colour \".\" defined twice"},
      {"fewer rows than the header",
       {"1 2 1 1", ". c black", "."},
       2,
       "XPM has fewer colour lines or rows than its header says"},
      {"hot spot outside", {"1 1 1 1 1 0", ". c black", "."}, 0, "XPM hot spot outside the picture"},
  };
  for (const Case& c : cases) {
    xpm::Picture p;
    xpm::Fault fault;
    EXPECT_FALSE(readWithLayer(c.xpm, p, &fault)) << "case " << c.name;
    EXPECT_EQ(fault.string, c.string) << "case " << c.name;
    EXPECT_EQ(fault.what, c.what) << "case " << c.name;
  }
}

}  // namespace
