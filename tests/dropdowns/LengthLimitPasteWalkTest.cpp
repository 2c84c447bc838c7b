// Pastes into the library's controls with a length limit, generated: the
// spin edit, the edit with a button, the drop-down edit, and the grid's
// editors (the text editor with MaxEditLength, the edit with a button, the
// edit combo with MaxComboLength, a cell's form-control edit with MAXLEN).
// The limit at several values, a start text shorter than, as long as and
// longer than it (set by the program, which is never cut), a caret or a
// selection anywhere, a pasted text shorter than, as long as and longer
// than the room left, by Ctrl+V and Shift+Insert. Each control keeps to its
// own rule of a paste that does not fit:
// - cut: what fits is inserted, the rest dropped, the caret after it;
// - refused: the paste changes nothing (the grid's text editor and the
//   drop-down edit, whose pastes also pass the kind's rules whole or not);
// - whole: the grid's edit with a button takes the paste without the limit
//   (the limit holds for typing).
// Bounded for CI; KIT_PASTE_ROUNDS multiplies the generated cases.

#include <QClipboard>
#include <QGuiApplication>
#include <QMap>
#include <QRandomGenerator>
#include <functional>

#include "dropdowns/KitDropDown.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridFormControls.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "tests/harness/GridEditorFixture.h"

using namespace vcltest;

namespace limitpastelib {

enum TOverLimit { olCut, olRefused, olWhole };

struct TLimitedPaste {
  int Limit = 0;
  QString Start;
  int SelStart = 0;
  int SelLength = 0;
  QString Clip;
  bool ShiftInsert = false;
};

// The text a paste leaves under a rule.
QString ExpectedText(TOverLimit Rule, const TLimitedPaste& c) {
  const QString head = c.Start.left(c.SelStart);
  const QString tail = c.Start.mid(c.SelStart + c.SelLength);
  const qsizetype kept = head.size() + tail.size();
  switch (Rule) {
    case olCut: return head + c.Clip.left(std::max<qsizetype>(0, c.Limit - kept)) + tail;
    case olRefused: return kept + c.Clip.size() > c.Limit ? c.Start : head + c.Clip + tail;
    case olWhole: return head + c.Clip + tail;
  }
  return {};
}

QString EditorText(TWinControl* C) {
  if (auto* e = dynamic_cast<TCustomEdit*>(C)) return e->Text();
  if (auto* b = dynamic_cast<TCustomComboBox*>(C)) return b->Text();
  return {};
}
int EditorSelStart(TWinControl* C) {
  if (auto* e = dynamic_cast<TCustomEdit*>(C)) return e->SelStart();
  if (auto* b = dynamic_cast<TCustomComboBox*>(C)) return b->SelStart();
  return -1;
}
void SelectIn(TWinControl* C, int Start, int Length) {
  if (auto* e = dynamic_cast<TCustomEdit*>(C)) {
    e->SetSelStart(Start);
    e->SetSelLength(Length);
  } else if (auto* b = dynamic_cast<TCustomComboBox*>(C)) {
    b->SetSelStart(Start);
    b->SetSelLength(Length);
  }
}

class LengthLimitPasteLibraryWalk : public gridedittest::GridEditorFixture {
 protected:
  LengthLimitPasteLibraryWalk() : GridEditorFixture({760, 740, 200}) {}
  void SetUp() override {
    // The manual clock: clicks a second apart are no double click.
    Clock = std::make_unique<vcltest::TManualClock>();
    GridEditorFixture::SetUp();
  }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    Spin.reset();
    EditBtn.reset();
    DropDown.reset();
    GridEditorFixture::TearDown();
    Clock.reset();
  }

  // A control: its rule, and how a case opens it with the limit and the
  // start text (the focused control, or null when it could not be opened).
  struct TTarget {
    const char* Name;
    TOverLimit Rule;
    std::function<TWinControl*(int Limit, const QString& Start)> Open;
    std::function<void()> Close;
  };

