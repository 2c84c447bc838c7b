// A program's OnSelectCell that frees the grid, or the grid's form, the
// first time it runs: every path by which a person moves the current cell
// (each navigation key, alone and with Ctrl or Shift, Tab, Enter that
// advances, the wheel, a click) asks SelectCell and then goes on with the
// move; after the handler it must touch nothing of the grid. Likewise the
// questions a click, a double click or a header's glyph asks (whether a cell
// may be edited, is a filter edit cell, the column's value list).
//
// The address sanitizer reports such a read. In the plain build the grid
// here (and its text editor) is of a class whose memory, once freed, is
// filled with a pattern and kept until the test ends, so that a read of it
// gives wild pointers and a call through it crashes at once instead of
// reading what was there.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "foundation/ksgdd.h"
#include "gdiplus/PictureContainer.h"
#include "grid/KitGridPopup.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/interaction/KitStringGridCheck.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridUndo.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/RichText.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Gdi.h"
#include "tests/harness/Harness.h"
#include "tests/support/FakePopupMenus.h"
#include "tests/support/TestSupport.h"

namespace {

using vcltest::Key;
using vcltest::Pump;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSelectFreesSanitized = true;
#else
constexpr bool kSelectFreesSanitized = false;
#endif

// Blocks of freed grids, filled with the pattern, released at the end of
// each test.
std::vector<void*>& SelectFreesQuarantine() {
  static std::vector<void*> blocks;
  return blocks;
}

// A control whose freed memory reads as garbage (see above); under the
// sanitizer it is freed as any other, and the sanitizer watches it.
template <class Base>
class TQuarantined : public Base {
 public:
  using Base::Base;
  static void* operator new(std::size_t Size) {
    if (kSelectFreesSanitized) return ::operator new(Size);
    // The size goes in front of the block, for the fill.
    auto* block = static_cast<std::size_t*>(std::malloc(Size + sizeof(std::max_align_t)));
    if (!block) throw std::bad_alloc();
    *block = Size;
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
  }
  static void operator delete(void* P) {
    if (!P) return;
    if (kSelectFreesSanitized) {
      ::operator delete(P);
      return;
    }
    char* block = static_cast<char*>(P) - sizeof(std::max_align_t);
    std::memset(P, 0xA5, *reinterpret_cast<std::size_t*>(block));
    SelectFreesQuarantine().push_back(block);
  }
};

// Whether a freed block kept in quarantine was written after it went.
bool SelectFreesWrittenAfterFree() {
  for (void* block : SelectFreesQuarantine()) {
    const std::size_t size = *static_cast<const std::size_t*>(block);
    const auto* bytes = static_cast<const unsigned char*>(block) + sizeof(std::max_align_t);
    for (std::size_t i = 0; i < size; ++i)
      if (bytes[i] != 0xA5) return true;
  }
  return false;
}

// The grid, and its text editor (which goes with it).
class TSelectFreesGrid : public TQuarantined<TKitStringGrid> {
 public:
  using TQuarantined<TKitStringGrid>::TQuarantined;

 protected:
  TInplaceEdit* CreateEditor() override { return new TQuarantined<TKitInplaceEdit>(this); }
};

enum class TSelectFreesWhat { Grid, Form };

// A gesture: the grid's options it needs, and the input.
struct TSelectFreesGesture {
  const char* Name;
  std::function<void(TKitStringGrid*)> Setup;  // may be empty
  std::function<void(TKitStringGrid*)> Run;
  // Where the gesture moves the current cell: with rows selected the
  // sideways keys scroll instead, and Tab leaves the grid.
  enum { Both, CellsOnly, RowsOnly } Where = Both;
};

TPoint SelectFreesCellCentre(TKitStringGrid* G, int ACol, int ARow) {
  const TRect r = G->CellRect(ACol, ARow);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

std::function<void(TKitStringGrid*)> SelectFreesKey(WORD Vk, TShiftState Shift = TShiftState()) {
  return [Vk, Shift](TKitStringGrid*) { Key(Vk, Shift); };
}

std::function<void(TKitStringGrid*)> SelectFreesOptions(TGridOptions Add) {
  return [Add](TKitStringGrid* G) { G->SetOptions(G->Options() + Add); };
}

QList<TSelectFreesGesture> SelectFreesGestures() {
  const TShiftState ctrl{ssCtrl}, shift{ssShift};
  return {
      {"Down", {}, SelectFreesKey(VK_DOWN)},
      {"Up", {}, SelectFreesKey(VK_UP)},
      {"Right", {}, SelectFreesKey(VK_RIGHT)},
      {"Left", {}, SelectFreesKey(VK_LEFT), TSelectFreesGesture::CellsOnly},
      {"Page Down", {}, SelectFreesKey(VK_NEXT)},
      {"Page Up", {}, SelectFreesKey(VK_PRIOR)},
      {"Home", {}, SelectFreesKey(VK_HOME)},
      {"End", {}, SelectFreesKey(VK_END)},
      {"Home on rows", [](TKitStringGrid* G) { G->Navigation()->SetHomeEndKey(heFirstLastRow); },
       SelectFreesKey(VK_HOME)},
      {"End on rows", [](TKitStringGrid* G) { G->Navigation()->SetHomeEndKey(heFirstLastRow); },
       SelectFreesKey(VK_END)},
      {"Ctrl+Home", {}, SelectFreesKey(VK_HOME, ctrl)},
      {"Ctrl+End", {}, SelectFreesKey(VK_END, ctrl)},
      {"Ctrl+Page Down", {}, SelectFreesKey(VK_NEXT, ctrl)},
      {"Ctrl+Page Up", {}, SelectFreesKey(VK_PRIOR, ctrl)},
      {"Ctrl+Right", {}, SelectFreesKey(VK_RIGHT, ctrl), TSelectFreesGesture::CellsOnly},
      {"Ctrl+Left", {}, SelectFreesKey(VK_LEFT, ctrl), TSelectFreesGesture::CellsOnly},
      {"Shift+Down", SelectFreesOptions({goRangeSelect}), SelectFreesKey(VK_DOWN, shift)},
      {"Shift+End", SelectFreesOptions({goRangeSelect}), SelectFreesKey(VK_END, shift), TSelectFreesGesture::RowsOnly},
      {"Tab", SelectFreesOptions({goTabs}), SelectFreesKey(VK_TAB), TSelectFreesGesture::CellsOnly},
      {"Shift+Tab", SelectFreesOptions({goTabs}), SelectFreesKey(VK_TAB, shift), TSelectFreesGesture::CellsOnly},
      {"Enter that advances",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetAdvanceOnEnter(true);
       },
       [](TKitStringGrid*) {
         Key(VK_F2);
         Pump();
         Key(VK_RETURN);
       },
       TSelectFreesGesture::CellsOnly},
      {"Right at the row's end that wraps",
       [](TKitStringGrid* G) {
         G->Navigation()->SetCursorAdvance(caSnake);
         G->SetCol(G->ColCount() - 1);
       },
       SelectFreesKey(VK_RIGHT)},
      {"Down past a disabled row", [](TKitStringGrid* G) { G->SetRowEnabled(G->Row() + 1, false); },
       SelectFreesKey(VK_DOWN)},
      {"Down on the last row that appends",
       [](TKitStringGrid* G) {
         G->Navigation()->SetAppendOnArrowDown(true);
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->SetRow(G->RowCount() - 1);
       },
       SelectFreesKey(VK_DOWN)},
      {"the wheel down", {}, [](TKitStringGrid* G) { vcltest::Wheel(G, -1, 100, 60); }},
      {"the wheel up", {}, [](TKitStringGrid* G) { vcltest::Wheel(G, 1, 100, 60); }},
      {"the wheel keeping the row's scroll",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goRowSelect});
         G->Navigation()->SetKeepHorizScroll(true);
       },
       [](TKitStringGrid* G) { vcltest::Wheel(G, -1, 100, 60); }},
      {"a click on a cell",
       {},
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 3, 4);
         vcltest::Click(G, p.X, p.Y);
       }},
      {"a click with Ctrl", SelectFreesOptions({goRangeSelect}),
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 3, 4);
         vcltest::Click(G, p.X, p.Y, mbLeft, TShiftState{ssCtrl});
       }},
      {"a double click on an editing cell", SelectFreesOptions({goEditing}),
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 2, 5);
         vcltest::DblClick(G, p.X, p.Y);
       }},
  };
}

// A shown form with an edit and a grid of the class above, focused on
// cell (1, 2); the guards answer nullptr once a handler freed them.
class GridSelectCellFrees : public ::testing::Test {
 protected:
  void SetUp() override {
    FPreviousOnException = Application->OnException;
    Application->OnException = [this](TObject*, const Exception& E) { Exceptions << E.Message(); };
  }
  void TearDown() override {
    delete Form();
    Pump();
    Application->OnException = FPreviousOnException;
    for (void* block : SelectFreesQuarantine()) std::free(block);
    SelectFreesQuarantine().clear();
  }

  void Build(bool RowSelect) {
    auto* form = new TForm(nullptr);
    FForm = std::make_unique<TComponentGuard>(form);
    form->SetBounds(0, 0, 520, 360);
    auto* other = Create<TEdit>(form);
    other->SetParent(form);
    other->SetBounds(10, 320, 100, 22);
    FOther = std::make_unique<TComponentGuard>(other);
    auto* grid = Create<TSelectFreesGrid>(form);
    FGrid = std::make_unique<TComponentGuard>(grid);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetColCount(12);
    grid->SetRowCount(60);
    grid->SetDefaultColWidth(70);
    for (int c = 1; c < 12; ++c)
      for (int r = 1; r < 60; ++r) grid->SetCells(c, r, QStringLiteral("%1").arg(c * 100 + r));
    if (RowSelect) grid->SetOptions(grid->Options() + TGridOptions{goRowSelect});
  }
  // (Each test's first press is a single press: see PressElsewhere.)
  bool ShowOn(int ACol, int ARow) {
    if (!vcltest::ShowAndActivate(Form())) return false;
    PressElsewhere();
    Grid()->SetCol(ACol);
    Grid()->SetRow(ARow);
    Grid()->SetFocus();
    Pump();
    return true;
  }
  // A press on the form between the grid and the other control: the window
  // system takes two presses at one place in a moment for a double click,
  // even on two windows, so that a press right after the last test's (or
  // the last run's of a case) at the same cell would be a double click.
  void PressElsewhere() {
    vcltest::Click(Form(), Form()->ClientWidth() - 4, 310);
    Pump();
  }
  TForm* Form() const { return dynamic_cast<TForm*>(FForm->Get()); }
  TKitStringGrid* Grid() const { return dynamic_cast<TKitStringGrid*>(FGrid->Get()); }
  TEdit* Other() const { return FOther ? dynamic_cast<TEdit*>(FOther->Get()) : nullptr; }

  // Frees the grid or the form the first time the grid asks to move.
  void Arm(TSelectFreesWhat What, int& Asked) {
    Grid()->OnSelectCell = [this, What, &Asked](TObject* Sender, int, int, bool&) {
      if (Asked++ > 0) return;
      if (What == TSelectFreesWhat::Grid) delete static_cast<TKitStringGrid*>(Sender);
      else delete Form();
    };
  }

  QStringList Exceptions;

 private:
  TExceptionEvent FPreviousOnException;
  std::unique_ptr<TComponentGuard> FForm, FGrid, FOther;
};

// The pointer moved over a cell asks the program for the cell's cursor: a
// handler that frees the grid or its form ends the move there (the grid's
// own cursor is not read after it).
TEST_F(GridSelectCellFrees, ACellsCursorWhoseHandlerFreesEndsThere) {
  for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) {
    SCOPED_TRACE(what == TSelectFreesWhat::Grid ? "frees the grid" : "frees the form");
    Build(false);
    ASSERT_TRUE(ShowOn(2, 3));
    int asked = 0;
    Grid()->OnGetCellCursor = [this, what, &asked](TObject* Sender, int, int, int, int, TCursor&) {
      if (asked++ > 0) return;
      if (what == TSelectFreesWhat::Grid) delete static_cast<TKitStringGrid*>(Sender);
      else delete Form();
    };
    // (Another cell each time: a move to where the pointer already is
    // moves nothing.)
    const TRect r = Grid()->CellRect(what == TSelectFreesWhat::Grid ? 2 : 3, 2);
    vcltest::MouseMove(Grid(), r.Left + 5, r.Top + 5);
    Pump();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Grid(), nullptr);
    delete Form();
    Pump();
    EXPECT_FALSE(SelectFreesWrittenAfterFree()) << "the freed grid was written";
    for (void* block : SelectFreesQuarantine()) std::free(block);
    SelectFreesQuarantine().clear();
  }
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// The floating footer adds the grid's last row or takes it away when it is
// shown, hidden or restyled: a handler of the row count that frees the grid
// (and the footer with it) or its form ends the setting there.
TEST_F(GridSelectCellFrees, AFooterSettingWhoseRowCountHandlerFreesTheGridEndsThere) {
  struct TFooterSetting {
    const char* Name;
    bool StartVisible;
    TFooterStyle StartStyle;
    std::function<void(TFloatingFooter*)> Set;
  };
  const std::vector<TFooterSetting> settings = {
      {"shown", false, fsColumnPreview, [](TFloatingFooter* F) { F->SetVisible(true); }},
      {"hidden", true, fsColumnPreview, [](TFloatingFooter* F) { F->SetVisible(false); }},
      {"restyled as the last row", true, fsColumnPreview, [](TFloatingFooter* F) { F->SetFooterStyle(fsFixedLastRow); }},
      {"restyled as a preview", true, fsFixedLastRow, [](TFloatingFooter* F) { F->SetFooterStyle(fsColumnPreview); }},
  };
  for (const TFooterSetting& setting : settings)
    for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) {
      const std::string name =
          std::string(setting.Name) + (what == TSelectFreesWhat::Grid ? ", frees the grid" : ", frees the form");
      Build(false);
      ASSERT_TRUE(ShowOn(1, 2)) << name;
      TKitStringGrid* grid = Grid();
      grid->FloatingFooter()->SetFooterStyle(setting.StartStyle);
      grid->FloatingFooter()->SetVisible(setting.StartVisible);
      int asked = 0;
      grid->OnRowCountChange = [this, what, &asked](TObject* Sender, int, int) {
        if (asked++ > 0) return;
        if (what == TSelectFreesWhat::Grid) delete static_cast<TKitStringGrid*>(Sender);
        else delete Form();
      };
      setting.Set(grid->FloatingFooter());
      EXPECT_EQ(asked, 1) << name;
      EXPECT_EQ(Grid(), nullptr) << name;
      delete Form();
      Pump();
      for (void* block : SelectFreesQuarantine()) std::free(block);
      SelectFreesQuarantine().clear();
    }
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A program's editor: an edit on the grid (it goes with the grid).
class TEditorPropLink : public TEditLink {
 public:
  explicit TEditorPropLink(TComponent* AOwner) : TEditLink(AOwner) {}
  TWinControl* GetEditControl() override { return FEdit ? dynamic_cast<TEdit*>(FEdit->Get()) : nullptr; }
  void CreateEditor(TWinControl* AParent) override {
    if (GetEditControl()) return;
    auto* edit = new TEdit(AParent);
    edit->SetParent(AParent);
    FEdit = std::make_unique<TComponentGuard>(edit);
  }
  QString GetEditorValue() override { return GetEditControl() ? static_cast<TEdit*>(GetEditControl())->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (auto* edit = static_cast<TEdit*>(GetEditControl())) edit->SetText(S);
  }

 private:
  std::unique_ptr<TComponentGuard> FEdit;
};

// A program's editor whose edit hands its keys to the link: Enter, Tab and
// Escape end the edit.
class TKeyedEditorLink : public TEditorPropLink {
 public:
  using TEditorPropLink::TEditorPropLink;
  void CreateEditor(TWinControl* AParent) override {
    TEditorPropLink::CreateEditor(AParent);
    if (auto* edit = dynamic_cast<TEdit*>(GetEditControl()))
      edit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
  }
};

// A program's tool bar over the cells (nothing of it under the pointer).
class TCellToolBar : public TKitGridPopup {
 public:
  using TKitGridPopup::TKitGridPopup;
  bool MouseInPopup(TPoint) override { return false; }
};

// clang's profile runtime, in the coverage build only (elsewhere these are
// null).
extern "C" {
int __llvm_profile_write_file(void) __attribute__((weak));
void __llvm_profile_reset_counters(void) __attribute__((weak));
void __llvm_profile_set_filename(const char*) __attribute__((weak));
}

// The time a case's handler is on the question: what the grid runs then is
// what the text question's reach (scripts/question-reach) counts, not the
// case's setting up nor the paintings after it. In the coverage build, when
// QUESTION_REACH_PROFILE names the profile (a merging one) the windows add
// their counts to; elsewhere nothing.
class TQuestionWindow {
 public:
  TQuestionWindow() {
    if (On()) __llvm_profile_reset_counters();
  }
  ~TQuestionWindow() { End(); }
  TQuestionWindow(const TQuestionWindow&) = delete;
  TQuestionWindow& operator=(const TQuestionWindow&) = delete;
  void End() {
    if (!On() || FEnded) return;
    FEnded = true;
    static const QByteArray discard = qgetenv("LLVM_PROFILE_FILE");
    __llvm_profile_set_filename(qgetenv("QUESTION_REACH_PROFILE").constData());
    __llvm_profile_write_file();
    __llvm_profile_reset_counters();
    // (What runs outside the windows, the end of the process too, goes to
    // the run's own profile, which the reach does not read.)
    __llvm_profile_set_filename(discard.constData());
  }

 private:
  static bool On() {
    static const bool on = __llvm_profile_write_file && __llvm_profile_reset_counters && __llvm_profile_set_filename &&
                           qEnvironmentVariableIsSet("QUESTION_REACH_PROFILE");
    return on;
  }
  bool FEnded = false;
};

// The grid's print preview, on a page of its own.
void PreviewForPrinting(TKitStringGrid* G) {
  QImage page(700, 900, QImage::Format_ARGB32_Premultiplied);
  page.fill(Qt::white);
  HDC dc = CreateImageDC(&page, 96);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    G->PrintPreview(&canvas, TRect(0, 0, 700, 900));
    canvas.SetHandle(nullptr);
  }
  DeleteDC(dc);
}

// The grid's questions to the program.
using TQuestionHook = std::function<void(TKitStringGrid*, std::function<void(TObject*)>)>;
enum class TGridQuestion { Text, Colour, EditorKind, WordWrap, Editable, Alignment, Format, Fixed, CheckText };

