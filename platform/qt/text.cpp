// text.cpp - the Qt side of GDI text (backend/backend.h): a font description becomes a
// QFont of an exact pixel size, whose plain glyphs (plainGlyphs, the glyphs pages
// draw) are measured and rasterised into a coverage mask that GDI blends onto its
// own pixels. Fonts, their measurements and
// rasterised strings are cached by request (see CachedFont), and made on a thread
// of their own (see FontThread).
//
// Face names of the classic platform ("Helv", "Tms Rmn", "System" ...) and an
// empty face with a family hint are mapped onto the DejaVu families; any other
// name goes to fontconfig as it stands, and a face the machine lacks becomes
// fontconfig's substitute for it (Helvetica the metric-compatible Nimbus Sans).
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "qt/desktop.h"
#include "qt/frames.h"
#include "qt/print.h"

namespace platform::qt {

namespace {

constexpr int kFixedPitch = 1;
constexpr int kRoman = 1 << 4, kSwiss = 2 << 4, kModern = 3 << 4;
constexpr int kDefaultEm = 13;  // the size a font of height 0 gets, pixels

QString familyFor(const std::string& face, int pitchAndFamily) {
  // A family named with its foundry ("C059 [urw]"), as cards of another set-up may
  // hold it, is asked for by the family alone: the machine's own best match of it,
  // with the upright and italic styles of all its foundries.
  QString f = familyOf(QString::fromLatin1(face.c_str()).trimmed()).trimmed();
  QString lower = f.toLower();
  // This and the other tables a font made ahead reads are never destroyed: one may
  // still be made while the process ends (FontThread::stopPosted).
  static const auto& known = *new std::map<QString, QString>{
      {"system", "DejaVu Sans"},      {"helv", "DejaVu Sans"},          {"ms sans serif", "DejaVu Sans"},
      {"swiss", "DejaVu Sans"},       {"tms rmn", "DejaVu Serif"},      {"ms serif", "DejaVu Serif"},
      {"roman", "DejaVu Serif"},      {"terminal", "DejaVu Sans Mono"}, {"fixedsys", "DejaVu Sans Mono"},
      {"modern", "DejaVu Sans Mono"},
  };
  auto it = known.find(lower);
  if (it != known.end()) return it->second;
  // The printer faces cards are most often made in: where the machine lacks them,
  // fontconfig's metric-compatible family (Nimbus, Liberation) keeps every line as
  // wide as it was made, and only without one does DejaVu stand in.
  static const auto& printerFaces = *new std::map<QString, QString>{
      {"helvetica", "DejaVu Sans"},    {"arial", "DejaVu Sans"},
      {"times", "DejaVu Serif"},       {"times new roman", "DejaVu Serif"},
      {"courier", "DejaVu Sans Mono"}, {"courier new", "DejaVu Sans Mono"},
  };
  it = printerFaces.find(lower);
  if (it != printerFaces.end()) return nearestFamily(f, it->second);
  QString generic = "DejaVu Sans";
  if ((pitchAndFamily & 3) == kFixedPitch || (pitchAndFamily & 0xF0) == kModern)
    generic = "DejaVu Sans Mono";
  else if ((pitchAndFamily & 0xF0) == kRoman)
    generic = "DejaVu Serif";
  (void)kSwiss;
  // A face this machine lacks (a card from another machine) gets the nearest family
  // it has, never whatever face Qt would fall back on.
  return f.isEmpty() ? generic : nearestFamily(f, generic);
}

QFont baseFont(const FontRequest& r, int pixelSize) {
  QFont f(familyFor(r.face, r.pitchAndFamily));
  f.setPixelSize(std::max(1, pixelSize));
  f.setWeight(static_cast<QFont::Weight>(std::clamp(r.weight, 100, 900)));
  f.setItalic(r.italic);
  f.setUnderline(r.underline);
  f.setStrikeOut(r.strikeOut);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// The em size that gives the cell height asked for: a positive height is the
// whole cell (ascent + descent), a negative one the character height (the em).
int emFor(const FontRequest& r) {
  if (r.height < 0) return -r.height;
  if (r.height == 0) return kDefaultEm;
  QFontMetricsF big(baseFont(r, 1000));
  double cell = big.ascent() + big.descent();
  return cell > 0 ? static_cast<int>(std::lround(r.height * 1000.0 / cell)) : r.height;
}

QFont makeFont(const FontRequest& r) {
  QFont f = baseFont(r, emFor(r));
  if (r.width > 0) {
    int natural = QFontMetrics(f).averageCharWidth();
    if (natural > 0) f.setStretch(std::clamp(r.width * 100 / natural, 1, 4000));
  }
  return f;
}

// --- the font thread -----------------------------------------------------------
//
// Every QFont, measurement and rasterised string of GDI's text is made on one
// thread of its own. Qt keeps its fonts in a cache for each thread, and sweeps the
// main thread's cache on a ten-second timer for as long as it holds more than a
// few megabytes of them, as a card in many faces and sizes makes it: held on a
// thread of their own, the card's fonts never wake an idle program. A job run()
// is done while the caller waits, and only one side runs at a time, so what it
// touches needs no lock. A job post()ed is done while no caller waits, the caller
// going on meanwhile: it only reads what the other side may read too, and changes
// only what the font thread alone uses.
class FontThread {
 public:
  void run(const std::function<void()>& job) {
    if (std::this_thread::get_id() == id_) {
      job();
      return;
    }
    {
      std::lock_guard lock(mutex_);
      job_.store(&job, std::memory_order_release);
    }
    wake_.notify_one();
    if (!awakeUntil([this] { return job_.load(std::memory_order_acquire) == nullptr; })) {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [this] { return job_.load(std::memory_order_acquire) == nullptr; });
    }
  }

  void post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
      posted_.push_back(std::move(job));
      postedCount_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_one();
  }

