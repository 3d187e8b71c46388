// SPDX-License-Identifier: GPL-3.0-or-later
// The spin scroll bar steps the number in its field and clamps only on the
// side it moves towards.

#include "dialog_fixture.h"

#include <QSignalSpy>

#include "dialogs/spin_scroll_bar.h"

namespace {

class SpinScrollBarTest : public TDialogTest {
 protected:
  SpinScrollBarTest() {
    Window.resize(100, 60);
    Field = new QLineEdit(&Window);
    Field->setGeometry(0, 0, 60, 24);
    Spin = new TSpinScrollBar(&Window, 131, 62, 0, 12, 24, Field, 99, 0, 1);
  }
  QWidget Window;
  QLineEdit* Field;
  TSpinScrollBar* Spin;
};

TEST_F(SpinScrollBarTest, StepTable) {
  struct {
    int32_t Max, Min, Step;
    const char* Before;
    bool Up;
    const char* After;
  } cases[] = {
      {99, 0, 1, "98", true, "99"},
      {99, 0, 1, "99", true, "99"},
      {99, 0, 1, "", true, "1"},
      {99, 0, 1, "abc", false, "0"},
      {255, -255, 10, "", false, "-10"},
      {255, -255, 10, "-250", false, "-255"},
      {99, 0, 1, "500", false, "499"},  // no clamp to the far bound
      {99, 0, 1, "500", true, "99"},
      {99, 0, 1, "-7", true, "-6"},
      {48000, 4000, 100, "  11025xyz", true, "11125"},
      {99, 0, 1, "99999999999999999999", true, "99"},
      {99, 0, 1, "-99999999999999999999", false, "0"},
      {2147483647, -2147483647 - 1, 10, "2147483646", true, "2147483647"},
      {99, 0, 1, "0000000000000000000050", true, "1"},  // only 19 characters are read
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.Before) + (c.Up ? " up" : " down"));
    Spin->Attach(Field, c.Max, c.Min, c.Step);
    Field->setText(c.Before);
    c.Up ? Spin->SBLineUp() : Spin->SBLineDown();
    EXPECT_EQ(Field->text(), c.After);
  }
}

TEST_F(SpinScrollBarTest, ArrowClicksStepAndTheOwnerSeesATextChange) {
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  QSignalSpy changes(Field, &QLineEdit::textChanged);
  Field->setText("10");
  changes.clear();
  QTest::mouseClick(Spin, Qt::LeftButton, {}, QPoint(6, 3));  // top arrow
  EXPECT_EQ(Field->text(), "11");
  QTest::mouseClick(Spin, Qt::LeftButton, {}, QPoint(6, 3));
  EXPECT_EQ(Field->text(), "12");
  QTest::mouseClick(Spin, Qt::LeftButton, {}, QPoint(6, 21));  // bottom arrow
  EXPECT_EQ(Field->text(), "11");
  EXPECT_EQ(changes.count(), 3);
  // The bar's own position never wanders off: both arrows keep answering.
  for (int i = 0; i < 5; ++i) QTest::mouseClick(Spin, Qt::LeftButton, {}, QPoint(6, 21));
  EXPECT_EQ(Field->text(), "6");
}

}  // namespace