// The hook of each question: puts Asked on its event for every cell,
// answering as the grid would without it (nothing: takes it away).
TQuestionHook QuestionHook(TGridQuestion Question) {
  using F = std::function<void(TObject*)>;
  switch (Question) {
    case TGridQuestion::Text:
      return [](TKitStringGrid* G, F Asked) {
        G->OnGetDisplText = Asked ? TGetDisplTextEvent([Asked](TObject* S, int, int, QString&) { Asked(S); })
                                  : TGetDisplTextEvent();
      };
    case TGridQuestion::Colour:
      return [](TKitStringGrid* G, F Asked) {
        G->OnGetCellColor =
            Asked ? TGridColorEvent([Asked](TObject* S, int, int, TGridDrawState, TBrush*, TFont*) { Asked(S); })
                  : TGridColorEvent();
      };
    case TGridQuestion::EditorKind:
      return [](TKitStringGrid* G, F Asked) {
        G->OnGetEditorType =
            Asked ? TGetEditorTypeEvent([Asked](TObject* S, int, int, TEditorType&) { Asked(S); }) : TGetEditorTypeEvent();
      };
    case TGridQuestion::WordWrap:
      return [](TKitStringGrid* G, F Asked) {
        G->OnGetWordWrap = Asked ? TWordWrapEvent([Asked](TObject* S, int, int, bool&) { Asked(S); }) : TWordWrapEvent();
      };
    case TGridQuestion::Editable:
      return [](TKitStringGrid* G, F Asked) {
        G->OnCanEditCell =
            Asked ? TCanEditCellEvent([Asked](TObject* S, int, int, bool&) { Asked(S); }) : TCanEditCellEvent();
      };
    case TGridQuestion::Alignment:
      return [](TKitStringGrid* G, F Asked) {
        G->OnGetAlignment = Asked ? TGridAlignEvent([Asked](TObject* S, int, int, TAlignment&, TVAlignment&) {
          Asked(S);
        })
                                  : TGridAlignEvent();
      };
    case TGridQuestion::Format:
      return [](TKitStringGrid* G, F Asked) {
        G->OnGetFormat = Asked ? TGridFormatEvent([Asked](TObject* S, int, TSortStyle&, QString&, QString&) { Asked(S); })
                               : TGridFormatEvent();
        G->OnGetFloatFormat =
            Asked ? TFloatFormatEvent([Asked](TObject* S, int, int, bool&, QString&) { Asked(S); }) : TFloatFormatEvent();
      };
    case TGridQuestion::Fixed:
      return [](TKitStringGrid* G, F Asked) {
        G->OnIsFixedCell =
            Asked ? TIsFixedCellEvent([Asked](TObject* S, int, int, bool&) { Asked(S); }) : TIsFixedCellEvent();
      };
    case TGridQuestion::CheckText:
      return [](TKitStringGrid* G, F Asked) {
        G->OnGetCheckTrue = Asked ? TGetCheckEvent([Asked](TObject* S, int, int, QString&) { Asked(S); }) : TGetCheckEvent();
        G->OnGetCheckFalse = Asked ? TGetCheckEvent([Asked](TObject* S, int, int, QString&) { Asked(S); }) : TGetCheckEvent();
      };
  }
  return {};
}

// A question of the grid's (the handler given by Hook), asked while a
// gesture or a program's call (Run) goes on: the gesture is first run with
// the questions counted, then once for each question, the handler freeing
// the grid or its form there. Nothing of the freed grid may be read or
// written after it, and the form's other control still takes keys.
class GridQuestionFrees : public GridSelectCellFrees {
 protected:
  struct TCase {
    const char* Name;
    std::function<void(TKitStringGrid*)> Setup;
    // Puts Asked on the question's event (nothing: takes it away).
    std::function<void(TKitStringGrid*, std::function<void(TObject*)>)> Hook;
    std::function<void(TKitStringGrid*)> Run;
  };

  void FreeInEveryWholeGridCall(TGridQuestion Question);

  // MinAsks: the questions the gesture must ask at the least; Asks, where
  // given, is told how many it asked.
  void FreeAtEachQuestion(const TCase& c, int MinAsks = 1, int* Asks = nullptr) {
    // How many questions the gesture asks.
    int asks = 0;
    {
      Build(false);
      ASSERT_TRUE(ShowOn(2, 3));
      c.Setup(Grid());
      Pump();
      TQuestionWindow window;
      c.Hook(Grid(), [&asks](TObject*) { ++asks; });
      c.Run(Grid());
      // (The paintings that follow ask too: not the gesture's questions.)
      c.Hook(Grid(), nullptr);
      window.End();
      Pump();
      delete Form();
      Pump();
    }
    EXPECT_GE(asks, MinAsks) << c.Name << " asks the question";
    if (Asks) *Asks = asks;
    for (int at = 1; at <= asks; ++at)
      for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) {
        SCOPED_TRACE(std::string(c.Name) + ", question " + std::to_string(at) +
                     (what == TSelectFreesWhat::Grid ? ", frees the grid" : ", frees the form"));
        Build(false);
        ASSERT_TRUE(ShowOn(2, 3));
        c.Setup(Grid());
        Pump();
        int asked = 0;
        TQuestionWindow window;
        c.Hook(Grid(), [this, what, at, &asked](TObject* Sender) {
          if (++asked != at) return;
          if (what == TSelectFreesWhat::Grid) delete static_cast<TKitStringGrid*>(Sender);
          else delete Form();
        });
        c.Run(Grid());
        if (TKitStringGrid* g = Grid()) c.Hook(g, nullptr);
        window.End();
        Pump();
        EXPECT_EQ(asked, at);
        EXPECT_EQ(Grid(), nullptr);
        if (TEdit* other = Other(); other && other->CanFocus()) {
          other->SetFocus();
          Pump();
          vcltest::Type(QStringLiteral("ok"));
          Pump();
          EXPECT_EQ(other->Text(), QStringLiteral("ok"));
        }
        delete Form();
        Pump();
        EXPECT_FALSE(SelectFreesWrittenAfterFree()) << "the freed grid was written";
        for (void* block : SelectFreesQuarantine()) std::free(block);
        SelectFreesQuarantine().clear();
      }
    EXPECT_TRUE(Exceptions.isEmpty()) << c.Name << ": " << qPrintable(Exceptions.join(u'\n'));
  }
};

// A click, a double click or a key asks the program whether a cell may be
// edited (OnCanEditCell), some of them more than once: a handler that frees
// the grid or its form at any of those questions ends the gesture there (no
// editor, no options set on the freed grid, no button released, no key
// handler of the freed grid called). Each gesture is first counted, then
// run once for each question it asks (the paintings after it, which ask as
// well, are left out).
TEST_F(GridQuestionFrees, AGesturesEditQuestionWhoseHandlerFreesEndsThere) {
  struct TGesture {
    const char* Name;
    std::function<void(TKitStringGrid*)> Setup;
    std::function<void(TKitStringGrid*)> Run;
  };
  const auto dblClick = [](TKitStringGrid* G) {
    const TPoint p = SelectFreesCellCentre(G, 4, 6);
    vcltest::DblClick(G, p.X, p.Y);
  };
  const auto clickCurrent = [](TKitStringGrid* G) {
    const TPoint p = SelectFreesCellCentre(G, 2, 3);
    vcltest::Click(G, p.X, p.Y);
  };
  const TGesture cases[] = {
      {"a double click", [](TKitStringGrid*) {}, dblClick},
      {"a double click, edit on a double click only",
       [](TKitStringGrid* G) { G->MouseActions()->SetEditOnDblClickOnly(true); }, dblClick},
      {"a double click, range select and edit",
       [](TKitStringGrid* G) { G->MouseActions()->SetRangeSelectAndEdit(true); }, dblClick},
      {"a click into the current cell, range select and edit",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() - TGridOptions{goEditing});
         G->MouseActions()->SetRangeSelectAndEdit(true);
       },
       clickCurrent},
      {"a click on a cell's button",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddButton(3, 5, 40, 16, QStringLiteral("Go"), haCenter, vaCenter);
       },
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         vcltest::Click(G, p.X, p.Y);
       }},
      {"a click on a check box control in a cell's text",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->SetColWidths(3, 160);
         G->SetCells(3, 5, u"<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"FALSE\" WIDTH=\"40\">"_qs);
       },
       [](TKitStringGrid* G) {
         const TRect r = G->FormControlRect(3, 5, u"c1"_qs);
         vcltest::Click(G, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
       }},
      {"Enter, edit on a double click only",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() - TGridOptions{goEditing});
         G->MouseActions()->SetEditOnDblClickOnly(true);
       },
       SelectFreesKey(VK_RETURN)},
      {"F2, range select and edit",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() - TGridOptions{goEditing});
         G->MouseActions()->SetRangeSelectAndEdit(true);
       },
       SelectFreesKey(VK_F2)},
      {"Enter on an editing grid", SelectFreesOptions({goEditing}), SelectFreesKey(VK_RETURN)},
      {"F2 on an editing grid", SelectFreesOptions({goEditing}), SelectFreesKey(VK_F2)},
      {"Space on a check box",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddCheckBox(2, 3, false, false);
       },
       SelectFreesKey(VK_SPACE)},
      {"a click on a radio group",
       [](TKitStringGrid* G) {
         // (The group's entries are the program's: they outlive the grid.)
         static TStringList entries;
         if (entries.Count() == 0) entries.SetCommaText(u"one,two"_qs);
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddRadio(3, 5, 0, -1, &entries);
       },
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 5);
         vcltest::Click(G, r.Left + 8, (r.Top + r.Bottom) / 2);
       }},
      {"a click on a radio button",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddRadioButton(3, 5, false);
       },
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         vcltest::Click(G, p.X, p.Y);
       }},
      {"a typed character, range select and edit",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() - TGridOptions{goEditing});
         G->MouseActions()->SetRangeSelectAndEdit(true);
       },
       [](TKitStringGrid*) { vcltest::Type(u"7"_qs); }},
      {"Tab over the editable cells", SelectFreesOptions({goEditing, goTabs}), SelectFreesKey(VK_TAB)},
      {"Down, always editing",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetAlwaysEdit(true);
       },
       SelectFreesKey(VK_DOWN)},
      {"the focus coming back, always editing",
       [this](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetAlwaysEdit(true);
         Other()->SetFocus();
       },
       [](TKitStringGrid* G) { G->SetFocus(); }},
      {"Enter advancing onto a cell that holds a control",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetAdvanceOnEnter(true);
         auto* edit = new TEdit(G->Owner());
         edit->SetParent(G);
         G->SetCellControls(3, 3, edit);
       },
       [](TKitStringGrid*) {
         Key(VK_F2);
         Pump();
         Key(VK_RETURN);
       }},
      {"whether a cell takes values, asked by the program", SelectFreesOptions({goEditing}),
       [](TKitStringGrid* G) { G->IsCellEditableBase(3, 5); }},
      {"a radio group moved to its next entry by the program",
       [](TKitStringGrid* G) {
         // (The group's entries are the program's: they outlive the grid.)
         static TStringList entries;
         if (entries.Count() == 0) entries.SetCommaText(u"one,two"_qs);
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddRadio(3, 5, 0, 0, &entries);
       },
       [](TKitStringGrid* G) { G->NextRadioIdx(3, 5, true); }},
      {"a click on a check box",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddCheckBox(3, 5, false, false);
       },
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 5);
         vcltest::Click(G, r.Left + 8, (r.Top + r.Bottom) / 2);
       }},
      {"a click on a row's check box, picking disjunct rows",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->MouseActions()->SetDisjunctRowSelect(true);
         G->CreateCellGraphic(3, 5)->SetCellType(ctRowCheckBox);
       },
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 5);
         vcltest::Click(G, r.Left + 8, (r.Top + r.Bottom) / 2);
       }},
      {"Down with read-only cells skipped",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetSkipFixedCells(false);
         G->Navigation()->SetSkipReadOnly(true);
       },
       SelectFreesKey(VK_DOWN)},
      {"Down onto a cell holding a check box",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddCheckBox(2, 4, false, false);
       },
       SelectFreesKey(VK_DOWN)},
      {"a tap on a cell, touch scrolling",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->MouseActions()->SetTouchScroll(true);
       },
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         vcltest::Click(G, p.X, p.Y);
       }},
      {"Enter advancing past a read-only cell",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetAdvanceOnEnter(true);
         G->Navigation()->SetAdvanceOnEnterLoop(false);
         G->SetReadOnly(3, 3, true);
       },
       [](TKitStringGrid*) {
         Key(VK_F2);
         Pump();
         Key(VK_RETURN);
       }},
      {"Enter on the last cell that appends a row",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetAdvanceOnEnter(true);
         G->Navigation()->SetAdvanceInsert(true);
         G->SetCol(G->ColCount() - 1);
         G->SetRow(G->RowCount() - 1);
       },
       [](TKitStringGrid*) {
         Key(VK_F2);
         Pump();
         Key(VK_RETURN);
       }},
  };
  const auto onEditable = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnCanEditCell =
        Asked ? TCanEditCellEvent([Asked](TObject* S, int, int, bool&) { Asked(S); }) : TCanEditCellEvent();
  };
  for (const TGesture& g : cases) FreeAtEachQuestion({g.Name, g.Setup, onEditable, g.Run});
  // (Asked of one cell only, row 5 and column 3: the painting asks of
  // every cell.)
  const auto onEditableOfTheCell = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnCanEditCell = Asked ? TCanEditCellEvent([Asked](TObject* S, int ARow, int ACol, bool&) {
      if (ACol == 3 && ARow == 5) Asked(S);
    })
                             : TCanEditCellEvent();
  };
  FreeAtEachQuestion({"a cell painted, drop-down buttons always shown",
                      [](TKitStringGrid* G) {
                        G->SetOptions(G->Options() + TGridOptions{goEditing});
                        G->ControlLook()->SetDropDownAlwaysVisible(true);
                      },
                      onEditableOfTheCell, [](TKitStringGrid* G) { G->Repaint(); }});
}

// A program asks where a form control of a cell is: the cell's text is
// the program's answer (OnGetDisplText), whose handler may free the grid or
// its form. The control is then nowhere (an empty rectangle), and nothing of
// the freed grid is read for it.
TEST_F(GridSelectCellFrees, AControlsPlaceAskedOfAGridItsTextHandlerFreesIsNowhere) {
  for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) {
    SCOPED_TRACE(what == TSelectFreesWhat::Grid ? "frees the grid" : "frees the form");
    Build(false);
    ASSERT_TRUE(ShowOn(2, 3));
    TKitStringGrid* grid = Grid();
    grid->SetColWidths(3, 160);
    grid->SetCells(3, 5, u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"one\" WIDTH=\"60\">"_qs);
    ASSERT_FALSE(grid->FormControlRect(3, 5, u"e"_qs).IsEmpty());
    int asked = 0;
    grid->OnGetDisplText = [this, what, &asked](TObject* Sender, int, int, QString&) {
      if (asked++ > 0) return;
      if (what == TSelectFreesWhat::Grid) delete static_cast<TKitStringGrid*>(Sender);
      else delete Form();
    };
    QString type, value;
    const TRect r = grid->FormControlRect(3, 5, u"e"_qs, &type, &value);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Grid(), nullptr);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_TRUE(type.isEmpty());
    delete Form();
    Pump();
    EXPECT_FALSE(SelectFreesWrittenAfterFree()) << "the freed grid was written";
    for (void* block : SelectFreesQuarantine()) std::free(block);
    SelectFreesQuarantine().clear();
  }
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A header's glyph pressed and released asks the program questions (whether
// a cell of the filter edit row is one, OnHasFilterEdit; the column's value
// list, OnGetColumnFilter), the release among them: a handler that frees the
// grid or its form at any of those questions ends the gesture there (no
// menu, no list, nothing of the freed grid read or written). Each gesture is
// first counted, then run once for each question it asks.
TEST_F(GridQuestionFrees, AHeaderGlyphsQuestionWhoseHandlerFreesEndsThere) {
  const TCase cases[] = {
      {"the filter type glyph of the filter edit row",
       [](TKitStringGrid* G) {
         G->FilterEdit()->SetEnabled(true);
         G->FilterEdit()->SetRow(0);
       },
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnHasFilterEdit = Asked ? THasFilterEditEvent([Asked](TObject* S, int, bool&) { Asked(S); })
                                    : THasFilterEditEvent();
       },
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 0);
         const TComponentGuard alive(G);
         vcltest::MouseDown(G, r.Left + 5, r.Top + 5);
         // (The press's question may have freed the grid.)
         if (alive) vcltest::MouseUp(G, r.Left + 6, r.Top + 6);
       }},
      {"a header's filter list glyph",
       [](TKitStringGrid* G) { G->SetFilterDropDownAuto(true); },
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnGetColumnFilter = Asked ? TKitStringGrid::TGetColumnFilterEvent(
                                            [Asked](TObject* S, int, TStrings*) { Asked(S); })
                                      : TKitStringGrid::TGetColumnFilterEvent();
       },
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 0);
         vcltest::Click(G, r.Right - 8, r.Top + 6);
       }},
  };
  // The filter type menu is dismissed as it shows.
  testsupport::FakePopupMenus menus;
  // (Each asks at the press and at the release.)
  for (const TCase& c : cases) FreeAtEachQuestion(c, 2);
}


// The questions of the cell's editor kind and buttons (OnGetEditorType,
// OnHasSpinEdit, OnHasEditBtn, OnHasComboBox) and of whether a cell may be
// edited, asked by a press on a cell's always-shown button, the focus
// coming back to an always-editing grid, a column fitted to its texts, a
// program's editor closing (the kind asked again) and a program's question
// whether a cell takes values: a handler that frees the
// grid or its form at any of them ends the gesture or the call there
// (nothing of the freed grid read or written). Each is first counted, then
// run once for each question it asks.
TEST_F(GridQuestionFrees, AnEditorKindQuestionWhoseHandlerFreesEndsThere) {
  const auto editorKind = [](TEditorType Kind) {
    return [Kind](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
      G->OnGetEditorType = Asked ? TGetEditorTypeEvent([Asked, Kind](TObject* S, int, int, TEditorType& E) {
        E = Kind;
        Asked(S);
      })
                                 : TGetEditorTypeEvent();
    };
  };
  // A program's editor open on the current cell, the drop-down buttons
  // always shown.
  const auto programsEditorOpen = [](TKitStringGrid* G) {
    G->SetOptions(G->Options() + TGridOptions{goEditing});
    G->ControlLook()->SetDropDownAlwaysVisible(true);
    G->SetEditLink(Create<TKeyedEditorLink>(G->Owner()));
    G->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edCustom; };
    Key(VK_F2);
    Pump();
  };
  const auto pressRightEdge = [](TKitStringGrid* G) {
    const TRect r = G->CellRect(3, 5);
    vcltest::Click(G, r.Right - 6, r.Top + 4);
  };
  const TCase cases[] = {
      {"a press on a cell's always-shown spin buttons",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->ControlLook()->SetSpinButtonsAlwaysVisible(true);
       },
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnHasSpinEdit = Asked ? THasSpinEditEvent([Asked](TObject* S, int, int, bool& Has) {
           Has = true;
           Asked(S);
         })
                                  : THasSpinEditEvent();
       },
       pressRightEdge},
      {"a press on a cell's always-shown edit button",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->ControlLook()->SetDropDownAlwaysVisible(true);
       },
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnHasEditBtn = Asked ? THasEditBtnEvent([Asked](TObject* S, int, int, bool& Has) {
           Has = true;
           Asked(S);
         })
                                 : THasEditBtnEvent();
       },
       pressRightEdge},
      {"the focus coming back to a grid whose editor was open, always editing",
       [this](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         Key(VK_F2);
         Pump();
         Key(VK_ESCAPE);
         Pump();
         G->Navigation()->SetAlwaysEdit(true);
         Other()->SetFocus();
       },
       editorKind(edNormal), [](TKitStringGrid* G) { G->SetFocus(); }},
      {"a press with the selection's resize handle, drop-down buttons always shown",
       [](TKitStringGrid* G) {
         G->SetSelectionRectangle(true);
         G->SetSelectionResizer(true);
         G->ControlLook()->SetDropDownAlwaysVisible(true);
       },
       // (Asked of the selected cell only: the painting asks of every cell.)
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnGetEditorType = Asked ? TGetEditorTypeEvent([Asked](TObject* S, int ACol, int ARow, TEditorType& E) {
           E = edComboList;
           if (ACol == 2 && ARow == 3) Asked(S);
         })
                                    : TGetEditorTypeEvent();
       },
       [](TKitStringGrid* G) {
         // (The pointer comes from another cell each time: its move asks
         // as well.)
         const TPoint away = SelectFreesCellCentre(G, 1, 1);
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         const TComponentGuard alive(G);
         vcltest::MouseMove(G, away.X, away.Y);
         if (alive) vcltest::Click(G, p.X, p.Y);
       }},
      {"a column fitted to its texts, drop-down buttons always shown",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         G->ControlLook()->SetDropDownAlwaysVisible(true);
       },
       editorKind(edComboList), [](TKitStringGrid* G) { G->AutoSizeCol(3, 4); }},
      {"a column fitted to its texts, the program giving the texts",
       [](TKitStringGrid* G) { G->SetRowCount(5); },
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnGetDisplText = Asked ? TGetDisplTextEvent([Asked](TObject* S, int, int, QString&) { Asked(S); })
                                   : TGetDisplTextEvent();
       },
       [](TKitStringGrid* G) { G->AutoSizeCol(3, 4); }},
      {"a column fitted to its texts, the program naming the combo boxes",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         G->ControlLook()->SetDropDownAlwaysVisible(true);
       },
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnHasComboBox = Asked ? THasComboEvent([Asked](TObject* S, int, int, bool& Has) {
           Has = true;
           Asked(S);
         })
                                  : THasComboEvent();
       },
       [](TKitStringGrid* G) { G->AutoSizeCol(3, 4); }},
      {"a program's editor closed by Enter, drop-down buttons always shown",
       programsEditorOpen,
       editorKind(edCustom), SelectFreesKey(VK_RETURN)},
      {"a program's open editor replaced by another, drop-down buttons always shown",
       programsEditorOpen,
       editorKind(edCustom), [](TKitStringGrid* G) { G->SetEditLink(Create<TKeyedEditorLink>(G->Owner())); }},
      {"a press on another cell while a program's editor is open, editing at once",
       [programsEditorOpen](TKitStringGrid* G) {
         G->MouseActions()->SetDirectEdit(true);
         programsEditorOpen(G);
       },
       // (Asked of the edited cell only: the pressed one asks as well.)
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnGetEditorType = Asked ? TGetEditorTypeEvent([Asked](TObject* S, int ACol, int ARow, TEditorType& E) {
           E = edCustom;
           if (ACol == 2 && ARow == 3) Asked(S);
         })
                                    : TGetEditorTypeEvent();
       },
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         vcltest::Click(G, p.X, p.Y);
       }},
      {"a press on a cell without an editor, drop-down buttons always shown",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->ControlLook()->SetDropDownAlwaysVisible(true);
       },
       editorKind(edNone), pressRightEdge},
      {"a press on a cell without an editor, spin buttons always shown",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->ControlLook()->SetSpinButtonsAlwaysVisible(true);
       },
       editorKind(edNone), pressRightEdge},
      {"Down onto another cell, editing it at once",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->MouseActions()->SetDirectEdit(true);
       },
       editorKind(edNormal), SelectFreesKey(VK_DOWN)},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// The cell's shown text is the program's answer (OnGetDisplText), asked by