  // At the end of the process (an exit handler, registered with the first post):
  // what was posted and not begun is dropped, and the posted job under way is
  // waited for, so that none meets Qt's font database being taken down. Statics
  // made after the first post are destroyed before the handler runs: the tables
  // of this file that a posted job reads are never destroyed.
  void stopPosted() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      posted_.clear();
      postedCount_.store(0, std::memory_order_release);
    }
    while (postedRunning_.load(std::memory_order_acquire)) std::this_thread::yield();
  }

  FontThread() {
    std::thread worker([this] { loop(); });
    id_ = worker.get_id();
    worker.detach();  // it waits for work for as long as the program runs
  }

 private:
  // Jobs come in bursts (every line of a paint asks for its font, its facts and
  // its pixels) and most are short: each side looks again for a moment, giving
  // the processor away between looks, before it sleeps, so a burst does not wait
  // for a sleeping thread to be woken at every turn. False when the moment passed.
  template <typename Ready>
  static bool awakeUntil(Ready ready) {
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    while (!ready()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::yield();
    }
    return true;
  }

  bool hasWork() const {
    return job_.load(std::memory_order_acquire) != nullptr ||
           postedCount_.load(std::memory_order_acquire) > 0;
  }

  void loop() {
    for (;;) {
      if (!awakeUntil([this] { return hasWork(); })) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return hasWork(); });
      }
      // A caller waits for its job: it goes before whatever was posted.
      const std::function<void()>* job = job_.load(std::memory_order_acquire);
      if (job == nullptr) {
        runOnePosted();
        continue;
      }
      (*job)();
      {
        std::lock_guard lock(mutex_);
        job_.store(nullptr, std::memory_order_release);
      }
      done_.notify_one();
    }
  }

  void runOnePosted() {
    std::function<void()> next;
    {
      std::lock_guard lock(mutex_);
      if (posted_.empty()) return;
      next = std::move(posted_.front());
      posted_.pop_front();
      postedCount_.fetch_sub(1, std::memory_order_release);
      postedRunning_.store(true, std::memory_order_release);
    }
    next();
    postedRunning_.store(false, std::memory_order_release);
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::atomic<const std::function<void()>*> job_{nullptr};
  std::deque<std::function<void()>> posted_;
  std::atomic<size_t> postedCount_{0};
  std::atomic<bool> postedRunning_{false};
  bool stopped_ = false;
  std::thread::id id_;
};

// Made once and never destroyed: the thread outlives every static object.
FontThread& fontThread() {
  static FontThread* thread = new FontThread;
  return *thread;
}

