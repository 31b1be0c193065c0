// menus.cpp - the layer's menu records (user/menu.cpp) shown as a QMenuBar in the
// frame and QMenus for its popups, and what the user does with them turned into
// the owner's messages: WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT and, once
// the menu has closed, WM_COMMAND.
//
// A menu session starts when the first popup of a bar is about to show and ends
// when none is showing any more (finishClosedMenu, called by the loops). Start
// with fillBar().
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <map>

#include "gdi/objects.h"
#include "qt/desktop.h"
#include "qt/frames.h"
#include "user/entry.h"

namespace platform::qt {

namespace {

struct MenuSession {
  bool active = false;
  HWND owner = 0;
  WORD chosen = 0;
};
MenuSession session;

std::map<HMENU, QPointer<QMenu>> qmenus;
std::map<uint32_t, QPointer<QAction>> actions;
std::map<HMENU, HWND> menuOwners;  // every menu shown in a window's bar, nested ones too
QObject* actionHolder() {
  static QObject* holder = new QObject(qApp);
  return holder;
}

void onAboutToShow(HMENU h);
void onHovered(HMENU h, QAction* a);
void onTriggered(uint32_t uid);

int positionOf(HMENU h, uint32_t uid) {
  MenuRec* m = findMenu(h);
  if (!m) return -1;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].uid == uid) return static_cast<int>(i);
  return -1;
}

QString shownText(const MenuItemRec& it) {
  std::string t = it.text;
  if (!t.empty() && t[0] == '\b') t.erase(0, 1);
  return fromProgramText(t);
}

// A menu text without its mnemonic marks, a literal "&" kept as Qt writes it.
QString spokenName(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    if (text[i] == '\t') break;
    out += text[i] == '&' ? "&&" : std::string(1, text[i]);
  }
  return fromProgramText(out);
}

QPixmap bitmapPixmap(HBITMAP h) {
  PixelBuffer* px = gdi::bitmapPixels(h);
  if (!px || px->width == 0 || px->height == 0) return QPixmap();
  QImage img(px->width, px->height, QImage::Format_RGB32);
  for (int y = 0; y < px->height; ++y)
    for (int x = 0; x < px->width; ++x) img.setPixel(x, y, 0xFF000000u | px->get(x, y));
  img.setDevicePixelRatio(px->scale);
  return QPixmap::fromImage(img);
}

QMenu* qmenuFor(HMENU h);
void hideHelpLine();

QAction* actionFor(const MenuItemRec& it) {
  QPointer<QAction>& slot = actions[it.uid];
  if (!slot) {
    slot = new QAction(actionHolder());
    uint32_t uid = it.uid;
    QObject::connect(slot.data(), &QAction::triggered, [uid] { onTriggered(uid); });
  }
  QAction* a = slot;
  bool sep = (it.flags & MF_SEPARATOR) != 0;
  a->setSeparator(sep);
  if (sep) return a;
  if (it.flags & MF_BITMAP) {
    // The text is the item's name for a screen reader; the style shows only the
    // picture, and a name without "&" gives the item no mnemonic.
    a->setText(spokenName(it.name));
    a->setIcon(QIcon(bitmapPixmap(it.bitmap)));
  } else {
    a->setIcon(QIcon());
    a->setText(shownText(it));
  }
  a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
  a->setCheckable((it.flags & MF_CHECKED) != 0);
  a->setChecked((it.flags & MF_CHECKED) != 0);
  a->setMenu((it.flags & MF_POPUP) ? qmenuFor(it.popup) : nullptr);
  return a;
}

void apply(QWidget* w, const QList<QAction*>& want) {
  if (w->actions() == want) return;
  for (QAction* a : w->actions())
    if (!want.contains(a)) w->removeAction(a);
  // Re-add in order: removing the rest keeps the ones that are open in place.
  QList<QAction*> have = w->actions();
  if (have != want) {
    for (QAction* a : have) w->removeAction(a);
    w->addActions(want);
  }
}