// Space on a data check box or a radio group (and by the painting of the
// cell it changed), by a press on a check box or a cell's edit button, a
// right click on a link, the hint of a cell, a filter of the shown texts,
// a header's drag, the sizing of rows and cells to their texts, a cell's
// scroll bar fitted to its text, the program's searches and sub-grouping
// and a print preview: a handler that frees the grid or its form at any of
// them ends the gesture or the call there.
TEST_F(GridQuestionFrees, ADisplayTextQuestionWhoseHandlerFreesEndsThere) {
  const TQuestionHook displText = QuestionHook(TGridQuestion::Text);
  // The program's hint question, as the framework asks it with the pointer
  // at X pixels into the cell.
  const auto hintOver = [](int ACol, int ARow, int X) {
    return [ACol, ARow, X](TKitStringGrid* G) {
      const TRect r = G->CellRect(ACol, ARow);
      THintInfo info;
      info.CursorPos = TPoint(r.Left + X, (r.Top + r.Bottom) / 2);
      G->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    };
  };
  // (A radio group's entries are the program's: they outlive the grid.)
  static TStringList entries;
  if (entries.Count() == 0) entries.SetCommaText(u"one,two"_qs);
  const TCase cases[] = {
      {"Space on a data check box",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddCheckBox(2, 3, false, true);
       },
       displText, SelectFreesKey(VK_SPACE)},
      {"Space on a radio group without a chosen entry",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddRadio(2, 3, 0, -1, &entries);
       },
       displText, SelectFreesKey(VK_SPACE)},
      {"a press on a check box, hit only where its box is drawn",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->MouseActions()->SetPreciseCheckBoxCheck(true);
         G->AddCheckBox(3, 5, false, false);
         // (On the current cell: the press repaints no other, whose
         // painting would ask as well.)
         G->SetCol(3);
         G->SetRow(5);
       },
       displText,
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 5);
         vcltest::Click(G, r.Left + 12, (r.Top + r.Bottom) / 2);
       }},
      {"a press on a cell's always-shown edit button, its text the program's",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->ControlLook()->SetDropDownAlwaysVisible(true);
         G->OnHasEditBtn = [](TObject*, int, int, bool& Has) { Has = true; };
         G->OnEllipsClick = [](TObject*, int, int, QString& Value) { Value += u'!'; };
       },
       displText,
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 5);
         vcltest::Click(G, r.Right - 6, r.Top + 4);
       }},
      {"a right click on a link whose cell takes edits",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->SetURLShow(true);
         G->SetURLEdit(true);
         G->SetCells(3, 5, u"http://example.org"_qs);
       },
       displText,
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         vcltest::Click(G, p.X, p.Y, mbRight);
       }},
      {"the hint of a cell too narrow for its text",
       [](TKitStringGrid* G) {
         G->SetHintShowCells(true);
         G->SetHintShowLargeText(true);
         G->SetCells(3, 5, u"a text far wider than its column"_qs);
       },
       displText, hintOver(3, 5, 30)},
      {"the hint of a link in a cell",
       [](TKitStringGrid* G) {
         G->SetColWidths(3, 160);
         G->SetAnchorHint(true);
         G->SetHintShowCells(true);
         G->SetCells(3, 5, u"<A href=\"x\">link</A> and more"_qs);
       },
       displText, hintOver(3, 5, 12)},
      {"a filter of the shown texts applied",
       [](TKitStringGrid* G) {
         G->SetRowCount(6);
         G->Filter()->Add(3, u"30*"_qs, foNONE)->SetData(fcVirtual);
       },
       displText, [](TKitStringGrid* G) { G->SetFilterActive(true); }},
      {"a header dragged to move its column",
       [](TKitStringGrid* G) { G->SetOptions(G->Options() + TGridOptions{goColMoving}); },
       displText,
       [](TKitStringGrid* G) {
         const TPoint from = SelectFreesCellCentre(G, 3, 0);
         const TComponentGuard alive(G);
         vcltest::MouseDown(G, from.X, from.Y);
         for (int step = 1; step <= 3 && alive; ++step) vcltest::MouseMove(G, from.X + 25 * step, from.Y, TShiftState{ssLeft});
         if (alive) vcltest::MouseUp(G, from.X + 75, from.Y);
       }},
      {"rows fitted to their texts",
       [](TKitStringGrid* G) {
         G->SetColCount(4);
         G->SetRowCount(5);
       },
       displText, [](TKitStringGrid* G) { G->AutoSizeRows(false, 2); }},
      {"cells fitted to their texts",
       [](TKitStringGrid* G) {
         G->SetColCount(4);
         G->SetRowCount(5);
       },
       displText, [](TKitStringGrid* G) { G->AutoSizeCells(false, 2, 2); }},
      {"a row with a check box beside its text fitted to them",
       [](TKitStringGrid* G) {
         G->SetWordWrap(true);
         G->AddCheckBox(3, 5, false, false);
       },
       displText, [](TKitStringGrid* G) { G->AutoSizeRow(5, 0); }},
      {"cells with a check box beside their text fitted to them",
       [](TKitStringGrid* G) {
         G->SetColCount(5);
         G->SetRowCount(7);
         G->AddCheckBox(3, 5, false, false);
       },
       displText, [](TKitStringGrid* G) { G->AutoSizeCells(false, 2, 2); }},
      {"a cell's scroll bar fitted to its text",
       [](TKitStringGrid* G) { G->SetCells(3, 5, u"one\ntwo\nthree\nfour"_qs); },
       displText, [](TKitStringGrid* G) { G->AddScrollBar(3, 5, true); }},
      {"Escape in an edit of a cell whose scroll bar is fitted to its text",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->SetCells(2, 3, u"one\ntwo\nthree\nfour"_qs);
         G->AddScrollBar(2, 3, true);
         Key(VK_F2);
         Pump();
         vcltest::Type(u"x"_qs);
         Pump();
       },
       displText, SelectFreesKey(VK_ESCAPE)},
      {"the program's text given to a cell whose scroll bar is fitted to its text",
       [](TKitStringGrid* G) { G->AddScrollBar(3, 5, true); },
       displText, [](TKitStringGrid* G) { G->SetCellsEx(3, 5, u"one\ntwo\nthree"_qs); }},
      {"Escape on a cell's button editor, its scroll bar fitted to its text",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->SetCells(2, 3, u"one\ntwo\nthree\nfour"_qs);
         G->AddScrollBar(2, 3, true);
         G->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edButton; };
         Key(VK_F2);
         Pump();
       },
       displText, SelectFreesKey(VK_ESCAPE)},
      {"Enter in an edit of a cell whose scroll bar is fitted to its text",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->SetCells(2, 3, u"one\ntwo\nthree\nfour"_qs);
         G->AddScrollBar(2, 3, true);
         Key(VK_F2);
         Pump();
         vcltest::Type(u"x"_qs);
         Pump();
       },
       displText, SelectFreesKey(VK_RETURN)},
      {"rows found by the texts of several columns",
       [](TKitStringGrid* G) { G->SetRowCount(6); },
       displText,
       [](TKitStringGrid* G) { G->FindMulti({u"9"_qs, u"4"_qs}, {3, 4}, {stEndsWith, stContains}, {false, false}, false, true); }},
      {"a row looked up by its text in the first column",
       [](TKitStringGrid* G) { G->SetRowCount(6); },
       displText, [](TKitStringGrid* G) { G->Search(u"9"_qs); }},
      {"a letter typed into a grid that goes to the row it starts",
       [](TKitStringGrid* G) {
         G->SetRowCount(6);
         G->Navigation()->SetAutoGotoWhenSorted(true);
       },
       displText, [](TKitStringGrid*) { vcltest::Type(u"z"_qs); }},
      {"rows grouped under sub-headers by a column",
       [](TKitStringGrid* G) { G->SetRowCount(6); },
       displText, [](TKitStringGrid* G) { G->SubGroup(3); }},
      {"rows of several lines, not wrapped, fitted to their texts",
       [](TKitStringGrid* G) {
         G->SetColCount(4);
         G->SetRowCount(5);
         G->SetWordWrap(false);
         G->SetMultilinecells(true);
         G->SetCells(3, 2, u"one\ntwo"_qs);
       },
       displText, [](TKitStringGrid* G) { G->AutoSizeRows(false, 2); }},
      {"a row dragged by its fixed cell to move it",
       [](TKitStringGrid* G) { G->SetOptions(G->Options() + TGridOptions{goRowMoving}); },
       displText,
       [](TKitStringGrid* G) {
         const TPoint from = SelectFreesCellCentre(G, 0, 3);
         const TComponentGuard alive(G);
         vcltest::MouseDown(G, from.X, from.Y);
         for (int step = 1; step <= 3 && alive; ++step) vcltest::MouseMove(G, from.X, from.Y + 12 * step, TShiftState{ssLeft});
         if (alive) vcltest::MouseUp(G, from.X, from.Y + 36);
       }},
      {"a column's filter list built",
       [](TKitStringGrid* G) {
         G->SetRowCount(6);
         G->SetFilterDropDownAuto(true);
       },
       displText, [](TKitStringGrid* G) { G->BuildFilterList(3, false, false); }},
      {"a column's distinct texts counted",
       [](TKitStringGrid* G) { G->SetRowCount(6); },
       displText, [](TKitStringGrid* G) { G->ColumnDistinct(3, 1, 5); }},
      {"a header edited in a list of values",
       [](TKitStringGrid* G) {
         G->MouseActions()->SetFixedRowsEditor(fceComboList);
         G->MouseActions()->FixedComboValues()->SetCommaText(u"one,two"_qs);
       },
       displText, [](TKitStringGrid* G) { G->StartFixedCellEdit(3, 0, false); }},
      {"a header edited as text",
       [](TKitStringGrid*) {}, displText, [](TKitStringGrid* G) { G->StartFixedCellEdit(3, 0, false); }},
      {"the program's reads of a cell's shown text",
       [](TKitStringGrid* G) { G->SetCells(3, 5, u"http://example.org"_qs); },
       displText,
       [](TKitStringGrid* G) {
         const TComponentGuard alive(G);
         const std::function<void()> reads[] = {
             [G] { G->OriginalCells(3, 5); },  [G] { G->UnSortedCells(3, 5); }, [G] { G->IsWideCell(3, 5); },
             [G] { G->LinesInCell(3, 5); },    [G] { G->HasHyperlink(3, 5); },  [G] { G->GetHyperlink(3, 5); },
             [G] { G->GetStrippedCell(3, 5); }, [G] { G->GetDateTimes(3, 5); }, [G] { G->GetCurrentCellValue(); },
         };
         for (const auto& read : reads)
           if (alive) read();
       }},
      {"the footer's template of the current row's cells painted",
       [](TKitStringGrid* G) {
         G->FloatingFooter()->SetFooterStyle(fsCustomPreview);
         G->FloatingFooter()->SetCustomTemplate(u"Total <#11> of <#11>"_qs);
         G->FloatingFooter()->SetVisible(true);
       },
       // (Asked of the template's column only, out of view: the grid's own
       // painting asks of every cell it shows.)
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnGetDisplText = Asked ? TGetDisplTextEvent([Asked](TObject* S, int ACol, int, QString&) {
           if (ACol == 11) Asked(S);
         })
                                   : TGetDisplTextEvent();
       },
       [](TKitStringGrid* G) { G->FooterPanel()->Repaint(); }},
      {"a radio group and a check box previewed for printing",
       [](TKitStringGrid* G) {
         G->SetColCount(5);
         G->SetRowCount(7);
         G->AddRadio(3, 5, 0, 1, &entries);
         G->AddCheckBox(4, 5, true, true);
       },
       displText, PreviewForPrinting},
      {"a press on another cell after the program freed its open editor",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->MouseActions()->SetDirectEdit(true);
         auto* link = Create<TEditorPropLink>(G->Owner());
         G->SetEditLink(link);
         G->OnGetEditorType = [](TObject*, int ACol, int ARow, TEditorType& E) {
           if (ACol == 2 && ARow == 3) E = edCustom;
         };
         G->EditCell(2, 3);
         delete link;
       },
       displText,
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         vcltest::Click(G, p.X, p.Y);
       }},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A cell's colours and font are the program's answer (OnGetCellColor),
// asked when a press on a radio group measures its entries, when a press on
// a cell's text finds the link under the pointer and when a column is
// fitted to its texts: a handler that frees the grid or its form there ends
// the press or the call.
TEST_F(GridQuestionFrees, ACellColourQuestionWhoseHandlerFreesEndsThere) {
  const auto cellColour = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnGetCellColor = Asked ? TGridColorEvent([Asked](TObject* S, int, int, TGridDrawState, TBrush*, TFont*) {
      Asked(S);
    })
                              : TGridColorEvent();
  };
  // (Asked of one cell only, row 5 and column 3: a painting asks of every
  // cell it shows.)
  const auto cellColourOfTheCell = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnGetCellColor =
        Asked ? TGridColorEvent([Asked](TObject* S, int ARow, int ACol, TGridDrawState, TBrush*, TFont*) {
          if (ACol == 3 && ARow == 5) Asked(S);
        })
              : TGridColorEvent();
  };
  const auto noSetup = [](TKitStringGrid*) {};
  const TCase cases[] = {
      {"a press on a radio group",
       [](TKitStringGrid* G) {
         // (The group's entries are the program's: they outlive the grid.)
         static TStringList entries;
         if (entries.Count() == 0) entries.SetCommaText(u"one,two"_qs);
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddRadio(3, 5, 0, -1, &entries);
       },
       cellColour,
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 5);
         vcltest::Click(G, r.Left + 8, (r.Top + r.Bottom) / 2);
       }},
      {"a column of plain texts fitted to them",
       [](TKitStringGrid* G) { G->SetRowCount(5); },
       cellColour, [](TKitStringGrid* G) { G->AutoSizeCol(3, 4); }},
      {"rows without word wrap fitted to their lines",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         G->SetWordWrap(false);
       },
       cellColour, [](TKitStringGrid* G) { G->AutoSizeRows(false, 2); }},
      {"a press on a link in a cell's text",
       [](TKitStringGrid* G) {
         G->SetColWidths(3, 160);
         G->SetCells(3, 5, u"<A href=\"x\">link</A>"_qs);
       },
       cellColour,
       [](TKitStringGrid* G) {
         // (The pointer comes from another cell each time: its move onto
         // the link asks as well.)
         const TPoint away = SelectFreesCellCentre(G, 1, 1);
         const TRect r = G->CellRect(3, 5);
         const TComponentGuard alive(G);
         vcltest::MouseMove(G, away.X, away.Y);
         if (alive) vcltest::Click(G, r.Left + 12, (r.Top + r.Bottom) / 2);
       }},
      {"a block of cells written as HTML", noSetup, cellColour,
       [](TKitStringGrid* G) { G->SaveRectToHTMLString(TGridRect{1, 1, 2, 2}, QString()); }},
      {"a cell of a grid picking disjunct rows painted",
       [](TKitStringGrid* G) { G->MouseActions()->SetDisjunctRowSelect(true); }, cellColourOfTheCell,
       [](TKitStringGrid* G) { G->Repaint(); }},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A cell's alignment is the program's answer (OnGetAlignment), asked when