void onFontThread(const std::function<void()>& job) {
  fontThread().run(job);
}

// At exit, statics are taken down in the reverse order of their making, and Qt
// makes its font statics (FreeType's tables of faces among them) with the first
// font it loads. One font is loaded here before the exit handler is registered,
// so those statics are older than the handler and still stand while it waits for
// the posted job under way; a window of the program has loaded it already.
bool stopPostedAtExit() {
  (void)QFontMetrics(QGuiApplication::font()).height();
  return std::atexit([] { fontThread().stopPosted(); }) == 0;
}

void postToFontThread(std::function<void()> job) {
  static const bool stopsAtExit = stopPostedAtExit();
  (void)stopsAtExit;
  fontThread().post(std::move(job));
}

// QFont setup is not free and a paint asks for the same few fonts again and again:
// the programs create and delete a font for every line they draw, but the request
// it maps to repeats. Each request keeps its font, its facts, and the widths and
// rasterised runs of the strings drawn in it; all of it depends only on the
// request and the string, so a cached answer is the answer.
using Key = std::tuple<int, int, int, bool, bool, bool, int, std::string>;
Key keyOf(const FontRequest& r) {
  return {r.height, r.width, r.weight, r.italic, r.underline, r.strikeOut, r.pitchAndFamily, r.face};
}

constexpr size_t kMaxWidths = 4096;        // strings measured, per font
constexpr int kSpanGap = 16;               // blank pixels a span of coverage bridges
constexpr size_t kMaxRunBytes = 8u << 20;  // coverage kept, all fonts together
size_t runBytes = 0;

// Strings looked up as they come, without a copy.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename T>
using StringMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

// A font at a HiDPI raster's size, and its glyph source.
struct ScaledFont {
  QFont font;
  QRawFont raw;
};

struct CachedFont {
  QFont font;  // used on the font thread only
  QFontMetrics metrics;
  QFont pageFont;  // the same font for the main thread, which paints pages in it
  bool hasFacts = false;
  FontFacts facts;
  StringMap<int> widths;
  StringMap<GlyphRun> runs[2];  // by antialias
  // Runs for a HiDPI raster, by antialias and scale, and the fonts they are drawn in.
  std::map<std::pair<bool, double>, StringMap<GlyphRun>> scaledRuns;
  std::map<std::pair<double, bool>, ScaledFont> scaledFonts;  // by scale and antialias
  // The font as a glyph source, made on the font thread: pages draw its glyphs, and
  // so do the screen's runs, the second one where they are drawn without antialiasing.
  QRawFont raw, rawCrisp;
  // The string measured and the run drawn last in this font: a card draws each of
  // its lines in a font of its own, so the next call for the font is most often
  // for the same string again, and needs no look-up.
  const std::pair<const std::string, int>* lastWidth = nullptr;
  const std::pair<const std::string, GlyphRun>* lastRun = nullptr;
  bool lastRunAntialias = false;
  double lastRunScale = 0;

  CachedFont(const QFont& f, const QFont& page) : font(f), metrics(f), pageFont(page) {}
};

std::map<Key, CachedFont>& fonts() {
  static auto& cache = *new std::map<Key, CachedFont>;
  return cache;
}

// Fonts made ahead of their first use (prepareFont), which the font thread alone
// touches until cachedEntry moves them into the cache; and on the main thread, the
// requests sent there and not yet in the cache.
std::map<Key, CachedFont>& madeAhead() {
  static auto& made = *new std::map<Key, CachedFont>;
  return made;
}
std::set<Key>& askedAhead() {
  static std::set<Key> asked;
  return asked;
}

bool sameRequest(const FontRequest& a, const FontRequest& b) {
  return a.height == b.height && a.width == b.width && a.weight == b.weight && a.italic == b.italic &&
         a.underline == b.underline && a.strikeOut == b.strikeOut && a.pitchAndFamily == b.pitchAndFamily &&
         a.face == b.face;
}

void findFacts(CachedFont& cached, const FontRequest& request);

