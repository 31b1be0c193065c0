// controls.cpp - the Qt widgets that show the built-in controls.
//
// USER keeps each control's state and calls in here (backend/backend.h) to make and update
// its widget. The widgets never take focus or input on their own: they have no
// focus policy and no shortcuts, their input comes through the program's queue
// (attachControlWidget), and USER gives them Qt's focus when the layer's focus
// moves to their window. All controls use the layer's system font.
#include "qt/desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <map>

#include "gdi/objects.h"
#include "qt/frames.h"
#include "user/entry.h"

namespace platform::qt {

namespace {

std::map<HWND, QPointer<QWidget>> widgets;

QString fromProgram(const std::string& s) {
  return fromProgramText(s);
}

std::string toProgram(const QString& s) {
  return toProgramText(s);
}

template <class W>
W* widgetOf(HWND hwnd) {
  return qobject_cast<W*>(controlWidget(hwnd));
}

// "&Name" with its mnemonic underlined, "&&" as one "&", as rich text.
QString mnemonicHtml(const std::string& text) {
  QString out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '&' && i + 1 < text.size()) {
      char n = text[++i];
      QString ch = QString(QLatin1Char(n)).toHtmlEscaped();
      out += n == '&' ? ch : QStringLiteral("<u>") + ch + QStringLiteral("</u>");
    } else if (c == '\n') {
      out += QStringLiteral("<br>");
    } else {
      out += QString(QLatin1Char(c)).toHtmlEscaped();
    }
  }
  return out;
}

QString withoutMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return fromProgram(out);
}

// A button shows "&" as an underline but must not grab Alt+letter itself: the
// dialog manager handles mnemonics.
void setButtonLabel(QAbstractButton* b, const std::string& text) {
  b->setText(fromProgram(text));
  b->setShortcut(QKeySequence());
}

Qt::Alignment alignmentOf(TextAlign a) {
  switch (a) {
    case TextAlign::Center:
      return Qt::AlignHCenter;
    case TextAlign::Right:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

// A label with a mnemonic is rich text (the letter underlined); any other is plain
// text, which is much cheaper to lay out and paint.
void setLabelText(QLabel* label, const std::string& text) {
  if (label->property("prefix").toBool() && text.find('&') != std::string::npos) {
    label->setTextFormat(Qt::RichText);
    label->setText(mnemonicHtml(text));
  } else {
    label->setTextFormat(Qt::PlainText);
    label->setText(fromProgram(text));
  }
}

// The layer's style shows a push button's focus only after keyboard navigation
// in Qt's sense (a window with Qt::WA_KeyboardFocusChange), which the layer's own
// focus moves never are. Otherwise the button looks the same with and without
// the focus, and the repaint that Qt makes at every focus change, of the button
// and of the dialog under it, is left out: a dialog giving way to another and
// coming back changes nothing on the screen.
class PushButton : public QPushButton {
 protected:
  void focusInEvent(QFocusEvent* e) override {
    if (showsFocus()) QPushButton::focusInEvent(e);
  }
  // A button held down is let go when the focus leaves, which does change its look.
  void focusOutEvent(QFocusEvent* e) override {
    if (showsFocus() || isDown()) QPushButton::focusOutEvent(e);
  }

 private:
  bool showsFocus() const { return window()->testAttribute(Qt::WA_KeyboardFocusChange); }
};

}  // namespace

// The system font of the dialogs. The templates are laid out in dialog units of
// 7 x 16 pixels, for a system font whose texts are narrower than DejaVu Sans at
// its usual sizes: at 12 pixels with its letters set 4 % closer, every text of
// every template shows whole, and it reads well.
QFont systemFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(12);
  f.setLetterSpacing(QFont::PercentageSpacing, 96);
  return f;
}

// The system font as GDI draws and measures it: its letters a little wider apart
// than the controls set them, so a text measured with it fits its control.
FontRequest dialogFont() {
  QFont f = systemFont();
  FontRequest r;
  r.height = -f.pixelSize();
  r.weight = FW_NORMAL;
  r.pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  r.face = f.family().toStdString();
  return r;
}