void fillPopup(HMENU h, HWND owner) {
  MenuRec* m = findMenu(h);
  QMenu* qm = qmenuFor(h);
  if (!m || !qm) return;
  menuOwners[h] = owner;
  QList<QAction*> want;
  for (auto& it : m->items) {
    if (it.flags & MF_POPUP) fillPopup(it.popup, owner);
    want.push_back(actionFor(it));
  }
  apply(qm, want);
}

QMenuBar* cornerBarOf(QMenuBar* bar) {
  return qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
}

void fillBar(HWND hwnd) {
  Window* w = findWindow(hwnd);
  QMenuBar* bar = menuBarOf(hwnd);
  if (!w || !bar) return;
  MenuRec* m = findMenu(w->menu);
  QList<QAction*> left, right;
  if (m) {
    menuOwners[m->handle] = hwnd;
    for (auto& it : m->items) {
      if (it.flags & MF_POPUP) fillPopup(it.popup, hwnd);
      (rightAligned(it) ? right : left).push_back(actionFor(it));
    }
  }
  apply(bar, left);
  QMenuBar* corner = cornerBarOf(bar);
  if (!right.isEmpty() && !corner) {
    corner = new QMenuBar(bar);
    corner->setProperty(kHwndProperty, QVariant::fromValue<uint>(hwnd));
    QObject::connect(corner, &QMenuBar::hovered, [hwnd](QAction* a) { onHovered(GetMenu(hwnd), a); });
    bar->setCornerWidget(corner, Qt::TopRightCorner);
  }
  if (corner) {
    apply(corner, right);
    corner->setVisible(!right.isEmpty());
  }
}

QMenu* qmenuFor(HMENU h) {
  QPointer<QMenu>& slot = qmenus[h];
  if (!slot) {
    slot = new QMenu();
    slot->setPalette(classicPalette());
    QObject::connect(slot.data(), &QMenu::aboutToShow, [h] { onAboutToShow(h); });
    QObject::connect(slot.data(), &QMenu::hovered, [h](QAction* a) { onHovered(h, a); });
    QObject::connect(slot.data(), &QMenu::aboutToHide, [] { hideHelpLine(); });
  }
  return slot;
}

// Where a popup sits: its parent menu and position there.
bool parentOf(HMENU popup, HMENU& parent, int& pos) {
  auto o = menuOwners.find(popup);
  if (o == menuOwners.end()) return false;
  std::vector<HMENU> todo{GetMenu(o->second)};
  while (!todo.empty()) {
    HMENU h = todo.back();
    todo.pop_back();
    MenuRec* m = findMenu(h);
    if (!m) continue;
    for (size_t i = 0; i < m->items.size(); ++i) {
      if (!(m->items[i].flags & MF_POPUP)) continue;
      if (m->items[i].popup == popup) {
        parent = h;
        pos = static_cast<int>(i);
        return true;
      }
      todo.push_back(m->items[i].popup);
    }
  }
  return false;
}

void onAboutToShow(HMENU h) {
  auto o = menuOwners.find(h);
  if (o == menuOwners.end() || !IsWindow(o->second)) return;
  HWND owner = o->second;
  if (!session.active) {
    session = MenuSession{true, owner, 0};
    menuSessionStarts(owner);
    if (!IsWindow(owner)) return;
    fillBar(owner);  // WM_INITMENU may have changed any item
  }
  HMENU parent = 0;
  int pos = 0;
  if (parentOf(h, parent, pos)) {
    menuPopupOpens(owner, h, pos);
    fillPopup(h, owner);
    if (parent == GetMenu(owner)) menuHighlight(owner, parent, pos);
  }
}

// An item's help line shows beside it while it is highlighted, by the mouse or the
// keys, in a label of the layer's own (a tooltip would go at the next key); any
// other item, and the menu closing, take it away.
QPointer<QLabel> helpLine;

void hideHelpLine() {
  if (helpLine) helpLine->hide();
}