// the program reads it and when the cell is painted or printed: a handler
// that frees the grid or its form there ends the call, the painting or the
// print.
TEST_F(GridQuestionFrees, AnAlignmentQuestionWhoseHandlerFreesEndsThere) {
  // (Asked of one cell only: a painting or a print asks of every cell.)
  const auto alignmentOfTheCell = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnGetAlignment = Asked ? TGridAlignEvent([Asked](TObject* S, int ARow, int ACol, TAlignment&, TVAlignment&) {
      if (ACol == 3 && ARow == 5) Asked(S);
    })
                              : TGridAlignEvent();
  };
  const auto text = [](TKitStringGrid* G) { G->SetCells(3, 5, u"text"_qs); };
  const TCase cases[] = {
      {"a cell's alignment read by the program", text, alignmentOfTheCell,
       [](TKitStringGrid* G) {
         TAlignment horizontal = taLeftJustify;
         TVAlignment vertical = vtaTop;
         G->GetCellAlignment(3, 5, horizontal, vertical);
       }},
      {"a cell painted", text, alignmentOfTheCell, [](TKitStringGrid* G) { G->Repaint(); }},
      {"a cell previewed for printing", text, alignmentOfTheCell, PreviewForPrinting},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A column's format is the program's answer (OnGetFormat), asked while the
// grid sorts on the column and while a filter of its shown texts reads an
// empty cell (an image column filters by its cells' images): a handler that
// frees the grid or its form there ends the sort or the filter.
TEST_F(GridQuestionFrees, AFormatQuestionWhoseHandlerFreesEndsThere) {
  const auto format = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnGetFormat = Asked ? TGridFormatEvent([Asked](TObject* S, int, TSortStyle&, QString&, QString&) { Asked(S); })
                           : TGridFormatEvent();
  };
  const auto fewRows = [](TKitStringGrid* G) {
    G->SetRowCount(5);
    for (int r = 1; r < 5; ++r) G->SetCells(3, r, QString::number(5 - r));
  };
  const TCase cases[] = {
      {"a column sorted by the program", fewRows, format, [](TKitStringGrid* G) { G->SortByColumn(3); }},
      {"a filter of a column's shown texts over its empty cells applied",
       [](TKitStringGrid* G) {
         G->SetRowCount(4);
         for (int r = 1; r < 4; ++r) G->SetCells(3, r, QString());
         G->Filter()->Add(3, u"*"_qs, foNONE)->SetData(fcVirtual);
       },
       format, [](TKitStringGrid* G) { G->SetFilterActive(true); }},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// Whether a cell is fixed is the program's answer too (OnIsFixedCell),
// asked by presses, releases, double and right clicks, the pointer's moves
// (a tool bar over the cells), a tap, keys that move, skip, advance or pick,
// a paste, the program's questions, the HTML export, the header's editor
// and the painting: a handler that frees the grid or its form at any of
// them ends the gesture or the call there.
TEST_F(GridQuestionFrees, AFixedCellQuestionWhoseHandlerFreesEndsThere) {
  const auto fixedCell = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnIsFixedCell = Asked ? TIsFixedCellEvent([Asked](TObject* S, int, int, bool&) { Asked(S); })
                             : TIsFixedCellEvent();
  };
  // (Asked of one cell only, row 5 and column 3: a painting asks of every
  // cell.)
  const auto fixedCellOfTheCell = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnIsFixedCell = Asked ? TIsFixedCellEvent([Asked](TObject* S, int ARow, int ACol, bool&) {
      if (ACol == 3 && ARow == 5) Asked(S);
    })
                             : TIsFixedCellEvent();
  };
  const auto editing = SelectFreesOptions({goEditing});
  const auto press = [](int ACol, int ARow, TMouseButton Button) {
    return [ACol, ARow, Button](TKitStringGrid* G) {
      const TPoint p = SelectFreesCellCentre(G, ACol, ARow);
      vcltest::Click(G, p.X, p.Y, Button);
    };
  };
  const auto touch = [](TKitStringGrid* G) {
    G->SetOptions(G->Options() + TGridOptions{goEditing});
    G->MouseActions()->SetTouchScroll(true);
  };
  const auto advance = [](TKitStringGrid*) {
    Key(VK_F2);
    Pump();
    Key(VK_RETURN);
  };
  const TCase cases[] = {
      {"a press on a cell", editing, fixedCell, press(3, 5, mbLeft)},
      {"a press on a cell, editing it at once",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->MouseActions()->SetDirectEdit(true);
       },
       fixedCell, press(3, 5, mbLeft)},
      {"a right click on a cell, selecting it",
       [](TKitStringGrid* G) { G->MouseActions()->SetSelectOnRightClick(true); }, fixedCell,
       press(3, 5, mbRight)},
      {"a double click on a cell", editing, fixedCell,
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 4, 6);
         vcltest::DblClick(G, p.X, p.Y);
       }},
      {"the pointer moved onto a cell, a tool bar shown over the cells",
       [](TKitStringGrid* G) {
         G->SetPopupToolBar(Create<TCellToolBar>(G->Owner()));
         G->SetPopupToolBarMode(tbHoverNormalCell);
       },
       fixedCell,
       [](TKitStringGrid* G) {
         const TPoint away = SelectFreesCellCentre(G, 1, 1);
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         const TComponentGuard alive(G);
         vcltest::MouseMove(G, away.X, away.Y);
         if (alive) vcltest::MouseMove(G, p.X, p.Y);
       }},
      {"a tap on a cell, touch scrolling", touch, fixedCell, press(3, 5, mbLeft)},
      {"a short sideways swipe on a cell, touch scrolling", touch, fixedCell,
       [](TKitStringGrid* G) {
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         const TComponentGuard alive(G);
         vcltest::MouseDown(G, p.X, p.Y);
         if (alive) vcltest::MouseMove(G, p.X + 6, p.Y, TShiftState{ssLeft});
         if (alive) vcltest::MouseUp(G, p.X + 6, p.Y);
       }},
      {"Down with fixed cells skipped", editing, fixedCell, SelectFreesKey(VK_DOWN)},
      {"Space, picking disjunct rows",
       [](TKitStringGrid* G) { G->MouseActions()->SetDisjunctRowSelect(true); }, fixedCell,
       SelectFreesKey(VK_SPACE)},
      {"Enter advancing onto the next cell",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetAdvanceOnEnter(true);
       },
       fixedCell, advance},
      {"Enter advancing past a read-only cell",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetAdvanceOnEnter(true);
         G->Navigation()->SetAdvanceOnEnterLoop(false);
         G->SetReadOnly(3, 3, true);
       },
       fixedCell, advance},
      {"a value pasted into a block",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->Navigation()->SetAllowSmartClipboard(true);
         G->SetSelection(TGridRect{2, 2, 3, 3});
       },
       fixedCell,
       [](TKitStringGrid* G) {
         auto* data = new QMimeData;
         data->setText(u"v"_qs);
         QGuiApplication::clipboard()->setMimeData(data);
         G->PasteSelectionFromClipboard();
       }},
      {"whether a cell takes values, asked by the program", editing, fixedCell,
       [](TKitStringGrid* G) { G->IsCellEditableBase(3, 5); }},
      {"a block of cells written as HTML", [](TKitStringGrid*) {}, fixedCell,
       [](TKitStringGrid* G) { G->SaveRectToHTMLString(TGridRect{1, 1, 2, 2}, QString()); }},
      {"a fixed editor opened by the program on a cell the program calls fixed", [](TKitStringGrid*) {},
       [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
         G->OnIsFixedCell = Asked ? TIsFixedCellEvent([Asked](TObject* S, int ARow, int ACol, bool& IsFixed) {
           if (ACol == 3 && ARow == 5) IsFixed = true;
           Asked(S);
         })
                                  : TIsFixedCellEvent();
       },
       [](TKitStringGrid* G) { G->ShowFixedInplaceEdit(3, 5); }},
      {"a cell painted", [](TKitStringGrid*) {}, fixedCellOfTheCell, [](TKitStringGrid* G) { G->Repaint(); }},
      {"a cell of the active row painted",
       [](TKitStringGrid* G) {
         G->SetActiveRowShow(true);
         G->SetRow(5);
       },
       fixedCellOfTheCell, [](TKitStringGrid* G) { G->Repaint(); }},
      {"a press on a cell, picking disjunct cells",
       [](TKitStringGrid* G) { G->MouseActions()->SetDisjunctCellSelect(true); }, fixedCell, press(3, 5, mbLeft)},
      {"Space, picking disjunct cells",
       [](TKitStringGrid* G) { G->MouseActions()->SetDisjunctCellSelect(true); }, fixedCell,
       SelectFreesKey(VK_SPACE)},
      {"a press on a cell's button",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->AddButton(3, 5, 40, 16, QStringLiteral("Go"), haCenter, vaCenter);
       },
       fixedCell, press(3, 5, mbLeft)},
      {"a column fitted to its texts", [](TKitStringGrid* G) { G->SetRowCount(5); }, fixedCell,
       [](TKitStringGrid* G) { G->AutoSizeCol(3, 4); }},
      {"a program's editor opened",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->SetEditLink(Create<TKeyedEditorLink>(G->Owner()));
         G->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edCustom; };
       },
       fixedCell, SelectFreesKey(VK_F2)},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  // A graphic the program puts in a cell that had no settings of its own
  // gives the cell the look the program answers for it (its colours,
  // alignment, whether it is fixed): a handler that frees the grid there
  // ends the call, whatever the graphic.
  struct TAdd {
    const char* Name;
    std::function<void(TKitStringGrid*)> Run;
  };
  const TAdd adds[] = {
      {"a check box", [](TKitStringGrid* G) { G->AddCheckBox(3, 5, false, false); }},
      {"a three-state check box", [](TKitStringGrid* G) { G->AddCheckBox(3, 5, cbGrayed); }},
      {"a radio button", [](TKitStringGrid* G) { G->AddRadioButton(3, 5); }},
      {"a button", [](TKitStringGrid* G) { G->AddButton(3, 5, 40, 16, u"Go"_qs, haCenter, vaCenter); }},
      {"a bitmap made by the grid", [](TKitStringGrid* G) { G->CreateBitmap(3, 5, false, haLeft, vaTop); }},
      {"a picture made by the grid",
       [](TKitStringGrid* G) { G->CreatePicture(3, 5, false, noStretch, 0, haLeft, vaTop); }},
      {"a progress bar", [](TKitStringGrid* G) { G->AddProgress(3, 5, clBlue, clWhite); }},
      {"a progress bar of its own look", [](TKitStringGrid* G) { G->AddKitProgress(3, 5, 0, 100); }},
      {"a progress pie", [](TKitStringGrid* G) { G->AddProgressPie(3, 5, clBlue, 40); }},
      {"a range indicator", [](TKitStringGrid* G) { G->AddRangeIndicator(3, 5, 10, clRed, clGreen, true); }},
      {"a rating", [](TKitStringGrid* G) { G->AddRating(3, 5, 5, clYellow, clSilver); }},
      {"a shape",
       [](TKitStringGrid* G) { G->AddShape(3, 5, csCircle, clRed, clBlack, haLeft, vaTop); }},
      {"a scroll bar", [](TKitStringGrid* G) { G->AddScrollBar(3, 5, true); }},
      {"a rotated text", [](TKitStringGrid* G) { G->AddRotated(3, 5, 90, u"up"_qs); }},
      {"a comment", [](TKitStringGrid* G) { G->AddComment(3, 5, u"note"_qs); }},
      {"a balloon", [](TKitStringGrid* G) { G->AddBalloon(3, 5, u"title"_qs, u"text"_qs, biInfo); }},
      {"an expanding row's button", [](TKitStringGrid* G) { G->AddExpand(3, 5, 60); }},
  };
  for (const TAdd& add : adds)
    FreeAtEachQuestion({(std::string("a new cell's look asked as the program adds ") + add.Name).c_str(),
                        [](TKitStringGrid*) {}, fixedCellOfTheCell, add.Run});
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A data check box's checked and unchecked texts are the program's answers
// (OnGetCheckTrue, OnGetCheckFalse), asked when a box is toggled by Space or
// a click, read or set by the program, painted, and when the grid's check
// box editor opens, takes Space and gives its value: a handler that frees
// the grid or its form at any of them ends the gesture or the call there.
TEST_F(GridQuestionFrees, ACheckTextQuestionWhoseHandlerFreesEndsThere) {
  const auto checkTexts = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnGetCheckTrue = Asked ? TGetCheckEvent([Asked](TObject* S, int, int, QString&) { Asked(S); }) : TGetCheckEvent();
    G->OnGetCheckFalse = Asked ? TGetCheckEvent([Asked](TObject* S, int, int, QString&) { Asked(S); }) : TGetCheckEvent();
  };
  const auto dataBox = [](int ACol, int ARow) {
    return [ACol, ARow](TKitStringGrid* G) {
      G->SetOptions(G->Options() + TGridOptions{goEditing});
      G->AddCheckBox(ACol, ARow, false, true);
    };
  };
  const auto boxEditor = [](TKitStringGrid* G) {
    G->SetOptions(G->Options() + TGridOptions{goEditing});
    G->SetCells(2, 3, G->CheckFalse());
    G->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edCheckBox; };
  };
  const auto boxEditorOpen = [boxEditor](TKitStringGrid* G) {
    boxEditor(G);
    Key(VK_F2);
    Pump();
  };
  const TCase cases[] = {
      {"Space on a data check box", dataBox(2, 3), checkTexts, SelectFreesKey(VK_SPACE)},
      {"a click on a data check box", dataBox(3, 5), checkTexts,
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 5);
         vcltest::Click(G, r.Left + 8, (r.Top + r.Bottom) / 2);
       }},
      {"a data check box's state read by the program", dataBox(3, 5), checkTexts,
       [](TKitStringGrid* G) {
         bool state = false;
         G->GetCheckBoxState(3, 5, state);
       }},
      {"a data check box's state set by the program", dataBox(3, 5), checkTexts,
       [](TKitStringGrid* G) { G->SetCheckBoxState(3, 5, true); }},
      {"a data check box cleared by the program", dataBox(3, 5), checkTexts,
       [](TKitStringGrid* G) { G->SetCheckBoxState(3, 5, false); }},
      {"a data check box painted", dataBox(3, 5), checkTexts, [](TKitStringGrid* G) { G->Repaint(); }},
      {"the check box editor opened", boxEditor, checkTexts, SelectFreesKey(VK_F2)},
      {"Space and Enter in the check box editor",
       boxEditorOpen, checkTexts,
       [](TKitStringGrid* G) {
         const TComponentGuard alive(G);
         Key(VK_SPACE);
         if (alive) Key(VK_RETURN);
       }},
      {"the check box editor left for another control, its box toggled",
       [boxEditorOpen](TKitStringGrid* G) {
         boxEditorOpen(G);
         Key(VK_SPACE);
         Pump();
       },
       checkTexts, [this](TKitStringGrid*) { Other()->SetFocus(); }},
      {"Escape in the check box editor",
       boxEditorOpen, checkTexts, SelectFreesKey(VK_ESCAPE)},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A cell's shown text is asked while the grid paints it: for its automatic
// number colour, a picture's size, a data image's index, a data picture's
// name and a data check box's state. A handler that frees the grid or its
// form there ends the painting (nothing of the freed grid, its canvas nor
// the cell's graphic read afterwards).
TEST_F(GridQuestionFrees, ACellsDisplayTextQuestionWhileItIsPaintedFreesEndsThePainting) {
  // (Asked of one cell only: the painting asks of every cell it shows.)
  const auto displTextOfTheCell = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnGetDisplText = Asked ? TGetDisplTextEvent([Asked](TObject* S, int ACol, int ARow, QString&) {
      if (ACol == 3 && ARow == 5) Asked(S);
    })
                              : TGetDisplTextEvent();
  };
  const auto paint = [](TKitStringGrid* G) { G->Repaint(); };
  // (The program's image list and pictures, one image and one picture
  // named "pic" in each: they outlive the grid.)
  static TImageList images(nullptr);
  static TPictureContainer pictures(nullptr);
  if (images.Count() == 0) {
    TBitmap bitmap;
    bitmap.SetSize(images.Width(), images.Height());
    images.Add(&bitmap, nullptr);
  }
  if (pictures.FindPicture(u"pic"_qs) == nullptr) {
    TBitmap bitmap;
    bitmap.SetSize(12, 12);
    TPictureItem* item = pictures.Items()->Add();
    item->SetName(u"pic"_qs);
    item->SetPicture(&bitmap);
  }
  ASSERT_EQ(images.Count(), 1);
  ASSERT_NE(pictures.FindPicture(u"pic"_qs), nullptr);
  ASSERT_EQ(pictures.FindPicture(u"pic"_qs)->Width(), 12);
  const TCase cases[] = {
      {"a number in automatic colours",
       [](TKitStringGrid* G) {
         G->AutoColor()->NegativeNumber()->SetTextColor(clRed);
         G->SetCells(3, 5, u"-12"_qs);
       },
       displTextOfTheCell, paint},
      {"a picture beside its text",
       [](TKitStringGrid* G) {
         G->CreatePicture(3, 5, false, noStretch, 0, haLeft, vaTop);
         G->SetCells(3, 5, u"text"_qs);
       },
       displTextOfTheCell, paint},
      {"a data image",
       [](TKitStringGrid* G) {
         G->SetGridImages(&images);
         G->AddDataImage(3, 5, 0, haLeft, vaTop);
       },
       displTextOfTheCell, paint},
      {"a data picture",
       [](TKitStringGrid* G) {
         G->SetPictureContainer(&pictures);
         G->AddDataPicture(3, 5, u"pic"_qs, haLeft, vaTop);
       },
       displTextOfTheCell, paint},
      {"a data check box",
       [](TKitStringGrid* G) { G->AddCheckBox(3, 5, true, true); }, displTextOfTheCell, paint},
      {"a progress bar",
       [](TKitStringGrid* G) {
         G->SetCells(3, 5, u"40"_qs);
         G->AddProgress(3, 5, clBlue, clWhite);
       },
       displTextOfTheCell, paint},
      {"a range indicator",
       [](TKitStringGrid* G) {
         G->SetCells(3, 5, u"-3"_qs);
         G->AddRangeIndicator(3, 5, 10, clRed, clGreen, true);
       },
       displTextOfTheCell, paint},
      {"a progress bar of its own look",
       [](TKitStringGrid* G) {
         G->SetCells(3, 5, u"40"_qs);
         G->AddKitProgress(3, 5, 0, 100);
       },
       displTextOfTheCell, paint},
      {"a rating",
       [](TKitStringGrid* G) {
         G->SetCells(3, 5, u"2.5"_qs);
         G->AddRating(3, 5, 5, clYellow, clSilver);
       },
       displTextOfTheCell, paint},
      {"a rotated text",
       [](TKitStringGrid* G) {
         G->SetRowHeights(5, 60);
         G->AddRotated(3, 5, 90, u"up"_qs);
       },
       displTextOfTheCell, paint},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// Whether a cell's text wraps is the program's answer (OnGetWordWrap),
// asked of each cell when rows or cells are fitted to their texts: a
// handler that frees the grid or its form there ends the call.
TEST_F(GridQuestionFrees, AWordWrapQuestionWhoseHandlerFreesEndsThere) {
  const auto wordWrap = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnGetWordWrap = Asked ? TWordWrapEvent([Asked](TObject* S, int, int, bool&) { Asked(S); }) : TWordWrapEvent();
  };
  // (Asked of one cell only: a painting or a print asks of every cell.)
  const auto wordWrapOfTheCell = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnGetWordWrap = Asked ? TWordWrapEvent([Asked](TObject* S, int ACol, int ARow, bool&) {
      if (ACol == 3 && ARow == 5) Asked(S);
    })
                             : TWordWrapEvent();
  };
  const auto rows = [](TKitStringGrid* G) {
    G->SetColCount(4);
    G->SetRowCount(5);
    G->SetWordWrap(true);
  };
  const TCase cases[] = {
      {"a row fitted to its texts", rows, wordWrap, [](TKitStringGrid* G) { G->AutoSizeRow(3, 2); }},
      {"rows fitted to their texts", rows, wordWrap, [](TKitStringGrid* G) { G->AutoSizeRows(false, 2); }},
      {"cells fitted to their texts", rows, wordWrap, [](TKitStringGrid* G) { G->AutoSizeCells(false, 2, 2); }},
      {"a form control's place in a cell's text, asked by the program",
       [](TKitStringGrid* G) {
         G->SetColWidths(3, 160);
         G->SetCells(3, 5, u"<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"FALSE\" WIDTH=\"40\">"_qs);
       },
       wordWrap, [](TKitStringGrid* G) { G->FormControlRect(3, 5, u"c1"_qs); }},
      {"a press on a link in a cell's text",
       [](TKitStringGrid* G) {
         G->SetColWidths(3, 160);
         G->SetCells(3, 5, u"<A href=\"x\">link</A>"_qs);
       },
       wordWrapOfTheCell,
       [](TKitStringGrid* G) {
         const TRect r = G->CellRect(3, 5);
         vcltest::Click(G, r.Left + 12, (r.Top + r.Bottom) / 2);
       }},
      {"a cell painted", [](TKitStringGrid* G) { G->SetCells(3, 5, u"two words"_qs); }, wordWrapOfTheCell,
       [](TKitStringGrid* G) { G->Repaint(); }},
      {"a cell previewed for printing", [](TKitStringGrid* G) { G->SetCells(3, 5, u"two words"_qs); },
       wordWrapOfTheCell, PreviewForPrinting},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// One gesture, with rows or cells selected, and the handler freeing the
// grid or the form.
struct TSelectFreesCase {
  int Gesture;
  bool RowSelect;
  TSelectFreesWhat What;
};

class GridSelectCellFreesBy : public GridSelectCellFrees, public ::testing::WithParamInterface<TSelectFreesCase> {};

TEST_P(GridSelectCellFreesBy, TheMoveStopsOnTheFreedGrid) {
  const TSelectFreesCase& c = GetParam();
  const TSelectFreesGesture gesture = SelectFreesGestures().at(c.Gesture);
  Build(c.RowSelect);
  // From a cell inside: every key has somewhere to go.
  ASSERT_TRUE(ShowOn(2, 3));
  if (gesture.Setup) gesture.Setup(Grid());
  Pump();
  int asked = 0;
  Arm(c.What, asked);
  gesture.Run(Grid());
  Pump();
  // The gesture did ask to move, and the handler did free.
  EXPECT_GE(asked, 1) << "the gesture moved no cell";
  EXPECT_EQ(Grid(), nullptr);
  if (c.What == TSelectFreesWhat::Form) EXPECT_EQ(Form(), nullptr);
  // What is left goes on taking input.
  if (TEdit* other = Other(); other && other->CanFocus()) {
    other->SetFocus();
    Pump();
    vcltest::Type(QStringLiteral("ok"));
    Pump();
    EXPECT_EQ(other->Text(), QStringLiteral("ok"));
  }
  EXPECT_TRUE(Exceptions.isEmpty()) << Exceptions.join(QStringLiteral("; ")).toStdString();
}

std::vector<TSelectFreesCase> SelectFreesCases() {
  std::vector<TSelectFreesCase> cases;
  for (int g = 0; g < SelectFreesGestures().size(); ++g)
    for (const bool rowSelect : {false, true}) {
      const auto where = SelectFreesGestures().at(g).Where;
      if ((where == TSelectFreesGesture::CellsOnly && rowSelect) ||
          (where == TSelectFreesGesture::RowsOnly && !rowSelect))
        continue;
      for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form})
        cases.push_back({g, rowSelect, what});
    }
  return cases;
}

