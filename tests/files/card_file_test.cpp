// card_file_test.cpp - the card file: its bytes, a save read back, the files the
// reader refuses, and a save that fails half-way. Each test runs VELLUMAT and works
// on its card from a step, in a private current directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/paint.h"
#include "files/save.h"
#include "print/internal.h"
#include "print/print.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "tests/print/job_fixture.h"
#include "text/text.h"

using platform::testing::Session;
using Bytes = std::vector<unsigned char>;

namespace {

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

int16_t Short(const Bytes& b, size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

void PutShort(Bytes& b, size_t at, int v) {
  b[at] = static_cast<unsigned char>(v & 0xFF);
  b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

int16_t SaveTo(const std::string& name) {
  hFile = OpenFile(name.c_str(), &ofStruct, OF_CREATE);
  return SaveCardData();
}

int16_t ReadFrom(const std::string& name) {
  hFile = OpenFile(name.c_str(), &ofStruct, OF_READ);
  return ReadCardData(hWndMain);
}

// Gives the card a picture of w x h pixels in a pattern that differs from row to
// row and byte to byte, shown in a rectangle of its own.
void GivePicture(int16_t w, int16_t h) {
  ASSERT_TRUE(NewCardBitmap(w, h));
  LONG n = static_cast<LONG>(h) * ((w + 15) / 16) * 2;
  std::vector<unsigned char> bits(static_cast<size_t>(n));
  for (LONG i = 0; i < n; i++) bits[i] = static_cast<unsigned char>((i * 7 + i / 3) ^ 0x5A);
  SetBitmapBits(hCardBits, n, bits.data());
  sys.imagePresent = 1;
  actualImageLP = {static_cast<int16_t>(w * 15), static_cast<int16_t>(-h * 15)};
  SetRect(&imageRectLP, 120, -60, 1620, -1560);
}

// Lines that paint as ordinary lines, whose slack bytes after the zeros of the
// text and the face name say which line they are.
void GiveLines(int16_t n) {
  for (int i = 0; i < n; i++) {
    tagCARDTEXT& t = cardText[i];
    auto* p = reinterpret_cast<unsigned char*>(&t);
    for (size_t k = 0; k < sizeof(tagCARDTEXT); k++) p[k] = static_cast<unsigned char>(0x80 | (i * 31 + k));
    t.type = static_cast<int16_t>(i % 3);
    wsprintf(t.text, "Line %d", i);
    SetRect(&t.textRectLP, 10 * i, -100 * i, 10 * i + 900, -100 * i - 200);
    t.textBaseLP = {static_cast<int16_t>(10 * i), static_cast<int16_t>(-100 * i - 160)};
    t.logFont.lfHeight = -200;
    t.logFont.lfWidth = 0;
    t.logFont.lfEscapement = t.logFont.lfOrientation = 0;
    t.logFont.lfWeight = 400;
    t.logFont.lfItalic = t.logFont.lfUnderline = t.logFont.lfStrikeOut = 0;
    t.logFont.lfCharSet = t.logFont.lfOutPrecision = t.logFont.lfClipPrecision = 0;
    t.logFont.lfQuality = t.logFont.lfPitchAndFamily = 0;
    lstrcpy(t.logFont.lfFaceName, "DejaVu Sans");
    t.fontSize = 209;
    t.autoNumVal = static_cast<int16_t>(i);
    t.autoNumInc = 2;
    t.currentVal = static_cast<int16_t>(-i);
  }
  sys.textObjectCount = n;
}

// The picture as the user sees it: pixel rows, without the padding bits of a row.
std::vector<bool> Pixels() {
  BITMAP bm;
  GetObject(hCardBits, sizeof bm, &bm);
  std::vector<unsigned char> bits(static_cast<size_t>(bm.bmHeight) * bm.bmWidthBytes);
  GetBitmapBits(hCardBits, static_cast<LONG>(bits.size()), bits.data());
  std::vector<bool> px;
  for (int y = 0; y < bm.bmHeight; y++)
    for (int x = 0; x < bm.bmWidth; x++) px.push_back(bits[y * bm.bmWidthBytes + x / 8] & (0x80 >> (x % 8)));
  return px;
}

Bytes LineBytes(int16_t n) {
  auto* p = reinterpret_cast<const unsigned char*>(cardText);
  return Bytes(p, p + n * sizeof(tagCARDTEXT));
}

// Runs VELLUMAT with a card of the chosen type (Enter: business card), runs the
// body as one step with the current directory in the session's folder, and exits.
void WithCard(Session& s, const std::function<void()>& body, int chooserKey = VK_RETURN) {
  ASSERT_EQ(chdir(s.tempDir().c_str()), 0);
  s.then([&s, chooserKey] { s.key(chooserKey); });
  s.then([&] {
    body();
    sys.cardChanged = 0;
    s.menuKeys("FX");
  });
  EXPECT_EQ(s.runProgram(WinMain), 0);
}

}  // namespace

TEST(CardFile, AnEmptyCardIsTheHeaderAlone) {
  Session s;
  Bytes file;
  WithCard(s, [&] {
    sys.cardType = CARD_INVITATION;  // only what is written, not a switch
    EXPECT_EQ(SaveTo("empty.vmd"), FILE_OK);
    sys.cardType = CARD_BUSINESS;
    EXPECT_EQ(hFile, 0);
    file = ReadBytes("empty.vmd");
  });
  const char signature[] = "Vellumate v2.10 Data File";
  Bytes want(signature, signature + sizeof signature);
  want.insert(want.end(), {0x26, 0xD2, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(file, want);
}

TEST(CardFile, PictureAndLinesAreLaidOutByteForByte) {
  Session s;
  Bytes file, bits, lines;
  WithCard(s, [&] {
    GivePicture(200, 100);
    GiveLines(3);
    bits.resize(2600);
    GetBitmapBits(hCardBits, 2600, bits.data());
    lines = LineBytes(3);
    EXPECT_EQ(SaveTo("card.vmd"), FILE_OK);
    file = ReadBytes("card.vmd");
  });
  ASSERT_EQ(file.size(), 3116u);
  EXPECT_EQ(Short(file, 29), 0) << "card type";
  EXPECT_EQ(Short(file, 31), 1) << "picture present";
  EXPECT_EQ(Short(file, 33), 3) << "text count";
  const Bytes record(file.begin() + 35, file.begin() + 49);
  EXPECT_EQ(record, (Bytes{0, 0, 200, 0, 100, 0, 26, 0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(file.begin() + 49, file.begin() + 2649), bits);
  EXPECT_EQ(Short(file, 2649), 120);
  EXPECT_EQ(Short(file, 2651), -60);
  EXPECT_EQ(Short(file, 2653), 1620);
  EXPECT_EQ(Short(file, 2655), -1560);
  EXPECT_EQ(Bytes(file.begin() + 2657, file.end()), lines);
}

TEST(CardFile, SavedCardsReadBackTheSame) {
  struct Case {
    const char* name;
    int16_t w, h;  // 0: no picture
    int16_t lines;
  } cases[] = {
      {"small picture, three lines", 200, 100, 3},
      {"64000 bytes of bits in several pieces, 32 lines", 512, 1000, 32},
      {"odd width, one line", 333, 150, 1},
      {"lines only", 0, 0, 32},
  };
  for (const Case& c : cases) {
    Session s;
    std::vector<bool> before, after;
    Bytes linesBefore, linesAfter;
    RECT rectAfter = {};
    POINT extentAfter = {};
    int16_t result = -1, count = -1, present = -1, changed = -1;
    long memoryBefore = 0, memoryAfter = 0;
    WithCard(s, [&] {
      if (c.w != 0) GivePicture(c.w, c.h);
      GiveLines(c.lines);
      before = Pixels();
      linesBefore = LineBytes(c.lines);
      ASSERT_EQ(SaveTo("round.vmd"), FILE_OK);
      NewCard(hWndMain);
      GiveLines(5);
      memoryBefore = s.counters().memoryBlocks;
      result = ReadFrom("round.vmd");
      memoryAfter = s.counters().memoryBlocks;
      after = Pixels();
      linesAfter = LineBytes(c.lines);
      rectAfter = imageRectLP;
      extentAfter = actualImageLP;
      count = sys.textObjectCount;
      present = sys.imagePresent;
      changed = sys.cardChanged;
    });
    EXPECT_EQ(result, FILE_OK) << "case " << c.name;
    EXPECT_EQ(present, c.w != 0 ? 1 : 0) << "case " << c.name;
    EXPECT_EQ(count, c.lines) << "case " << c.name;
    EXPECT_EQ(changed, 0) << "case " << c.name;
    EXPECT_EQ(memoryAfter, memoryBefore) << "case " << c.name << ": the bits block is released";
    EXPECT_TRUE(linesAfter == linesBefore) << "case " << c.name;
    if (c.w != 0) {
      EXPECT_TRUE(after == before) << "case " << c.name;
      EXPECT_EQ(rectAfter.left, 120) << "case " << c.name;
      EXPECT_EQ(rectAfter.bottom, -1560) << "case " << c.name;
      EXPECT_EQ(extentAfter.x, c.w * 15) << "case " << c.name;
      EXPECT_EQ(extentAfter.y, -c.h * 15) << "case " << c.name;
    }
  }
}

// Files that cannot be the card leave an empty card and say why.
TEST(CardFile, RefusedFilesLeaveAnEmptyCard) {
  struct Case {
    const char* name;
    void (*spoil)(Bytes&);
    int16_t code;
  } cases[] = {
      {"version 209", [](Bytes& b) { PutShort(b, 27, 209); }, FILE_ERR_VERSION},
      {"cut inside the header", [](Bytes& b) { b.resize(20); }, FILE_ERR_READ},
      {"cut inside the bits", [](Bytes& b) { b.resize(1000); }, FILE_ERR_READ},
      {"cut inside the rectangle", [](Bytes& b) { b.resize(2652); }, FILE_ERR_READ},
      {"cut inside the records", [](Bytes& b) { b.resize(3000); }, FILE_ERR_READ},
      {"33 text records", [](Bytes& b) { PutShort(b, 33, 33); }, FILE_ERR_READ},
      {"a negative text count", [](Bytes& b) { PutShort(b, 33, -1); }, FILE_ERR_READ},
      {"card type 3", [](Bytes& b) { PutShort(b, 29, 3); }, FILE_ERR_READ},
      {"picture width 0", [](Bytes& b) { PutShort(b, 37, 0); }, FILE_ERR_READ},
      {"negative picture height", [](Bytes& b) { PutShort(b, 39, -100); }, FILE_ERR_READ},
      {"row length not the width's", [](Bytes& b) { PutShort(b, 41, 28); }, FILE_ERR_READ},
      {"more bits than a paste makes",
       [](Bytes& b) {
         PutShort(b, 37, 4096);
         PutShort(b, 39, 128);
         PutShort(b, 41, 512);
       },
       FILE_ERR_READ},
      {"a picture taller than a card coordinate, all its bits there",
       [](Bytes& b) {
         b.resize(35 + 14);
         PutShort(b, 33, 0);
         PutShort(b, 37, 16);
         PutShort(b, 39, 32500);
         PutShort(b, 41, 2);
         b.resize(b.size() + 65000 + 8, 0xFF);
       },
       FILE_ERR_READ},
      // The records start at 2657; their font at 95 bytes into each.
      {"a weight past the heaviest", [](Bytes& b) { PutShort(b, 2657 + 103, 32000); }, FILE_ERR_READ},
      {"a line of kind 3", [](Bytes& b) { PutShort(b, 2657 + 153, 3); }, FILE_ERR_READ},
  };
  for (const Case& c : cases) {
    Session s;
    int16_t result = -1;
    tSYS_INFO after = {};
    long memoryBefore = 0, memoryAfter = 0;
    int16_t fileAfter = -1;
    WithCard(s, [&] {
      GivePicture(200, 100);
      GiveLines(3);
      ASSERT_EQ(SaveTo("good.vmd"), FILE_OK);
      Bytes b = ReadBytes("good.vmd");
      c.spoil(b);
      WriteBytes("bad.vmd", b);
      memoryBefore = s.counters().memoryBlocks;
      result = ReadFrom("bad.vmd");
      memoryAfter = s.counters().memoryBlocks;
      fileAfter = hFile;
      after = sys;
    });
    EXPECT_EQ(result, c.code) << "case " << c.name;
    EXPECT_EQ(after.imagePresent, 0) << "case " << c.name;
    EXPECT_EQ(after.textObjectCount, 0) << "case " << c.name;
    EXPECT_EQ(after.cardType, CARD_BUSINESS) << "case " << c.name;
    EXPECT_EQ(fileAfter, 0) << "case " << c.name;
    EXPECT_EQ(memoryAfter, memoryBefore) << "case " << c.name;
  }
  EXPECT_STREQ(fileErrMsgs[FILE_ERR_VERSION], "Incorrect file version");
  EXPECT_STREQ(fileErrMsgs[FILE_ERR_READ], "File read error");
}

// A font this program never writes but another writer or a hand edit may (turned,
// stretched, larger than Select Font gives) is made the nearest one the program
// offers; the card opens with all its lines and the reader says it adjusted fonts.
// The program's own files read unadjusted.
TEST(CardFile, AnUnusualFontIsAdjustedAndTheCardRead) {
  struct Case {
    const char* name;
    int line;                  // the record spoiled
    int offset;                // in the record
    int16_t value;             // written there
    int16_t height, fontSize;  // the record's afterwards; 0: as saved
  } cases[] = {
      {"a font 32767 twips high", 0, 95, 32767, 2549, 0},
      {"a font above the largest size", 1, 95, -2550, -2549, 0},
      {"a size above the largest", 1, 145, 3000, 0, 2549},
      {"a stretched font", 0, 97, 32767, 0, 0},
      {"a font turned by 45 degrees", 2, 99, 450, 0, 0},
      {"a font with turned letters", 0, 101, 900, 0, 0},
      {"the program's own file", -1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Session s;
    int16_t result = -1, count = -1, adjusted = -1;
    std::vector<tagCARDTEXT> saved, read;
    WithCard(s, [&] {
      GivePicture(200, 100);
      GiveLines(3);
      saved.assign(cardText, cardText + 3);
      ASSERT_EQ(SaveTo("card.vmd"), FILE_OK);
      Bytes b = ReadBytes("card.vmd");
      if (c.line >= 0) PutShort(b, 2657 + 153 * c.line + c.offset, c.value);
      WriteBytes("card.vmd", b);
      result = ReadFrom("card.vmd");
      count = sys.textObjectCount;
      adjusted = bFontsAdjusted;
      read.assign(cardText, cardText + 3);
    });
    ASSERT_EQ(result, FILE_OK) << "case " << c.name;
    EXPECT_EQ(count, 3) << "case " << c.name;
    EXPECT_EQ(adjusted, c.line >= 0 ? 1 : 0) << "case " << c.name;
    for (int i = 0; i < 3; ++i) {
      tagCARDTEXT want = saved[static_cast<size_t>(i)];
      if (i == c.line) {
        if (c.height != 0) want.logFont.lfHeight = c.height;
        if (c.fontSize != 0) want.fontSize = c.fontSize;
      }
      EXPECT_EQ(std::memcmp(&read[static_cast<size_t>(i)], &want, sizeof want), 0)
          << "case " << c.name << ": line " << i << " reads otherwise";
    }
  }
}

TEST(CardFile, ASignatureOfAnotherVersionIsReadWhenTheVersionIs210) {
  Session s;
  int16_t result = -1, count = -1;
  WithCard(s, [&] {
    GiveLines(2);
    ASSERT_EQ(SaveTo("card.vmd"), FILE_OK);
    Bytes b = ReadBytes("card.vmd");
    std::memcpy(b.data(), "Vellumate v1.00 Data File", 25);
    b[26] = 0x1A;
    WriteBytes("card.vmd", b);
    NewCard(hWndMain);
    result = ReadFrom("card.vmd");
    count = sys.textObjectCount;
  });
  EXPECT_EQ(result, FILE_OK);
  EXPECT_EQ(count, 2);
}

// The switch to invitations comes before the picture, or the switch would empty it.
TEST(CardFile, AnInvitationFileSwitchesABusinessCardBeforeThePictureIsRead) {
  Session s;
  int16_t result = -1, present = -1, type = -1, count = -1;
  std::vector<bool> before, after;
  RECT client = {};
  WithCard(s, [&] {
    sys.cardType = CARD_INVITATION;
    GivePicture(200, 100);
    GiveLines(2);
    before = Pixels();
    ASSERT_EQ(SaveTo("invite.vmd"), FILE_OK);
    sys.cardType = CARD_BUSINESS;
    NewCard(hWndMain);
    result = ReadFrom("invite.vmd");
    present = sys.imagePresent;
    type = sys.cardType;
    count = sys.textObjectCount;
    after = Pixels();
    GetClientRect(hWndMain, &client);
  });
  EXPECT_EQ(result, FILE_OK);
  EXPECT_EQ(type, CARD_INVITATION);
  EXPECT_EQ(client.bottom, 432) << "the window holds an invitation";
  EXPECT_EQ(present, 1);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(after == before);
}

TEST(CardFile, AWriteThatStoresLessIsAWriteError) {
  Session s;
  int16_t result = -1;
  WithCard(s, [&] {
    std::ofstream("ro.vmd") << "x";
    hFile = OpenFile("ro.vmd", &ofStruct, OF_READ);  // a handle that cannot write
    result = SaveCardData();
    EXPECT_EQ(hFile, 0);
  });
  EXPECT_EQ(result, FILE_ERR_WRITE);
  EXPECT_STREQ(fileErrMsgs[FILE_ERR_WRITE], "File write error");
}

// A save that fails keeps the file that was there: one that runs out of room
// half-way wrote into a file of its own, which only replaces the old one when
// complete; one without memory for the picture's bits (a block is at most 16 MB)
// stops before the file is created.
TEST(SaveCard, AFailedSaveKeepsThePreviousFile) {
  struct Case {
    const char* name;
    void (*fail)();  // makes the next save fail
    void (*undo)();
    const char* message;
  } cases[] = {
      {"the disk is full",
       [] {
         // Files may grow to 1000 bytes only; a bigger write is refused, not a signal.
         signal(SIGXFSZ, SIG_IGN);
         struct rlimit lim = {1000, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &lim);
       },
       [] {
         struct rlimit lim = {RLIM_INFINITY, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &lim);
       },
       "card1.vmd: File write error"},
      {"no memory for the picture",
       [] {
         DeleteObject(hCardBits);
         hCardBits = CreateBitmap(32000, 5000, 1, 1, NULL);  // 20 MB of bits
       },
       [] {}, "card1.vmd: Memory Allocation error"},
  };
  for (const Case& c : cases) {
    Session s;
    Bytes before, after;
    int16_t result = -1, changed = -1;
    std::vector<std::string> left;
    std::filesystem::create_directory(s.tempDir() + "/cards");
    ASSERT_EQ(chdir((s.tempDir() + "/cards").c_str()), 0);
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      GiveLines(1);
      lstrcpy(cardFilename, "card1.vmd");
      untitled = 0;
      ASSERT_EQ(SaveCard(hWndMain), IDYES);
      before = ReadBytes("card1.vmd");
      GivePicture(200, 100);
      GiveLines(3);
      sys.cardChanged = 1;
      c.fail();
    });
    s.then([&] {
      result = SaveCard(hWndMain);  // its message box is answered by the next step
    });
    s.then([&] { s.key(VK_RETURN); });
    s.then([&] {
      c.undo();
      after = ReadBytes("card1.vmd");
      changed = sys.cardChanged;
      for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.is_regular_file()) left.push_back(e.path().filename().string());
      sys.cardChanged = 0;
      s.menuKeys("FX");
    });
    EXPECT_EQ(s.runProgram(WinMain), 0) << c.name;
    EXPECT_EQ(result, IDCANCEL) << c.name;
    ASSERT_FALSE(s.records().messageBoxes.empty()) << c.name;
    EXPECT_EQ(s.records().messageBoxes.back().text, c.message) << c.name;
    EXPECT_EQ(after, before) << c.name;
    EXPECT_EQ(before.size(), 35u + 153u) << c.name;
    EXPECT_EQ(changed, 1) << c.name;
    EXPECT_EQ(left, (std::vector<std::string>{"card1.vmd"})) << c.name;
  }
}

// Records the program makes at its limits read; a text or face name that fills its
// field without a zero is ended in the field, and prints as the screen shows it.
TEST(CardFile, RecordsAtTheLimitsReadAndFullFieldsAreEnded) {
  Session s;
  int16_t result = -1;
  size_t textLength = 0, faceLength = 0;
  std::string printed;
  WithCard(s, [&] {
    GiveLines(2);
    cardText[0].type = TEXT_PLAIN;
    cardText[0].logFont.lfHeight = -2549;  // 127 points, the largest size
    cardText[1].type = TEXT_PLAIN;
    std::memset(cardText[1].text, 'W', sizeof cardText[1].text);
    std::memset(cardText[1].logFont.lfFaceName, 'F', sizeof cardText[1].logFont.lfFaceName);
    ASSERT_EQ(SaveTo("full.vmd"), FILE_OK);
    NewCard(hWndMain);
    result = ReadFrom("full.vmd");
    textLength = strnlen(cardText[1].text, sizeof cardText[1].text);
    faceLength = strnlen(cardText[1].logFont.lfFaceName, sizeof cardText[1].logFont.lfFaceName);
    auto& rec = printjob::useRecorder();
    hPrinterDC = GetPrinter(0);
    ASSERT_NE(hPrinterDC, 0);
    SetMapping(hPrinterDC);
    PrintCardText(1);
    DeleteDC(hPrinterDC);
    hPrinterDC = 0;
    for (const auto& t : rec.texts)
      if (t.text.find("WWW") != std::string::npos) printed = t.text;
  });
  EXPECT_EQ(result, FILE_OK);
  EXPECT_EQ(textLength, 80u);
  EXPECT_EQ(faceLength, 31u);
  EXPECT_EQ(printed, std::string(80, 'W'));
}