void showHelpLine(HMENU h, QAction* a) {
  MenuItemRec* it = nullptr;
  if (MenuRec* m = findMenu(h))
    for (MenuItemRec& i : m->items) {
      auto found = actions.find(i.uid);
      if (found != actions.end() && found->second == a) it = &i;
    }
  if (!it) return;  // the item of another menu, which says it itself
  auto q = qmenus.find(h);
  QMenu* menu = q != qmenus.end() ? q->second.data() : nullptr;
  if (it->help.empty() || !menu || !menu->isVisible()) {
    hideHelpLine();
    return;
  }
  if (!helpLine) {
    helpLine = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    helpLine->setPalette(classicPalette());
    helpLine->setForegroundRole(QPalette::ToolTipText);
    helpLine->setBackgroundRole(QPalette::ToolTipBase);
    helpLine->setAutoFillBackground(true);
    helpLine->setFrameStyle(QFrame::Box | QFrame::Plain);
    helpLine->setMargin(2);
  }
  helpLine->setText(fromProgramText(it->help));
  helpLine->adjustSize();
  QRect r = menu->actionGeometry(a);
  helpLine->move(menu->mapToGlobal(r.topRight()) + QPoint(4, 0));
  helpLine->show();
  helpLine->raise();
}

void onHovered(HMENU h, QAction* a) {
  if (!session.active || !a) return;
  for (auto& [uid, act] : actions) {
    if (act != a) continue;
    int pos = positionOf(h, uid);
    // A bar title is announced when its popup opens.
    MenuRec* m = findMenu(h);
    if (pos >= 0 && m && !(m->bar && (m->items[pos].flags & MF_POPUP))) menuHighlight(session.owner, h, pos);
    showHelpLine(h, a);
    return;
  }
}

void onTriggered(uint32_t uid) {
  for (auto& [h, owner] : menuOwners) {
    MenuRec* m = findMenu(h);
    if (!m) continue;
    int pos = positionOf(h, uid);
    if (pos < 0) continue;
    const MenuItemRec& it = m->items[pos];
    if (it.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR)) return;
    WORD id = it.id;
    if (session.active) {
      session.chosen = id;
      return;
    }
    // A command on the bar itself: no popup opened, so no session ran.
    HWND o = owner;
    menuSessionStarts(o);
    MenuItemRec* now = findMenuCommand(GetMenu(o), id);
    if (now && !(now->flags & (MF_GRAYED | MF_DISABLED))) menuSessionEnds(o, id);
    return;
  }
}

bool anyPopupVisible() {
  for (auto& [h, m] : qmenus)
    if (m && m->isVisible()) return true;
  return false;
}