// A request's font with its facts, into `into`; on the font thread.
std::map<Key, CachedFont>::iterator makeEntry(std::map<Key, CachedFont>& into, const Key& k,
                                              const FontRequest& r) {
  QFont f = makeFont(r);
  // A QFont of its own, which the font thread never resolves, for the main thread
  // to resolve in its cache.
  QFont page = baseFont(r, f.pixelSize());
  page.setStretch(f.stretch());
  auto it =
      into.emplace(std::piecewise_construct, std::forward_as_tuple(k), std::forward_as_tuple(f, page)).first;
  // Its facts are asked for next; one trip to the font thread does both.
  findFacts(it->second, r);
  return it;
}

// One line of text asks for its font several times over (metrics, width, glyphs):
// the last request answers those without a search. Entries of the map stay where
// they are, so the pointer stays good.
CachedFont& cachedEntry(const FontRequest& r) {
  static FontRequest lastRequest;
  static CachedFont* last = nullptr;
  if (last && sameRequest(r, lastRequest)) return *last;
  std::map<Key, CachedFont>& cache = fonts();
  Key k = keyOf(r);
  auto it = cache.find(k);
  if (it == cache.end()) {
    onFontThread([&] {
      auto made = madeAhead().extract(k);
      it = made ? cache.insert(std::move(made)).position : makeEntry(cache, k, r);
    });
    askedAhead().erase(k);
  }
  lastRequest = r;
  last = &it->second;
  return it->second;
}

// The run of a font drawn last, kept for the font's next draw.
const GlyphRun& remember(CachedFont& cached, const std::pair<const std::string, GlyphRun>* entry,
                         bool antialias, double scale) {
  cached.lastRun = entry;
  cached.lastRunAntialias = antialias;
  cached.lastRunScale = scale;
  return entry->second;
}

// Empties the run maps but keeps them: renderText holds one while it drops.
void dropRuns() {
  for (auto& [key, f] : fonts()) {
    for (auto& runs : f.runs) runs.clear();
    for (auto& [scale, runs] : f.scaledRuns) runs.clear();
    f.lastRun = nullptr;
  }
  runBytes = 0;
}

// The coverage of run.width x run.height pixels drawn by draw, as spans.
template <typename Draw>
GlyphRun coverageOf(GlyphRun run, bool antialias, Draw draw) {
  if (run.width <= 0 || run.height <= 0) {
    run.width = run.height = 0;
    return run;
  }
  QImage img(run.width, run.height, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, antialias);
    p.setPen(Qt::white);
    draw(p);
  }
  run.rowStart.reserve(static_cast<size_t>(run.height) + 1);
  std::vector<uint8_t> cov(static_cast<size_t>(run.width));
  for (int y = 0; y < run.height; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < run.width; ++x) {
      int a = qAlpha(line[x]);
      cov[x] = static_cast<uint8_t>(antialias ? a : (a >= 128 ? 255 : 0));
    }
    run.rowStart.push_back(static_cast<uint32_t>(run.spans.size()));
    for (int x = 0; x < run.width;) {
      if (cov[x] == 0) {
        ++x;
        continue;
      }
      // Gaps of a few pixels stay inside a span: drawing blank pixels changes nothing
      // and costs less than starting another span.
      int right = x + 1;
      for (int blank = 0; right < run.width && blank < kSpanGap; ++right)
        blank = cov[right] == 0 ? blank + 1 : 0;
      while (cov[right - 1] == 0) --right;
      // Whole groups of eight where the run is wide enough: drawing goes eight at a time.
      right = std::min(run.width, x + (right - x + 7) / 8 * 8);
      run.spans.push_back({x, right, static_cast<uint32_t>(run.coverage.size())});
      run.coverage.insert(run.coverage.end(), cov.begin() + x, cov.begin() + right);
      x = right;
    }
  }
  run.rowStart.push_back(static_cast<uint32_t>(run.spans.size()));
  return run;
}

// The font's glyph source, on the font thread.
const QRawFont& rawOf(CachedFont& cached, bool antialias) {
  QRawFont& raw = antialias ? cached.raw : cached.rawCrisp;
  if (!raw.isValid()) {
    QFont f = cached.font;
    if (!antialias) f.setStyleStrategy(QFont::NoAntialias);
    raw = QRawFont::fromFont(f);
  }
  return raw;
}

