/*
 * Drives a combo box through its popup with synthetic mouse or key events. Both ways wait until
 * the popup's window is exposed before sending input, and both end by expecting the view to be
 * hidden.
 */
#include "list_pick.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace app::test {
namespace {

QAbstractItemView* OpenPopup(QComboBox* box) {
  box->showPopup();
  QAbstractItemView* view = box->view();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(view->window())) << "the popup did not open";
  return view;
}

}  // namespace

void PickWithMouse(QComboBox* box, int index) {
  ASSERT_LT(index, box->count());
  QAbstractItemView* view = OpenPopup(box);
  const QModelIndex item = box->model()->index(index, box->modelColumn(), box->rootModelIndex());
  // A row further down a long list may lie outside the viewport, where the click at its visualRect
  // would miss it.
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(item).center());
  EXPECT_FALSE(view->isVisible()) << "the popup stayed open after the click";
}

void PickWithKeys(QComboBox* box, int index) {
  ASSERT_LT(index, box->count());
  QAbstractItemView* view = OpenPopup(box);
  // The popup starts on the current item, or on none when no item is selected.
  int at = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
  // Home gives the walk a known start at row 0. After that one key is sent per row of difference:
  // from row 4 to index 1 the Down loop is skipped and Up goes out three times.
  if (at < 0) {
    QTest::keyClick(view, Qt::Key_Home);
    at = 0;
  }
  for (; at < index; ++at) QTest::keyClick(view, Qt::Key_Down);
  for (; at > index; --at) QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_FALSE(view->isVisible()) << "the popup stayed open after Enter";
}

}  // namespace app::test