// --- buttons ------------------------------------------------------------------

void createButtonWidget(HWND hwnd, ButtonLook look, const std::string& text) {
  QWidget* widget = nullptr;
  switch (look) {
    case ButtonLook::Push: {
      auto* b = new PushButton;
      b->setAutoDefault(false);
      setButtonLabel(b, text);
      widget = b;
      break;
    }
    case ButtonLook::Check: {
      auto* b = new QCheckBox;
      setButtonLabel(b, text);
      widget = b;
      break;
    }
    case ButtonLook::Radio: {
      // The layer keeps the group's checks (the program or the control checks
      // one and clears the others), so Qt must not clear siblings on its own.
      auto* b = new QRadioButton;
      b->setAutoExclusive(false);
      setButtonLabel(b, text);
      widget = b;
      break;
    }
    case ButtonLook::Group: {
      // FIXME: a group box's mnemonic is not underlined (a Qt group box would grab it as a shortcut).
      auto* g = new QGroupBox(withoutMnemonic(text));
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      widget = g;
      break;
    }
  }
  attachControl(hwnd, widget);
  if (look == ButtonLook::Group) widget->lower();
}

void setButtonText(HWND hwnd, const std::string& text) {
  if (auto* b = widgetOf<QAbstractButton>(hwnd))
    setButtonLabel(b, text);
  else if (auto* g = widgetOf<QGroupBox>(hwnd))
    g->setTitle(withoutMnemonic(text));
}

void setButtonChecked(HWND hwnd, bool checked) {
  auto* b = widgetOf<QAbstractButton>(hwnd);
  if (b != nullptr && (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))) {
    b->setCheckable(true);
    b->setChecked(checked);
  }
}

void setButtonDefault(HWND hwnd, bool isDefault) {
  if (auto* b = widgetOf<QPushButton>(hwnd)) b->setDefault(isDefault);
}

void setButtonPressed(HWND hwnd, bool pressed) {
  if (auto* b = widgetOf<QAbstractButton>(hwnd)) b->setDown(pressed);
}

QPixmap iconPixmap(uint16_t hIcon) {
  const PixelBuffer* color = gdi::iconColor(hIcon);
  const PixelBuffer* mask = gdi::iconMask(hIcon);
  if (color == nullptr) return {};
  QImage img(color->width, color->height, QImage::Format_ARGB32);
  for (int y = 0; y < color->height; ++y)
    for (int x = 0; x < color->width; ++x) {
      bool clear = mask != nullptr && mask->contains(x, y) && mask->get(x, y) != 0;
      img.setPixel(x, y, clear ? 0u : (0xFF000000u | color->get(x, y)));
    }
  return QPixmap::fromImage(img);
}

// --- statics ------------------------------------------------------------------

void createStaticText(HWND hwnd, const std::string& text, TextAlign align, bool wrap, bool prefix) {
  auto* label = new QLabel;
  label->setProperty("prefix", prefix);
  label->setWordWrap(wrap);
  label->setAlignment(alignmentOf(align) | Qt::AlignTop);
  label->setContentsMargins(0, 0, 0, 0);
  setLabelText(label, text);
  attachControl(hwnd, label);
}

void setStaticText(HWND hwnd, const std::string& text) {
  if (auto* label = widgetOf<QLabel>(hwnd)) setLabelText(label, text);
}

void createStaticIcon(HWND hwnd, uint16_t hIcon) {
  auto* label = new QLabel;
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setPixmap(iconPixmap(hIcon));
  attachControl(hwnd, label);
}

void createStaticSystemIcon(HWND hwnd, WORD mbIcon) {
  QStyle::StandardPixmap which = QStyle::SP_MessageBoxInformation;
  switch (mbIcon & 0xF0) {
    case MB_ICONHAND:
      which = QStyle::SP_MessageBoxCritical;
      break;
    case MB_ICONQUESTION:
      which = QStyle::SP_MessageBoxQuestion;
      break;
    case MB_ICONEXCLAMATION:
      which = QStyle::SP_MessageBoxWarning;
      break;
    default:
      break;
  }
  auto* label = new QLabel;
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setPixmap(QApplication::style()->standardIcon(which).pixmap(32, 32));
  attachControl(hwnd, label);
}