// The icon of a menu bar's extension button, the one a bar shows when it is too
// narrow for its items, read from the style when it is first drawn or measured:
// Qt reads an icon's picture by trying every image format plugin, and loading
// those is a good part of a program's start, which makes its menu bar before its
// first window shows.
class DeferredStyleIcon : public QIconEngine {
 public:
  DeferredStyleIcon(const QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
      : style_(style), which_(which), widget_(widget) {}

  void paint(QPainter* p, const QRect& r, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(p, r, Qt::AlignCenter, mode, state);
  }
  // Device pixels in and out, as the engine the style makes answers them.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return pixmap(size, mode, state).size();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  bool isNull() override { return loaded_ && icon_.isNull(); }
  QString key() const override { return QStringLiteral("DeferredStyleIcon"); }
  QIconEngine* clone() const override { return new DeferredStyleIcon(*this); }

 private:
  const QIcon& icon() {
    if (!loaded_) {
      icon_ = style_->standardIcon(which_, nullptr, widget_.data());
      loaded_ = true;
    }
    return icon_;
  }

  const QStyle* style_;
  QStyle::StandardPixmap which_;
  QPointer<const QWidget> widget_;
  QIcon icon_;
  bool loaded_ = false;
};

// Draws a bitmap item (the only items with an icon) at the bitmap's own size and
// without its text, which only names it for a screen reader, as menus of this system show them,
// keeps check boxes small, and lets the highlight rest on a greyed item, so that the program hears of it
// (WM_MENUSELECT) and F1 there asks for that item's help.
class LayerStyle : public QProxyStyle {
 public:
  LayerStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  // Check boxes and radio buttons as small as the templates were made for.
  int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
    switch (m) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return 12;
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return 4;
      default:
        return QProxyStyle::pixelMetric(m, opt, w);
    }
  }

  QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const override {
    bool extension = sp == SP_ToolBarHorizontalExtensionButton || sp == SP_ToolBarVerticalExtensionButton;
    if (extension && opt == nullptr) return QIcon(new DeferredStyleIcon(baseStyle(), sp, w));
    return QProxyStyle::standardIcon(sp, opt, w);
  }

  int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w,
                QStyleHintReturn* ret) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, opt, w, ret);
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                         const QWidget* w) const override {
    if (type == CT_MenuItem) {
      auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
      if (mi && !mi->icon.isNull() && mi->menuItemType == QStyleOptionMenuItem::Normal) {
        QSize s = pixmapSize(mi->icon);
        return QSize(s.width() + 8, s.height() + 4);
      }
    }
    return QProxyStyle::sizeFromContents(type, opt, size, w);
  }

  void drawControl(ControlElement el, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    if (el == CE_MenuItem) {
      auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
      if (mi && !mi->icon.isNull() && mi->menuItemType == QStyleOptionMenuItem::Normal) {
        if (mi->state & State_Selected)
          p->fillRect(mi->rect, mi->palette.highlight());
        else
          p->fillRect(mi->rect, mi->palette.window());
        QSize s = pixmapSize(mi->icon);
        QPixmap pm = mi->icon.pixmap(s);
        p->drawPixmap(mi->rect.left() + 4, mi->rect.top() + 2, pm);
        return;
      }
    }
    // A push button shows its focus only after keyboard navigation in Qt's sense
    // (controls.cpp counts on it to leave out repaints at focus changes).
    if (el == CE_PushButton && (opt->state & State_HasFocus) && !(opt->state & State_KeyboardFocusChange)) {
      if (auto* b = qstyleoption_cast<const QStyleOptionButton*>(opt)) {
        QStyleOptionButton unfocused(*b);
        unfocused.state &= ~State_HasFocus;
        QProxyStyle::drawControl(el, &unfocused, p, w);
        return;
      }
    }
    QProxyStyle::drawControl(el, opt, p, w);
  }

  // Fusion keeps the picture of a button's face in the pixmap cache under the
  // palette's cache key, and every widget's palette has a key of its own though
  // all of them hold the layer's one set of colours. Drawn with that one palette,
  // the buttons of each new dialog come from the cache instead of being drawn anew.
  void drawPrimitive(PrimitiveElement el, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override {
    if (el == PE_PanelButtonCommand) {
      auto* b = qstyleoption_cast<const QStyleOptionButton*>(opt);
      if (b && b->palette == palette_ && b->palette.cacheKey() != palette_.cacheKey()) {
        QStyleOptionButton shared(*b);
        shared.palette = palette_;
        shared.palette.setCurrentColorGroup(b->palette.currentColorGroup());
        QProxyStyle::drawPrimitive(el, &shared, p, w);
        return;
      }
    }
    QProxyStyle::drawPrimitive(el, opt, p, w);
  }

 private:
  const QPalette palette_ = classicPalette();

  static QSize pixmapSize(const QIcon& icon) {
    QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QSize(16, 16) : sizes.first();
  }
};

}  // namespace

QString menuHelpLineShown() {
  return helpLine && helpLine->isVisible() ? helpLine->text() : QString();
}

QStyle* makeLayerStyle() {
  return new LayerStyle();
}

void menuBarChanged(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w || !frameOf(w->hwnd)) return;
  QMenuBar* bar = menuBarOf(hwnd);
  if (!w->menu) {
    if (bar) {
      bar->hide();
      bar->deleteLater();
      bar->setParent(nullptr);
    }
    return;
  }
  if (!bar) {
    bar = new QMenuBar(frameOf(w->hwnd));
    bar->setNativeMenuBar(false);
    bar->setProperty(kHwndProperty, QVariant::fromValue<uint>(hwnd));
    bar->setFixedHeight(menuBarHeight());
    QObject::connect(bar, &QMenuBar::hovered, [hwnd](QAction* a) { onHovered(GetMenu(hwnd), a); });
    bar->show();
  }
  fillBar(hwnd);
  syncGeometry(hwnd);
}