  // A stand-alone edit of the form, limit set after the text.
  template <class T>
  TWinControl* Standalone(std::unique_ptr<T>& Held, int Limit, const QString& Start) {
    if (!Held) {
      Held = std::make_unique<T>(Form());
      Held->SetParent(Form());
      Held->SetBounds(20, 300, 200, 24);
    }
    Held->SetMaxLength(0);
    Held->SetText(Start);
    Held->SetMaxLength(Limit);
    Held->SetFocus();
    Pump();
    return Held.get();
  }
  // The grid's editor of Kind over cell (1, 1) holding Start, after F2.
  TWinControl* GridEditor(TEditorType AKind, int Limit, const QString& Start) {
    Kind = AKind;
    Grid->SetMaxEditLength(Limit);
    Grid->SetMaxComboLength(Limit);
    Grid->SetCells(1, 1, Start);
    Grid->SetCol(1);
    Grid->SetRow(1);
    Grid->SetFocus();
    Pump();
    Key(VK_F2);
    Pump();
    return dynamic_cast<TWinControl*>(FindControl(GetFocus()));
  }
  // The form-control edit of cell (1, 1), its tag's MAXLEN the limit.
  TWinControl* FormEdit(int Limit, const QString& Start) {
    Kind = edNormal;
    Grid->SetCells(1, 1,
                   QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"%1\" WIDTH=\"150\" MAXLEN=\"%2\">")
                       .arg(Start)
                       .arg(Limit));
    Pump();
    const TRect r = Grid->FormControlRect(1, 1, QStringLiteral("e"));
    if (r.IsEmpty()) return nullptr;
    Clock->Advance(1000);
    Click(Grid.get(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
    return Grid->FormControlEditing() ? Grid->FormControlEdit() : nullptr;
  }
  void LeaveGridEditor() {
    Key(VK_ESCAPE);
    Pump();
    if (Grid->FormControlEditing()) Grid->DoneFormControlEdit();
  }

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TKsgSpinEdit> Spin;
  std::unique_ptr<TKsgEditBtn> EditBtn;
  std::unique_ptr<TKitDropDown> DropDown;
};

TEST_F(LengthLimitPasteLibraryWalk, EachControlKeepsItsRuleOfAPasteThatDoesNotFit) {
  const std::vector<TTarget> targets = {
      {"spin edit", olCut, [&](int L, const QString& S) { return Standalone(Spin, L, S); }, [] {}},
      {"edit with a button", olCut, [&](int L, const QString& S) { return Standalone(EditBtn, L, S); }, [] {}},
      {"drop-down edit", olRefused, [&](int L, const QString& S) { return Standalone(DropDown, L, S); }, [] {}},
      {"grid text editor", olRefused, [&](int L, const QString& S) { return GridEditor(edNormal, L, S); },
       [&] { LeaveGridEditor(); }},
      {"grid edit with a button", olWhole, [&](int L, const QString& S) { return GridEditor(edEditBtn, L, S); },
       [&] { LeaveGridEditor(); }},
      {"grid edit combo", olCut, [&](int L, const QString& S) { return GridEditor(edComboEdit, L, S); },
       [&] { LeaveGridEditor(); }},
      {"cell's form-control edit", olCut, [&](int L, const QString& S) { return FormEdit(L, S); },
       [&] { LeaveGridEditor(); }},
  };
  const int rounds = std::max(1, qEnvironmentVariableIntValue("KIT_PASTE_ROUNDS"));
  QStringList failures;
  QMap<QString, int> failed;
  int runs = 0;
  for (const TTarget& t : targets) {
    QRandomGenerator rng(5904u + quint32(runs));
    for (int limit : {1, 3, 5, 8}) {
      for (int startLength : {0, limit / 2, limit - 1, limit, limit + 2}) {
        for (int round = 0; round < 2 * rounds; ++round) {
          TLimitedPaste c;
          c.Limit = limit;
          // Digits: every control here takes them (the spin edit counts).
          for (int i = 0; i < startLength; ++i) c.Start += QChar(u'1' + char16_t(rng.bounded(9)));
          const int length = int(c.Start.size());
          c.SelLength = rng.bounded(2) == 0 ? 0 : std::min(length, 1 + int(rng.bounded(std::max(length, 1))));
          c.SelStart = int(rng.bounded(length - c.SelLength + 1));
          const int room = std::max(0, limit - (length - c.SelLength));
          const int deltas[] = {-1, 0, 1, 3};
          const int clipLength = std::max(1, room + deltas[rng.bounded(4)]);
          for (int i = 0; i < clipLength; ++i) c.Clip += QChar(u'1' + char16_t(rng.bounded(9)));
          // Now and then the pasted text starts with the selected text.
          if (c.SelLength > 0 && rng.bounded(3) == 0) c.Clip.prepend(c.Start.mid(c.SelStart, c.SelLength));
          c.ShiftInsert = rng.bounded(2) == 1;
          ++runs;
          TWinControl* control = t.Open(limit, c.Start);
          QString wrong;
          if (!control) {
            wrong = QStringLiteral("did not open");
          } else if (EditorText(control) != c.Start) {
            wrong = QStringLiteral("opened on \"%1\"").arg(EditorText(control));
          } else {
            SelectIn(control, c.SelStart, c.SelLength);
            QGuiApplication::clipboard()->setText(c.Clip);
            if (c.ShiftInsert) Key(VK_INSERT, TShiftState{ssShift});
            else Key('V', TShiftState{ssCtrl});
            Pump();
            const QString want = ExpectedText(t.Rule, c);
            const QString got = EditorText(control);
            if (got != want) wrong = QStringLiteral("text \"%1\", want \"%2\"").arg(got, want);
            else if (t.Rule == olCut && got != c.Start &&
                     EditorSelStart(control) != int(want.size() - (length - c.SelStart - c.SelLength)))
              wrong = QStringLiteral("caret at %1").arg(EditorSelStart(control));
          }
          t.Close();
          if (!wrong.isEmpty() && ++failed[QLatin1String(t.Name)] <= 3)
            failures << QStringLiteral("%1 by %2, limit %3, \"%4\" selection %5+%6, clipboard \"%7\": %8")
                            .arg(QLatin1String(t.Name), c.ShiftInsert ? u"Shift+Insert"_qs : u"Ctrl+V"_qs)
                            .arg(limit)
                            .arg(c.Start)
                            .arg(c.SelStart)
                            .arg(c.SelLength)
                            .arg(c.Clip, wrong);
        }
      }
    }
  }
  QStringList counts;
  for (auto i = failed.cbegin(); i != failed.cend(); ++i)
    counts << QStringLiteral("%1: %2").arg(i.key()).arg(i.value());
  EXPECT_TRUE(failures.isEmpty()) << "of " << runs << " pastes wrong: " << counts.join(u", "_qs).toStdString()
                                  << "; the first of each:\n"
                                  << failures.join(u'\n').toStdString();
}

}  // namespace limitpastelib