std::string SelectFreesCaseName(const ::testing::TestParamInfo<TSelectFreesCase>& Info) {
  std::string name = SelectFreesGestures().at(Info.param.Gesture).Name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + (Info.param.RowSelect ? "_Rows" : "_Cells") +
         (Info.param.What == TSelectFreesWhat::Grid ? "_FreesGrid" : "_FreesForm");
}

INSTANTIATE_TEST_SUITE_P(EveryKeyWheelAndClick, GridSelectCellFreesBy, ::testing::ValuesIn(SelectFreesCases()),
                         SelectFreesCaseName);

// The same for every editor the grid asks OnGetEditorProp for: a handler
// that frees the grid or its form there ends what asked. Each editor kind
// is opened by F2 on its cell (the text kinds ask as the text editor takes
// the cell's look, the rich editor and a program's editor link as they
// open, the control kinds as they set their control up); the combo's
// lookups ask when a program calls them. Nothing of the grid runs on.

// One way the grid comes to ask: what the grid needs first, and the ask.
struct TEditorPropPath {
  std::string Name;
  std::function<void(TKitStringGrid*, TForm*)> Setup;
  std::function<void(TKitStringGrid*)> Run;
};

// The kinds whose opening asks no OnGetEditorProp here: they are left out,
// each for its reason.
bool EditorPropOpensNothing(TEditorType Kind) {
  switch (Kind) {
    case edNone:          // no editor at all
    case edDataCheckBox:  // toggled in place
    case edCheckBox:      // its opening asks no OnGetEditorProp
      return true;
    case edTrackbarDropDown:
    case edMemoDropDown:
    case edCalculatorDropDown:
    case edTimePickerDropDown:
    case edDetailDropDown:
    case edGridDropDown:
    case edColorPickerDropDown:
    case edImagePickerDropDown:
    case edKitGridDropDown:
    case edControlDropDown:
      // The drop-down editors come with the drop-down library (the lifetime
      // sweep's grid drop-down family frees from their OnGetEditorProp).
      return true;
    default:
      return false;
  }
}

// Every editor kind by its name (less the "ed"), opened by F2, then the
// combo's lookups.
const std::vector<TEditorPropPath>& EditorPropPaths() {
  static const std::vector<TEditorPropPath> paths = [] {
    std::vector<TEditorPropPath> all;
    for (int k = edNormal; k <= edMaskEditBtn; ++k) {
      const auto kind = TEditorType(k);
      if (EditorPropOpensNothing(kind)) continue;
      const std::string name = GetEnumName(TypeInfoOf<TEditorType>(), k).mid(2).toStdString();
      all.push_back({name,
                     [kind](TKitStringGrid* G, TForm* F) {
                       G->OnGetEditorType = [kind](TObject*, int, int, TEditorType& AEditor) { AEditor = kind; };
                       // The program's editor lies on the form, as a
                       // program places it.
                       if (kind == edCustom) G->SetEditLink(Create<TEditorPropLink>(F));
                     },
                     [](TKitStringGrid*) {
                       Key(VK_F2);
                       Pump();
                     }});
    }
    auto combo = [](TKitStringGrid* G, TForm*) {
      for (const char* s : {"203", "x", "y"}) G->AddComboString(QString::fromLatin1(s));
    };
    all.push_back({"ComboIndexAsked", combo, [](TKitStringGrid* G) { EXPECT_EQ(G->GetComboIndex(2, 3), -1); }});
    all.push_back({"ComboIndexSet", combo, [](TKitStringGrid* G) { G->SetComboIndex(2, 3, 1); }});
    return all;
  }();
  return paths;
}

class GridEditorPropFreesBy : public GridSelectCellFrees,
                              public ::testing::WithParamInterface<std::pair<int, TSelectFreesWhat>> {};

TEST_P(GridEditorPropFreesBy, TheOpeningStopsOnTheFreedGrid) {
  const auto [path, whatParam] = GetParam();
  const TSelectFreesWhat what = whatParam;  // a named copy: clang before 16 captures no structured binding
  Build(false);
  Grid()->SetOptions(Grid()->Options() + TGridOptions{goEditing});
  EditorPropPaths().at(path).Setup(Grid(), Form());
  int asked = 0;
  Grid()->OnGetEditorProp = [this, what, &asked](TObject* Sender, int, int, TObject*) {
    if (asked++ > 0) return;
    if (what == TSelectFreesWhat::Grid) delete static_cast<TKitStringGrid*>(Sender);
    else delete Form();
  };
  ASSERT_TRUE(ShowOn(2, 3));
  EditorPropPaths().at(path).Run(Grid());
  Pump();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Grid(), nullptr);
  // What is left goes on taking input.
  if (TEdit* other = Other(); other && other->CanFocus()) {
    other->SetFocus();
    Pump();
    vcltest::Type(QStringLiteral("ok"));
    Pump();
    EXPECT_EQ(other->Text(), QStringLiteral("ok"));
  }
  EXPECT_TRUE(Exceptions.isEmpty()) << Exceptions.join(QStringLiteral("; ")).toStdString();
}

// A spin editor steps its value by the arrow keys (and Home and End jump
// to its ends): each step is the person's change, told to OnEditChange, and
// then the spin tells the step (OnSpinClick and its kin). A handler of the
// change that frees the grid or its form ends the step there.
TEST_F(GridSelectCellFrees, ASpinStepWhoseEditChangeFreesTheGridEndsThere) {
  const std::vector<std::pair<const char*, TEditorType>> kinds = {
      {"whole numbers", edSpinEdit}, {"fractions", edFloatSpinEdit},
      {"times", edTimeSpinEdit},     {"dates", edDateSpinEdit}};
  const std::vector<std::pair<const char*, WORD>> keys = {
      {"Up", VK_UP}, {"Down", VK_DOWN}, {"Home", VK_HOME}, {"End", VK_END}};
  int cases = 0;
  for (const auto& [kindName, kind] : kinds)
    for (const auto& [keyName, key] : keys)
      for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) {
        const std::string name = std::string(kindName) + ", " + keyName +
                                 (what == TSelectFreesWhat::Grid ? ", frees the grid" : ", frees the form");
        Build(false);
        TKitStringGrid* grid = Grid();
        grid->SetOptions(grid->Options() + TGridOptions{goEditing});
        grid->SetCells(2, 3, kind == edTimeSpinEdit ? QStringLiteral("10:30:00")
                             : kind == edDateSpinEdit ? QStringLiteral("06.03.2024")
                                                      : QStringLiteral("5"));
        grid->OnGetEditorType = [editorKind = kind](TObject*, int, int, TEditorType& AEditor) { AEditor = editorKind; };
        ASSERT_TRUE(ShowOn(2, 3)) << name;
        Key(VK_F2);
        Pump();
        int told = 0;
        grid->OnEditChange = [this, what, &told](TObject* Sender, int, int, const QString&) {
          if (told++ > 0) return;
          if (what == TSelectFreesWhat::Grid) delete static_cast<TKitStringGrid*>(Sender);
          else delete Form();
        };
        Key(key);
        Pump();
        if (told > 0) {
          ++cases;
          EXPECT_EQ(Grid(), nullptr) << name;
        }
        delete Form();
        Pump();
        for (void* block : SelectFreesQuarantine()) std::free(block);
        SelectFreesQuarantine().clear();
      }
  // Every kind steps by the arrows at least.
  EXPECT_GE(cases, 4 * 2 * 2);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// The wheel the grid leaves to the framework's wheel steps (a grid whose
// FixedRowAlways keeps a header over a single row, or a turn over a control
// placed in a cell, which hands it to the grid): a program's OnMouseWheelDown
// or OnMouseWheelUp, or the OnSelectCell of the step, that frees the grid or
// its form ends the turn there; nothing of the grid is read afterwards.
TEST_F(GridSelectCellFrees, AWheelHandlerOnTheFrameworksWheelStepsThatFreesTheGridEndsThere) {
  enum class TWheelPath { SingleRowKept, ControlInACell };
  enum class TWheelHandler { WheelDown, WheelUp, SelectCell };
  int cases = 0;
  for (const TWheelPath path : {TWheelPath::SingleRowKept, TWheelPath::ControlInACell})
    for (const TWheelHandler handler : {TWheelHandler::WheelDown, TWheelHandler::WheelUp, TWheelHandler::SelectCell})
      for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) {
        // With a single row the step has nowhere to move.
        if (path == TWheelPath::SingleRowKept && handler == TWheelHandler::SelectCell) continue;
        const std::string name = std::string(path == TWheelPath::SingleRowKept ? "one row kept" : "control in a cell") +
                                 (handler == TWheelHandler::WheelDown ? ", OnMouseWheelDown"
                                  : handler == TWheelHandler::WheelUp ? ", OnMouseWheelUp"
                                                                      : ", OnSelectCell") +
                                 (what == TSelectFreesWhat::Grid ? ", frees the grid" : ", frees the form");
        Build(false);
        TKitStringGrid* grid = Grid();
        TEdit* inCell = nullptr;
        if (path == TWheelPath::SingleRowKept) {
          grid->SetFixedRowAlways(true);
          grid->SetRowCount(2);
        } else {
          inCell = new TEdit(Form());
          grid->SetCellControls(4, 5, inCell);
        }
        ASSERT_TRUE(ShowOn(2, path == TWheelPath::SingleRowKept ? 1 : 6)) << name;
        int asked = 0;
        auto doFree = [this, what, &asked] {
          if (asked++ > 0) return;
          if (what == TSelectFreesWhat::Grid) delete Grid();
          else delete Form();
        };
        switch (handler) {
          case TWheelHandler::WheelDown:
            grid->OnMouseWheelDown = [doFree](TObject*, TShiftState, TPoint, bool&) { doFree(); };
            break;
          case TWheelHandler::WheelUp:
            grid->OnMouseWheelUp = [doFree](TObject*, TShiftState, TPoint, bool&) { doFree(); };
            break;
          case TWheelHandler::SelectCell:
            grid->OnSelectCell = [doFree](TObject*, int, int, bool&) { doFree(); };
            break;
        }
        const int notch = handler == TWheelHandler::WheelUp ? 1 : -1;
        if (inCell) {
          ASSERT_EQ(inCell->Parent(), grid) << name;
          vcltest::Wheel(inCell, notch, 5, 5);
        } else {
          vcltest::Wheel(grid, notch, 100, 30);
        }
        Pump();
        EXPECT_EQ(asked, 1) << name;
        EXPECT_EQ(Grid(), nullptr) << name;
        if (TEdit* other = Other(); other && other->CanFocus()) {
          other->SetFocus();
          Pump();
          vcltest::Type(QStringLiteral("ok"));
          Pump();
          EXPECT_EQ(other->Text(), QStringLiteral("ok")) << name;
        }
        ++cases;
        delete Form();
        Pump();
        for (void* block : SelectFreesQuarantine()) std::free(block);
        SelectFreesQuarantine().clear();
      }
  EXPECT_EQ(cases, 10);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A wheel handler on the framework's wheel steps that merges an area around
// the current cell: the turn ends on the area's base cell. When the
// program's OnSelectCell frees the grid or its form on that move to the
// base cell, the move ends there.
TEST_F(GridSelectCellFrees, AWheelHandlerThatMovesIntoAMergedAreaEndsOnItsBaseCell) {
  for (const int freeOn : {0, 1, 2})  // never; the grid; the form
    for (const int notch : {-1, 1}) {
      const std::string name = std::string(notch < 0 ? "down" : "up") +
                               (freeOn == 0 ? "" : freeOn == 1 ? ", frees the grid" : ", frees the form");
      Build(false);
      TKitStringGrid* grid = Grid();
      auto* inCell = new TEdit(Form());
      grid->SetCellControls(6, 5, inCell);
      ASSERT_TRUE(ShowOn(1, 2)) << name;
      bool armed = false;
      int asked = 0;
      grid->OnSelectCell = [this, &armed, &asked, freeOn](TObject*, int, int, bool&) {
        if (!armed || freeOn == 0 || asked++ > 0) return;
        if (freeOn == 1) delete Grid();
        else delete Form();
      };
      auto into = [grid, &armed](TObject*, TShiftState, TPoint, bool& Handled) {
        grid->SetCol(3);
        grid->SetRow(11);
        grid->MergeCells(2, 10, 3, 3);
        armed = true;  // the next move is the grid's own
        Handled = true;
      };
      if (notch < 0) grid->OnMouseWheelDown = into;
      else grid->OnMouseWheelUp = into;
      vcltest::Wheel(inCell, notch, 5, 5);
      Pump();
      if (freeOn == 0) {
        ASSERT_NE(Grid(), nullptr) << name;
        EXPECT_EQ(Grid()->Col(), 2) << name;
        EXPECT_EQ(Grid()->Row(), 10) << name;
      } else {
        EXPECT_EQ(asked, 1) << name;
        EXPECT_EQ(Grid(), nullptr) << name;
      }
      delete Form();
      Pump();
      for (void* block : SelectFreesQuarantine()) std::free(block);
      SelectFreesQuarantine().clear();
    }
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// The program's calls that pick or let go of many rows or columns one after
// another tell each one to the program (OnRowDisjunctSelect and
// OnRowDisjunctSelected, OnColDisjunctSelect and OnColDisjunctSelected): a
// handler that frees the grid or its form the first time it runs ends the
// call there, the handler asked no more.
TEST_F(GridSelectCellFrees, AHandlerOfAPickedRowOrColumnThatFreesTheGridEndsTheCall) {
  struct TPickCall {
    const char* Name;
    bool Rows;                                   // rows, else columns
    std::function<void(TKitStringGrid*)> Before;  // may be empty
    std::function<void(TKitStringGrid*)> Run;
  };
  const std::vector<TPickCall> calls = {
      {"SelectRows", true, {}, [](TKitStringGrid* G) { G->SelectRows(2, 5); }},
      {"SelectAll", true, {}, [](TKitStringGrid* G) { G->SelectAll(); }},
      {"UnSelectRows", true, [](TKitStringGrid* G) { G->SelectRows(2, 5); },
       [](TKitStringGrid* G) { G->UnSelectRows(2, 5); }},
      {"ClearRowSelectList", true, [](TKitStringGrid* G) { G->SelectRows(2, 5); },
       [](TKitStringGrid* G) { G->ClearRowSelectList(); }},
      {"ClearRowSelect", true, [](TKitStringGrid* G) { G->SelectRows(2, 5); },
       [](TKitStringGrid* G) { G->ClearRowSelect(); }},
      {"SelectCols", false, {}, [](TKitStringGrid* G) { G->SelectCols(2, 4); }},
      {"UnSelectCols", false, [](TKitStringGrid* G) { G->SelectCols(2, 4); },
       [](TKitStringGrid* G) { G->UnSelectCols(2, 4); }},
      {"ClearColSelect", false, [](TKitStringGrid* G) { G->SelectCols(2, 4); },
       [](TKitStringGrid* G) { G->ClearColSelect(); }},
      {"SetColSelect", false, {}, [](TKitStringGrid* G) { G->SetColSelect(3, true); }},
      {"SelectionToColSelect", false,
       [](TKitStringGrid* G) { G->SetSelection(TGridRect{2, 2, 5, 4}); },
       [](TKitStringGrid* G) { G->SelectionToColSelect(true); }},
  };
  int cases = 0;
  for (const TPickCall& call : calls)
    for (const bool asking : {true, false})  // the Select event, else the Selected one
      for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) {
        const std::string name = std::string(call.Name) + (asking ? ", the asking event" : ", the telling event") +
                                 (what == TSelectFreesWhat::Grid ? ", frees the grid" : ", frees the form");
        Build(false);
        TKitStringGrid* grid = Grid();
        grid->MouseActions()->SetDisjunctRowSelect(call.Rows);
        grid->MouseActions()->SetDisjunctColSelect(!call.Rows);
        ASSERT_TRUE(ShowOn(1, 1)) << name;
        if (call.Before) call.Before(grid);
        int asked = 0;
        auto doFree = [this, what, &asked] {
          if (asked++ > 0) return;
          if (what == TSelectFreesWhat::Grid) delete Grid();
          else delete Form();
        };
        if (call.Rows && asking) grid->OnRowDisjunctSelect = [doFree](TObject*, int, bool, bool&) { doFree(); };
        if (call.Rows && !asking) grid->OnRowDisjunctSelected = [doFree](TObject*, int) { doFree(); };
        if (!call.Rows && asking) grid->OnColDisjunctSelect = [doFree](TObject*, int, bool, bool&) { doFree(); };
        if (!call.Rows && !asking) grid->OnColDisjunctSelected = [doFree](TObject*, int) { doFree(); };
        call.Run(grid);
        Pump();
        // (The clearing calls do not ask.)
        const bool asks = !(asking && QByteArray(call.Name).startsWith("Clear"));
        if (asks) {
          ++cases;
          EXPECT_EQ(asked, 1) << name;
          EXPECT_EQ(Grid(), nullptr) << name;
        } else {
          EXPECT_EQ(asked, 0) << name;
        }
        delete Form();
        Pump();
        for (void* block : SelectFreesQuarantine()) std::free(block);
        SelectFreesQuarantine().clear();
      }
  EXPECT_EQ(cases, 2 * (int(calls.size()) * 2 - 3));
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A program that picks a row again while the grid lets go of every picked
// row (OnRowDisjunctSelected re-picking it) keeps that row picked when the
// clearing has passed it (a row still ahead is let go with the others), and
// the picked rows the grid lists are the rows that read as picked.
TEST_F(GridSelectCellFrees, ARowPickedAgainWhileThePicksAreClearedStaysListed) {
  for (const int again : {3, 5, 7}) {  // before, at and after the row being let go
    Build(false);
    TKitStringGrid* grid = Grid();
    grid->MouseActions()->SetDisjunctRowSelect(true);
    ASSERT_TRUE(ShowOn(1, 1));
    grid->SelectRows(4, 3);  // rows 4, 5, 6
    bool once = false;
    grid->OnRowDisjunctSelected = [grid, again, &once](TObject*, int ARow) {
      if (ARow != 5 || once) return;
      once = true;
      grid->SetRowSelect(again, true);
    };
    grid->ClearRowSelectList();
    EXPECT_TRUE(once) << again;
    std::vector<int> picked, listed;
    for (int r = 0; r < grid->RowCount(); ++r)
      if (grid->RowSelect(r)) picked.push_back(r);
    for (int i = 0; i < grid->SelectedRowCount(); ++i) listed.push_back(grid->GetSelectedRow(i));
    EXPECT_EQ(picked, again <= 5 ? std::vector<int>{again} : std::vector<int>{}) << again;
    EXPECT_EQ(listed, picked) << again;
    delete Form();
    Pump();
  }
}

std::vector<std::pair<int, TSelectFreesWhat>> EditorPropFreesCases() {
  std::vector<std::pair<int, TSelectFreesWhat>> cases;
  for (int p = 0; p < int(EditorPropPaths().size()); ++p)
    for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) cases.push_back({p, what});
  return cases;
}