int plainWidth(CachedFont& cached, const QString& text) {
  return static_cast<int>(std::lround(plainGlyphs(rawOf(cached, true), text).width));
}

// FIXME: ink of a glyph that reaches past the run's ends (the hook of a last f,
// an italic's last letter, a serif j that starts a line) is cut here and printed
// on paper. Windows repaint a line's measured rectangle only, so a run reaching
// out of it would leave that ink behind when the line moves.
GlyphRun rasterise(CachedFont& cached, const QString& text, bool antialias) {
  GlyphRun run;
  QFont f = cached.font;
  if (!antialias) f.setStyleStrategy(QFont::NoAntialias);
  QFontMetrics fm(f);
  // Crisp glyphs are hinted to other advances at small sizes: they are drawn where
  // the smooth ones stand, at the advances the line is measured and printed by.
  const QRawFont& raw = rawOf(cached, antialias);
  PlainGlyphs plain = plainGlyphs(rawOf(cached, true), text);
  run.width = static_cast<int>(std::lround(plain.width));
  run.height = fm.ascent() + fm.descent();
  run.ascent = fm.ascent();
  int baseline = run.ascent;
  return coverageOf(std::move(run), antialias,
                    [&](QPainter& p) { p.drawGlyphRun(QPointF(0, baseline), glyphRunOf(raw, plain, f)); });
}

// The same string for a raster of `scale` physical pixels a device pixel: the
// font at that many times its pixel size, each character placed where the
// device-pixel run has it, so the text takes the same room as there.
GlyphRun rasteriseScaled(CachedFont& cached, const QString& text, bool antialias, double scale) {
  auto found = cached.scaledFonts.find({scale, antialias});
  if (found == cached.scaledFonts.end()) {
    QFont big = cached.font;
    big.setPixelSize(std::max(1, static_cast<int>(std::lround(cached.font.pixelSize() * scale))));
    if (!antialias) big.setStyleStrategy(QFont::NoAntialias);
    found = cached.scaledFonts.emplace(std::pair{scale, antialias}, ScaledFont{big, QRawFont::fromFont(big)})
                .first;
  }
  const QFont& f = found->second.font;
  const QRawFont& raw = found->second.raw;
  QFontMetrics fm(f);
  PlainGlyphs plain = plainGlyphs(rawOf(cached, true), text);
  QList<QPointF> bigAdvances = raw.advancesForGlyphIndexes(plain.glyphs);
  int reach = 0;
  for (qsizetype i = 0; i < plain.positions.size(); ++i) {
    QPointF& at = plain.positions[i];
    at.setX(std::lround(at.x() * scale));
    reach = std::max(reach, static_cast<int>(std::lround(at.x() + bigAdvances[i].x())));
  }
  GlyphRun run;
  run.width = std::max(reach, static_cast<int>(std::lround(std::lround(plain.width) * scale)));
  run.height = fm.ascent() + fm.descent();
  run.ascent = fm.ascent();
  int baseline = run.ascent;
  return coverageOf(std::move(run), antialias,
                    [&](QPainter& p) { p.drawGlyphRun(QPointF(0, baseline), glyphRunOf(raw, plain, f)); });
}

// What a font's metrics say of it, into its cache entry.
void findFacts(CachedFont& cached, const FontRequest& request) {
  const QFont& f = cached.font;
  const QFontMetrics& fm = cached.metrics;
  FontFacts facts;
  facts.ascent = fm.ascent();
  facts.descent = fm.descent();
  facts.internalLeading = std::max(0, fm.ascent() + fm.descent() - f.pixelSize());
  facts.externalLeading = std::max(0, fm.leading());
  facts.aveCharWidth = fm.averageCharWidth();
  facts.maxCharWidth = fm.maxWidth();
  facts.weight = std::clamp(request.weight, 100, 900);
  QFontInfo info(f);
  facts.fixedPitch = info.fixedPitch();
  facts.face = familyOf(info.family()).toStdString();  // the face, as the printer lists it
  cached.facts = facts;
  cached.hasFacts = true;
}

}  // namespace

