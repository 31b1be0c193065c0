// listbox.cpp - the Qt widgets that show list boxes and combo boxes.
//
// A list box is a QListWidget used as a view only: USER decides what is selected
// and tells it here, so a selection the program makes and one the user makes look
// the same and only the user's is announced. Clicks on the rows come to USER as
// messages; clicks on the scroll bar are handed back to the widget. A list with the
// focus frames its caret row (the selected one, the first when none is), so the
// user sees where typing goes. A combo box is a plain frame whose children (an EDIT
// and a LISTBOX window) bring their own widgets. Start with createListWidget().
#include "qt/desktop.h"

#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "qt/frames.h"
#include "user/entry.h"

namespace platform::qt {

namespace {

QListWidget* listOf(HWND hwnd) {
  return qobject_cast<QListWidget*>(controlWidget(hwnd));
}

// Draws the rows, with a dotted frame round the caret row while the list has the
// focus; Qt's own focus mark follows only the current row and only after keyboard
// navigation, so it is left out.
class CaretRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem row(option);
    row.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(p, row, index);
    auto* list = qobject_cast<const QListWidget*>(option.widget);
    if (list == nullptr || !list->hasFocus() || index.row() != std::max(0, list->currentRow())) return;
    bool selected = (option.state & QStyle::State_Selected) != 0;
    p->save();
    p->setPen(QPen(selected ? option.palette.highlightedText().color() : option.palette.text().color(), 0,
                   Qt::DotLine));
    p->setBrush(Qt::NoBrush);
    p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    p->restore();
  }
};

}  // namespace

void createListWidget(HWND hwnd, bool border, bool vscroll) {
  auto* list = new QListWidget;
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  list->setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
  list->setLineWidth(1);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setContextMenuPolicy(Qt::NoContextMenu);
  list->setItemDelegate(new CaretRowDelegate(list));
  list->viewport()->setFocusPolicy(Qt::NoFocus);
  list->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
  attachControl(hwnd, list);
}

void listInsert(HWND hwnd, int index, const std::string& text) {
  if (QListWidget* list = listOf(hwnd)) list->insertItem(index, fromProgramText(text));
}

void listRemove(HWND hwnd, int index) {
  if (QListWidget* list = listOf(hwnd)) delete list->takeItem(index);
}

void listClear(HWND hwnd) {
  if (QListWidget* list = listOf(hwnd)) list->clear();
}

void listSetCurrent(HWND hwnd, int row) {
  QListWidget* list = listOf(hwnd);
  if (list == nullptr) return;
  if (row < 0 || row >= list->count()) {
    list->clearSelection();
    list->setCurrentRow(-1, QItemSelectionModel::Clear);
    return;
  }
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  list->scrollToItem(list->item(row));
}

int listRowAt(HWND hwnd, int x, int y) {
  QListWidget* list = listOf(hwnd);
  if (list == nullptr) return -2;
  QPoint inViewport = list->viewport()->mapFrom(list, QPoint(x, y));
  if (!list->viewport()->rect().contains(inViewport)) return -2;
  QListWidgetItem* item = list->itemAt(inViewport);
  return item != nullptr ? list->row(item) : -1;
}

bool listItemRect(HWND hwnd, int row, RECT& rect) {
  QListWidget* list = listOf(hwnd);
  if (list == nullptr || row < 0 || row >= list->count()) return false;
  QRect r = list->visualItemRect(list->item(row));
  r.moveTopLeft(list->viewport()->mapTo(list, r.topLeft()));
  rect = RECT{static_cast<int16_t>(r.left()), static_cast<int16_t>(r.top()),
              static_cast<int16_t>(r.right() + 1), static_cast<int16_t>(r.bottom() + 1)};
  return true;
}

int listVisibleRows(HWND hwnd) {
  QListWidget* list = listOf(hwnd);
  if (list == nullptr) return 1;
  int rowHeight = list->sizeHintForRow(0);
  if (rowHeight <= 0) rowHeight = QFontMetrics(list->font()).height();
  return std::max(1, list->viewport()->height() / std::max(1, rowHeight));
}

void createComboWidget(HWND hwnd) {
  auto* frame = new QFrame;
  frame->setFrameStyle(QFrame::NoFrame);
  frame->setProperty(kComboProperty, true);
  attachControl(hwnd, frame);
}

}  // namespace platform::qt