// --- edits --------------------------------------------------------------------

void createEditWidget(HWND hwnd, const std::string& text, TextAlign align, bool password) {
  auto* edit = new QLineEdit;
  edit->setText(fromProgram(text));
  edit->setAlignment(alignmentOf(align) | Qt::AlignVCenter);
  if (password) edit->setEchoMode(QLineEdit::Password);
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  QObject::connect(edit, &QLineEdit::textChanged, [hwnd] { editWidgetChanged(hwnd); });
  attachControl(hwnd, edit);
}

std::string editText(HWND hwnd) {
  auto* edit = widgetOf<QLineEdit>(hwnd);
  return edit != nullptr ? toProgram(edit->text()) : std::string();
}

void setEditText(HWND hwnd, const std::string& text) {
  if (auto* edit = widgetOf<QLineEdit>(hwnd)) edit->setText(fromProgram(text));
}

void editSelection(HWND hwnd, int& start, int& end) {
  start = end = 0;
  auto* edit = widgetOf<QLineEdit>(hwnd);
  if (edit == nullptr) return;
  if (edit->hasSelectedText()) {
    start = edit->selectionStart();
    end = start + static_cast<int>(edit->selectedText().size());
  } else {
    start = end = edit->cursorPosition();
  }
}

void setEditSelection(HWND hwnd, int start, int end) {
  auto* edit = widgetOf<QLineEdit>(hwnd);
  if (edit == nullptr) return;
  if (start == end)
    edit->setCursorPosition(start);
  else
    edit->setSelection(start, end - start);
}

void setEditLimit(HWND hwnd, int maxChars) {
  if (auto* edit = widgetOf<QLineEdit>(hwnd)) edit->setMaxLength(maxChars);
}

// --- all controls ----------------------------------------------------------------

// Every built-in control's widget, buttons, statics, edits, list boxes and combo
// boxes alike.
void attachControl(HWND hwnd, QWidget* widget) {
  destroyControlWidget(hwnd);
  widget->setFont(systemFont());
  widget->setFocusPolicy(Qt::NoFocus);
  widgets[hwnd] = widget;
  attachControlWidget(hwnd, widget);
}

QWidget* controlWidget(HWND hwnd) {
  auto it = widgets.find(hwnd);
  return it == widgets.end() ? nullptr : it->second.data();
}

void focusControlWidget(HWND hwnd) {
  auto it = widgets.find(hwnd);
  if (it != widgets.end() && it->second) it->second->setFocus(Qt::OtherFocusReason);
}

void destroyControlWidget(HWND hwnd) {
  auto it = widgets.find(hwnd);
  if (it == widgets.end()) return;
  QPointer<QWidget> widget = it->second;
  widgets.erase(it);
  if (Window* w = findWindow(hwnd); w != nullptr && clientWidgetOf(w->hwnd) == widget.data())
    clientWidgetOf(w->hwnd) = nullptr;
  if (widget) {
    // Later, not now: the widget may be in the middle of handling the event that
    // led to its window's destruction.
    widget->hide();
    widget->deleteLater();
  }
}

// --- message boxes ------------------------------------------------------------------

void measureText(const std::string& text, int maxWidth, int& width, int& height) {
  QFontMetrics fm(systemFont());
  QRect r = fm.boundingRect(QRect(0, 0, maxWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                            fromProgram(text));
  width = r.width() + 4;
  height = std::max(r.height(), fm.height());
}

void screenSize(int& width, int& height) {
  QScreen* s = QGuiApplication::primaryScreen();
  QRect g = s != nullptr ? s->geometry() : QRect(0, 0, 640, 480);
  width = g.width();
  height = g.height();
}

void beep() {
  QApplication::beep();
}

}  // namespace platform::qt