void menuChanged(HMENU h) {
  auto o = menuOwners.find(h);
  if (o != menuOwners.end() && IsWindow(o->second)) {
    if (GetMenu(o->second) == h)
      fillBar(o->second);
    else
      fillPopup(h, o->second);
    return;
  }
  for (HWND top : topLevelWindows())
    if (GetMenu(top) == h) fillBar(top);
}

void menuDestroyed(HMENU h) {
  auto q = qmenus.find(h);
  if (q != qmenus.end()) {
    if (q->second) {
      q->second->hide();
      q->second->deleteLater();
    }
    qmenus.erase(q);
  }
  MenuRec* m = findMenu(h);
  if (m)
    for (auto& it : m->items) {
      auto a = actions.find(it.uid);
      if (a != actions.end()) {
        if (a->second) a->second->deleteLater();
        actions.erase(a);
      }
    }
  menuOwners.erase(h);
}

bool menuOpen() {
  return session.active && anyPopupVisible();
}

HWND menuOwner() {
  return session.active ? session.owner : 0;
}

bool openMenuBarPopup(HWND hwnd, int pos, bool selectFirst) {
  Window* w = findWindow(hwnd);
  QMenuBar* bar = menuBarOf(hwnd);
  MenuRec* m = w ? findMenu(w->menu) : nullptr;
  if (!bar || !m || pos < 0 || size_t(pos) >= m->items.size()) return false;
  const MenuItemRec& it = m->items[pos];
  if (!(it.flags & MF_POPUP)) return false;
  fillBar(hwnd);
  QAction* a = actions[it.uid];
  if (!a) return false;
  QMenuBar* host = rightAligned(it) && cornerBarOf(bar) ? cornerBarOf(bar) : bar;
  host->setActiveAction(a);
  QMenu* popup = a->menu();
  if (!popup || !popup->isVisible()) return false;
  // The first item is highlighted even when it is greyed, so F1 can ask about it.
  if (selectFirst)
    for (QAction* first : popup->actions())
      if (!first->isSeparator()) {
        popup->setActiveAction(first);
        break;
      }
  return true;
}

namespace {

// The command of a menu item the user cannot choose: a greyed command that is
// highlighted. A posted Enter still chooses it, so that help on it works (the
// program asks for a command's help by posting Enter while F1 is down, and then
// takes the command as a help request, not as the command); the mouse and the
// keyboard cannot choose it.
bool chooseGreyed(QMenu* menu) {
  QAction* a = menu ? menu->activeAction() : nullptr;
  if (!a || a->isEnabled() || a->isSeparator() || a->menu()) return false;
  for (auto& [uid, slot] : actions) {
    if (slot != a) continue;
    for (auto& [h, owner] : menuOwners) {
      MenuRec* m = findMenu(h);
      int pos = m ? positionOf(h, uid) : -1;
      if (pos < 0) continue;
      session.chosen = m->items[pos].id;
      while (QWidget* open = QApplication::activePopupWidget()) open->close();
      return true;
    }
  }
  return false;
}

}  // namespace

bool keyToOpenMenu(WPARAM vk) {
  QWidget* popup = QApplication::activePopupWidget();
  if (!popup || !menuOpen()) return false;
  QString text;
  int key = qtKeyForVk(vk, &text);
  if (key == 0) return false;
  if (vk == VK_RETURN && chooseGreyed(qobject_cast<QMenu*>(popup))) return true;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(popup, &press);
  if (QWidget* still = QApplication::activePopupWidget()) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(still, &release);
  }
  return true;
}

bool finishClosedMenu() {
  if (!session.active || anyPopupVisible()) return false;
  MenuSession s = session;
  session = MenuSession{};
  menuSessionEnds(s.owner, s.chosen);
  return true;
}

}  // namespace platform::qt
