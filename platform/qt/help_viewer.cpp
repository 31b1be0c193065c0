// help_viewer.cpp - the help viewer window: a plain Qt window that shows the page of
// the help engine (help/help.h) and passes the user's clicks back to it.
//
// It is no window of the layer: it has no handle, takes no part in the programs'
// message loops and is never disabled by their dialogs. One viewer serves the whole
// process; WinHelp creates it on first use. Buttons: Contents (the file's contents
// topic), Index (its keywords), Back and Forward (also Alt+Left and Alt+Right), and
// a box with Search, which finds a keyword or else searches the text of every topic.
// It carries the program's desktop entry and the icon of the window that asked.
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>

#include "help/help.h"
#include "qt/desktop.h"
#include "qt/frames.h"
#include "user/entry.h"

namespace platform::qt {

namespace {

namespace help = platform::help;

class HelpViewer : public QWidget {
 public:
  HelpViewer() {
    setObjectName("win16HelpViewer");
    resize(600, 450);

    contents_ = button("&Contents", "contents");
    index_ = button("&Index", "index");
    back_ = button("&Back", "back");
    forward_ = button("&Forward", "forward");
    keyword_ = new QLineEdit(this);
    keyword_->setObjectName("keyword");
    keyword_->setPlaceholderText("Search all topics");
    keyword_->setClearButtonEnabled(true);
    search_ = button("&Search", "search");
    page_ = new QTextBrowser(this);
    page_->setObjectName("page");
    page_->setOpenLinks(false);
    page_->setOpenExternalLinks(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents_);
    bar->addWidget(index_);
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addSpacing(12);
    bar->addWidget(keyword_, 1);
    bar->addWidget(search_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(page_, 1);

    connect(contents_, &QPushButton::clicked, this, [this] { go(help::contentsOf(*help::shownTopic())); });
    connect(index_, &QPushButton::clicked, this, [this] { go(help::keywordIndex(*help::shownTopic())); });
    connect(back_, &QPushButton::clicked, this, [this] {
      help::goBack();
      refresh();
    });
    connect(forward_, &QPushButton::clicked, this, [this] {
      help::goForward();
      refresh();
    });
    auto doSearch = [this] { go(help::searchHelp(*help::shownTopic(), keyword_->text().toStdString())); };
    connect(search_, &QPushButton::clicked, this, doSearch);
    connect(keyword_, &QLineEdit::returnPressed, this, doSearch);
    connect(page_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
      go(help::followLink(*help::shownTopic(), url.toString().toStdString()));
    });
    for (QWidget* part : findChildren<QWidget*>()) part->installEventFilter(this);
  }

  // Shows the engine's page on show.
  void refresh() {
    const help::HelpView* v = help::shownTopic();
    if (v == nullptr) return;
    setWindowTitle(QString::fromStdString(v->file.empty() ? std::string("Help") : v->file) + " - Help");
    page_->setHtml(QString::fromUtf8(v->html.data(), static_cast<int>(v->html.size())));
    back_->setEnabled(help::canGoBack());
    forward_->setEnabled(help::canGoForward());
  }

 protected:
  // A dock shows the viewer beside the program's other windows, under its entry.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WinIdChange) nameDesktopEntry(this);
    return QWidget::event(e);
  }

  void closeEvent(QCloseEvent* e) override {
    help::viewerClosedByUser();
    e->accept();
  }

  void keyPressEvent(QKeyEvent* e) override {
    if (!historyKey(e)) QWidget::keyPressEvent(e);
  }

  // The page and the buttons would take Alt+Left and Alt+Right for themselves (the
  // page for a history of its own, which is empty): the viewer sees them first.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && historyKey(static_cast<QKeyEvent*>(e))) return true;
    return QWidget::eventFilter(watched, e);
  }

 private:
  // Back or Forward for the keys that mean them; false for any other key.
  bool historyKey(QKeyEvent* e) {
    bool alt = e->modifiers() & Qt::AltModifier;
    if ((e->key() == Qt::Key_Left && alt) || e->key() == Qt::Key_Back) {
      help::goBack();
    } else if ((e->key() == Qt::Key_Right && alt) || e->key() == Qt::Key_Forward) {
      help::goForward();
    } else {
      return false;
    }
    refresh();
    return true;
  }

  QPushButton* button(const char* text, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  }

  void go(const help::HelpView& v) {
    if (help::shownTopic() == nullptr) return;
    help::present(v);
    refresh();
  }

  QPushButton* contents_;
  QPushButton* index_;
  QPushButton* back_;
  QPushButton* forward_;
  QLineEdit* keyword_;
  QPushButton* search_;
  QTextBrowser* page_;
};

HelpViewer* viewer = nullptr;

}  // namespace

bool showHelpViewer(HWND asking) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  if (viewer == nullptr) viewer = new HelpViewer;
  // It wears the icon of the program's window that asked for help, whichever
  // window the desktop has made active by now.
  QWidget* frame = findWindow(asking) ? frameOf(topLevelOf(asking)) : nullptr;
  if (frame == nullptr) frame = QApplication::activeWindow();
  if (frame != nullptr && frame != viewer) viewer->setWindowIcon(frame->windowIcon());
  viewer->refresh();
  if (viewer->isMinimized()) viewer->showNormal();
  viewer->show();
  if (!headlessDesktop()) viewer->raise();
  viewer->activateWindow();
  return true;
}

void hideHelpViewer() {
  if (viewer) viewer->hide();
}

std::string programDirectory() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace platform::qt
