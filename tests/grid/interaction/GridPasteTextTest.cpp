// What a paste into the grid's text editors brings before the editor's own
// rules: the clipboard's text as the grid's two paste handlers allow it.

#include <gtest/gtest.h>

#include "grid/interaction/KitGridPaste.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Clipbrd.h"
#include "tests/grid/GridTestSupport.h"

namespace {

TEST(GridPasteText, TheClipboardsTextAsTheHandlersAllow) {
  struct TCase {
    const char* Name;
    bool Text;   // the clipboard holds text ("abc"), else it is empty
    int Paste;   // OnClipboardPaste: -1 none, 0 refuses, 1 allows
    int Before;  // OnClipboardBeforePasteCell: -1 none, 0 refuses, 1 keeps, 2 changes to "Z"
    bool Pasted;
    const char* Value;
    bool BeforeAsked;
  };
  const TCase cases[] = {
      {"text, no handlers", true, -1, -1, true, "abc", false},
      {"text, both allow", true, 1, 1, true, "abc", true},
      {"refused by the paste handler: the cell handler is not asked", true, 0, 1, false, "abc", false},
      {"refused by the cell handler", true, 1, 0, false, "abc", true},
      {"changed by the cell handler", true, -1, 2, true, "Z", true},
      {"no text: nothing", false, -1, 1, false, "", false},
      {"no text, allowed by the paste handler: an empty paste", false, 1, 2, true, "Z", true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    std::unique_ptr<TKitStringGrid> grid = gridtest::NewGrid();
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetCol(2);
    grid->SetRow(3);
    TObject sender;
    QStringList asked;
    if (k.Paste >= 0)
      grid->OnClipboardPaste = [&](TObject* Sender, bool& Allow) {
        EXPECT_EQ(Sender, &sender);
        asked << QStringLiteral("paste");
        Allow = k.Paste == 1;
      };
    if (k.Before >= 0)
      grid->OnClipboardBeforePasteCell = [&](TObject* Sender, int ACol, int ARow, QString& Value, bool& Allow) {
        EXPECT_EQ(Sender, &sender);
        asked << QStringLiteral("before %1,%2").arg(ACol).arg(ARow);
        if (k.Before == 0) Allow = false;
        if (k.Before == 2) Value = QStringLiteral("Z");
      };
    if (k.Text) Clipboard()->SetAsText(QStringLiteral("abc"));
    else Clipboard()->Clear();
    QString value;
    EXPECT_EQ(KitGridPaste::GridPasteText(*grid, &sender, value), k.Pasted);
    EXPECT_EQ(value, QString::fromLatin1(k.Value));
    EXPECT_EQ(asked.contains(QStringLiteral("paste")), k.Paste >= 0);
    EXPECT_EQ(asked.contains(QStringLiteral("before 2,3")), k.BeforeAsked);
  }
}

}  // namespace
