// Pastes into the standard controls with a length limit, generated: an
// edit, a password edit, a mask edit without a mask, a memo and an editable combo, the limit
// at several values, a start text shorter than, as long as and (set by the
// program) longer than the limit, a caret or a selection anywhere in it,
// and a pasted text shorter than, as long as and longer than the room the
// limit leaves, pasted by Ctrl+V, Shift+Insert and (the edits)
// PasteFromClipboard. What fits is inserted and the rest dropped, the caret
// stands after what was inserted; a text the program sets or a person picks
// from the list is never cut.
// Bounded for CI; KIT_PASTE_ROUNDS multiplies the generated cases.

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMap>
#include <QRandomGenerator>

#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"

using namespace vcltest;

namespace limitpaste {

enum TLimitedKind { lkEdit, lkPassword, lkMaskEdit, lkMemo, lkCombo };
const char* const LimitedKindName[] = {"edit", "password edit", "mask edit", "memo", "combo"};

enum TPasteRoute { prCtrlV, prShiftInsert, prMessage };
const char* const PasteRouteName[] = {"Ctrl+V", "Shift+Insert", "WM_PASTE"};

// One generated paste.
struct TPasteCase {
  int Limit = 0;
  QString Start;  // as the control counts it (a memo's line breaks CR LF)
  int SelStart = 0;
  int SelLength = 0;
  QString Clip;  // as it is put on the clipboard
  TPasteRoute Route = prCtrlV;
};

// What the paste must leave: the selection replaced by as much of the
// clipboard's text as the limit leaves room for (a line break, two
// characters, is taken whole or not at all), the caret after it.
struct TPasteResult {
  QString Text;
  int Caret = 0;
};

TPasteResult Expected(const TPasteCase& c) {
  const int kept = int(c.Start.size()) - c.SelLength;
  const int room = std::max(0, c.Limit - kept);
  QString inserted = c.Clip.left(room);
  if (inserted.endsWith(u'\r') && c.Clip.mid(room, 1) == QStringLiteral("\n")) inserted.chop(1);
  return {c.Start.left(c.SelStart) + inserted + c.Start.mid(c.SelStart + c.SelLength),
          c.SelStart + int(inserted.size())};
}

QString Letters(QRandomGenerator& Rng, int Length, char16_t First) {
  QString s;
  for (int i = 0; i < Length; ++i) s += QChar(char16_t(First + Rng.bounded(26)));
  return s;
}

class LengthLimitPasteWalk : public StdFormTest {
 protected:
  void SetUp() override {
    StdFormTest::SetUp();
    Edit = Make<TEdit>(10, 10, 200, 24, "edit");
    MaskEdit = Make<TMaskEdit>(10, 40, 200, 24, "mask");
    Password = Make<TEdit>(220, 10, 150, 24, "password");
    Password->SetPasswordChar(u'*');
    Memo = Make<TMemo>(10, 70, 200, 80, "memo");
    Combo = Make<TComboBox>(10, 160, 200, 24, "combo");
    Combo->SetStyle(csDropDown);
    Pump();
  }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    StdFormTest::TearDown();
  }

  TWinControl* Control(TLimitedKind Kind) const {
    switch (Kind) {
      case lkEdit: return Edit;
      case lkPassword: return Password;
      case lkMaskEdit: return MaskEdit;
      case lkMemo: return Memo;
      case lkCombo: return Combo;
    }
    return nullptr;
  }
  QString Text(TLimitedKind Kind) const { return Kind == lkCombo ? Combo->Text() : EditOf(Kind)->Text(); }
  TCustomEdit* EditOf(TLimitedKind Kind) const {
    switch (Kind) {
      case lkMemo: return Memo;
      case lkMaskEdit: return MaskEdit;
      case lkPassword: return Password;
      default: return Edit;
    }
  }