std::string EditorPropFreesCaseName(const ::testing::TestParamInfo<std::pair<int, TSelectFreesWhat>>& Info) {
  return EditorPropPaths().at(Info.param.first).Name +
         (Info.param.second == TSelectFreesWhat::Grid ? "_FreesGrid" : "_FreesForm");
}

INSTANTIATE_TEST_SUITE_P(EveryControlEditor, GridEditorPropFreesBy, ::testing::ValuesIn(EditorPropFreesCases()),
                         EditorPropFreesCaseName);

}  // namespace

// A right click that selects (SelectOnRightClick) with disjunct rows picks
// the clicked row (alone, or with Ctrl in addition) before it tells
// OnRightClickCell: a handler of the picked rows that frees the grid or its
// form ends the click there, and OnRightClickCell is not told.
TEST_F(GridSelectCellFrees, ARightClickThatPicksARowEndsWhereAHandlerFreedTheGrid) {
  struct TRightClickCase {
    const char* Name;
    TShiftState Shift;
    bool Asking;  // OnRowDisjunctSelect, else OnRowDisjunctSelected frees
  };
  const TRightClickCase cases[] = {
      {"the row picked alone, the asking event", TShiftState(), true},
      {"the row picked alone, the telling event", TShiftState(), false},
      {"the row picked with Ctrl, the asking event", TShiftState{ssCtrl}, true},
      {"the row picked with Ctrl, the telling event", TShiftState{ssCtrl}, false},
  };
  for (const TRightClickCase& c : cases)
    for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) {
      const std::string name = std::string(c.Name) + (what == TSelectFreesWhat::Grid ? ", grid" : ", form");
      Build(false);
      TKitStringGrid* grid = Grid();
      grid->MouseActions()->SetSelectOnRightClick(true);
      grid->MouseActions()->SetDisjunctRowSelect(true);
      ASSERT_TRUE(ShowOn(1, 2)) << name;
      int asked = 0, toldAfterwards = 0;
      grid->OnRightClickCell = [this, &toldAfterwards](TObject*, int, int) {
        if (!Grid()) ++toldAfterwards;
      };
      auto doFree = [this, what, &asked] {
        if (asked++ > 0) return;
        if (what == TSelectFreesWhat::Grid) delete Grid();
        else delete Form();
      };
      if (c.Asking) grid->OnRowDisjunctSelect = [doFree](TObject*, int, bool, bool&) { doFree(); };
      else grid->OnRowDisjunctSelected = [doFree](TObject*, int) { doFree(); };
      const TPoint p = SelectFreesCellCentre(grid, 3, 4);
      vcltest::Click(grid, p.X, p.Y, mbRight, c.Shift);
      Pump();
      EXPECT_EQ(asked, 1) << name;
      EXPECT_EQ(Grid(), nullptr) << name;
      EXPECT_EQ(toldAfterwards, 0) << name << ": OnRightClickCell told after the grid was freed";
      delete Form();
      Pump();
      for (void* block : SelectFreesQuarantine()) std::free(block);
      SelectFreesQuarantine().clear();
    }
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A left click with disjunct columns picks the clicked column as the button
// goes up: a handler of the picked columns that frees the grid or its form
// ends the release there.
TEST_F(GridSelectCellFrees, AReleaseThatPicksAColumnEndsWhereAHandlerFreedTheGrid) {
  for (const bool asking : {true, false})
    for (const TSelectFreesWhat what : {TSelectFreesWhat::Grid, TSelectFreesWhat::Form}) {
      const std::string name = std::string(asking ? "the asking event" : "the telling event") +
                               (what == TSelectFreesWhat::Grid ? ", grid" : ", form");
      Build(false);
      TKitStringGrid* grid = Grid();
      grid->MouseActions()->SetDisjunctColSelect(true);
      ASSERT_TRUE(ShowOn(1, 2)) << name;
      int asked = 0, clickedAfterwards = 0;
      grid->OnClickCell = [this, &clickedAfterwards](TObject*, int, int) {
        if (!Grid()) ++clickedAfterwards;
      };
      auto doFree = [this, what, &asked] {
        if (asked++ > 0) return;
        if (what == TSelectFreesWhat::Grid) delete Grid();
        else delete Form();
      };
      if (asking) grid->OnColDisjunctSelect = [doFree](TObject*, int, bool, bool&) { doFree(); };
      else grid->OnColDisjunctSelected = [doFree](TObject*, int) { doFree(); };
      const TPoint p = SelectFreesCellCentre(grid, 3, 4);
      vcltest::Click(grid, p.X, p.Y);
      Pump();
      EXPECT_EQ(asked, 1) << name;
      EXPECT_EQ(Grid(), nullptr) << name;
      EXPECT_EQ(clickedAfterwards, 0) << name;
      delete Form();
      Pump();
      for (void* block : SelectFreesQuarantine()) std::free(block);
      SelectFreesQuarantine().clear();
    }
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A program's call that reads cells' shown texts (the program's answer,
// OnGetDisplText) and then goes on with the grid: trimming, merging and
// finding by text, data images and pictures, rich and linked texts, marks,
// the cell checker, a grouped column's move and sub-grouping, a column's
// kind of values, sorting, finding and replacing, a cell's extents, size
// and alignment, the selected text, a copy, a paste and a cut with undo, an
// undo the program is told of, a number read from a cell, a column's
// distinct values, two columns merged, a footer's template, a header's
// editor or list opened and closed, a drag, the word-processor document and
// the balloon of a cell the pointer rests on (and, where no call reaches
// it, Enter or F2 on a cell that may hold form controls): a handler that
// frees the grid or its form at any of those questions ends the call there
// (nothing of the freed grid, nor of what its form owned, read or
// written). Each call is first counted, then run once for each question it
// asks.
TEST_F(GridQuestionFrees, AProgramsCallWhoseDisplayTextQuestionFreesEndsThere) {
  const TQuestionHook displText = QuestionHook(TGridQuestion::Text);
  const auto noSetup = [](TKitStringGrid*) {};
  const auto fewRows = [](TKitStringGrid* G) { G->SetRowCount(5); };
  // (The program's image list and pictures: they outlive the grid.)
  static TImageList images(nullptr);
  static TPictureContainer pictures(nullptr);
  // (The checker and the undo list are the form's: they go with it.)
  const auto checker = [](TKitStringGrid* G) {
    auto* check = Create<TKitStringGridCheck>(G->Owner());
    check->SetGotoCell(true);
    check->SetUseCorrect(true);
    G->SetCellChecker(check);
  };
  const auto undo = [](TKitStringGrid* G) { G->SetUndoRedo(Create<TKitGridUndoRedo>(G->Owner())); };
  const auto smallGrid = [](TKitStringGrid* G) {
    G->SetColCount(3);
    G->SetRowCount(3);
  };
  // A paste into a selection larger than the clipboard's cells, which the
  // grid fills on from what was pasted.
  const auto smartPaste = [](TGridRect Selection) {
    return [Selection](TKitStringGrid* G) {
      G->SetOptions(G->Options() + TGridOptions{goEditing});
      G->Navigation()->SetAllowSmartClipboard(true);
      G->SetSelection(Selection);
    };
  };
  const auto pasteText = [](QString Text) {
    return [Text](TKitStringGrid* G) {
      auto* data = new QMimeData;
      data->setText(Text);
      QGuiApplication::clipboard()->setMimeData(data);
      G->PasteSelectionFromClipboard();
    };
  };
  const TCase cases[] = {
      {"trimming a block of cells", noSetup, displText, [](TKitStringGrid* G) { G->TrimRect(1, 1, 2, 2); }},
      {"merging a column's equal cells", fewRows, displText,
       [](TKitStringGrid* G) { G->MergeColumnCells(2, true); }},
      {"merging a row's equal cells", [](TKitStringGrid* G) { G->SetColCount(5); }, displText,
       [](TKitStringGrid* G) { G->MergeRowCells(3, true); }},
      {"finding a cell by its text",
       [](TKitStringGrid* G) {
         G->SetColCount(3);
         G->SetRowCount(3);
       },
       displText,
       [](TKitStringGrid* G) {
         int c = -1, r = -1;
         G->IsCell(u"none"_qs, c, r);
       }},
      {"finding a column by its header", [](TKitStringGrid* G) { G->SetColCount(4); }, displText,
       [](TKitStringGrid* G) { G->ColumnByHeader(u"none"_qs); }},
      {"a data image put in an empty cell",
       [](TKitStringGrid* G) {
         G->SetGridImages(&images);
         G->SetCells(2, 3, QString());
       },
       displText, [](TKitStringGrid* G) { G->AddDataImage(2, 3, 0, haLeft, vaTop); }},
      {"a data picture put in an empty cell",
       [](TKitStringGrid* G) {
         G->SetPictureContainer(&pictures);
         G->SetCells(2, 3, QString());
       },
       displText, [](TKitStringGrid* G) { G->AddDataPicture(2, 3, u"pic"_qs, haLeft, vaTop); }},
      {"a rich text cell read as plain text", [](TKitStringGrid* G) { G->SetCells(2, 3, u"{\\rtf1 plain}"_qs); },
       displText, [](TKitStringGrid* G) { G->StrippedCells(2, 3); }},
      {"a rich text cell read into the program's editor",
       [](TKitStringGrid* G) { G->SetCells(2, 3, u"{\\rtf1 plain}"_qs); }, displText,
       [](TKitStringGrid* G) {
         TRichEdit editor;
         G->CellToRich(2, 3, &editor);
       }},
      {"a link's address and text",
       [](TKitStringGrid* G) { G->SetCells(2, 3, u"<a href=\"http://example.org\">site</a>"_qs); }, displText,
       [](TKitStringGrid* G) {
         QString url, text;
         G->GetHyperlinkDetails(2, 3, url, text);
       }},
      {"a text marked in a column", fewRows, displText,
       [](TKitStringGrid* G) { G->MarkInCol(false, false, 2, u"2"_qs); }},
      {"the marks taken out of a column", fewRows, displText, [](TKitStringGrid* G) { G->UnMarkInCol(false, 2); }},
      {"a cell checked", checker, displText, [](TKitStringGrid* G) { G->CheckCell(2, 3); }},
      {"a column checked",
       [checker](TKitStringGrid* G) {
         G->SetRowCount(4);
         checker(G);
       },
       displText, [](TKitStringGrid* G) { G->CheckCol(false, 2); }},
      {"a column of a grouped grid moved",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         for (int r = 1; r < 5; ++r) G->SetCells(4, r, r < 3 ? u"a"_qs : u"b"_qs);
         G->Group(4);
       },
       displText, [](TKitStringGrid* G) { G->MoveColumn(1, 3); }},
      {"a column's kind of values", noSetup, displText, [](TKitStringGrid* G) { G->ColumnType(2); }},
      {"a sort on the shown texts",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         G->SortSettings()->SetSortOnVirtualCells(true);
       },
       displText, [](TKitStringGrid* G) { G->SortByColumn(2); }},
      {"a sort of mini HTML texts",
       [](TKitStringGrid* G) {
         G->SetRowCount(4);
         G->SortSettings()->SetAutoFormat(false);
         G->SortSettings()->SetDefaultFormat(ssHTML);
       },
       displText, [](TKitStringGrid* G) { G->SortByColumn(2); }},
      {"the extent of a cell's image and text",
       [](TKitStringGrid* G) {
         G->SetGridImages(&images);
         G->AddImageIdx(2, 3, 0, haLeft, vaTop);
       },
       displText, [](TKitStringGrid* G) { G->GetCellTextExtent(2, 3, 0); }},
      {"a cell's alignment, numbers aligned by their text", [](TKitStringGrid* G) { G->SetAutoNumAlign(true); },
       displText,
       [](TKitStringGrid* G) {
         TAlignment ha = taLeftJustify;
         TVAlignment va = vtaTop;
         G->GetCellAlignment(2, 3, ha, va);
       }},
      {"the selected cells' text", [](TKitStringGrid* G) { G->SetSelection(TGridRect{1, 1, 2, 2}); }, displText,
       [](TKitStringGrid* G) { G->SelectedText(); }},
      {"the selected rich cells' text",
       [](TKitStringGrid* G) {
         G->SetCells(1, 1, u"{\\rtf1 one}"_qs);
         G->SetCells(2, 1, u"{\\rtf1 two}"_qs);
         G->SetSelection(TGridRect{1, 1, 2, 1});
       },
       displText, [](TKitStringGrid* G) { G->SelectedText(); }},
      {"a value pasted into a cell, with undo", undo, displText,
       [](TKitStringGrid* G) { G->PasteCellValue(2, 3, u"x"_qs); }},
      {"the selection cut, with undo",
       [undo](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         undo(G);
         G->SetSelection(TGridRect{1, 1, 2, 2});
       },
       displText, [](TKitStringGrid* G) { G->CutSelectionToClipboard(); }},
      {"a cell's value as a number", noSetup, displText, [](TKitStringGrid* G) { G->CellToReal(2, 3); }},
      {"a column's distinct values", fewRows, displText, [](TKitStringGrid* G) { G->DistinctValues(2, false); }},
      {"the grid saved as a word-processor document",
       [](TKitStringGrid* G) {
         G->SetColCount(3);
         G->SetRowCount(3);
       },
       displText,
       [](TKitStringGrid* G) {
         testsupport::TempDir dir;
         G->SaveToDOC(dir.File(u"grid.docx"_qs), true);
       }},
      {"a rich cell's text size", [](TKitStringGrid* G) { G->SetCells(2, 3, u"{\\rtf1 plain}"_qs); }, displText,
       [](TKitStringGrid* G) { G->GetCellTextSize(2, 3, false, false); }},
      {"a formula cell's alignment, numbers aligned by their text",
       [](TKitStringGrid* G) {
         G->SetAutoNumAlign(true);
         G->SetCells(2, 3, u"=1"_qs);
       },
       displText,
       [](TKitStringGrid* G) {
         TAlignment ha = taLeftJustify;
         TVAlignment va = vtaTop;
         G->GetCellAlignment(2, 3, ha, va);
       }},
      {"the balloon of a rich text cell the pointer rests on",
       [](TKitStringGrid* G) {
         G->Balloon()->SetEnable(true);
         G->SetCells(3, 5, u"{\\rtf1 plain}"_qs);
       },
       displText,
       [](TKitStringGrid* G) {
         vcltest::TManualClock clock;
         const TPoint away = SelectFreesCellCentre(G, 1, 1);
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         const TComponentGuard alive(G);
         vcltest::MouseMove(G, away.X, away.Y);
         clock.Advance(50);
         if (alive) vcltest::MouseMove(G, p.X, p.Y);
         clock.Advance(1000);
       }},
      {"two columns merged into one", fewRows, displText, [](TKitStringGrid* G) { G->MergeCols(1, 2, u" "_qs); }},
      {"a text found", smallGrid, displText,
       [](TKitStringGrid* G) {
         TPoint found;
         G->FindFirst(u"none"_qs, TFindParameters(), found);
       }},
      {"a wide text found", smallGrid, displText,
       [](TKitStringGrid* G) {
         TPoint found;
         G->FindWide(TPoint(-1, -1), u"none"_qs, found, TFindParameters());
       }},
      {"a text replaced", smallGrid, displText,
       [](TKitStringGrid* G) { G->Replace(u"1"_qs, u"one"_qs, TFindParameters()); }},
      {"a row found by conditions on its cells", fewRows, displText,
       [](TKitStringGrid* G) { G->FindMulti({u"none"_qs}, {2}, {stEqual}, {false}, false, false); }},
      {"a row looked up by the start of its text", fewRows, displText, [](TKitStringGrid* G) { G->Search(u"X"_qs); }},
      {"a grouped grid sub-grouped",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         for (int r = 1; r < 5; ++r) G->SetCells(4, r, r < 3 ? u"a"_qs : u"b"_qs);
         G->Group(4);
       },
       displText, [](TKitStringGrid* G) { G->SubGroup(3); }},
      {"the selection copied with its rich text",
       [](TKitStringGrid* G) {
         G->Navigation()->SetAllowRTFClipboard(true);
         G->SetCells(2, 3, u"{\\rtf1 plain}"_qs);
         G->SetSelection(TGridRect{2, 3, 2, 3});
       },
       displText, [](TKitStringGrid* G) { G->CopySelectionToClipboard(); }},
      {"a footer's template filled from the current row", noSetup, displText,
       [](TKitStringGrid* G) { G->ExpandFooterTemplate(u"<#1> and <#2>"_qs); }},
      {"a change undone, the program told",
       [](TKitStringGrid* G) {
         auto* history = Create<TKitGridUndoRedo>(G->Owner());
         G->SetUndoRedo(history);
         G->PasteCellValue(2, 3, u"x"_qs);
         // (The program's handler looks at the grid it is given.)
         history->OnUndo = [](TObject*, TComponent* Grid, int, int, const QString&, const QString&) {
           EXPECT_NE(dynamic_cast<TKitStringGrid*>(Grid), nullptr);
         };
       },
       displText, [](TKitStringGrid* G) { G->UndoRedo()->Undo(); }},
      {"Enter on an editing cell, mini HTML shown", SelectFreesOptions({goEditing}), displText,
       SelectFreesKey(VK_RETURN)},
      {"F2 on a cell whose text holds a form control, mini HTML not shown",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->SetEnableHTML(false);
         G->SetCells(2, 3, u"<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"40\" VALUE=\"v\">"_qs);
       },
       displText, SelectFreesKey(VK_F2)},
      {"a header's editor opened by the program", noSetup, displText,
       [](TKitStringGrid* G) { G->StartFixedCellEdit(3, 0, false); }},
      {"a header's list opened by the program",
       [](TKitStringGrid* G) { G->MouseActions()->SetFixedRowsEditor(fceComboList); }, displText,
       [](TKitStringGrid* G) { G->StartFixedCellEdit(3, 0, false); }},
      {"a header's list closed by the program without a pick",
       [](TKitStringGrid* G) {
         G->MouseActions()->SetFixedRowsEditor(fceComboList);
         G->StartFixedCellEdit(3, 0, false);
       },
       displText, [](TKitStringGrid* G) { G->StopFixedCellEdit(); }},
      {"a drag started by the program, told to the program and called off",
       [](TKitStringGrid* G) {
         G->DragDropSettings()->SetOleDropSource(true);
         G->OnOleDrag = [](TObject*, int, int, const QString&, bool&) {};
       },
       displText,
       [](TKitStringGrid* G) {
         const TDoDragDropHandler before =
             SetDoDragDropHandler([](std::shared_ptr<IDataObject>, std::shared_ptr<TKSGDropSource>, DWORD,
                                     DWORD& Effect) -> HRESULT {
               Effect = DROPEFFECT_NONE;
               return DRAGDROP_S_CANCEL;
             });
         G->StartOleDrag(2, 3);
         SetDoDragDropHandler(before);
       }},
      {"the printed extent of a cell's image and text",
       [](TKitStringGrid* G) {
         G->SetGridImages(&images);
         G->AddImageIdx(2, 3, 0, haLeft, vaTop);
       },
       displText, [](TKitStringGrid* G) { G->CalcPrintCellTextExtent(2, 3, 70, 20, 1.0); }},
      {"a number read from a cell", [](TKitStringGrid* G) { G->SetCells(2, 3, u"1.5"_qs); }, displText,
       [](TKitStringGrid* G) { G->Floats(2, 3); }},
      {"a date read from a cell", [](TKitStringGrid* G) { G->SetDates(2, 3, EncodeDate(2024, 1, 15)); }, displText,
       [](TKitStringGrid* G) { G->Dates(2, 3); }},
      {"a time read from a cell", [](TKitStringGrid* G) { G->SetCells(2, 3, TimeToStr(EncodeTime(10, 30, 0, 0))); },
       displText, [](TKitStringGrid* G) { G->Times(2, 3); }},
      {"a data check box added to a cell", noSetup, displText,
       [](TKitStringGrid* G) { G->AddCheckBox(2, 3, true, true); }},
      {"a column of data check boxes added", noSetup, displText,
       [](TKitStringGrid* G) { G->AddCheckBoxColumn(3, true, true); }},
      {"one value pasted smartly into a block", smartPaste(TGridRect{1, 1, 2, 2}), displText, pasteText(u"v"_qs)},
      {"two numbers pasted smartly down a column", smartPaste(TGridRect{2, 1, 2, 4}), displText,
       pasteText(u"5\r\n7\r\n"_qs)},
      {"two numbers pasted smartly along a row", smartPaste(TGridRect{1, 3, 4, 3}), displText,
       pasteText(u"10\t8"_qs)},
      {"two words pasted smartly down a column", smartPaste(TGridRect{2, 1, 2, 5}), displText,
       pasteText(u"a\r\nb\r\n"_qs)},
      {"the balloon of the cell the pointer rests on", [](TKitStringGrid* G) { G->Balloon()->SetEnable(true); },
       displText,
       [](TKitStringGrid* G) {
         // (The pointer comes from another cell each time: a move to where
         // it already is moves nothing.)
         vcltest::TManualClock clock;
         const TPoint away = SelectFreesCellCentre(G, 1, 1);
         const TPoint p = SelectFreesCellCentre(G, 3, 5);
         const TComponentGuard alive(G);
         vcltest::MouseMove(G, away.X, away.Y);
         clock.Advance(50);
         if (alive) vcltest::MouseMove(G, p.X, p.Y);
         clock.Advance(1000);
       }},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A call of the program's on the whole grid (or a gesture), its setting up