PlainGlyphs plainGlyphs(const QRawFont& raw, const QString& text) {
  PlainGlyphs g;
  g.glyphs = raw.glyphIndexesForString(text);
  // Each advance becomes the place of its glyph, in the list it came in.
  g.positions = raw.advancesForGlyphIndexes(g.glyphs);
  for (QPointF& at : g.positions) {
    qreal advance = at.x();
    at = QPointF(g.width, 0);
    g.width += advance;
  }
  return g;
}

QGlyphRun glyphRunOf(const QRawFont& raw, const PlainGlyphs& glyphs, const QFont& font) {
  QGlyphRun run;
  run.setRawFont(raw);
  run.setGlyphIndexes(glyphs.glyphs);
  run.setPositions(glyphs.positions);
  run.setUnderline(font.underline());
  run.setStrikeOut(font.strikeOut());
  return run;
}

void prepareFont(const FontRequest& request) {
  Key k = keyOf(request);
  if (fonts().count(k) != 0 || !askedAhead().insert(k).second) return;
  postToFontThread([k, request] {
    // Made already when the font was wanted before its turn came.
    if (fonts().count(k) != 0 || madeAhead().count(k) != 0) return;
    CachedFont& made = makeEntry(madeAhead(), k, request)->second;
    // The first text measured in a font reads the tables of its face, most of what
    // that costs: one letter does it ahead.
    plainWidth(made, QStringLiteral("x"));
  });
}

QFont fontFor(const FontRequest& request) {
  return cachedEntry(request).pageFont;
}

// Made on the font thread from the font it measured the request in, so a page
// shares that thread's face: a face resolved again on the main thread would be a
// second copy of the font file's tables, kept by Qt's cache long after the job.
QRawFont rawFontFor(const FontRequest& request) {
  CachedFont& cached = cachedEntry(request);
  if (!cached.raw.isValid()) onFontThread([&] { rawOf(cached, true); });
  return cached.raw;
}

const FontFacts& matchFont(const FontRequest& request) {
  CachedFont& cached = cachedEntry(request);
  if (!cached.hasFacts) onFontThread([&] { findFacts(cached, request); });
  return cached.facts;
}

int textWidth(const FontRequest& request, const char* s, int n) {
  if (s == nullptr || n <= 0) return 0;
  CachedFont& cached = cachedEntry(request);
  std::string_view key(s, static_cast<size_t>(n));
  if (cached.lastWidth && cached.lastWidth->first == key) return cached.lastWidth->second;
  auto it = cached.widths.find(key);
  if (it == cached.widths.end()) {
    if (cached.widths.size() >= kMaxWidths) cached.widths.clear();
    int w = 0;
    onFontThread([&] { w = plainWidth(cached, fromProgramText(s, static_cast<size_t>(n))); });
    it = cached.widths.emplace(std::string(key), w).first;
  }
  cached.lastWidth = &*it;
  return it->second;
}

const GlyphRun& renderText(const FontRequest& request, const char* s, int n, bool antialias, double scale) {
  static const GlyphRun none;
  if (s == nullptr || n <= 0) return none;
  CachedFont& cached = cachedEntry(request);
  std::string_view key(s, static_cast<size_t>(n));
  if (cached.lastRun && cached.lastRunAntialias == antialias && cached.lastRunScale == scale &&
      cached.lastRun->first == key)
    return cached.lastRun->second;
  StringMap<GlyphRun>& runs =
      scale == 1.0 ? cached.runs[antialias ? 1 : 0] : cached.scaledRuns[{antialias, scale}];
  auto it = runs.find(key);
  if (it != runs.end()) return remember(cached, &*it, antialias, scale);
  GlyphRun run;
  onFontThread([&] {
    QString text = fromProgramText(s, static_cast<size_t>(n));
    run = scale == 1.0 ? rasterise(cached, text, antialias) : rasteriseScaled(cached, text, antialias, scale);
  });
  size_t bytes = run.coverage.size() + run.spans.size() * sizeof(GlyphRun::Span) + run.rowStart.size() * 4;
  if (runBytes + bytes > kMaxRunBytes) dropRuns();
  runBytes += bytes;
  return remember(cached, &*runs.emplace(std::string(key), std::move(run)).first, antialias, scale);
}

}  // namespace platform::qt