  // Runs one case; returns a description of what went wrong (empty: right).
  QString Run(TLimitedKind Kind, const TPasteCase& c) {
    TWinControl* control = Control(Kind);
    if (Kind == lkCombo) {
      Combo->SetMaxLength(0);
      Combo->SetText(c.Start);
      Combo->SetMaxLength(c.Limit);
    } else {
      TCustomEdit* e = EditOf(Kind);
      e->SetMaxLength(0);
      e->SetText(c.Start);
      e->SetMaxLength(c.Limit);
    }
    if (!control->Focused()) {
      control->SetFocus();
      Pump();
    }
    if (Kind == lkCombo) {
      Combo->SetSelStart(c.SelStart);
      Combo->SetSelLength(c.SelLength);
    } else {
      EditOf(Kind)->SetSelStart(c.SelStart);
      EditOf(Kind)->SetSelLength(c.SelLength);
    }
    QGuiApplication::clipboard()->setText(c.Clip);
    int changes = 0;
    auto counted = [&](TObject*) { ++changes; };
    if (Kind == lkCombo) Combo->OnChange = counted;
    else EditOf(Kind)->OnChange = counted;
    switch (c.Route) {
      case prCtrlV: Key('V', TShiftState{ssCtrl}); break;
      case prShiftInsert: Key(VK_INSERT, TShiftState{ssShift}); break;
      case prMessage: EditOf(Kind)->PasteFromClipboard(); break;
    }
    Pump();
    if (Kind == lkCombo) Combo->OnChange = nullptr;
    else EditOf(Kind)->OnChange = nullptr;
    const TPasteResult want = Expected(c);
    const QString got = Text(Kind);
    const int caret = Kind == lkCombo ? Combo->SelStart() : EditOf(Kind)->SelStart();
    const int selLength = Kind == lkCombo ? Combo->SelLength() : EditOf(Kind)->SelLength();
    QStringList wrong;
    if (got != want.Text) wrong << QStringLiteral("text \"%1\", want \"%2\"").arg(got, want.Text);
    else if (caret != want.Caret || selLength != 0)
      wrong << QStringLiteral("caret %1 (selection %2), want %3").arg(caret).arg(selLength).arg(want.Caret);
    if (got != c.Start && changes == 0) wrong << QStringLiteral("no change event");
    // (A selection replaced by its own text is an edit, told or not.)
    if (got == c.Start && changes != 0 && c.SelLength == 0)
      wrong << QStringLiteral("%1 change events for no change").arg(changes);
    if (wrong.isEmpty()) return {};
    return QStringLiteral("%1 by %2, limit %3, \"%4\" selection %5+%6, clipboard \"%7\": %8")
        .arg(QLatin1String(LimitedKindName[Kind]), QLatin1String(PasteRouteName[c.Route]))
        .arg(c.Limit)
        .arg(QString(c.Start).replace(QStringLiteral("\r\n"), QStringLiteral("|")))
        .arg(c.SelStart)
        .arg(c.SelLength)
        .arg(QString(c.Clip).replace(QStringLiteral("\r\n"), QStringLiteral("|")), wrong.join(QStringLiteral("; ")));
  }

  TEdit* Edit = nullptr;
  TEdit* Password = nullptr;
  TMaskEdit* MaskEdit = nullptr;
  TMemo* Memo = nullptr;
  TComboBox* Combo = nullptr;
};