// first.
struct TWholeGridCall {
  const char* Name;
  std::function<void(TKitStringGrid*)> Setup;
  std::function<void(TKitStringGrid*)> Run;
};

// The grid's work over many cells: saving in every format, the
// calculations of a column, a row, a block, the footer and the groups,
// finds and filters, sorts, checks, sizing, printing, the cells' look
// records and graphics. Its functions that hand an answer of the program's
// back to their callers (a cell's number, a column's minimum, a cell as
// saved, a cell's look, a match found ...) are called all through it.
std::vector<TWholeGridCall> WholeGridCalls() {
  const auto noSetup = [](TKitStringGrid*) {};
  const auto fewRows = [](TKitStringGrid* G) { G->SetRowCount(5); };
  const auto smallGrid = [](TKitStringGrid* G) {
    G->SetColCount(3);
    G->SetRowCount(3);
  };
  const auto saved = [](std::function<void(TKitStringGrid*, const QString&)> Save) {
    return [Save](TKitStringGrid* G) {
      testsupport::TempDir dir;
      Save(G, dir.File(u"grid.out"_qs));
    };
  };
  const auto footer = [](TColumnCalcType Calc) {
    return [Calc](TKitStringGrid* G) {
      G->SetRowCount(5);
      G->FloatingFooter()->SetVisible(true);
      G->FloatingFooter()->SetColumnCalc(2, Calc);
    };
  };
  const auto grouped = [](TKitStringGrid* G) {
    G->SetRowCount(5);
    for (int r = 1; r < 5; ++r) G->SetCells(4, r, r < 3 ? u"a"_qs : u"b"_qs);
    G->Group(4);
  };
  const auto floatFormat = [](TFormatType Type, QString Format) {
    return [Type, Format](TKitStringGrid* G) {
      G->SetFormatType(Type);
      G->OnGetFloatFormat = [Format](TObject*, int, int, bool& IsFloat, QString& F) {
        IsFloat = true;
        F = Format;
      };
    };
  };
  const auto checker = [](TKitStringGrid* G) {
    G->SetColCount(3);
    G->SetRowCount(3);
    auto* check = Create<TKitStringGridCheck>(G->Owner());
    check->SetUseCorrect(true);
    G->SetCellChecker(check);
  };
  const auto wrapped = [](TKitStringGrid* G) {
    G->SetColCount(3);
    G->SetRowCount(3);
    G->SetWordWrap(true);
    G->SetCells(1, 1, u"a text of several words"_qs);
  };
  // A small grid with graphics in its cells: a data check box, a progress
  // bar, a cell with a scroll bar fitted to its lines.
  const auto withGraphics = [](TKitStringGrid* G) {
    G->SetColCount(4);
    G->SetRowCount(3);
    G->AddCheckBox(1, 1, true, true);
    G->SetCells(2, 1, u"40"_qs);
    G->AddProgress(2, 1, clBlue, clWhite);
    G->SetCells(3, 1, u"one\ntwo\nthree"_qs);
    G->AddScrollBar(3, 1, true);
  };
  // A column of data check boxes, checked and unchecked.
  const auto dataBoxes = [](TKitStringGrid* G) {
    G->SetColCount(3);
    G->SetRowCount(4);
    G->SetOptions(G->Options() + TGridOptions{goEditing});
    for (int r = 1; r < 4; ++r) G->AddCheckBox(1, r, r == 2, true);
  };
  return {
      {"the grid saved as plain text columns", smallGrid, 
       saved([](TKitStringGrid* G, const QString& F) { G->SaveToASCII(F); })},
      {"the grid appended as plain text columns", smallGrid, 
       saved([](TKitStringGrid* G, const QString& F) { G->AppendToASCII(F); })},
      {"the grid saved in columns of fitted widths", smallGrid, saved([](TKitStringGrid* G, const QString& F) {
         TIntList positions(-1, -1);
         G->SaveToFixed(F, &positions);
       })},
      {"the grid saved as CSV", smallGrid, 
       saved([](TKitStringGrid* G, const QString& F) { G->SaveToCSV(F, true); })},
      {"the grid saved as a workbook", smallGrid, 
       saved([](TKitStringGrid* G, const QString& F) { G->SaveToXLS(F + u".xlsx"_qs); })},
      {"the grid saved as HTML", smallGrid, 
       saved([](TKitStringGrid* G, const QString& F) { G->SaveToHTML(F); })},
      {"the grid appended as HTML", smallGrid, 
       saved([](TKitStringGrid* G, const QString& F) { G->AppendToHTML(F); })},
      {"the grid saved as text", smallGrid, 
       saved([](TKitStringGrid* G, const QString& F) { G->SaveToFile(F); })},
      {"the grid saved as XML", smallGrid, 
       saved([](TKitStringGrid* G, const QString& F) { G->SaveToXML(F, u"list"_qs, u"record"_qs); })},
      {"the grid saved as JSON", smallGrid, 
       saved([](TKitStringGrid* G, const QString& F) { G->SaveToJSON(F, u"record"_qs, nullptr); })},
      {"the grid saved to a stream", smallGrid, 
       [](TKitStringGrid* G) {
         TMemoryStream stream;
         G->SaveToStream(&stream);
       }},
      {"the grid saved to a binary stream",
       [smallGrid](TKitStringGrid* G) {
         smallGrid(G);
         G->AddCheckBox(1, 1, true, false);
       },
       
       [](TKitStringGrid* G) {
         TMemoryStream stream;
         G->SaveToBinStream(&stream);
       }},
      {"the selection as text", [](TKitStringGrid* G) { G->SetSelection(TGridRect{1, 1, 2, 2}); }, 
       [](TKitStringGrid* G) { G->SelectionAsText(); }},
      {"a block copied as HTML", noSetup, 
       [](TKitStringGrid* G) { G->CopyRectToClipboardAsHTML(TGridRect{1, 1, 2, 2}); }},
      {"a column's minimum", fewRows, [](TKitStringGrid* G) { G->ColumnMin(2); }},
      {"a column's maximum", fewRows, [](TKitStringGrid* G) { G->ColumnMax(2); }},
      {"a column's standard deviation", fewRows, [](TKitStringGrid* G) { G->ColumnStdDev(2); }},
      {"a row's minimum", noSetup, [](TKitStringGrid* G) { G->RowMin(3, 1, 4); }},
      {"a row's maximum", noSetup, [](TKitStringGrid* G) { G->RowMax(3, 1, 4); }},
      {"a block's minimum", noSetup, [](TKitStringGrid* G) { G->RectMin(TGridRect{1, 1, 2, 2}); }},
      {"a block's sum", noSetup, [](TKitStringGrid* G) { G->RectSum(TGridRect{1, 1, 2, 2}); }},
      {"the footer's minimum", footer(acMIN), [](TKitStringGrid* G) { G->RecalcAllFooters(); }},
      {"the footer's maximum", footer(acMAX), [](TKitStringGrid* G) { G->RecalcAllFooters(); }},
      {"the footer's distinct values", footer(acDISTINCT), 
       [](TKitStringGrid* G) { G->RecalcAllFooters(); }},
      {"the footer's standard deviation", footer(acSTDDEV), 
       [](TKitStringGrid* G) { G->RecalcAllFooters(); }},
      {"the groups' minimum", grouped, [](TKitStringGrid* G) { G->GroupMin(2); }},
      {"the groups' maximum", grouped, [](TKitStringGrid* G) { G->GroupMax(2); }},
      {"the groups' distinct values", grouped, [](TKitStringGrid* G) { G->GroupDistinct(2); }},
      {"the groups' standard deviation", grouped, [](TKitStringGrid* G) { G->GroupStdDev(2); }},
      {"a cell's number in a format of the program's", floatFormat(ftKWF, u"%.2f"_qs), 
       [](TKitStringGrid* G) { G->GetFormattedCell(2, 3); }},
      {"a cell's integer in a format of the program's", floatFormat(ftKWF, u"%d"_qs), 
       [](TKitStringGrid* G) { G->GetFormattedCell(2, 3); }},
      {"a cell's number in a workbook format of the program's", floatFormat(ftExcel, u"0.00"_qs), 
       [](TKitStringGrid* G) { G->GetFormattedCell(2, 3); }},
      {"the next text found",
       [smallGrid](TKitStringGrid* G) {
         smallGrid(G);
         TPoint found;
         G->FindFirst(u"10"_qs, TFindParameters(), found);
       },
       
       [](TKitStringGrid* G) {
         TPoint found;
         G->FindNext(found);
       }},
      {"every text found", smallGrid, 
       [](TKitStringGrid* G) {
         TPoint first;
         int count = 0;
         G->FindAll(u"10"_qs, TFindParameters(), first, count);
       }},
      {"the next row found by conditions on its cells",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         G->FindMulti({u"2"_qs}, {2}, {stContains}, {false}, false, false);
       },
       [](TKitStringGrid* G) { G->FindMultiNext(); }},
      {"a filter on the cells' plain text",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         G->Filter()->Add(2, u"2*"_qs, foNONE)->SetData(fcStripHTML);
       },
       [](TKitStringGrid* G) { G->SetFilterActive(true); }},
      {"a sort by two columns",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         G->SortIndexes()->AddIndex(2, true);
         G->SortIndexes()->AddIndex(3, false);
       },
       [](TKitStringGrid* G) { G->QSortIndexed(); }},
      {"two rows put in order", fewRows, [](TKitStringGrid* G) { G->SortLine(2, 1, 2); }},
      {"a row checked", checker, [](TKitStringGrid* G) { G->CheckRow(false, 1); }},
      {"the grid checked", checker, [](TKitStringGrid* G) { G->CheckGrid(false); }},
      {"the grid checked with its fixed cells", checker, [](TKitStringGrid* G) { G->CheckGrid(true); }},
      {"the columns fitted to their texts", smallGrid, 
       [](TKitStringGrid* G) { G->AutoSizeColumns(false, 4); }},
      {"the columns fitted to their texts and filter buttons",
       [smallGrid](TKitStringGrid* G) {
         smallGrid(G);
         G->SetFilterDropDownAuto(true);
       },
       [](TKitStringGrid* G) { G->AutoSizeColumns(false, 4); }},
      {"the current cell's value of a grid showing what the program makes of it",
       [](TKitStringGrid* G) { G->SetVirtualEdit(true); }, 
       [](TKitStringGrid* G) { G->GetCurrentCell(); }},
      {"the grid saved as a word-processor document", smallGrid,
       saved([](TKitStringGrid* G, const QString& F) { G->SaveToDOC(F + u".docx"_qs, true); })},
      {"the rows fitted to their wrapped texts", wrapped, [](TKitStringGrid* G) { G->AutoSizeRows(false, 4); }},
      {"a row fitted to its wrapped texts", wrapped, [](TKitStringGrid* G) { G->AutoSizeRow(1, 2); }},
      {"the cells fitted to their texts", wrapped, [](TKitStringGrid* G) { G->AutoSizeCells(false, 2, 2); }},
      {"a cell's text measured", wrapped, [](TKitStringGrid* G) { G->GetCellTextSize(1, 1, false, false); }},
      {"the grid with graphics previewed for printing", withGraphics, PreviewForPrinting},
      {"the grid with graphics saved as HTML", withGraphics,
       saved([](TKitStringGrid* G, const QString& F) { G->SaveToHTML(F); })},
      {"a cell's look record made by a colour set", noSetup, [](TKitStringGrid* G) { G->SetColors(2, 3, clRed); }},
      {"a cell's look record made by an alignment set", noSetup,
       [](TKitStringGrid* G) { G->SetAlignments(2, 3, taCenter); }},
      {"a progress bar added to a cell", [](TKitStringGrid* G) { G->SetCells(2, 3, u"40"_qs); },
       [](TKitStringGrid* G) { G->AddProgress(2, 3, clBlue, clWhite); }},
      {"the clipboard pasted at the current cell",
       [](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         auto* data = new QMimeData;
         data->setText(u"a\tb\r\nc\td\r\n"_qs);
         QGuiApplication::clipboard()->setMimeData(data);
       },
       [](TKitStringGrid* G) { G->PasteFromClipboard(); }},
      {"the columns fitted to their texts, drop-down buttons always shown",
       [smallGrid](TKitStringGrid* G) {
         smallGrid(G);
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         G->ControlLook()->SetDropDownAlwaysVisible(true);
       },
       [](TKitStringGrid* G) { G->AutoSizeColumns(false, 4); }},
      {"a column's data check boxes checked", dataBoxes, [](TKitStringGrid* G) { G->CheckAll(1); }},
      {"a column's data check boxes unchecked", dataBoxes, [](TKitStringGrid* G) { G->UnCheckAll(1); }},
      {"a data check box read", dataBoxes, [](TKitStringGrid* G) { G->IsChecked(1, 1); }},
      {"a data check box set", dataBoxes, [](TKitStringGrid* G) { G->SetCheckBoxState(1, 1, cbUnchecked); }},
      {"the rows of checked data check boxes removed", dataBoxes,
       [](TKitStringGrid* G) { G->RemoveCheckedRows(1, true); }},
      {"a column of data check boxes sorted", dataBoxes, [](TKitStringGrid* G) { G->SortByColumn(1); }},
      {"cells merged", noSetup, [](TKitStringGrid* G) { G->MergeCells(1, 1, 2, 2); }},
      {"a row's colour set", smallGrid, [](TKitStringGrid* G) { G->SetRowColor(1, clRed); }},
      {"a row's font colour set", smallGrid, [](TKitStringGrid* G) { G->SetRowFontColor(1, clRed); }},
      {"a control put in a cell", noSetup,
       [](TKitStringGrid* G) {
         // (The control is the form's: it goes with the form.)
         auto* edit = Create<TEdit>(G->Owner());
         G->SetCellControls(2, 3, edit);
       }},
      {"a child row put into a node", [](TKitStringGrid* G) { G->AddNode(2, 3); },
       [](TKitStringGrid* G) { G->InsertChildRow(2, 3); }},
      {"a cell's font set", noSetup,
       [](TKitStringGrid* G) {
         TFont font;
         G->SetFonts(2, 3, &font);
       }},
      {"a node added", noSetup, [](TKitStringGrid* G) { G->AddNode(2, 3); }},
      {"a node's span set", [](TKitStringGrid* G) { G->AddNode(2, 2); }, [](TKitStringGrid* G) { G->SetNodeSpan(2, 4); }},
      {"rows grouped", fewRows, [](TKitStringGrid* G) { G->Group(4); }},
      {"rows grouped, sorted first",
       [](TKitStringGrid* G) {
         G->SetRowCount(5);
         G->SortSettings()->SetAutoSortForGrouping(true);
       },
       [](TKitStringGrid* G) { G->Group(4); }},
      {"a grid loaded from a binary stream with a cell's look",
       noSetup,
       [](TKitStringGrid* G) {
         TMemoryStream stream;
         {
           TKitStringGrid source(nullptr);
           source.SetColCount(3);
           source.SetRowCount(3);
           source.SetColors(1, 1, clRed);
           source.SaveToBinStream(&stream);
         }
         stream.SetPosition(0);
         G->LoadFromBinStream(&stream);
       }},
      {"the columns fitted to texts beside graphics", withGraphics,
       [](TKitStringGrid* G) { G->AutoSizeColumns(false, 4); }},
      {"two rows of data check boxes put in order", dataBoxes, [](TKitStringGrid* G) { G->SortLine(1, 1, 2); }},
      {"a block's average", noSetup, [](TKitStringGrid* G) { G->RectAvg(TGridRect{1, 1, 2, 2}); }},
      {"a block's maximum", noSetup, [](TKitStringGrid* G) { G->RectMax(TGridRect{1, 1, 2, 2}); }},
      {"the selection's sum, average, minimum and maximum",
       [](TKitStringGrid* G) { G->SetSelection(TGridRect{1, 1, 2, 2}); },
       [](TKitStringGrid* G) {
         const TComponentGuard alive(G);
         G->SelectionSum();
         if (alive) G->SelectionAvg();
         if (alive) G->SelectionMin();
         if (alive) G->SelectionMax();
       }},
      {"a cell's link", [](TKitStringGrid* G) { G->SetCells(2, 3, u"<a href=\"http://example.org\">site</a>"_qs); },
       [](TKitStringGrid* G) { G->Hyperlink(2, 3); }},
      {"the current cell's text", noSetup, [](TKitStringGrid* G) { G->CurrentCell(); }},
      {"a cell read by its real row", noSetup, [](TKitStringGrid* G) { G->AllCells(2, 3); }},
      {"a cell's wide text read by its real row", noSetup, [](TKitStringGrid* G) { G->AllWideCells(2, 3); }},
      {"a cell read by its real column", noSetup, [](TKitStringGrid* G) { G->RealCells(2, 3); }},
      {"a cell's integer read by its real row", noSetup, [](TKitStringGrid* G) { G->AllInts(2, 3); }},
      {"a cell's number read by its real row", noSetup, [](TKitStringGrid* G) { G->AllFloats(2, 3); }},
      {"a cell's graphic size", [](TKitStringGrid* G) { G->AddCheckBox(2, 3, false, true); },
       [](TKitStringGrid* G) { G->CellGraphicSize(2, 3); }},
      {"a data check box toggled by the program", dataBoxes, [](TKitStringGrid* G) { G->ToggleCheckBox(1, 1); }},
      {"a scroll bar added to a cell of several lines", [](TKitStringGrid* G) { G->SetCells(2, 3, u"a\nb\nc\nd"_qs); },
       [](TKitStringGrid* G) { G->AddScrollBar(2, 3, true); }},
  };
}

