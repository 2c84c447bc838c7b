#pragma once
// What a paste into one of the grid's text editors brings, before the
// editor's own rules (line breaks, length, the cell's kind) take it.

#include <QString>

class TKitStringGrid;
class TObject;

namespace KitGridPaste {

// The clipboard's text, when it holds text and the grid's OnClipboardPaste
// and then OnClipboardBeforePasteCell (Sender: the editor; the current
// cell; the value may be changed) allow it. False: nothing is pasted (no
// text, an unreadable clipboard, a handler said no).
bool GridPasteText(TKitStringGrid& Grid, TObject* Sender, QString& Value);

}  // namespace KitGridPaste