TEST_F(LengthLimitPasteWalk, WhatFitsIsInsertedTheRestDropped) {
  const int rounds = std::max(1, qEnvironmentVariableIntValue("KIT_PASTE_ROUNDS"));
  QStringList failures;
  int runs = 0;
  QMap<TLimitedKind, int> failed;
  for (const TLimitedKind kind : {lkEdit, lkPassword, lkMaskEdit, lkMemo, lkCombo}) {
    QRandomGenerator rng(5901u + unsigned(kind));
    for (int limit : {1, 3, 5, 8}) {
      // Start lengths: empty, shorter than, as long as and longer than the
      // limit (the longer one set by the program, which is never cut).
      for (int startLength : {0, limit / 2, limit - 1, limit, limit + 2}) {
        if (startLength < 0) continue;
        for (int round = 0; round < 8 * rounds; ++round) {
          TPasteCase c;
          c.Limit = limit;
          c.Start = Letters(rng, startLength, u'a');
          if (kind == lkMemo && startLength >= 3 && rng.bounded(2) == 0) {
            // A line break inside the memo's text (two characters).
            const int at = 1 + int(rng.bounded(startLength - 2));
            c.Start.replace(at, 2, QStringLiteral("\r\n"));
          }
          // A caret (no selection) or a selection, at the start, inside or at the end.
          const int length = int(c.Start.size());
          c.SelLength = rng.bounded(2) == 0 ? 0 : 1 + int(rng.bounded(std::max(length, 1)));
          c.SelLength = std::min(c.SelLength, length);
          c.SelStart = int(rng.bounded(length - c.SelLength + 1));
          if (kind == lkMemo) {
            // Not inside a line break.
            auto inBreak = [&](int p) { return p > 0 && p < length && c.Start[p - 1] == u'\r'; };
            while (inBreak(c.SelStart)) --c.SelStart;
            while (c.SelLength > 0 && inBreak(c.SelStart + c.SelLength)) --c.SelLength;
          }
          // Pasted: shorter than, as long as, or longer than the room left.
          const int room = std::max(0, limit - (length - c.SelLength));
          const int deltas[] = {-1, 0, 1, 3};
          const int clipLength = std::max(1, room + deltas[rng.bounded(4)]);
          c.Clip = Letters(rng, clipLength, u'A');
          if (kind == lkMemo && clipLength >= 2 && rng.bounded(2) == 0) {
            const int at = int(rng.bounded(clipLength - 1));
            c.Clip.replace(at, 2, QStringLiteral("\r\n"));
          }
          // Now and then the pasted text starts with the selected text (the
          // text the paste makes then starts as the old one did).
          if (c.SelLength > 0 && rng.bounded(3) == 0) c.Clip.prepend(c.Start.mid(c.SelStart, c.SelLength));
          const int routes = kind == lkCombo ? 2 : 3;
          c.Route = TPasteRoute(rng.bounded(routes));
          ++runs;
          const QString wrong = Run(kind, c);
          if (!wrong.isEmpty() && ++failed[kind] <= 4) failures << wrong;
        }
      }
    }
  }
  QStringList counts;
  for (auto i = failed.cbegin(); i != failed.cend(); ++i)
    counts << QStringLiteral("%1: %2").arg(QLatin1String(LimitedKindName[i.key()])).arg(i.value());
  EXPECT_TRUE(failures.isEmpty()) << "of " << runs
                                  << " pastes wrong: " << counts.join(QStringLiteral(", ")).toStdString()
                                  << "; the first of each:\n"
                                  << failures.join(u'\n').toStdString();
}

// A text the program sets, or an item a person picks from the list, is
// never cut by the limit; the person's own typing and pasting are.
TEST_F(LengthLimitPasteWalk, TheProgramsTextAndAPickedItemStayWhole) {
  Combo->Items()->SetCommaText("short,a-much-longer-item");
  Combo->SetMaxLength(5);
  Combo->SetText("set by the program");
  EXPECT_EQ(Combo->Text(), "set by the program");
  Combo->SetFocus();
  Pump();
  Combo->SetItemIndex(0);
  Key(VK_DOWN);  // the next item, by the keyboard
  EXPECT_EQ(Combo->Text(), "a-much-longer-item");
  Key(VK_UP);
  EXPECT_EQ(Combo->Text(), "short");
  Key(VK_F4);  // and by the mouse in the dropped list
  ASSERT_TRUE(Combo->DroppedDown());
  QAbstractItemView* view = qobject_cast<QComboBox*>(Combo->Widget())->view();
  const QRect item = view->visualRect(view->model()->index(1, 0));
  ClickWidget(view->viewport(), item.center().x(), item.center().y());
  Pump();
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "a-much-longer-item");
  // An item's text pasted over the whole text is the person's paste: cut
  QGuiApplication::clipboard()->setText(QStringLiteral("a-much-longer-item"));
  Combo->SetItemIndex(0);
  Combo->SelectAll();
  Key('V', TShiftState{ssCtrl});
  EXPECT_EQ(Combo->Text(), "a-muc");
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "a-much-longer-item");

  Edit->SetMaxLength(3);
  Edit->SetText("abcdef");
  EXPECT_EQ(Edit->Text(), "abcdef");
  Edit->SetSelStart(6);
  Edit->SetSelText("gh");  // the program's insertion
  EXPECT_EQ(Edit->Text(), "abcdefgh");
}

}  // namespace limitpaste