// A person's gestures on a small grid (its paintings ask of few cells),
// at the current cell (2, 3) or its column: presses and double presses on
// a data check box, a link and a form control in a cell's text, the
// pointer over a link and a filter button, a cell's hint, the cell's
// editors of every kind opened and the keys they hand on to the grid.
std::vector<TWholeGridCall> GridGestures() {
  const auto small = [](TKitStringGrid* G) {
    G->SetColCount(4);
    G->SetRowCount(5);
    G->SetColWidths(2, 120);
    G->SetOptions(G->Options() + TGridOptions{goEditing});
  };
  const auto with = [small](std::function<void(TKitStringGrid*)> More) {
    return [small, More](TKitStringGrid* G) {
      small(G);
      More(G);
    };
  };
  const auto dataBox = with([](TKitStringGrid* G) { G->AddCheckBox(2, 3, false, true); });
  const auto link = with([](TKitStringGrid* G) { G->SetCells(2, 3, u"<A href=\"x\">link</A> and more"_qs); });
  const auto formControl =
      with([](TKitStringGrid* G) { G->SetCells(2, 3, u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"one\" WIDTH=\"60\">"_qs); });
  const auto editorOf = [with](TEditorType Kind) {
    return with([Kind](TKitStringGrid* G) {
      G->OnGetEditorType = [Kind](TObject*, int, int, TEditorType& E) { E = Kind; };
    });
  };
  const auto openEditorOf = [editorOf](TEditorType Kind) {
    return [Setup = editorOf(Kind)](TKitStringGrid* G) {
      Setup(G);
      Key(VK_F2);
      Pump();
    };
  };
  const auto at = [](int X, std::function<void(TKitStringGrid*, int, int)> Act) {
    return [X, Act](TKitStringGrid* G) {
      const TRect r = G->CellRect(2, 3);
      Act(G, r.Left + X, (r.Top + r.Bottom) / 2);
    };
  };
  const auto click = [](TKitStringGrid* G, int X, int Y) { vcltest::Click(G, X, Y); };
  const auto dblClick = [](TKitStringGrid* G, int X, int Y) { vcltest::DblClick(G, X, Y); };
  // (The pointer comes from another cell each time: a move to where it
  // already is moves nothing.)
  const auto moveOnto = [](TKitStringGrid* G, int X, int Y) {
    const TRect away = G->CellRect(1, 1);
    const TComponentGuard alive(G);
    vcltest::MouseMove(G, away.Left + 4, away.Top + 4);
    if (alive) vcltest::MouseMove(G, X, Y);
  };
  const auto hint = [](TKitStringGrid* G, int X, int Y) {
    THintInfo info;
    info.CursorPos = TPoint(X, Y);
    G->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  };
  const auto filterButton = [](std::function<void(TKitStringGrid*, int, int)> Act) {
    return [Act](TKitStringGrid* G) {
      const TRect r = G->CellRect(2, 0);
      Act(G, r.Right - 6, (r.Top + r.Bottom) / 2);
    };
  };
  const auto filterButtons = with([](TKitStringGrid* G) { G->SetFilterDropDownAuto(true); });
  const auto keys = [](std::initializer_list<WORD> Keys) {
    return [Keys = std::vector<WORD>(Keys)](TKitStringGrid* G) {
      const TComponentGuard alive(G);
      for (const WORD k : Keys)
        if (alive) Key(k);
    };
  };
  const auto tabs = [openEditorOf](TEditorType Kind) {
    return [Setup = openEditorOf(Kind)](TKitStringGrid* G) {
      G->SetOptions(G->Options() + TGridOptions{goTabs});
      Setup(G);
    };
  };
  return {
      {"a click on a data check box", dataBox, at(8, click)},
      {"a double click on a data check box", dataBox, at(8, dblClick)},
      {"a double click on a cell", small, at(40, dblClick)},
      {"a click on a link in a cell's text", link, at(12, click)},
      {"the pointer moved onto a link in a cell's text", link, at(12, moveOnto)},
      {"the hint of a link in a cell's text",
       [link](TKitStringGrid* G) {
         link(G);
         G->SetAnchorHint(true);
         G->SetHintShowCells(true);
       },
       at(12, hint)},
      {"the hint of a cell too narrow for its text",
       [small](TKitStringGrid* G) {
         small(G);
         G->SetHintShowCells(true);
         G->SetHintShowLargeText(true);
         G->SetCells(2, 3, u"a text far wider than its column, and wider still"_qs);
       },
       at(30, hint)},
      {"a click on a form control in a cell's text", formControl, at(20, click)},
      {"the pointer over a column's filter button", filterButtons, filterButton(moveOnto)},
      {"a click on a column's filter button", filterButtons, filterButton(click)},
      {"F2 on a cell of a text editor", small, SelectFreesKey(VK_F2)},
      {"F2 on a cell of a spin editor", editorOf(edSpinEdit), SelectFreesKey(VK_F2)},
      {"F2 on a cell of a combo list", editorOf(edComboList), SelectFreesKey(VK_F2)},
      {"F2 on a cell of a date editor", editorOf(edDateEdit), SelectFreesKey(VK_F2)},
      {"F2 on a cell of an edit button editor", editorOf(edEditBtn), SelectFreesKey(VK_F2)},
      {"F2 on a cell of a calculator drop-down", editorOf(edCalculatorDropDown), SelectFreesKey(VK_F2)},
      {"F2 on a cell of a rich editor", editorOf(edRichEdit), SelectFreesKey(VK_F2)},
      {"Down and Up in an open combo list", openEditorOf(edComboList), keys({VK_DOWN, VK_UP})},
      {"Down and Up in an open check box editor", openEditorOf(edCheckBox), keys({VK_DOWN, VK_UP})},
      {"Down and Up in an open rich editor", openEditorOf(edRichEdit), keys({VK_DOWN, VK_UP})},
      {"Enter in an open spin editor", openEditorOf(edSpinEdit), keys({VK_RETURN})},
      {"Enter in an open edit button editor", openEditorOf(edEditBtn), keys({VK_RETURN})},
      {"Enter in an open text editor", openEditorOf(edNormal), keys({VK_RETURN})},
      {"Enter in an open date editor", openEditorOf(edDateEdit), keys({VK_RETURN})},
      {"Tab in an open text editor", tabs(edNormal), keys({VK_TAB})},
      {"Tab in an open combo list", tabs(edComboList), keys({VK_TAB})},
      {"Tab in an open date time editor", tabs(edDateTimeEdit), keys({VK_TAB})},
      {"Home and End in an open text editor", openEditorOf(edNormal), keys({VK_HOME, VK_END})},
      {"Escape in an open date editor of a grid showing the program's values",
       [openEditorOf](TKitStringGrid* G) {
         G->SetVirtualEdit(true);
         openEditorOf(edDateEdit)(G);
       },
       keys({VK_ESCAPE})},
      {"Home and End", small, keys({VK_HOME, VK_END})},
      {"Ctrl+Home and Ctrl+End", small,
       [](TKitStringGrid* G) {
         const TComponentGuard alive(G);
         Key(VK_HOME, TShiftState{ssCtrl});
         if (alive) Key(VK_END, TShiftState{ssCtrl});
       }},
      {"arrows skipping read-only cells", with([](TKitStringGrid* G) { G->Navigation()->SetSkipReadOnly(true); }),
       keys({VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP})},
      {"Enter moving on to the next cell", with([](TKitStringGrid* G) { G->Navigation()->SetAdvanceOnEnter(true); }),
       keys({VK_RETURN})},
      {"Tab and Shift+Tab to the next cells", with([](TKitStringGrid* G) { G->SetOptions(G->Options() + TGridOptions{goTabs}); }),
       [](TKitStringGrid* G) {
         const TComponentGuard alive(G);
         Key(VK_TAB);
         if (alive) Key(VK_TAB, TShiftState{ssShift});
       }},
      {"the selection cut", with([](TKitStringGrid* G) { G->SetSelection(TGridRect{1, 2, 2, 3}); }),
       [](TKitStringGrid* G) { G->CutSelectionToClipboard(); }},
      {"the current cell cut", small, [](TKitStringGrid* G) { G->CutToClipboard(); }},
      {"text pasted into the selection",
       with([](TKitStringGrid* G) {
         G->SetSelection(TGridRect{1, 2, 2, 3});
         auto* data = new QMimeData;
         data->setText(u"a\tb\r\nc\td\r\n"_qs);
         QGuiApplication::clipboard()->setMimeData(data);
       }),
       [](TKitStringGrid* G) { G->PasteSelectionFromClipboard(); }},
      {"a text typed into the search footer", with([](TKitStringGrid* G) { G->SearchFooter()->SetVisible(true); }),
       [](TKitStringGrid* G) { G->SearchPanel()->SetEditText(u"20"_qs); }},
      {"the search footer's next match",
       with([](TKitStringGrid* G) {
         G->SearchFooter()->SetVisible(true);
         G->SearchPanel()->SetEditText(u"20"_qs);
       }),
       [](TKitStringGrid* G) { G->SearchFooterFindNext(); }},
  };
}

// Every whole-grid call and gesture, each question of the kind freeing the
// grid or its form at each of the times the call asks it (a call that does
// not ask it runs once).
void GridQuestionFrees::FreeInEveryWholeGridCall(TGridQuestion Question) {
  const TQuestionHook hook = QuestionHook(Question);
  int asking = 0;
  std::vector<TWholeGridCall> calls = WholeGridCalls();
  for (TWholeGridCall& gesture : GridGestures()) calls.push_back(std::move(gesture));
  for (const TWholeGridCall& call : calls) {
    int asks = 0;
    FreeAtEachQuestion({call.Name, call.Setup, hook, call.Run}, 0, &asks);
    if (asks > 0) ++asking;
  }
  EXPECT_GT(asking, 0) << "no whole-grid call asks the question";
}

TEST_F(GridQuestionFrees, AWholeGridCallAskingTheDisplayTextThroughTheGridEndsThere) {
  FreeInEveryWholeGridCall(TGridQuestion::Text);
}
TEST_F(GridQuestionFrees, AWholeGridCallAskingTheCellColourThroughTheGridEndsThere) {
  FreeInEveryWholeGridCall(TGridQuestion::Colour);
}
TEST_F(GridQuestionFrees, AWholeGridCallAskingTheEditorKindThroughTheGridEndsThere) {
  FreeInEveryWholeGridCall(TGridQuestion::EditorKind);
}
TEST_F(GridQuestionFrees, AWholeGridCallAskingTheWordWrapThroughTheGridEndsThere) {
  FreeInEveryWholeGridCall(TGridQuestion::WordWrap);
}
TEST_F(GridQuestionFrees, AWholeGridCallsEditQuestionThroughTheGridEndsThere) {
  FreeInEveryWholeGridCall(TGridQuestion::Editable);
}
TEST_F(GridQuestionFrees, AWholeGridCallsAlignmentQuestionThroughTheGridEndsThere) {
  FreeInEveryWholeGridCall(TGridQuestion::Alignment);
}
TEST_F(GridQuestionFrees, AWholeGridCallsFormatQuestionThroughTheGridEndsThere) {
  FreeInEveryWholeGridCall(TGridQuestion::Format);
}
TEST_F(GridQuestionFrees, AWholeGridCallsFixedCellQuestionThroughTheGridEndsThere) {
  FreeInEveryWholeGridCall(TGridQuestion::Fixed);
}
TEST_F(GridQuestionFrees, AWholeGridCallsCheckTextQuestionThroughTheGridEndsThere) {
  FreeInEveryWholeGridCall(TGridQuestion::CheckText);
}

// A handler the grid calls during a later step of a call or a gesture (a
// cell's text asked again to paint or print it as rich text, the move to a
// cell being checked or found, a cell whose scroll bar is fitted to its text
// written in a loop, the rows of contracted groups shown again when rows
// are sub-grouped or ungrouped): a handler that frees the grid or its form
// there ends the call.
TEST_F(GridQuestionFrees, AHandlerThatFreesTheGridDuringALaterStepEndsThere) {
  const TQuestionHook displText = QuestionHook(TGridQuestion::Text);
  // The text question of one cell only: the paintings of the others ask as
  // well.
  const auto displTextOf = [](int ACol, int ARow) {
    return [ACol, ARow](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
      G->OnGetDisplText = Asked ? TGetDisplTextEvent([Asked, ACol, ARow](TObject* S, int C, int R, QString&) {
        if (C == ACol && R == ARow) Asked(S);
      })
                                : TGetDisplTextEvent();
    };
  };
  const auto selectCell = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnSelectCell = Asked ? TSelectCellEvent([Asked](TObject* S, int, int, bool&) { Asked(S); }) : TSelectCellEvent();
  };
  const auto topLeft = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnTopLeftChanged = Asked ? TNotifyEvent([Asked](TObject* S) { Asked(S); }) : TNotifyEvent();
  };
  const auto rowCount = [](TKitStringGrid* G, std::function<void(TObject*)> Asked) {
    G->OnRowCountChange = Asked ? TRowCountChangeEvent([Asked](TObject* S, int, int) { Asked(S); })
                                : TRowCountChangeEvent();
  };
  const QString lines = u"one\ntwo\nthree\nfour"_qs;
  // A cell of several lines whose scroll bar is fitted to its text.
  const auto barred = [lines](TKitStringGrid* G, int ACol, int ARow) {
    G->SetCells(ACol, ARow, lines);
    G->AddScrollBar(ACol, ARow, true);
  };
  // (The checker is the form's: it goes with it.)
  const auto checkerGoingToCells = [](TKitStringGrid* G) {
    auto* check = Create<TKitStringGridCheck>(G->Owner());
    check->SetGotoCell(true);
    check->SetUseCorrect(true);
    G->SetCellChecker(check);
  };
  static TImageList images(nullptr);
  const auto grouped = [](TKitStringGrid* G) {
    G->SetRowCount(7);
    for (int r = 1; r < 7; ++r) G->SetCells(4, r, r < 4 ? u"a"_qs : u"b"_qs);
    G->Group(4);
  };
  const TCase cases[] = {
      {"a rich text cell painted", [](TKitStringGrid* G) { G->SetCells(3, 5, u"{\\rtf1 plain}"_qs); },
       displTextOf(3, 5), [](TKitStringGrid* G) { G->Repaint(); }},
      {"a rich text cell previewed for printing",
       [](TKitStringGrid* G) {
         G->SetColCount(5);
         G->SetRowCount(7);
         G->SetCells(3, 5, u"{\\rtf1 plain}"_qs);
       },
       displTextOf(3, 5), PreviewForPrinting},
      {"a cell checked far out of view, the move to it told", checkerGoingToCells, selectCell,
       [](TKitStringGrid* G) { G->CheckCell(5, 40); }},
      {"a cell checked far out of view, the scroll to it told", checkerGoingToCells, topLeft,
       [](TKitStringGrid* G) { G->CheckCell(5, 40); }},
      {"a column checked, the moves to its cells told", checkerGoingToCells, selectCell,
       [](TKitStringGrid* G) { G->CheckCol(false, 5); }},
      {"a text replaced, the find going to each cell it finds", [](TKitStringGrid* G) { G->SetRowCount(5); },
       selectCell, [](TKitStringGrid* G) { G->Replace(u"1"_qs, u"one"_qs, TFindParameters{fnAutoGoto}); }},
      {"a text replaced in a cell whose scroll bar is fitted to its text",
       [barred](TKitStringGrid* G) {
         G->SetRowCount(5);
         barred(G, 1, 1);
       },
       displText, [](TKitStringGrid* G) { G->Replace(u"o"_qs, u"0"_qs, TFindParameters()); }},
      {"a value pasted into a cell after a hidden column, its scroll bar fitted to its text",
       [barred](TKitStringGrid* G) {
         G->HideColumn(1);
         barred(G, 3, 3);
       },
       displText, [](TKitStringGrid* G) { G->PasteCellValue(2, 3, u"x\ny\nz\nw"_qs); }},
      {"a block trimmed, a cell's scroll bar fitted to its text",
       [barred](TKitStringGrid* G) {
         barred(G, 1, 1);
         G->SetCells(1, 1, u" one\ntwo\nthree "_qs);
       },
       displText, [](TKitStringGrid* G) { G->TrimRect(1, 1, 2, 2); }},
      {"two columns merged, a cell's scroll bar fitted to its text",
       [barred](TKitStringGrid* G) {
         G->SetRowCount(5);
         barred(G, 1, 1);
       },
       displText, [](TKitStringGrid* G) { G->MergeCols(1, 2, u" "_qs); }},
      {"a text marked in a column, a cell's scroll bar fitted to its text",
       [barred](TKitStringGrid* G) {
         G->SetRowCount(5);
         barred(G, 2, 1);
         G->SetCells(2, 1, u"2\n2\n2\n2"_qs);
       },
       displText, [](TKitStringGrid* G) { G->MarkInCol(false, false, 2, u"2"_qs); }},
      {"the marks taken out of a column, a cell's scroll bar fitted to its text",
       [barred](TKitStringGrid* G) {
         G->SetRowCount(5);
         barred(G, 2, 1);
         G->SetCells(2, 1, u"2\n2\n2\n2"_qs);
         G->MarkInCol(false, false, 2, u"2"_qs);
       },
       displText, [](TKitStringGrid* G) { G->UnMarkInCol(false, 2); }},
      {"the cells filled with a text, a cell's scroll bar fitted to its text",
       [barred](TKitStringGrid* G) {
         G->SetRowCount(5);
         barred(G, 1, 1);
       },
       displText, [lines](TKitStringGrid* G) { G->TextFill(false, lines + u"\nfive"_qs); }},
      {"a column of a grouped grid moved, its header cells' scroll bars fitted to their texts",
       [grouped, lines](TKitStringGrid* G) {
         grouped(G);
         for (int r = G->FixedRows(); r < G->RowCount(); ++r)
           if (G->IsNode(r))
             for (int c = 1; c <= 3; ++c) {
               G->SetCells(c, r, lines);
               G->AddScrollBar(c, r, true);
             }
       },
       displText, [](TKitStringGrid* G) { G->MoveColumn(1, 3); }},
      {"Enter in an edit with a button, its scroll bar fitted to its text",
       [barred](TKitStringGrid* G) {
         G->SetOptions(G->Options() + TGridOptions{goEditing});
         barred(G, 2, 3);
         G->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edEditBtn; };
         Key(VK_F2);
         Pump();
         vcltest::Type(u"x"_qs);
         Pump();
       },
       displText, SelectFreesKey(VK_RETURN)},
      {"a grid of images, numbers aligned by their text, previewed for printing",
       [](TKitStringGrid* G) {
         G->SetColCount(4);
         G->SetRowCount(5);
         G->SetAutoNumAlign(true);
         G->SetGridImages(&images);
         G->AddImageIdx(2, 3, 0, haLeft, vaTop);
         G->AddImageIdx(3, 2, 0, haAfterText, vaTop);
       },
       displText, PreviewForPrinting},
      {"a grouped grid with contracted groups sub-grouped, the rows shown again told",
       [grouped](TKitStringGrid* G) {
         grouped(G);
         G->ContractAll();
       },
       rowCount, [](TKitStringGrid* G) { G->SubGroup(3); }},
      {"a grouped grid with contracted groups sub-grouped, the move told",
       [grouped](TKitStringGrid* G) {
         grouped(G);
         G->ContractAll();
         G->SetRow(G->RowCount() - 1);
       },
       selectCell, [](TKitStringGrid* G) { G->SubGroup(3); }},
      {"a grouped grid with contracted groups ungrouped, the rows shown again told",
       [grouped](TKitStringGrid* G) {
         grouped(G);
         G->ContractAll();
       },
       rowCount, [](TKitStringGrid* G) { G->UnGroup(); }},
      {"a sub-grouped grid with contracted groups ungrouped, the rows shown again told",
       [grouped](TKitStringGrid* G) {
         grouped(G);
         G->SubGroup(3);
         G->ContractAll();
       },
       rowCount, [](TKitStringGrid* G) { G->UnGroup(); }},
      {"a sub-grouping with contracted groups taken out, the rows shown again told",
       [grouped](TKitStringGrid* G) {
         grouped(G);
         G->SubGroup(3);
         G->ContractAll();
       },
       rowCount, [](TKitStringGrid* G) { G->SubUnGroup(3); }},
  };
  for (const TCase& c : cases) FreeAtEachQuestion(c);
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}
