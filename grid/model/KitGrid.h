#pragma once
// TKitStringGrid: the grid control of the library. The class is declared
// here once and implemented by concern:
//   KitGridConstruct.cpp   construction, lifetime, window creation, loading,
//                          copying, unit start-up and helper routines
//   KitGridDimensions.cpp  counts, fixed rows and columns, accessors by real
//                          row, per-cell appearance, zoom, update locking
//   KitGridHooks.cpp       the virtual operations and the event dispatch
//                          hooks, and the simple behaviour of subsystems that
//                          are not part of the grid yet
//   KitGridTyped.cpp       typed cell access, headers, block appearance,
//                          highlighting, checking, fills, repainting
//   KitGridGraphics.cpp    the cell graphic operations
//   KitGridCheck.cpp       check boxes, radio buttons and buttons in cells
//   KitGridIndicators.cpp  pictures, images, indicators, comments, markers,
//                          balloons
//   KitGridGraphicPaint.cpp  placing and painting a cell's graphic
//   KitGridSelection.cpp   disjunct row and column selection, row states
//
// Columns are real (hidden columns counted) where the members say so; while
// no column or row can be hidden the real and display indexes coincide.
// Merged areas are kept by real column and span real columns, hidden ones
// included; what is shown of an area is its shown columns (CellRect,
// DisplBaseCell, DisplCellSpan, AreaPaintCol). docs/ARCHITECTURE.md holds
// the whole rule of display and real rows and columns.

#include <QObject>
#include <QString>
#include <QHash>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/KitStyles.h"
#include "grid/KitGridPopup.h"
#include "grid/dataops/KitGridHiddenRowIndex.h"
#include "grid/model/BaseGrid.h"
#include "grid/model/KitGridCalc.h"
#include "grid/model/KitGridCellGraphic.h"
#include "grid/model/KitGridCellSet.h"
#include "grid/model/KitGridError.h"
#include "grid/model/KitGridFilter.h"
#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridNode.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitGridTypes.h"
#include "grid/model/KitObjAux.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/BalloonTip.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/RichText.h"
#include "platform/vcl/StdCtrls.h"

class TKitHintInfo;

// The one selection listener a grid keeps: told of every move of the
// current cell (the column it starts from, the new row).
class ITKitStringGridSelect {
 public:
  virtual ~ITKitStringGridSelect() = default;
  virtual void SelectionChange(int ACol, int ARow) = 0;
};
// A cell-validation service a grid may hold besides its OnCellValidate
// handler: asked after the handler, it may reject the value or change it.
class IVDXCellValidate {
 public:
  virtual ~IVDXCellValidate() = default;
  virtual void ValidateCell(int ACol, int ARow, bool& Valid, QString& Value) = 0;
};
class THTMLHintWindow;
class THeaderDragButton;
class TScrollControl;
class TPopupMenu;
class TKitInplaceEdit;
class TControlEdit;
class TControlCombo;
class TEditLink;
class TPopupForm;
class TCheckListBox;
class TDropList;
class TDropCheckList;
class TGridTransEdit;
class TGridTransCombo;
class THTMLPictureCache;
class TPictureContainer;
class TKitStringGridCheck;
namespace KitGridEditorFactory {
class TGridDropDownAccess;
}
class TKitRichEdit;
class TThemeNotifier;
namespace KitGridCellEditors {
class TGridEditorLink;
class TGridSpin;
class TGridCombo;
class TGridEditBtn;
class TGridUnitEditBtn;
class TGridCheckBox;
class TGridButton;
class TGridDatePicker;
class TGridDateTimePicker;
}  // namespace KitGridCellEditors
using KitGridCellEditors::TGridButton;
using KitGridCellEditors::TGridCheckBox;
using KitGridCellEditors::TGridCombo;
using KitGridCellEditors::TGridDatePicker;
using KitGridCellEditors::TGridDateTimePicker;
using KitGridCellEditors::TGridEditBtn;
using KitGridCellEditors::TGridSpin;
using KitGridCellEditors::TGridUnitEditBtn;
class TXMLDOMDocument;
struct TMiniHtmlDrawParams;

// ---------------------------------------------------------------------------
// Grid enumerations of this unit

// The drawing manner of fixed cells, selection and borders.
enum TGridLook { glStandard, glSoft, glClassic, glVDX, glXP, glListView, glVista, glWin7, glOffice2007, glCustom };
TF_ENUM_NAMES(TGridLook, glStandard, glSoft, glClassic, glVDX, glXP, glListView, glVista, glWin7, glOffice2007,
              glCustom)

enum TScrollType { ssNormal, ssFlat, ssEncarta, ssMetro };
TF_ENUM_NAMES(TScrollType, ssNormal, ssFlat, ssEncarta, ssMetro)
// The Windows XP colour schemes SetTheme applies.
enum TXPColorScheme { xpNone, xpBlue, xpGreen, xpGray, vistaAero };
TF_ENUM_NAMES(TXPColorScheme, xpNone, xpBlue, xpGreen, xpGray, vistaAero)
enum TScrollHintType { shNone, shVertical, shHorizontal, shBoth };
TF_ENUM_NAMES(TScrollHintType, shNone, shVertical, shHorizontal, shBoth)
enum TScrollBarAlways { saNone, saVert, saHorz, saBoth };
TF_ENUM_NAMES(TScrollBarAlways, saNone, saVert, saHorz, saBoth)
enum THoverFixedCells { hfNone, hfFixedRows, hfFixedColumns, hfAll };
TF_ENUM_NAMES(THoverFixedCells, hfNone, hfFixedRows, hfFixedColumns, hfAll)
enum TInvalidEntryIcon { ieNone, ieInfo, ieWarning, ieError };
TF_ENUM_NAMES(TInvalidEntryIcon, ieNone, ieInfo, ieWarning, ieError)
enum THintShowLargeTextPos { hpMouse, hpCell };
TF_ENUM_NAMES(THintShowLargeTextPos, hpMouse, hpCell)
enum TIntelliPan { ipNone, ipVertical, ipHorizontal, ipBoth };
TF_ENUM_NAMES(TIntelliPan, ipNone, ipVertical, ipHorizontal, ipBoth)
// How cells with a float format are formatted.
enum TFormatType { ftKWF, ftExcel };
TF_ENUM_NAMES(TFormatType, ftKWF, ftExcel)
enum TSearchAction { saFindFirst, saFindPrevious, saFindNext };
TF_ENUM_NAMES(TSearchAction, saFindFirst, saFindPrevious, saFindNext)
enum TGridExportState {
  esExportStart, esExportNewRow, esExportDone, esExportSelRow, esExportFail, esExportNextRow, esExportFindRow
};
TF_ENUM_NAMES(TGridExportState, esExportStart, esExportNewRow, esExportDone, esExportSelRow, esExportFail,
              esExportNextRow, esExportFindRow)
enum TGridImportState { isImportStart, isImportNewRow, isImportDone, isImportSelRow };
TF_ENUM_NAMES(TGridImportState, isImportStart, isImportNewRow, isImportDone, isImportSelRow)
// How Find, FindAll and Replace look for a text (bit n = the n-th value).
enum TFindParameter {
  fnMatchCase, fnMatchFull, fnMatchRegular, fnDirectionLeftRight, fnMatchStart, fnFindInCurrentRow,
  fnFindInCurrentCol, fnIncludeFixed, fnAutoGoto, fnIgnoreHTMLTags, fnBackward, fnIncludeHiddenColumns,
  fnFindInPresetCol, fnFindInPresetRow, fnSelectedCells, fnIncludeHiddenRows, fnIgnoreAccents
};
TF_ENUM_NAMES(TFindParameter, fnMatchCase, fnMatchFull, fnMatchRegular, fnDirectionLeftRight, fnMatchStart,
              fnFindInCurrentRow, fnFindInCurrentCol, fnIncludeFixed, fnAutoGoto, fnIgnoreHTMLTags, fnBackward,
              fnIncludeHiddenColumns, fnFindInPresetCol, fnFindInPresetRow, fnSelectedCells, fnIncludeHiddenRows,
              fnIgnoreAccents)
using TFindParameters = TSet<TFindParameter>;
static_assert(fnIgnoreAccents == 16);
// One condition of FindMulti (the search footer's TSearchType is another
// enumeration).
enum TFindMultiType { stStartsWith, stEndsWith, stContains, stEqual, stNotEqual, stNotContains };
TF_ENUM_NAMES(TFindMultiType, stStartsWith, stEndsWith, stContains, stEqual, stNotEqual, stNotContains)
// Where ScrollInView puts a cell.
enum TScrollPosition { spMiddle, spTrailing, spLeading };
TF_ENUM_NAMES(TScrollPosition, spMiddle, spTrailing, spLeading)

// ---------------------------------------------------------------------------
// Grid event types of this unit

using TGridWideHintEvent = std::function<void(TObject* Sender, int ARow, int ACol, QString& hintstr)>;
// After a scale change, with the grid's new DPI scale.
using TChangeScaleEvent = std::function<void(TObject* Sender, float NewScale)>;
using THasComboEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& HasComboBox)>;
using THasEditBtnEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& HasEditBtn)>;
using THasSpinEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& HasSpinEdit)>;
using THasFilterEditEvent = std::function<void(TObject* Sender, int ACol, bool& HasFilter)>;
using TIsFixedCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& IsFixed)>;
using TIsPasswordCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& IsPassword)>;
using TCellCursorEvent = std::function<void(TObject* Sender, int ACol, int ARow, int X, int Y, TCursor& ACursor)>;
using TGetCheckEvent = std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)>;
using TWordWrapEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& WordWrap)>;
using TFilterEditUpdateEvent =
    std::function<void(TObject* Sender, int ACol, const QString& Condition, TFilterType FilterType)>;
using TSearchFooterActionEvent =
    std::function<void(TObject* Sender, const QString& Value, int ACol, int ARow, TSearchAction SearchAction)>;
using TSearchFooterSearchEvent = std::function<void(TObject* Sender, QString& Value)>;
using TSearchFooterSearchEndEvent = std::function<void(TObject* Sender, bool& ContinueFromStart)>;
using TDateTimeChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, TDateTime ADateTime)>;
using TEditChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value)>;
using TRowCountChangeEvent = std::function<void(TObject* Sender, int FromCount, int ToCount)>;
using TRowDisjunctSelectEvent = std::function<void(TObject* Sender, int ARow, bool AState, bool& Allow)>;
using TRowDisjunctSelectedEvent = std::function<void(TObject* Sender, int ARow)>;
using TColDisjunctSelectEvent = std::function<void(TObject* Sender, int ACol, bool AState, bool& Allow)>;
using TColDisjunctSelectedEvent = std::function<void(TObject* Sender, int ACol)>;
using TSelectionChangedEvent =
    std::function<void(TObject* Sender, int ALeft, int ATop, int ARight, int ABottom)>;
using TUnitChangedEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QString& NewUnit)>;
using TComboCloseUpDropDownEvent = std::function<void(TObject* Sender, int ARow, int ACol)>;
using TFixedEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, TGridFixedCellEditor& AEditor,
                                           TStrings* Values)>;
using TBeforeEditEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)>;
using TFilterShowEvent = std::function<void(TObject* Sender, int ACol, bool& Allow)>;
using TFilterCloseEvent = std::function<void(TObject* Sender, int ACol)>;
using TLoadCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)>;
using TSaveCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)>;
using TCheckBoxChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool State)>;
using TRatingChangeEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, double& NewRate, bool& Allow)>;
using THoverButtonsShowEvent = std::function<void(TObject* Sender, int X, int Y, bool& Allow)>;
// The colours a progress cell is painted with: bar, background, text over
// the bar, text over the background.
using TProgressColorEvent = std::function<void(TObject* Sender, int ACol, int ARow, TColor& ColorFG,
                                               TColor& ColorBK, TColor& TextColorFG, TColor& TextColorBK)>;
// Page size and range of a cell scroll bar.
struct TScrollProp {
  int PageSize = 0;
  int Range = 0;
};
// Progress of a file operation in whole percent.
using TGridProgressEvent = std::function<void(TObject* Sender, short Progress)>;
using TGetCellGradientEvent = std::function<void(TObject* Sender, int ARow, int ACol, TColor& Color, TColor& ColorTo,
                                                TColor& ColorMirror, TColor& ColorMirrorTo,
                                                TCellGradientDirection& GD)>;
using TGetCellBorderPropEvent = std::function<void(TObject* Sender, int ARow, int ACol, TPen* LeftPen, TPen* TopPen,
                                                   TPen* RightPen, TPen* BottomPen)>;
using TUpdateColumnSizeEvent = std::function<void(TObject* Sender, int ACol, int& AWidth)>;
using TCellsChangedEvent = std::function<void(TObject* Sender, TRect R)>;
using TAutoDeleteRowEvent = std::function<void(TObject* Sender, int ARow)>;
using TRowChangedEvent = std::function<void(TObject* Sender, int OldRow, int NewRow)>;
// Before the current row changes; a handler may refuse (Allow := false).
using TRowChangingEvent = std::function<void(TObject* Sender, int OldRow, int NewRow, bool& Allow)>;

// Clipboard and drag and drop (grid/io/KitGridClipboard.cpp, grid/io/KitGridDragDrop.cpp).
enum TClipOperation { coCut, coCopy };
TF_ENUM_NAMES(TClipOperation, coCut, coCopy)
using TClipboardBeforePasteCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value, bool& Allow)>;
using TClipboardAfterPasteCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value)>;
using TClipboardPasteDoneEvent = std::function<void(TObject* Sender, const TGridRect& CellRect)>;
using TOleDropEvent = std::function<void(TObject* Sender, int ARow, int ACol, const QString& data, bool& Allow)>;
using TOleDropURLEvent = std::function<void(TObject* Sender, int ARow, int ACol, const QString& URL, bool& Allow)>;
using TOleDropFileEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, const QString& FileName, bool& Allow)>;
using TOleDropFilesEvent = std::function<void(TObject* Sender, int ARow, int ACol, TStrings* Files)>;
using TOleDropColEvent = std::function<void(TObject* Sender, int ARow, int ACol, int DropCol)>;
using TOleDroppedEvent = std::function<void(TObject* Sender, const TGridRect& ARect)>;
using TOleDragOverEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)>;
using TOleDragEvent = std::function<void(TObject* Sender, int ARow, int ACol, const QString& data, bool& Allow)>;
using TOleDragStartEvent = std::function<void(TObject* Sender, int ARow, int ACol)>;
using TOleDragStopEvent = std::function<void(TObject* Sender, int OLEEffect)>;
class TGridDropTarget;
class TGridDropSource;
// What a data binder fills a grid through; "normal" rows and columns are
// the ones that are not fixed.
class IKitDataBinderGrid {
 public:
  virtual ~IKitDataBinderGrid() = default;
  virtual void DataBinderClear() = 0;
  virtual int DataBinderRowCount() = 0;
  virtual void DataBinderSetColCount(int n) = 0;
  virtual void DataBinderSetHeader(int c, const QString& Value) = 0;
  virtual void DataBinderSetRowCount(int n) = 0;
  virtual void DataBinderSetCell(int c, int r, const QString& Value) = 0;
};

// An object told about changed cells of the grids it is registered with
// (RegisterNotifier). A notifier freed while registered is taken off the
// grid's list.
class TGridChangeNotifier : public TComponent {
 public:
  explicit TGridChangeNotifier(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  virtual void CellsChanged(TObject* Grid, const TRect& R) {}
};

// Where a cell's graphic goes: its kind's size and places, and whether the
// cell text is drawn beside it (false: the graphic stands for the text).
struct TCellGraphicLayout {
  TCellGraphic* Graphic = nullptr;
  TCellHAlign HAlign = haLeft;
  TCellVAlign VAlign = vaTop;
  int Width = 0;
  int Height = 0;
  bool DrawText = true;
};

// What the cell painter works with while it paints one cell; shared by its
// steps (text, graphic), gone when the cell is done.
struct TCellPaintContext {
  TCanvas* Canvas = nullptr;
  TRect Rect;
  TGridDrawState State;
  int DisplCol = 0;
  int RealCol = 0;
  int Row = 0;
  int SelRow = 0;
  bool FilterGlyph = false;
  int ScrollOffset = 0;
  bool WordWrap = false;
  TCellGradientDirection Gradient = GradientVertical;
  TAlignment HAlign = taLeftJustify;
  TVAlignment VAlign = vtaTop;
  TColor ColorTo = 0x1FFFFFFF;
  TColor MirrorColor = 0x1FFFFFFF;
  TColor MirrorColorTo = 0x1FFFFFFF;
  TCellGraphic* Graphic = nullptr;
  TCellGraphicLayout Layout;
  bool Fixed = false;
  bool Themed = false;
  TColor SavedBrush = 0;
  TColor SavedFont = 0;
  // Written by the text step.
  int TextWidth = 0;
  int TextHeight = 0;
};

// ---------------------------------------------------------------------------
// Unit routines

TGridRect MakeGridRect(int Left, int Top, int Right, int Bottom);
QChar GetTimeSeparatorChar();
QChar GetDateSeparatorChar();
QChar GetThousandSeparatorChar();
QChar GetDecimalSeparatorChar();
QString GetShortDateFormatText();
QString GetShortTimeFormatText();
QString GetLongTimeFormatText();
QString GetCurrencyText();
// Logical comparison: digit runs by value, letters without case.
int NaturalCompareText(const QString& A, const QString& B);
// The most significant 32 bits of a module's version (major.minor); -1 for a
// module without version information. Modules of this platform carry none.
int GetFileVersionMS(const QString& FileName);

// The unit-wide state of the grid unit, set up once before any grid exists.
struct TKitGridUnit {
  // Registers the grid's classes, the clipboard format and the window
  // messages (idempotent).
  static void Startup();
  static bool Started();
  // The cursor shown over links in cells; every constructed grid sets it.
  static TCursor HyperlinkCursor();
  // The grid whose focus frame follows window moves (nullptr when none).
  static TKitStringGrid* FocusFrameGrid();
  static void SetFocusFrameGrid(TKitStringGrid* Grid);
  // The private clipboard format "TKitStringGrid Cells".
  static Word ClipboardFormat();
  // Registered messages: "GridEditDone", "GridEditShow", "GridEditInvalid",
  // "GridEditProp", "DTPShiftFocus", "FilterEditUpdate".
  static Word MessageId(const QString& Name);
  // Names of the registered classes, in registration order.
  static const QStringList& RegisteredClassNames();
  // The common-controls version is 4.70 or later.
  static bool CommonControls470();
};

// ---------------------------------------------------------------------------
// TKitStringGrid

namespace kitgridio {
class TContractedRowsForSave;
}

class TKitStringGrid : public TBaseGrid,
                       public IVDXStyleEx,
                       public IVDXTones,
                       public IKitGridSettingsOwner,
                       public IKitDataBinderGrid {
 public:
  TF_DECLARE_PUBLISHED(TKitStringGrid)
  static constexpr const char* IKitDataBinderGridGUID = "{D23BDEAA-49B1-451A-9401-0D0D11A9957A}";

  explicit TKitStringGrid(TComponent* AOwner);
  ~TKitStringGrid() override;

  // The steps of construction that call virtual operations a descendant may
  // override (the footer panel, the default row height); runs after the
  // most derived constructor: create a grid with Create<TKitStringGrid> or
  // CreateUnique<TKitStringGrid>. Runs once.
  void AfterConstruction() override;

  // --- lifetime
  void Assign(TPersistent* Source) override;
  void Loaded() override;
  void Invalidate() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The components the grid owns are internal parts it builds itself: none
  // is written with it by component streaming.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {}
  // Forgets the in-place editor's one-shot repaint swallow.
  void SetEditChangeSwallow() { FEditChange = true; }

  // --- IVDXStyle, IVDXStyleEx, IVDXTones (the styles are applied with the
  // grid's styles and themes)
  // The style's colour table, then the style to the drop-down editors, the
  // metro scroll bars ended and ComponentStyleChanged; tsCustom is only
  // stored. SetComponentStyle passes no application colour.
  void SetComponentStyle(TVDXStyle AStyle) override { SetComponentStyleAndAppColor(AStyle, clNone); }
  void SetComponentStyleAndAppColor(TVDXStyle AStyle, TColor AppColor) override;
  // The flat metro grid of the tones' brush, border and text colours.
  void SetColorTones(const TColorTones& ATones) override;
  // A Windows XP colour scheme on the fixed cells, the active cell and the
  // search footer; no repaint.
  void SetTheme(TXPColorScheme Scheme);
  // The component style of the installed Office theme, when that theme
  // changed since the last call (not at design time).
  void AdaptToOfficeTheme();
  const TColorTones& ColorTones() const { return FColorTones; }

  // --- what the settings objects ask of their grid
  TComponent* SettingsComponent() override { return this; }
  void SettingsRepaint() override { Repaint(); }
  void SetVDXGradientColor(const QString& PropertyName, TColor Value) override;
  int SettingsNodeCount() override { return FNumNodes; }
  bool SettingsHasParent() override { return Parent() != nullptr; }
  void SettingsStretchColumn(int ACol, int NewWidth) override { StretchColumn(ACol, NewWidth); }
  // A fixed-cell gradient colour by its property name ("VDXGradientFrom",
  // "VDXGradientHoverTo"...); clNone for a name never set.
  TColor VDXGradientColor(const QString& PropertyName) const;

  // =========================================================================
  // Dimensions and update locking

  int RowCount() const { return RawRowCount(); }
  void SetRowCount(int Value);
  int ColCount() const { return RawColCount(); }
  void SetColCount(int Value);
  int Col() const { return RawCol(); }
  void SetCol(int Value);
  int Row() const { return RawRow(); }
  void SetRow(int Value) { SetRowEx(Value); }
  int GetRowEx() const { return RawRow(); }
  int TopRow() const { return RawTopRow(); }
  void SetTopRow(int Value) { SetTopRowEx(Value); }
  int GetTopRowEx() const { return RawTopRow(); }
  void SetTopRowEx(int Value);
  int FixedRows() const;
  void SetFixedRows(int Value);
  int FixedCols() const;
  void SetFixedCols(int Value);
  bool FixedRowAlways() const { return FFixedRowAlways; }
  void SetFixedRowAlways(bool Value) { FFixedRowAlways = Value; }
  bool FixedColAlways() const { return FFixedColAlways; }
  void SetFixedColAlways(bool Value) { FFixedColAlways = Value; }
  int FixedFooters() const { return FFixedFooters; }
  void SetFixedFooters(int Value);
  int FixedRightCols() const { return FFixedRightCols; }
  void SetFixedRightCols(int Value);
  int DefaultRowHeight() const { return TBaseGrid::DefaultRowHeight(); }
  int GetDefaultRowHeight() const { return TBaseGrid::DefaultRowHeight(); }
  int FixedRowHeight() const { return FFixedRowHeight; }
  void SetFixedRowHeight(int Value);
  int FixedColWidth() const;
  void SetFixedColWidth(int Value);
  TAlignment DefaultAlignment() const { return FDefaultAlignment; }
  void SetDefaultAlignment(TAlignment Value);
  bool WordWrap() const { return FWordWrapEx; }
  void SetWordWrap(bool Value);
  int AllColCount() const { return ColCount() + NumHiddenColumns(); }
  int AllRowCount() const { return RowCount() + NumHiddenRows(); }
  int LastCol() const { return ColCount() - 1; }
  int LastRow() const { return RowCount() - 1; }
  int ZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(int Value);
  int FixedCellsWidth();
  int FilteredRows();
  int MaxRowCount() const { return FMaxRowCount; }
  int MaxColCount() const { return FMaxColCount; }
  int FixedRowsMin() const { return FFixedRowsMin; }
  int FixedColsMin() const { return FFixedColsMin; }

  // Cell text by real row, real column, sort position and as wide text.
  QString AllCells(int c, int r) { return GetCellsEx(c, r); }
  void SetAllCells(int c, int r, const QString& Value) { SetCellsEx(c, r, Value); }
  QString GetCellsEx(int c, int r);
  void SetCellsEx(int c, int r, const QString& Value);
  QString GetCellByRealRow(int c, int r) { return GetCellsEx(c, r); }
  void SetCellByRealRow(int c, int r, const QString& Value) { SetCellsEx(c, r, Value); }
  QString AllGridCells(int c, int r) const;
  void SetAllGridCells(int c, int r, const QString& Value);
  QString AllWideCells(int c, int r) { return GetCellByRealRow(c, r); }
  void SetAllWideCells(int c, int r, const QString& Value) { SetCellByRealRow(c, r, Value); }
  QString WideCells(int c, int r) { return GetCellEx(c, r); }
  void SetWideCells(int c, int r, const QString& Value) { SetCellEx(c, r, Value); }
  // The text of a shown cell: display column, display row.
  QString DisplayCell(int DisplayCol, int DisplayRow) { return GetCellEx(RealColIndex(DisplayCol), DisplayRow); }
  // The text a cell stores: what an edit of it starts from, compares with
  // and gives back when nothing was changed. That is its base cell's own
  // text, not the text a display hook shows of it (under VirtualEdit too:
  // written back, a shown text would be decorated again). Real column;
  // StoredDisplayCell takes a display column.
  QString StoredCellText(int RealCol, int ARow);
  QString StoredDisplayCell(int DisplayCol, int DisplayRow) {
    return StoredCellText(RealColIndex(DisplayCol), DisplayRow);
  }
  // The current cell's stored text: what a committing key left in it, for
  // its editor to show again (CurrentCell is the shown text under
  // VirtualEdit).
  QString CurrentStoredText() { return StoredDisplayCell(Col(), Row()); }
  QString RealCells(int c, int r) { return GetCellEx(RealColIndex(c), r); }
  void SetRealCells(int c, int r, const QString& Value) { SetCellEx(RealColIndex(c), r, Value); }
  QString OriginalCells(int c, int r);
  void SetOriginalCells(int c, int r, const QString& Value);
  QString UnSortedCells(int c, int r);
  void SetUnSortedCells(int c, int r, const QString& Value);
  QString CurrentCell() { return GetCurrentCell(); }
  bool IsWideCell(int c, int r);
  int SortedRowIndex(int ARow) const;
  int UnSortedRowIndex(int ARow) const;
  TIntList* SortRowXRef() const { return FSortRowXRef.get(); }

  // Objects and properties by real row.
  TObject* AllObjects(int c, int r) const;
  void SetAllObjects(int c, int r, TObject* Value);
  TObject* GetCellPropertiesEx(int c, int r) const;
  TControl* CellControls(int c, int r) const;
  void SetCellControls(int c, int r, TControl* AControl);
  // Whether some cell control item holds AControl.
  bool HoldsCellControl(const TControl* AControl) const;
  int NumCellControls() const { return FNumCellControls; }
  TKitControlList* ControlList() const { return FControlList.get(); }
  int AllColWidths(int c) const;
  void SetAllColWidths(int c, int Value);
  TEditorType CurrentEditor() const { return FCurrentEditor; }
  TCursor Cursor() const { return TControl::Cursor(); }
  void SetCursor(TCursor Value);
  int LinesInCell(int c, int r);

  // Per-cell appearance; reads answer defaults for cells without a record.
  TColor Colors(int c, int r) const;
  void SetColors(int c, int r, TColor Value);
  TColor ColorsTo(int c, int r) const;
  void SetColorsTo(int c, int r, TColor Value);
  TCellGradientDirection Gradients(int c, int r) const;
  void SetGradients(int c, int r, TCellGradientDirection Value);
  TColor FontColors(int c, int r) const;
  void SetFontColors(int c, int r, TColor Value);
  TFontStyles FontStyles(int c, int r) const;
  void SetFontStyles(int c, int r, TFontStyles Value);
  QString FontNames(int c, int r) const;
  void SetFontNames(int c, int r, const QString& Value);
  // In points: read from the record's height (or the grid font's).
  int FontSizes(int c, int r);
  void SetFontSizes(int c, int r, int Value);
  TAlignment Alignments(int c, int r) const;
  void SetAlignments(int c, int r, TAlignment Value);
  bool ReadOnly(int c, int r) const { return GetReadOnly(c, r); }
  bool GetReadOnly(int c, int r) const;
  void SetReadOnly(int c, int r, bool Value);
  bool WordWraps(int c, int r);
  void SetWordWraps(int c, int r, bool Value);
  // The grid's font for a cell without a record; otherwise a scratch font
  // (the same object for every cell: copy it before the next read).
  TFont* Fonts(int c, int r);
  void SetFonts(int c, int r, TFont* Value);
  void SetRowColor(int r, TColor Value);
  void SetRowColorTo(int r, TColor Value);
  void SetRowFontColor(int r, TColor Value);

  // Update locking. BeginUpdate and EndUpdate always count; only the redraw
  // lock of the window depends on visibility and the window's existence.
  void BeginUpdate();
  void EndUpdate();
  void StartUpdate() { ++FUpdateCount; }
  void ResetUpdate() { FUpdateCount = 0; }
  bool IsUpdating() const { return FUpdateCount > 0; }
  int UpdateCount() const { return FUpdateCount; }
  bool LockUpdate() const { return FUpdateCount != 0; }
  void SetLockUpdate(bool Value) {
    if (Value) BeginUpdate();
    else EndUpdate();
  }
  bool RedrawLocked() const { return FRedrawLocked; }
  bool ScrollLock() const { return FScrollLock; }
  bool RHChanging() const { return FRHChanging; }
  void ResetFixedCellHighlight();

  // Simple setters.
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  TColor SelectionColorTo() const { return FSelectionColorTo; }
  void SetSelectionColorTo(TColor Value);
  TColor SelectionMirrorColor() const { return FSelectionMirrorColor; }
  void SetSelectionMirrorColor(TColor Value);
  TColor SelectionMirrorColorTo() const { return FSelectionMirrorColorTo; }
  void SetSelectionMirrorColorTo(TColor Value);
  TColor SelectionTextColor() const { return FSelectionTextColor; }
  void SetSelectionTextColor(TColor Value);
  TColor SelectionRectangleColor() const { return FSelectionRectangleColor; }
  void SetSelectionRectangleColor(TColor Value);
  bool SelectionColorMixer() const { return FSelectionColorMixer; }
  void SetSelectionColorMixer(bool Value);
  bool SelectionRectangle() const { return FSelectionRectangle; }
  void SetSelectionRectangle(bool Value);
  bool SelectionResizer() const { return FSelectionResizer; }
  void SetSelectionResizer(bool Value);
  int SelectionColorMixerFactor() const { return FSelectionColorMixerFactor; }
  void SetSelectionColorMixerFactor(int Value);
  bool SelectionRTFKeep() const { return FSelectionRTFKeep; }
  void SetSelectionRTFKeep(bool Value) { FSelectionRTFKeep = Value; }
  bool ShowSelection() const { return FShowSelection; }
  void SetShowSelection(bool Value);
  bool ShowFocusedSelectionColor() const { return FShowFocusedSelectionColor; }
  void SetShowFocusedSelectionColor(bool Value) { FShowFocusedSelectionColor = Value; }
  bool UseSelectionTextColor() const { return FUseSelectionTextColor; }
  void SetUseSelectionTextColor(bool Value) { FUseSelectionTextColor = Value; }
  bool HideFocusRect() const { return FHideFocusRect; }
  void SetHideFocusRect(bool Value) { FHideFocusRect = Value; }
  int MaxEditLength() const { return FMaxEditLength; }
  // Also the length limit of the in-place editor when it exists.
  void SetMaxEditLength(int Value);
  bool SizeWithForm() const { return FSizeWithForm; }
  void SetSizeWithForm(bool Value);
  bool SpreadSheet() const { return FSpreadSheet; }
  void SetSpreadSheet(bool Value);
  TVAlignment VAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment Value);
  int VAlignFlag() const { return FVAlign; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool UseHTMLHints() const { return FUseHTMLHints; }
  // Switches the hint window of every control in the process: the HTML hint
  // window when True, the framework's plain hint when False.
  void SetUseHTMLHints(bool Value);
  bool UseStyleServices() const { return FUseStyleServices; }
  void SetUseStyleServices(bool Value);
  bool ShowDesignHelper() const { return FShowDesignHelper; }
  void SetShowDesignHelper(bool Value);
  bool ActiveCellShow() const { return FActiveCellShow; }
  void SetActiveCellShow(bool Value);
  TColor ActiveCellColor() const { return FActiveCellColor; }
  void SetActiveCellColor(TColor Value);
  TColor ActiveCellColorTo() const { return FActiveCellColorTo; }
  void SetActiveCellColorTo(TColor Value);
  TFormatType FormatType() const { return FFormatType; }
  void SetFormatType(TFormatType Value);
  TColor VDXGradientFrom() const { return FVDXGradientFrom; }
  void SetVDXGradientFrom(TColor Value);
  TColor VDXGradientTo() const { return FVDXGradientTo; }
  void SetVDXGradientTo(TColor Value);
  TColor VDXGradientMirrorFrom() const { return FVDXGradientMirrorFrom; }
  void SetVDXGradientMirrorFrom(TColor Value);
  TColor VDXGradientMirrorTo() const { return FVDXGradientMirrorTo; }
  void SetVDXGradientMirrorTo(TColor Value);
  TBitmap* RowIndicator() const { return FRowIndicator.get(); }
  // Copies the picture and repaints the indicator cell of the current row.
  void SetRowIndicator(TBitmap* Value);
  TKitStringGridCheck* CellChecker() const { return FCellChecker; }
  void SetCellChecker(TKitStringGridCheck* Value);

  // Zoom: -20 .. 20 steps; a step that leaves the range is ignored.
  virtual void Zoom(int x);
  virtual void ZoomReset();
  virtual void BeginZoom() { FRHChanging = true; }
  virtual void EndZoom() { FRHChanging = false; }

  // =========================================================================
  // Typed cell access and per-cell appearance

  // The cell's text with markup removed.
  QString GetStrippedCell(int c, int r);
  int Ints(int ACol, int ARow);
  void SetInts(int ACol, int ARow, int Value);
  int AllInts(int ACol, int ARow);
  void SetAllInts(int ACol, int ARow, int Value);
  double Floats(int ACol, int ARow);
  void SetFloats(int ACol, int ARow, double Value);
  double AllFloats(int ACol, int ARow);
  void SetAllFloats(int ACol, int ARow, double Value);
  TDateTime Dates(int ACol, int ARow);
  void SetDates(int ACol, int ARow, TDateTime Value);
  TDateTime Times(int ACol, int ARow);
  void SetTimes(int ACol, int ARow, TDateTime Value);
  void SetDateTimes(int ACol, int ARow, TDateTime Value);
  QString ControlValues(int ACol, int ARow, const QString& ID);
  void SetControlValues(int ACol, int ARow, const QString& ID, const QString& Value);
  int PrintColWidth(int ACol) const;
  int PrintColOffset(int ACol) const;
  QString Version();
  void SetVersion(const QString&) {}

  TStringList* ColumnHeaders() const { return FColumnHeaders.get(); }
  void SetColumnHeaders(TStrings* Value);
  TStringList* RowHeaders() const { return FRowHeaders.get(); }
  void SetRowHeaders(TStrings* Value);
  void ShowColumnHeaders();
  void ClearColumnHeaders();
  void ShowRowHeaders();
  void ClearRowHeaders();
  TFont* FixedFont() const { return FFixedFont.get(); }
  void SetFixedFont(TFont* Value);
  TFont* ActiveCellFont() const { return FActiveCellFont.get(); }
  void SetActiveCellFont(TFont* Value) { FActiveCellFont->Assign(Value); }
  TStringList* LookupItems() const { return FLookupItems.get(); }
  void SetLookupItems(TStrings* Value);

  void SetFontStyle(const TGridRect& GridRect, TFontStyle AStyle, bool DoSet);
  bool IsFontStyle(const TGridRect& GridRect, TFontStyle AStyle) const;
  void SetCellColor(const TGridRect& GridRect, TColor AColor);
  void SetCellTextColor(const TGridRect& GridRect, TColor AColor);
  void SetCellFontName(const TGridRect& GridRect, const QString& AFontName);
  void SetCellFontSize(const TGridRect& GridRect, int AFontSize);
  void SetAlignment(const TGridRect& GridRect, TAlignment AAlignment);
  bool IsAlignment(const TGridRect& GridRect, TAlignment AAlignment) const;

  QString HilightText(bool DoCase, const QString& S, const QString& Text);
  QString MarkText(bool DoCase, const QString& S, const QString& Text);
  QString UnHilightText(const QString& S);
  QString UnMarkText(const QString& S);
  void HilightInCell(bool DoCase, int Col, int Row, const QString& HiText, bool FullText = false);
  void HilightInCol(bool DoFixed, bool DoCase, int Col, const QString& HiText, bool FullText = false);
  void HilightInRow(bool DoFixed, bool DoCase, int Row, const QString& HiText, bool FullText = false);
  void HilightInGrid(bool DoFixed, bool DoCase, const QString& HiText, bool FullText = false);
  void MarkInCell(bool DoCase, int Col, int Row, const QString& HiText);
  void MarkInCol(bool DoFixed, bool DoCase, int Col, const QString& HiText);
  void MarkInRow(bool DoFixed, bool DoCase, int Row, const QString& HiText);
  void MarkInGrid(bool DoFixed, bool DoCase, const QString& HiText);
  void UnHilightInCell(int Col, int Row);
  void UnHilightInCol(bool DoFixed, int Col);
  void UnHilightInRow(bool DoFixed, int Row);
  void UnHilightInGrid(bool DoFixed);
  void UnMarkInCell(int Col, int Row);
  void UnMarkInCol(bool DoFixed, int Col);
  void UnMarkInRow(bool DoFixed, int Row);
  void UnMarkInGrid(bool DoFixed);

  // The cell checker's checks take display columns and rows (the shown
  // cells); the checker is told each cell's real column.
  bool CheckCell(int Col, int Row);
  bool CheckCells(int FromCol, int FromRow, int ToCol, int ToRow);
  bool CheckCol(bool DoFixed, int Col);
  bool CheckRow(bool DoFixed, int Row);
  bool CheckGrid(bool DoFixed);

  void TextFill(bool DoFixed, const QString& Txt);
  void FormatFill(bool DoFixed, const QString& Fmt);
  void RandomFill(bool DoFixed, int Rnd);
  void LinearFill(bool DoFixed);

  void RepaintCell(int c, int r) override;
  void RepaintRow(int ARow);
  void RepaintCol(int ACol);
  void RepaintActiveCellHeaders(int OldCol, int OldRow, int NewCol, int NewRow);
  void RepaintRect(const TRect& r);

  void SwapCells(TGridCoord FromCell, TGridCoord ToCell);
  void GotoCell(int ACol, int ARow);
  // Focuses the grid, goes to the cell and opens the in-place editor.
  void EditCell(int ACol, int ARow);
  void MoveCurrentCell(int ACol, int ARow);
  void FocusCell(int ACol, int ARow);

  // =========================================================================
  // Cell graphics

  TCellGraphic* CellGraphics(int ACol, int ARow) { return GetCellGraphic(ACol, ARow); }
  TCellType CellTypes(int ACol, int ARow) { return GetCellType(ACol, ARow); }
  bool IsEmpty(int ACol, int ARow) { return GetCellEmpty(ACol, ARow); }
  // The cell's new graphic; nullptr when the grid went while the program
  // answered for the look of a cell that had no settings of its own (the
  // Add... calls end there).
  TCellGraphic* CreateCellGraphic(int ACol, int ARow);
  // The graphic that holds the cell's own marker, comment and angle: the
  // cell's graphic, made when Create is on and the cell has none. In the row
  // check box column of HotmailRowSelect it is the cell's own, never the row
  // check box that every row of that column shares.
  TCellGraphic* OwnCellGraphic(int ACol, int ARow, bool Create);
  bool RemoveCellGraphic(int ACol, int ARow);
  bool RemoveCellGraphicType(int ACol, int ARow, TCellType CellType);
  bool HasCellType(int ACol, int ARow, TCellTypes Types);
  bool IsDataCell(int ACol, int ARow);
  bool HasClickableControl(int ACol, int ARow);
  TIntList* CellImages(int ACol, int ARow);
  int CellImageIdx(int ACol, int ARow);
  TPoint CellGraphicSize(int ACol, int ARow) { return GetCellGraphicSize(ACol, ARow); }
  // The grid's shared graphic of the row check boxes (never in a cell).
  TCellGraphic* RowCheckBoxGraphic() const { return FCellGraphic.get(); }

  // =========================================================================
  // Cell controls, indicators, comments and balloons, and how graphics are
  // painted (grid/model/KitGridCheck.cpp, KitGridIndicators.cpp,
  // KitGridGraphicPaint.cpp). Cells are real columns unless a member says
  // "display column". Adding a check box or radio button outside the grid
  // raises "Invalid cell"; negative indexes raise the list-index error.

  // --- check boxes
  void AddCheckBox(int ACol, int ARow, bool State, bool Data);
  void AddCheckBox(int ACol, int ARow, TCheckBoxState State);
  void AddCheckBoxColumn(int ACol, bool DefaultState = false, bool DataCheckBox = false);
  void AddTriStateCheckBoxColumn(int ACol, TCheckBoxState State);
  void RemoveCheckBox(int ACol, int ARow);
  void RemoveCheckBoxColumn(int ACol);
  bool HasCheckBox(int ACol, int ARow);
  bool HasDataCheckBox(int ACol, int ARow);
  bool IsDataCheckBoxColumn(int ACol);
  bool GetCheckBoxState(int ACol, int ARow, bool& State);
  bool GetCheckBoxState(int ACol, int ARow, TCheckBoxState& State);
  bool IsChecked(int ACol, int ARow);
  bool SetCheckBoxState(int ACol, int ARow, bool State);
  bool SetCheckBoxState(int ACol, int ARow, TCheckBoxState State);
  // SetCheckBoxState firing OnCheckBoxChange when the state really changes.
  bool ChangeCheckBoxState(int ACol, int ARow, bool Value);
  void CheckAll(int ACol);
  void UnCheckAll(int ACol);
  bool ToggleCheckBox(int ACol, int ARow) { return ToggleCellCheckBox(ACol, ARow, false); }
  // The point (the cells' logical coordinates) hits the check box or radio.
  bool IsInCheckBox(int ACol, int ARow, int XPos, int YPos);
  // --- single radio buttons forming groups along a column or a row
  void AddRadioButton(int ACol, int ARow, bool State = false) { AddRadioButtonGroup(ACol, ARow, rgCol, State); }
  void AddRadioButtonGroup(int ACol, int ARow, TRadioButtonGroup Group, bool State = false);
  void AddRadioButtonColumn(int ACol);
  void AddRadioButtonGroupColumn(int ACol);
  void RemoveRadioButtonColumn(int ACol);
  void RemoveRadioButton(int ACol, int ARow);
  bool HasRadioButton(int ACol, int ARow);
  bool HasRadioButtonGroup(int ACol, int ARow, TRadioButtonGroup Group);
  bool IsRadioButtonChecked(int ACol, int ARow);
  bool SetRadioButtonState(int ACol, int ARow, bool State);
  void SetRadioButtonRowIndex(int ARow, int Index);
  void SetRadioButtonColumnIndex(int ACol, int Index);
  int GetRadioButtonColumnIndex(int ACol);
  // --- radio groups inside one cell; AddRadio's list stays the caller's
  void AddRadio(int ACol, int ARow, int DirRadio, int IdxRadio, TStrings* sl);
  TStrings* CreateRadio(int ACol, int ARow, int DirRadio, int IdxRadio);
  bool GetRadioIdx(int ACol, int ARow, int& IdxRadio);
  bool SetRadioIdx(int ACol, int ARow, int IdxRadio);
  TStrings* GetRadioStrings(int ACol, int ARow);
  bool IsRadio(int ACol, int ARow);
  bool RemoveRadio(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctRadio); }
  void NextRadioIdx(int ACol, int ARow, bool CheckEditable);
  // --- buttons (sizes in unscaled pixels)
  void AddButton(int ACol, int ARow, int bw, int bh, const QString& Caption, TCellHAlign hal, TCellVAlign val);
  void AddBitButton(int ACol, int ARow, int bw, int bh, const QString& Caption, TBitmap* Glyph, TCellHAlign hal,
                    TCellVAlign val);
  TBitmap* CreateBitButton(int ACol, int ARow, int bw, int bh, const QString& Caption, TCellHAlign hal,
                           TCellVAlign val);
  void SetButtonText(int ACol, int ARow, const QString& Caption);
  QString GetButtonText(int ACol, int ARow);
  void PushButton(int ACol, int ARow, bool Push);
  void RemoveButton(int ACol, int ARow);
  void RemoveBitButton(int ACol, int ARow);
  void RemoveAllButtons();
  bool HasButton(int ACol, int ARow);
  TRect GetButtonRect(int ACol, int ARow);
  TRect GetExpandRect(int ACol, int ARow);
  // The cell whose button the mouse is over (set by the mouse handling).
  TGridCoord HoverButtonCell() const { return FHoverButtonCell; }
  void SetHoverButtonCell(TGridCoord Value) { FHoverButtonCell = Value; }
  // Set by toggles and edits made on the user's behalf.
  bool Modified() const { return FGridModified; }
  void SetModified(bool Value) { FGridModified = Value; }

  // --- pictures and objects
  void AddBitmap(int ACol, int ARow, TBitmap* ABmp, bool Transparent, TCellHAlign hal, TCellVAlign val);
  TBitmap* CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign hal, TCellVAlign val);
  TBitmap* GetBitmap(int ACol, int ARow);
  bool HasBitmap(int ACol, int ARow) { return GetBitmap(ACol, ARow) != nullptr; }
  bool RemoveBitmap(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctBitmap); }
  void AddPicture(int ACol, int ARow, TPicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding,
                  TCellHAlign hal, TCellVAlign val);
  TPicture* CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                          TCellHAlign hal, TCellVAlign val);
  TPicture* GetPicture(int ACol, int ARow);
  bool HasPicture(int ACol, int ARow) { return GetPicture(ACol, ARow) != nullptr; }
  bool RemovePicture(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctPicture); }
  void AddFilePicture(int ACol, int ARow, TFilePicture* AFilePicture, bool Transparent, TStretchMode StretchMode,
                      int Padding, TCellHAlign hal, TCellVAlign val);
  TFilePicture* CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                                  TCellHAlign hal, TCellVAlign val);
  TFilePicture* GetFilePicture(int ACol, int ARow);
  bool HasFilePicture(int ACol, int ARow) { return GetFilePicture(ACol, ARow) != nullptr; }
  bool RemoveFilePicture(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctFilePicture); }
  void AddIcon(int ACol, int ARow, TIcon* AIcon, TCellHAlign hal, TCellVAlign val);
  TIcon* CreateIcon(int ACol, int ARow, TCellHAlign hal, TCellVAlign val);
  bool RemoveIcon(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctIcon); }
  // The object must be an IGridCell; it stays the caller's.
  void AddInterfacedCell(int ACol, int ARow, TPersistent* AObject);
  TPersistent* GetInterfacedCell(int ACol, int ARow);
  bool RemoveInterfacedCell(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctInterface); }
  // --- images of GridImages and pictures of PictureContainer
  void AddImageIdx(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val);
  bool GetImageIdx(int ACol, int ARow, int& idx);
  void SetImageIdx(int ACol, int ARow, int Idx);
  bool RemoveImageIdx(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctImageList); }
  void AddDataImage(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val);
  bool HasDataImage(int ACol, int ARow) { return HasCellType(ACol, ARow, TCellTypes{ctDataImage}); }
  void RemoveDataImage(int ACol, int ARow);
  void AddDataPicture(int ACol, int ARow, const QString& AName, TCellHAlign hal, TCellVAlign val);
  bool HasDataPicture(int ACol, int ARow) { return HasCellType(ACol, ARow, TCellTypes{ctDataPicture}); }
  void RemoveDataPicture(int ACol, int ARow);
  void AddMultiImage(int ACol, int ARow, int Dir, TCellHAlign hal, TCellVAlign val);
  bool RemoveMultiImage(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctImages); }
  // --- progress and value indicators
  void AddProgress(int ACol, int ARow, TColor FGColor, TColor BKColor);
  void AddProgressEx(int ACol, int ARow, TColor FGColor, TColor FGTextColor, TColor BKColor, TColor BKTextColor);
  void AddProgressFormatted(int ACol, int ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                            TColor BKTextColor, const QString& Fmt, double Min, double Max, double Scale);
  bool HasProgress(int ACol, int ARow) { return HasCellType(ACol, ARow, TCellTypes{ctProgress}); }
  bool RemoveProgress(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctProgress); }
  void AddKitProgress(int ACol, int ARow, int Min, int Max);
  bool RemoveKitProgress(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctXPProgress); }
  void AddProgressPie(int ACol, int ARow, TColor Color, int Value);
  void SetProgressPie(int ACol, int ARow, int Value);
  bool RemoveProgressPie(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctProgressPie); }
  void AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor, TColor PosColor, bool ShowValue);
  bool RemoveRangeIndicator(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctRangeIndicator); }
  void AddRating(int ACol, int ARow, int Scale, TColor FillColor, TColor EmptyColor);
  bool HasRating(int ACol, int ARow) { return HasCellType(ACol, ARow, TCellTypes{ctRating}); }
  bool RemoveRating(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctRating); }
  void AddShape(int ACol, int ARow, TCellShape Shape, TColor FillColor, TColor LineColor, TCellHAlign hal,
                TCellVAlign val);
  bool HasShape(int ACol, int ARow) { return HasCellType(ACol, ARow, TCellTypes{ctShape}); }
  bool RemoveShape(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctShape); }
  void SetShapeColor(int ACol, int ARow, TColor FillColor);
  TColor GetShapeColor(int ACol, int ARow);
  // --- cell scroll bars
  void AddScrollBar(int ACol, int ARow, bool AutoRange);
  bool HasScrollBar(int ACol, int ARow) { return HasCellType(ACol, ARow, TCellTypes{ctScrollbar}); }
  bool HasAutoRangeScrollBar(int ACol, int ARow);
  bool RemoveScrollBar(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctScrollbar); }
  void SetScrollPosition(int ACol, int ARow, int Pos);
  int GetScrollPosition(int ACol, int ARow);
  void SetScrollProp(int ACol, int ARow, TScrollProp Prop);
  TScrollProp GetScrollProp(int ACol, int ARow);
  // The range of an automatic-range scroll bar from its cell.
  void UpdateCellScrollBar(int ACol, int ARow) override;
  // --- rotated text
  void AddRotated(int ACol, int ARow, int16_t AAngle, const QString& s);
  void SetRotated(int ACol, int ARow, int16_t AAngle);
  bool IsRotated(int ACol, int ARow, int& aAngle);
  bool RemoveRotated(int ACol, int ARow) { return RemoveCellGraphicType(ACol, ARow, ctRotated); }
  // --- comments (CellComment reads GetComment, writes SetComment)
  QString CellComment(int ACol, int ARow) { return GetComment(ACol, ARow); }
  void SetCellComment(int ACol, int ARow, const QString& Value) { SetComment(ACol, ARow, Value); }
  void AddComment(int ACol, int ARow, const QString& Comment);
  void AddColorComment(int ACol, int ARow, const QString& Comment, TColor Color);
  bool IsComment(int ACol, int ARow, QString& Comment);
  QString GetComment(int ACol, int ARow);
  void SetComment(int ACol, int ARow, const QString& Value);
  void RemoveComment(int ACol, int ARow);
  void RemoveAllComments();
  // --- error markers under a stretch of the text
  void AddMarker(int ACol, int ARow, int ErrPos, int ErrLen);
  void GetMarker(int ACol, int ARow, int& ErrPos, int& ErrLen);
  void RemoveMarker(int ACol, int ARow);
  void RemoveAllMarkers();
  // --- balloons (shown by the grid's balloon window when Balloon.Enable)
  void AddBalloon(int ACol, int ARow, const QString& Title, const QString& Text, TBalloonIcon Icon);
  bool IsBalloon(int ACol, int ARow, QString& Title, QString& Text, TBalloonIcon& Icon);
  bool HasBalloon(int ACol, int ARow) { return HasCellType(ACol, ARow, TCellTypes{ctBalloon}); }
  void RemoveBalloon(int ACol, int ARow);

  // --- painting of cell graphics
  TCellGraphicLayout GetCellGraphicLayout(int ACol, int ARow);
  // Places and paints the graphic of the cell being painted in ARect (which
  // may change; the caller keeps the change).
  void DrawCellGraphic(TCellPaintContext& Ctx, TRect& ARect);
  void DrawCheckBox(TCanvas* Canvas, const TRect& ARect, bool Checked, TCheckBoxState State, bool TriState,
                    TControlLook::TControlStyle Style, bool Grayed, bool Enabled);
  void DrawRadioButton(TCanvas* Canvas, const TRect& ARect, bool Reverse, double Scale,
                       TControlLook::TControlStyle Style, int ARow, int ACol, bool Selected, TStrings* Items,
                       bool Disabled, bool SideBySide, int CheckedIndex, int Count);
  static int ClampPercent(int X) { return X < 0 ? 0 : (X > 100 ? 100 : X); }

  TCheckBoxCanToggleEvent OnCheckBoxCanToggle;
  TProgressColorEvent OnProgressColor;

  // =========================================================================
  // Row and column selection, row states

  bool RowSelect(int ARow) { return GetRowSelect(ARow); }
  bool GetRowSelect(int ARow);
  void SetRowSelect(int ARow, bool Value);
  bool ColSelect(int ACol) { return GetColSelect(ACol); }
  bool GetColSelect(int ACol);
  void SetColSelect(int ACol, bool Value);
  void SelectRows(int RowIndex, int RCount);
  void UnSelectRows(int RowIndex, int RCount);
  void SelectAll();
  void SelectCols(int ColIndex, int CCount);
  void UnSelectCols(int ColIndex, int CCount);
  void SelectRange(int FromCol, int ToCol, int FromRow, int ToRow);
  void ClearRowSelectList();
  void ClearRowSelect();
  void ClearColSelect();
  bool SelectionToRowSelect(bool ClearOthers);
  void SelectionToColSelect(bool ClearOthers);
  int RowSelectCount() { return GetRowSelectCount(); }
  int GetRowSelectCount();
  int ColSelectCount() { return GetColSelectCount(); }
  int GetColSelectCount();
  void LastRowHook() {}
  std::unique_ptr<TStringList> DistinctValues(int ACol, bool CaseSensitive);
  int ModifiedRowCount() const;
  bool RowModified(int ARow) const;
  void SetRowModified(int ARow, bool Value);
  bool RowEnabled(int ARow) const;
  void SetRowEnabled(int ARow, bool Value);
  bool UseEnabledRows() const { return FUseEnabledRows; }
  TIntList* SelectedRows() const { return FSelectedRows.get(); }
  TGridRect DisSelection() const { return FDisSelection; }

  // The framework's selection; the setter repaints the active headers and
  // row.
  TGridRect Selection() const { return RawSelection(); }
  void SetSelection(const TGridRect& Value) override;
  TGridRect GetSelection() const { return RawSelection(); }

  // =========================================================================
  // Hidden and suppressed rows (grid/dataops/KitGridHiddenRows.cpp).
  //
  // A hidden row leaves the cell store: its texts, cell records and height
  // wait in a record of HiddenRowStore() (a TGridItem) until the row is
  // shown again. Every record carries the row's real index (hidden rows
  // counted), whichever call hid it, and the store keeps the records in
  // ascending real order; display rows are the rows still in the store.
  // Hiding and showing leave the per-row lists (modified, enabled and
  // selected rows, cell controls' rows), which are indexed by real row, as
  // they are. A suppressed row stays in the store with height 0.

  bool IsHiddenRow(int RowIndex) const;
  // The same through a caller-kept ascending list of the hidden real rows,
  // made on the first call (ListHidden empty) for loops over many rows.
  bool IsHiddenRow(int RowIndex, std::unique_ptr<TIntList>& ListHidden) const;
  int NumHiddenRows() const { return FHiddenRowStore->Count(); }
  int NumSuppressedRows() const;
  int TotalRowCount() const { return RowCount() + NumHiddenRows(); }
  // Hidden columns: grid/dataops/KitGridHiddenCols.cpp.
  bool IsHiddenColumn(int ColIndex) const;
  int NumHiddenColumns() const { return FNumHidden; }
  bool IsSuppressedRow(int RowIndex) const;
  int RealRowIndex(int ARow) const { return DisplToRealRow(ARow); }
  int DisplRowIndex(int ARow) const { return RealToDisplRow(ARow); }
  int RealRow() const { return DisplToRealRow(Row()); }
  // The real row of a display row, and the display row of a real row (a
  // hidden row answers the display row after it). Binary searches over the
  // sorted lookup of the records, rebuilt after every change to them.
  int RealToDisplRow(int r) const;
  int DisplToRealRow(int r) const;
  int DisplToRealCol(int c) const;
  int RealToDisplCol(int c) const;
  int GetRealCol() { return RealColIndex(Col()); }
  // The store keeps every column at its real index: a changed cell repaints
  // (and refreshes the current cell's editor) where its column shows; a
  // hidden column shows nowhere, but for the base cell of a merged area,
  // whose text shows in the area's first shown column.
  int ShownColOfStored(int ACol, int ARow) const override;
  // Whether the per-row selection list (RowSelect) is kept by real row:
  // with RowSelectPersistent, and with HotmailRowSelect, whose row boxes of
  // column 0 keep their state in that list at the real row.
  bool RowSelectByRealRow() const;
  // The index of a display row in the per-row selection list: its real row
  // when the list is kept by real row, else the display row itself.
  int RowSelectIndex(int DisplayRow) const;
  // The other way: the display row an index of that list stands for (-1
  // for a hidden row of a list kept by real row).
  int RowSelectDisplayRow(int Index) const;
  // Whether a display row is picked: by the per-row selection list under
  // DisjunctRowSelect, else by the selection rectangle.
  bool DisplayRowSelected(int DisplayRow);
  // The pick of a real row, as a row check box (ctRowCheckBox) keeps its
  // state: a shown row's pick as DisplayRowSelected reads it; a hidden row
  // keeps a pick only while the list is kept by real row (False otherwise,
  // and the setter then stores nothing and answers False).
  bool RealRowSelected(int RealRow);
  bool SetRealRowSelected(int RealRow, bool Value);
  // The stored cells of a hidden real row (texts with their cell records as
  // objects), nullptr for a row that is not hidden.
  TStrings* GetHiddenRowStrings(int ARealRow) const;
  // Forgets the sorted lookup; code that changes HiddenRowStore() records
  // itself calls it.
  void ClearHiddenRowLookup() const { FHiddenRowLookupValid = false; }

  // Hides real rows FromRow..ToRow (rows hidden already are skipped). The
  // floating footer row and the last row after the fixed rows are never
  // hidden.
  void HideRow(int RowIndex) { HideRows(RowIndex, RowIndex); }
  void HideRows(int FromRow, int ToRow);
  // As HideRows, but nothing at all when FromRow is hidden already.
  void HideRowsEx(int FromRow, int ToRow);
  // Shows the hidden rows of a real block again at their places; nothing
  // unless FromRow is hidden.
  void UnHideRow(int RowIndex) { UnHideRows(RowIndex, RowIndex); }
  void UnHideRows(int FromRow, int ToRow);
  void UnHideRowsAll();
  // One filter level: hides the listed display rows (ascending) as records
  // of level FilterLevel() and raises the level; with FilterType ftSuppress
  // the rows are suppressed instead and no level is made. A list naming
  // every row keeps its first row shown.
  void HideRowList(TIntList* RowList);
  // Shows the rows of the last HideRowList level again and lowers the
  // level; rows hidden by HideRows stay hidden.
  void UnHideRowList();
  // Shows the rows of one filter level again; the levels above it come
  // down one.
  void UnHideRowLevel(int Level);

  // Suppression: height (width) 0, the size remembered in
  // SuppressRowSizes() (SuppressColSizes()) per display row (column).
  void SuppressRow(int Index);
  void SuppressRows(int FromRow, int ToRow);
  void UnSuppressRow(int Index);
  void UnSuppressRows(int Index, int ToRow);
  void UnSuppressAllRows();
  // Restores suppressed rows except the children of contracted nodes.
  void UnSuppressAllOpenRows();
  // Restores the rows the filter suppressed (FilterType ftSuppress), except
  // the children of contracted nodes; rows the program or the user
  // suppressed stay.
  void UnSuppressFilterRows();
  void SuppressColumn(int Index);
  void UnSuppressColumn(int Index);
  void UnSuppressAllColumns();
  bool IsSuppressedColumn(int Index) const;
  // Columns skipped by sorting, searching and row sizing.
  bool IsIgnoredColumn(int ACol) const { return FIgnoreColumns->HasValue(ACol); }

  // The selection parked just outside the grid (ColCount, RowCount), and
  // back.
  void HideSelection();
  void UnHideSelection();
  bool SelectionHidden() const { return FSelHidden; }
  bool IsSelectionHidden() const;
  // The bounding rectangle (real columns) of the cells that hold text;
  // (0, 0, 0, 0) when none does.
  TRect UsedCells() { return GetUsedCells(); }
  virtual TRect GetUsedCells();
  // Where the column recorded at ACol in the original order stands now (a
  // real position); -1 for the column a grouping took out.
  int ColumnPosition(int ACol) const;
  void UpdateFooter();
  // Recalculates the floating footer of column ACol (-1: every column);
  // descendants may take the calculation over.
  virtual void CalcFooter(int ACol) { DoCalcFooter(ACol); }
  // Flat scroll bars (ssFlat, ssEncarta): style, colour and width applied,
  // each bar shown and given the window's scroll information when its rows
  // or columns do not fit, hidden otherwise.
  void UpdateFlatScrollBars();
  // Lays the search panel along the grid's bottom (only with a window and
  // a visible search footer).
  void UpdateSearchPanel();
  // Applies the SearchFooter settings to the search panel: visibility,
  // colours, captions, hints, font, the buttons' look, which controls show,
  // their flow from left to right, and the panel's height and place.
  void UpdateSearchFooter();
  // The grid's side of the search panel's events. Typing tells
  // OnSearchEditChange and repaints the highlighted matches; the highlight
  // button repaints; the match-case box types again while highlighting;
  // closing tells OnSearchFooterClose and hides the footer.
  void SearchEditChange(TObject* Sender);
  void SearchPanelCloseClick(TObject* Sender);
  void SearchPanelHighlightClick(TObject* Sender);
  void SearchPanelMatchCaseClick(TObject* Sender);
  // Find next and previous of the search footer (the buttons, Enter and
  // Ctrl+Enter in its edit): from the last match on, the counter following;
  // past the last match OnSearchFooterSearchEnd may start over.
  void SearchPanelForwardClick(TObject* Sender);
  void SearchPanelBackwardClick(TObject* Sender);
  void SearchFooterFindNext();
  void SearchFooterFindPrevious();

 private:
  void SearchFooterStep(bool Backward);
  // The search column is set and hidden: the search footer finds nothing.
  bool SearchColumnHidden() const;
  // The result label from ResultPos and ResultTot.
  void SearchFooterShowResult();
  // A found row brought into the middle of the view when it is out of it.
  void SearchFooterScrollTo(int ARow);
  // Where find next or previous goes on from after typing found a match in
  // a row that stays hidden (they search the shown rows): the cell before
  // which (after which, going back) the match stands in the search order.
  TPoint SearchFooterStart(bool Backward) const;
  // Typing's match in a hidden row (display column, real row), kept while
  // SearchCell is the one typing set with it; (-1, -1) otherwise.
  TPoint FSearchHiddenMatch{-1, -1};
  TPoint FSearchHiddenCell{-1, -1};

 public:
  // Repaints the border (through the non-client paint).
  void PaintGridBorder();
  // The border on the window's device context (looks glSoft and glVDX to
  // glCustom, no custom style, not flat unless glCustom).
  void PaintGridBorder(HDC DC);
  // The grid draws a border of its own (by look, style, border style and
  // colour).
  bool DrawsGridBorder();
  void ClearRows(int RowIndex, int RCount);
  void HideInplaceEditNow() {}
  bool IsSelected(int ACol, int ARow);
  bool QueryPasswordCell(int ACol, int ARow);

  int WheelScrollLines() const { return FWheelScrollLines; }
  UINT WheelMessage() const { return FWheelMessage; }
  bool IsDesignTime() const { return FDesignTime; }
  bool IsLoadedFlag() const { return FLoaded; }
  double DPIScale() const { return FDPIScale; }

  // =========================================================================
  // Hidden columns (grid/dataops/KitGridHiddenCols.cpp). Columns are real
  // indexes; a hidden column keeps its cells at its real position.

  void HideColumn(int ColIndex) { HideColumns(ColIndex, ColIndex); }
  void HideColumns(int FromCol, int ToCol);
  void UnHideColumn(int ColIndex) { UnHideColumns(ColIndex, ColIndex); }
  void UnHideColumns(int FromCol, int ToCol);
  void UnHideColumnsAll();
  int RealCol() { return RealColIndex(Col()); }

  // =========================================================================
  // Clearing, inserting and removing rows and columns
  // (grid/dataops/KitGridRowsCols.cpp)
  //
  // Where these operations keep more than the plain rule would, and why:
  // - RemoveCols keeps one shown column: a block holding every shown column
  //   ends before the last of them (hidden columns after it stay as well),
  //   so the display never stands over a column without cells behind it.
  // - InsertCols, RemoveCols, hiding and showing a column, SwapColumns and
  //   SetColumnOrder keep the remembered widths of suppressed columns with
  //   their columns (the list is kept by display column); SetColumnOrder
  //   takes the current widths again except for a suppressed column, which
  //   keeps the width it is to come back with. Otherwise a suppressed
  //   column right of the change would come back at another column's width,
  //   or at 0. (A column hidden while suppressed comes back suppressed with
  //   the default width to return to.)
  // - RemoveRows and DeleteRowsEx hide the cell controls of the removed rows
  //   and take them out of the control list: left in it, they would keep
  //   pointing at the rows that move up into the removed rows' place.
  // - RemoveRowsEx moves the row heights with the rows, as RemoveRows does:
  //   left in place, a row would take the height of the row removed before
  //   it.
  // - DeleteRowsEx takes the rows out as one block and puts the current row
  //   back itself (RestoreCurrentRow: the remembered row, else the last
  //   scrollable row, else the selection parked); the row selection option
  //   is not switched off meanwhile, since no row-by-row deletion moves the
  //   selection through the rows.
  // - RemoveDuplicates compares with letter case when DoCase is set and
  //   without it otherwise; with DoCase, texts that differ only in case are
  //   kept (the caller asked for a comparison with case; folding it anyway
  //   would remove rows the caller wanted to keep).

  void Clear();
  void ClearAll();
  // Whole columns by real column (hidden ones included) in either
  // SaveHiddenCells setting, as RemoveCols takes them.
  void ClearCols(int ColIndex, int CCount);
  void ClearNormalRows(int RowIndex, int RCount);
  void ClearNormalCols(int ColIndex, int CCount);
  void ClearNormalCells();
  void ClearSelection();
  void AddRow();
  void AddColumn() { InsertCols(ColCount(), 1); }
  // Removes display rows for good: the block's cell records (and objects
  // the grid owns) are freed and the per-row lists and hidden-row records
  // after it move up, whatever UpdateCellControls says; UpdateCellControls
  // decides only whether the block's cell controls go and the others move
  // up with their rows. A caller that wants to keep a record takes it out
  // of its cell (SetGridObject(c, r, nullptr)) first.
  void DeleteRowsEx(int RowIndex, int RCount, bool UpdateCellControls);
  void RemoveRowList(TIntList* RowList);
  void RemoveDuplicates(int ACol, bool DoCase);
  void RemoveCheckedRows(int CheckBoxColumn, bool RemoveChecked);

  // =========================================================================
  // Delimited text (grid/io/KitGridCsv.cpp) and workbooks
  // (grid/io/KitGridExcel.cpp)

  // The save range every exporter uses.
  int SaveStartCol() const;
  int SaveEndCol() const;
  int SaveColCount() const;
  int SaveStartRow() const;
  int SaveEndRow() const;
  int SaveRowCount() const;

  // Unicode: UTF-8 with its byte-order mark, else US-ASCII ("?" for what it
  // cannot hold).
  void SaveToCSV(const QString& FileName, bool Unicode);
  void SaveToCSV(const QString& FileName, const TGridRect& ARect, bool Unicode);
  void SaveToCSV(const QString& FileName, TEncoding* AEncoding);
  void SaveToCSV(const QString& FileName, const TGridRect& ARect, TEncoding* AEncoding);
  // New lines go after the file's bytes, in the encoding its byte-order mark
  // names (else the one asked for); what the file held is never re-encoded.
  void AppendToCSV(const QString& FileName, bool Unicode);
  void AppendToCSV(const QString& FileName, TEncoding* AEncoding);
  // MaxRows <= 0: every line; IgnoreRows: lines skipped at the start when
  // 0 < IgnoreRows < line count.
  void LoadFromCSV(const QString& FileName, int MaxRows = -1, int IgnoreRows = -1);
  void LoadFromCSV(const QString& FileName, TEncoding* AEncoding, int MaxRows = -1, int IgnoreRows = -1);
  void InsertFromCSV(const QString& FileName, int MaxRows = -1, int IgnoreRows = -1);
  void InsertFromCSV(const QString& FileName, TEncoding* AEncoding, int MaxRows = -1, int IgnoreRows = -1);
  // From the stream's position to its end; a byte-order mark decides the
  // encoding, else AEncoding (else the ANSI code page).
  void LoadFromCSVStream(TStream* AStream, int MaxRows = -1, int IgnoreRows = -1);
  void LoadFromCSVStream(TStream* AStream, TEncoding* AEncoding, int MaxRows = -1, int IgnoreRows = -1);
  // The delimiter a load would take for these first two lines (U+0000:
  // none found).
  static QChar DetectDelimiter(const QString& Line1, const QString& Line2);

  // Workbooks through the spreadsheet automation layer (platform/office).
  void SaveToXLS(const QString& Filename, bool CreateNewSheet = true);
  void SaveToXLSSheet(const QString& Filename, const QString& SheetName);
  void LoadFromXLS(const QString& Filename);
  void LoadFromXLSSheet(const QString& Filename, const QString& SheetName);
  // The caller owns the list.
  TStringList* GetXLSSheets(const QString& FileName);

  TGridProgressEvent OnFileProgress;

  // =========================================================================
  // Sorting, swapping and auto-numbering (grid/dataops/KitGridSort.cpp,
  // grid/dataops/KitGridSwap.cpp). Sort columns are real columns. A sort
  // exchanges rows in place (SortSwapRows), so texts, cell records, heights
  // and the per-row flags travel with their rows; it is not stable. The
  // picks of the disjunct row selection travel too, so the current row
  // keeps its own pick when MoveRowOnSort takes it to its new place.
  // QSort's OnRowChanged (without MoveRowOnSort) fires before the update
  // bracket closes, once the scratch rows are gone.
  // SortSettings.LoadFromString leaves out an index entry that is not a
  // number or names a column the grid lacks, and a one-column text naming
  // such a column leaves the sort as it was: a settings text saved from
  // another layout, or damaged, then sorts by what it can name instead of
  // raising halfway with the index list half rebuilt.

  // The kind of a column judged from its first two normal rows.
  enum TColumnType { ctAlpha, ctNumeric, ctFloat, ctDate, ctTime, ctBoolean };

  // SortSettings.Column and Direction, QSort, then the cell controls.
  void Sort(int Column, TSortDirection Direction);
  // With more than one row: SortSettings.Column := Col, QSort.
  void SortByColumn(int Col);
  // Sorts rows Left..Right by one column / by SortIndexes, nothing else
  // (no footer, current row or column-0 handling).
  void QuickSort(int Col, int Left, int Right);
  void QuickSortIndexed(int Left, int Right);
  // One exchange step by the direction of the last sort pass: true when the
  // rows were exchanged.
  bool SortLine(int Col, int ARow1, int ARow2);
  TColumnType ColumnType(int ACol);
  // The cross-reference of original row positions reset to 0..RowCount-1.
  void InitSortXRef();
  // -1, 0 or 1 for the cells of (real) column ACol in two rows, in the
  // sort's compare style; with IgnoreBlanks the blank end is fixed for
  // Direction.
  int CompareCells(int ACol, int Row1, int Row2, TSortDirection Direction);
  // The single-column order: ACol, then with SortSettings.Full the columns
  // to its right.
  int CompareRows(int ACol, int Row1, int Row2);
  // The order of SortIndexes from entry Index on (directions applied).
  int CompareRowsIndexed(int Index, int Row1, int Row2);

  void SwapColumns(int Index, int Index2);
  void SwapRows(int Index, int Index2);
  void AutoNumberCol(int ACol);
  void AutoNumberRow(int ARow);
  TSortDirection AutoNumberDirection() const { return FAutoNumberDirection; }
  void SetAutoNumberDirection(TSortDirection Value) { FAutoNumberDirection = Value; }
  int AutoNumberOffset() const { return FAutoNumberOffset; }
  void SetAutoNumberOffset(int Value) { FAutoNumberOffset = Value; }
  int AutoNumberStart() const { return FAutoNumberStart; }
  void SetAutoNumberStart(int Value) { FAutoNumberStart = Value; }

  // Work counters of every sort (never reset by the grid); 64-bit so that
  // long-running programs cannot overflow them.
  int64_t Compares() const { return FCompares; }
  int64_t Swaps() const { return FSwaps; }
  void ResetSortCounters() { FCompares = FSwaps = 0; }
  // +1 ascending, -1 descending: the direction of the last sort pass.
  int SortDir() const { return FSortDir; }
  // The row the sort follows while it exchanges rows.
  int SortRow() const { return FSortRow; }
  void SetSortRow(int Value) { FSortRow = Value; }

  TCustomCompareEvent OnCustomCompare;
  TRawCompareEvent OnRawCompare;

  // =========================================================================
  // Virtual operations, in slot order

  virtual bool SpareHook1() { return false; }
  virtual void SetDefaultRowHeight(int Value);
  virtual void DoCalcFooter(int ACol);
  virtual void ClickSort(int ACol);
  virtual void ClickCell(int ARow, int ACol);
  virtual void SpareHook2() {}
  virtual bool CanForceSelect(int ACol, int ARow) { return true; }
  // An editor's value into the cell (real column); an unchanged plain text
  // of a mini-HTML cell leaves the cell's tags.
  virtual void SetEditorCellText(int ACol, int ARow, const QString& Value);
  virtual void SpareHook3() {}
  virtual void PasteCellValue(int ACol, int ARow, const QString& Value);
  virtual TObject* SpareHook4() { return nullptr; }
  virtual QString GetCurrentCell();
  virtual void SetCurrentCell(const QString& AValue);
  virtual QString GetCurrentCellValue();
  virtual QString GetGridCellText(int c, int r) { return GetGridCell(c, r); }
  virtual void GetCurrentEditText(const QString& Value);
  virtual void RestoreCellCache();
  virtual bool SkipScrollIntoView() { return false; }
  virtual int GetSearchPanelHeight();
  virtual void ColumnSize(int ACol, bool& Allow);
  // A hover button was clicked (Sender: the button): OnHoverButtonClick.
  virtual void HoverButtonClick(TObject* Sender);
  virtual void HideButtonForm();
  // Cell check boxes and radio buttons (grid/model/KitGridCheck.cpp).
  virtual bool ToggleCellCheckBox(int ACol, int ARow, bool CheckEditable);
  virtual bool ToggleCellRadio(int ACol, int ARow, bool CheckEditable);
  virtual QString GetFormattedCell(int ACol, int ARow);
  virtual void GetFloatFormat(int ACol, int ARow, QString& Fmt);
  virtual TCellType GetCellType(int ACol, int ARow);
  virtual bool GetCellEmpty(int ACol, int ARow);
  virtual TCellGraphic* GetCellGraphic(int ACol, int ARow);
  virtual TPoint GetCellGraphicSize(int ACol, int ARow) { return GetCellTextExtent(ACol, ARow, 0); }
  virtual TPoint GetCellTextExtent(int ACol, int ARow, int AOffset);
  virtual TPoint CalcCellTextExtent(TCanvas* Canvas, int ACol, int ARow, int AOffset, double Scale);
  virtual TPoint CalcPrintCellTextExtent(int ACol, int ARow, int AWidth, int AHeight, double Scale);
  // Fires OnProgressColor with the colours the painter is about to use.
  virtual void GetProgressColor(int ACol, int ARow, TColor& ColorFG, TColor& ColorBK, TColor& TextColorFG,
                                TColor& TextColorBK);
  virtual void AssignCellFont(TFont* AFont, bool Fixed, bool Scale);
  virtual void ClipboardPasteDone(const TGridRect& CellRect);
  // Fires OnPrintGetPageNum (BandNr counts from 1).
  virtual void PrintGetPageNum(int PageNr, int BandNr, QString& Value) {
    if (OnPrintGetPageNum) OnPrintGetPageNum(this, PageNr, BandNr, Value);
  }
  // Fires OnGetEditorProp (the editing part of the grid declares it).
  virtual void GetEditorProp(int ACol, int ARow, TObject* AEditLink);
  virtual void CheckBoxClick(int ACol, int ARow, bool State);
  virtual void FixedEdit(int ACol, int ARow, TGridFixedCellEditor& AEditor, TStrings* Values);
  virtual bool IsSelectionVisible();
  virtual void SelectionChanged(int ALeft, int ATop, int ARight, int ABottom);
  // The default text editor hands on its text with the caret: after a key
  // release the point of the character before the caret and the caret's
  // index, at focus loss (-1, -1) and -1.
  virtual void EditCellTextHook(const QString& Text, TPoint CaretPoint, int CaretIndex) {}
  virtual bool BeforeEdit(int ACol, int ARow);
  // Automatic row insertion before real row ARow (before the row shown at
  // its place): a plain insertion without nodes, else a normal row or a
  // child row of the node that owns the row.
  virtual void InsertRowWithNodes(int ARow);
  // Removes display row ARow; the only data row of a grid without
  // FixedRowAlways is emptied instead. Then OnAutoDeleteRow.
  virtual void AutoDeleteRow(int ARow);
  virtual void FilterDone();
  virtual void FilterShow(int ACol, bool& Allow);
  virtual void FilterClose(int ACol);
  virtual void BeforeFilter();
  virtual TFooterPanel* CreateFooterPanel();
  virtual void FloatingFooterChanged() {}
  virtual void UpdateColumnSize(int ACol, int& AWidth) {}
  virtual void UpdateAutoColumnSize(int ACol, int& AWidth) {
    if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
  }
  virtual void BeforeShowColumnHeaders() {}
  // Whether the (display) row passes the whole filter: every enabled item
  // in order, joined by its operation, then OnCustomFilter.
  virtual bool MatchFilterRow(int ARow);
  virtual void PasteStarted() {}
  virtual void PasteFinished() {}
  // Marks the rows of R modified (ShowModified.Enabled); Source is the copied
  // range's top-left cell when the data came from this grid, else (-1, -1).
  virtual void SetPasteModified(const TPoint& Source, const TGridRect& R, TClipOperation Op);
  virtual QString GetCellValue(int ACol, int ARow) { return GetCellEx(ACol, ARow); }
  virtual void LoadCell(int ACol, int ARow, QString Value);
  virtual void RecalcFooterColumn(int ACol) { CalcFooter(ACol); }
  virtual void StoreOldCell() {}
  // Resets the wheel state and takes the scroll-line count of the system.
  virtual int InitMouseWheel(bool Init);
  virtual void CanEditCell(int ACol, int ARow, bool& CanEdit);
  virtual void CanSort(int ACol, bool& DoSort);
  virtual void SearchFooterAction(const QString& Value, int ACol, int ARow, TSearchAction Action);
  virtual QString SearchFooterSearch(const QString& Value);
  virtual void SearchFooterSearchEnd(bool& ContinueFromStart);
  virtual void ButtonClick(int ACol, int ARow);
  virtual void ExpandClick(int ACol, int ARow, bool Expanded);
  virtual void ComboCloseUp(int ARow, int ACol);
  virtual void ComboDropDown(int ARow, int ACol);
  virtual void GetCellCursor(int ACol, int ARow, int X, int Y);
  virtual void CellsChanged(const TRect& R);
  virtual void RecalcAllFooters() { CalcFooter(-1); }
  virtual void GridHint(int ACol, int ARow, QString& WideHint, QString& Hint);
  virtual void GetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont);
  virtual void GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont);
  virtual void GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders);
  virtual void GetCellPrintBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders);
  virtual void GetAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign);
  virtual void GetFormat(int ACol, TSortStyle& AStyle, QString& APrefix, QString& ASuffix);
  virtual void GetEditorType(int ACol, int ARow, TEditorType& AEditor);
  virtual void GetCellEditorType(int ACol, int ARow, TEditorType& AEditor);
  virtual bool HasNoEditor(int ACol, int ARow, TEditorType& AEditor);
  virtual void IsFixedCell(int ACol, int ARow, bool& IsFixed);
  virtual void IsCellEditable(int ACol, int ARow, bool& CanEdit);
  virtual void IsPasswordCell(int ACol, int ARow, bool& IsPassword);
  virtual void GetWordWrap(int ACol, int ARow, bool& WordWrap);
  virtual bool HasComboBox(int ACol, int ARow, TEditorType AEditor);
  virtual bool HasEditBtn(int ACol, int ARow, TEditorType AEditor);
  virtual bool HasSpinEdit(int ACol, int ARow, TEditorType AEditor);
  virtual bool HasFilterEdit(int ACol, int ARow);
  virtual void FilterEditUpdate(int ACol, const QString& Condition, TFilterType FilterType);
  virtual void GetCheckTrue(int ACol, int ARow, QString& Value);
  virtual void GetCheckFalse(int ACol, int ARow, QString& Value);
  // The filter value list of a real column (FilterList); true when it holds
  // entries. StopAtFirst: stop at the first entry.
  virtual bool BuildFilterList(int ACol, bool StopAtFirst, bool IncludeHidden);
  virtual void GetUsedCells(int& ACols, int& ARows) {
    ACols = ColCount();
    ARows = RowCount();
  }
  virtual void RemoveRowRange(int RowIndex, int RCount);
  virtual QString GetFilterCheckedText() { return FCheckTrue; }
  virtual QString GetFilterUncheckedText() { return FCheckFalse; }
  virtual void CanAddRow(bool& CanAdd);
  virtual void CanAddCol(bool& CanAdd);
  virtual void CanInsertRow(int ARow, bool& CanInsert);
  // After a wheel step moved the current row by RowsMoved rows; Flag
  // (True by default) marks the wheel message handled.
  virtual void SpareHook5(int RowsMoved, bool& Flag) { Flag = true; }
  virtual void AppendRow() { SetRowCount(RowCount() + 1); }
  virtual void ExpandSelectionToMerged();
  // A press in cell-selector mode (FCellSelectorMode), instead of every
  // other press handling.
  virtual void SpareHook6(int ACol, int ARow) {}
  virtual void EditorFocusLost() {}
  // The rectangle a press on the select-all corner is about to select; the
  // hook may change it.
  virtual void SpareHook7(TGridRect& Rect) {}
  virtual void SpareHook8(TObject* Sender) {}
  virtual void GetDesignMode(TObject* Sender, bool& IsDesigning);
  virtual void InvalidateGrid(TObject* Sender) { Invalidate(); }
  virtual void DisableEditing();
  virtual void EditorKeyDown(Word& Key, TShiftState Shift) {}
  virtual void EditorWMKeyDown(Word& Key, TShiftState Shift) {}
  virtual void SpareHook9(TObject* Sender) {}
  virtual void GotoFirstRow() { SetRowEx(FixedRows()); }
  virtual bool GetAllowFMTClipboard();
  // A pick in the filter drop-down's plain list becomes the column's filter.
  virtual void FilterListSelect(TObject* Sender, int ItemIndex);
  virtual void FocusGrid(TObject* Sender);
  // A check box clicked in the filter drop-down's check list: the checked
  // values become the column's filter.
  virtual void FilterCheckListClick(TObject* Sender, int ItemIndex);
  // --- design-time quick configuration (KitGridDesign.cpp)
  // Only while the grid is being designed (csDesigning) with
  // ShowDesignHelper: a box in the client area's bottom-right corner offers
  // "Allow edit" (goEditing), "Column numbers" (the header row shows the
  // real column numbers), the look, and a close glyph (ShowDesignHelper
  // off). The entry under the mouse is underlined.
  virtual void PaintDesignInfo();
  // A click at the client point on the box: toggles editing (then
  // QuickConfigEditingChanged) or the column numbers, picks a look from a
  // pop-up menu, or closes the box.
  virtual void QuickConfigClick(int X, int Y);
  virtual void QuickConfigEditingChanged(bool Editing) {}
  // The box's entry at the client point: 1 "Allow edit", 2 "Column
  // numbers", 3 the look line, 4 the close glyph, -1 none (also when the
  // box is not shown).
  int DesignHelperHitTest(int X, int Y);
  // The box's rectangle in the client area (empty when it is not shown).
  TRect DesignHelperRect();
  // The box is shown: the grid is being designed and ShowDesignHelper is on.
  bool ShowsDesignHelper() const;
  // CM_DESIGNHITTEST: answers 1 over an entry of the box, so a designer
  // hands the click to the grid; a change of the entry under the mouse
  // repaints the box.
  void CMDesignHitTest(TMessage& Message);
  virtual void CheckBoxChange(int ACol, int ARow, bool State);
  virtual bool RatingChange(int ACol, int ARow, double& NewRate);
  // A colour or an image was picked in the grid's picker editor (Sender):
  // OnColorSelect or OnImageSelect for the current column and real row.
  virtual void ColorSelect(TObject* Sender);
  virtual void ImageSelect(TObject* Sender);
  virtual void CellChanging(int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow);
  // The cell scroll bar of (ACol, ARow) moved: fires OnScrollCell with the
  // bar's position, minimum and maximum.
  virtual void ScrollCell(int ACol, int ARow);
  virtual void HoverButtonsShow(int X, int Y, bool& Allow);
  virtual bool CanShowFixedDropDown(int ACol);
  // Fire OnStartBlockFocus and OnEndBlockFocus.
  virtual void StartBlockFocus() {
    if (OnStartBlockFocus) OnStartBlockFocus(this);
  }
  virtual void EndBlockFocus() {
    if (OnEndBlockFocus) OnEndBlockFocus(this);
  }
  // Fires OnIntelliZoom (the switch itself is IntelliZoomEnabled).
  virtual void IntelliZoom();
  virtual TCustomImageList* GetGridImages() { return FGridImages; }
  virtual void ComponentStyleChanged() {}
  // (BeginZoom and EndZoom are declared with the zoom above.)
  virtual void ExportNotification(TGridExportState AState, int ARow) {}
  virtual void ImportNotification(TGridImportState AState, int ARow) {}
  // Keeps the controls placed in cells over their cells (hidden while
  // their cell is out of view) and the cell scroll bar over the current
  // cell; RebuildList first collects the controls from the cells anew.
  virtual void CellControlsUpdate(bool RebuildList);
  // Drops every cell's and list item's hold of a freed control.
  void ForgetCellControl(TComponent* AControl);
  virtual void AssignCells(TPersistent* Source);
  virtual int GetVersionNr() { return 0x08060E01; }
  virtual QString GetVersionString();
  virtual bool ValidateCell(const QString& NewValue);
  virtual bool ValidateCellWide(const QString& NewValue);
  virtual void RemoveRowsEx(int RowIndex, int RCount);
  virtual void RemoveRows(int RowIndex, int RCount);
  virtual void InsertRows(int RowIndex, int RCount, bool UpdateCellControls = true);
  virtual void RemoveCols(int ColIndex, int CCount);
  virtual void InsertCols(int ColIndex, int CCount);
  virtual void HideHoverButtons();
  // Grouping (grid/dataops/KitGridGrouping.cpp): the rows of every group
  // again grouped by another column, and those sub-groups removed.
  virtual void SubGroup(int ColIndex);
  virtual void SubUnGroup(int ColIndex);
  // Groups by a (real) column: equal values under node header rows, the
  // column removed; UnGroup puts the column back with each row's value (a
  // column hidden when grouped comes back hidden, at its own width). Column
  // 0 and the node column are never grouped by (nothing happens): they hold
  // the node and summary graphics the groups are made of.
  virtual void Group(int ColIndex);
  virtual void UnGroup();
  virtual void SetRowEx(int Value);
  virtual void SortSwapRows(int ARow1, int ARow2);
  virtual void ClearRect(int ACol1, int ARow1, int ACol2, int ARow2);
  virtual void ClearRect(const TGridRect& ARect) { ClearRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom); }
  // Leading and trailing blanks and control characters off every cell.
  virtual void TrimRect(int ACol1, int ARow1, int ACol2, int ARow2);
  // The column positions store (grid/io/KitGridColumnStore.cpp).
  virtual void SaveColPositions();
  virtual void LoadColPositions();
  // The colour table of a style (without the component style's side
  // steps); SetStyle passes no application colour.
  virtual void SetStyle(TVDXStyle AStyle) { SetStyleAndAppColor(AStyle, clNone); }
  virtual void SetStyleAndAppColor(TVDXStyle AStyle, TColor AppColor);
  // (Zoom and ZoomReset are declared with the zoom above.)
  virtual void HideInplaceEdit();
  // Sorting (grid/dataops/KitGridSort.cpp).
  virtual void QSort();
  virtual void QSortIndexed();
  virtual void QSortGroup();
  virtual void QSortGroupIndexed();
  virtual void QUnSort();
  // (CalcFooter is answered by DoCalcFooter above.)
  virtual QString SaveCell(int ACol, int ARow);
  virtual QString ExportCell(int ACol, int ARow) { return GetCellEx(ACol, ARow); }

  // Editor notification helpers for the current cell.
  void DoButtonClick();

  // --- overrides of the base grid's virtual operations
  double GetDPIScale() override { return FDPIScale; }
  bool IsFixed(int ACol, int ARow) override;
  int GetNodeIndent(int ARow) override;
  bool HasNodes() override { return FNumNodes > 0; }
  bool IsNode(int ARow) override;
  // Column 0 of the (display) row holds a ctSummary graphic.
  bool IsSummary(int ARow) override;
  void HiddenLastRowChanged() override { UpdateFooter(); }
  bool HasCellCheckBox(int ACol, int ARow) override;
  // Sets the box to the state opposite to Value's (the undo path).
  void SetCheckBoxText(int ACol, int ARow, const QString& Value) override;
  // Undo and redo of a toggle: SetCheckBoxText, then, for a row of a check
  // group, its parent node's box follows the group's rows again.
  void UndoSetCheckBoxText(int ACol, int ARow, const QString& Value) override;
  void GetCellAppearance(int ACol, int ARow, TFont* AFont, TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                         TColor& AMirrorColorTo, TAlignment& HA, TVAlignment& VA, bool& WW,
                         TCellGradientDirection& GD) override;
  TAlignment GetDefaultAlignment() override { return FDefaultAlignment; }
  bool HasGetCellBorder() override { return static_cast<bool>(OnGetCellBorder); }
  bool GetUseKWFStyles() override { return FUseKWFStyles; }
  void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select, bool Remap,
                           TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor, TColor& AMirrorColorTo,
                           TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                           TCellGradientDirection& GD) override;
  int TotalColCount() const override { return ColCount() + NumHiddenColumns(); }
  int RealColIndex(int ACol) override { return DisplToRealCol(ACol); }
  int DisplColIndex(int ACol) override { return RealToDisplCol(ACol); }

  // =========================================================================
  // Owned objects and settings

  TFooterPanel* FooterPanel() const { return FFooterPanel; }
  // The floating footer panel's canvas; nil while the grid has no panel.
  TCanvas* FooterCanvas() const;
  TSearchPanel* SearchPanel() const { return FSearchPanel; }
  TAutoColor* AutoColor() const { return FAutoColor.get(); }
  void SetAutoColor(TAutoColor* Value);
  TFocusHelper* FocusHelper() const { return FFocusHelper.get(); }
  void SetFocusHelper(TFocusHelper* Value) { FFocusHelper->Assign(Value); }
  TSearchFooter* SearchFooter() const { return FSearchFooter.get(); }
  TFloatingFooter* FloatingFooter() const { return FFloatingFooter.get(); }
  TPrintSettings* PrintSettings() const { return FPrintSettings.get(); }
  THTMLSettings* HTMLSettings() const { return FHTMLSettings.get(); }
  TSortSettings* SortSettings() const { return FSortSettings.get(); }
  void SetSortSettings(TSortSettings* Value) { FSortSettings->Assign(Value); }
  TDragDropSettings* DragDropSettings() const { return FDragDropSettings.get(); }
  TDragScrollOptions* DragScrollOptions() const { return FDragScrollOptions.get(); }
  void SetDragScrollOptions(TDragScrollOptions* Value) { FDragScrollOptions->Assign(Value); }
  TControlLook* ControlLook() const { return FControlLook.get(); }
  TNavigation* Navigation() const { return FNavigation.get(); }
  TColumnSize* ColumnSize() const { return FColumnSize.get(); }
  TCellNode* CellNode() const { return FCellNode.get(); }
  TBands* Bands() const { return FBands.get(); }
  TSizeWhileTyping* SizeWhileTyping() const { return FSizeWhileTyping.get(); }
  TMouseActions* MouseActions() const { return FMouseActions.get(); }
  TGrouping* Grouping() const { return FGrouping.get(); }
  THTMLPictureCache* ImageCache() const { return FImageCache.get(); }
  TIntList* OrigColSizes() const { return FOrigColSizes.get(); }
  TIntList* SuppressColSizes() const { return FSuppressColSizes.get(); }
  TIntList* SuppressRowSizes() const { return FSuppressRowSizes.get(); }
  TIntList* RowHeightCache() const { return FRowHeightCache.get(); }
  TSortIndexList* SortIndexes() const { return FSortIndexes.get(); }
  TIntList* MergedColumns() const { return FMergedColumns.get(); }
  TIntList* ModifiedRows() const { return FModifiedRows.get(); }
  TIntList* EnabledRows() const { return FEnabledRows.get(); }
  TIntList* SelectedCells() const { return FSelectedCells.get(); }
  TBackGround* BackGround() const { return FBackGround.get(); }
  // Copies the settings and repaints the whole grid.
  void SetBackGround(TBackGround* Value);
  TGridProgressAppearance* ProgressAppearance() const { return FProgressAppearance.get(); }
  // The settings objects below are copied (the grid keeps its own object;
  // a later change of Value does not reach it).
  void SetProgressAppearance(TGridProgressAppearance* Value);
  TSyncGrid* SyncGrid() const { return FSyncGrid.get(); }
  void SetSyncGrid(TSyncGrid* Value);
  TCollection* HiddenRowStore() const { return FHiddenRowStore.get(); }
  TFilter* Filter() const { return FFilter.get(); }
  TBalloonSettings* Balloon() const { return FBalloon.get(); }
  void SetBalloon(TBalloonSettings* Value);
  TShowModified* ShowModified() const { return FShowModified.get(); }
  void SetShowModified(TShowModified* Value);
  TList* NotifierList() const { return FNotifierList.get(); }
  TIntList* ColumnOrder() const { return FColumnOrder.get(); }
  TKitHintInfo* OfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TKitHintInfo* Value);
  TIntList* IgnoreColumns() const { return FIgnoreColumns.get(); }
  TFilterDropDown* FilterDropDown() const { return FFilterDropDown.get(); }
  TStringList* FilterList() const { return FFilterList.get(); }
  TFilterEdit* FilterEdit() const { return FFilterEdit.get(); }
  void SetFilterEdit(TFilterEdit* Value) { FFilterEdit->Assign(Value); }
  TImageList* FilterImageList() const { return FFilterImageList; }
  THoverButtons* HoverButtons() const { return FHoverButtons.get(); }
  void SetHoverButtons(THoverButtons* Value);
  TStringList* SortList() const { return FSortList.get(); }
  TList* RowSelectList() const { return FRowSelect.get(); }
  TList* ColSelectList() const { return FColSelect.get(); }
  TIntList* SortedRowMap() const { return FSortRowXRef.get(); }
  TIntList* UnSortedRowMap() const { return FUnSortRowXRef.get(); }
  // Run-time only objects (nullptr when constructed in a designer).
  TGridFocusWindow* FocusWindow() const { return FFocusWindow; }
  // Keeps the focus-glow window with the current cell when a window of the
  // application moves or resizes; hides it when the cell is out of view.
  void MoveFocusWindow();
  // The glow around ARect (client coordinates): a window 9 pixels wider and
  // higher, 4 up and left of the cell, showing a blurred light-blue ring.
  void ShowFocusWindow(const TRect& ARect);
  // Hides the glow; its window no longer follows moves.
  void HideFocusWindow();
  TArrowWindow* ArrowWindow(TArrowDirection Dir) const { return FArrows[Dir]; }
  // The colour of the row and column move arrows (read from the up arrow).
  TColor ArrowColor() const { return FArrows[arrUp] != nullptr ? FArrows[arrUp]->Color() : TColor(clLime); }
  void SetArrowColor(TColor Value);
  TScrollBar* CellScrollBar() const { return FCellScrollBar; }
  TScrollBar* PaintScrollBar() const { return FPaintScrollBar; }
  TForm* HoverButtonForm() const { return FHoverButtonForm; }

  // =========================================================================
  // Settings of other parts of the grid, fixed by the constructor

  TGridLook Look() const { return FLook; }
  void SetLook(TGridLook Value);
  TVDXStyle UIStyle() const { return FUIStyle; }
  void SetUIStyle(TVDXStyle Value) { SetComponentStyle(Value); }
  TColor BorderColor() const override { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TOfficeTheme PrevOfficeTheme() const { return FPrevOfficeTheme; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  TColor HighlightColor() const { return FHighlightColor; }
  // The mini-HTML <HI> colours of the grid's cells (passed to the engine
  // with each cell it draws): a change repaints.
  void SetHighlightColor(TColor Value) {
    if (FHighlightColor == Value) return;
    FHighlightColor = Value;
    Invalidate();
  }
  TColor HighlightTextColor() const { return FHighlightTextColor; }
  void SetHighlightTextColor(TColor Value) {
    if (FHighlightTextColor == Value) return;
    FHighlightTextColor = Value;
    Invalidate();
  }
  THintShowLargeTextPos HintShowLargeTextPos() const { return FHintShowLargeTextPos; }
  void SetHintShowLargeTextPos(THintShowLargeTextPos Value) { FHintShowLargeTextPos = Value; }
  bool HintShowCells() const { return FHintShowCells; }
  void SetHintShowCells(bool Value) { FHintShowCells = Value; }
  bool HintShowLargeText() const { return FHintShowLargeText; }
  void SetHintShowLargeText(bool Value) { FHintShowLargeText = Value; }
  bool UseInternalHintClass() const { return FUseInternalHintClass; }
  void SetUseInternalHintClass(bool Value) { FUseInternalHintClass = Value; }
  bool HTMLKeepLineBreak() const { return FHTMLKeepLineBreak; }
  void SetHTMLKeepLineBreak(bool Value) {
    if (FHTMLKeepLineBreak == Value) return;
    FHTMLKeepLineBreak = Value;
    Invalidate();
  }
  bool HTMLHint() const { return FHTMLHint; }
  void SetHTMLHint(bool Value) { FHTMLHint = Value; }
  TInvalidEntryIcon InvalidEntryIcon() const { return FInvalidEntryIcon; }
  void SetInvalidEntryIcon(TInvalidEntryIcon Value) { FInvalidEntryIcon = Value; }
  const QString& InvalidEntryTitle() const { return FInvalidEntryTitle; }
  void SetInvalidEntryTitle(const QString& Value) { FInvalidEntryTitle = Value; }
  const QString& InvalidEntryText() const { return FInvalidEntryText; }
  void SetInvalidEntryText(const QString& Value) { FInvalidEntryText = Value; }
  bool UseFixedFont() const { return FUseFixedFont; }
  void SetUseFixedFont(bool Value) { FUseFixedFont = Value; }
  bool UseDisabledFont() const { return FUseDisabledFont; }
  void SetUseDisabledFont(bool Value) { FUseDisabledFont = Value; }
  TColor DisabledFontColor() const { return FDisabledFontColor; }
  void SetDisabledFontColor(TColor Value) { FDisabledFontColor = Value; }
  bool EnableHTML() const { return FEnableHTML; }
  void SetEnableHTML(bool Value) { FEnableHTML = Value; }
  TColor URLColor() const { return FURLColor; }
  void SetURLColor(TColor Value);
  bool URLUnderline() const { return FURLUnderline; }
  void SetURLUnderline(bool Value);
  bool URLShow() const { return FURLShow; }
  void SetURLShow(bool Value);
  bool URLShowInText() const { return FURLShowInText; }
  void SetURLShowInText(bool Value);
  bool URLFull() const { return FURLFull; }
  void SetURLFull(bool Value);
  TEditorType DefaultEditor() const { return FDefaultEditor; }
  // A control-kind editor was opened and its end not yet processed.
  bool EditActive() const { return FEditActive; }
  void SetDefaultEditor(TEditorType Value) { FDefaultEditor = Value; }
  TPoint XYOffset() const { return FXYOffset; }
  void SetXYOffset(TPoint Value);
  TPoint XYRTFOffset() const { return FXYRTFOffset; }
  void SetXYRTFOffset(TPoint Value);
  // Stores the text offsets without a repaint.
  void UpdateXYOffset(int X, int Y) { FXYOffset = TPoint(X, Y); }
  bool XYOffsetTopLeftOnly() const { return FXYOffsetTopLeftOnly; }
  void SetXYOffsetTopLeftOnly(bool Value) { FXYOffsetTopLeftOnly = Value; }
  QChar PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar Value) { FPasswordChar = Value; }
  const QString& FloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(const QString& Value) { FFloatFormat = Value; }
  const QString& CheckTrue() const { return FCheckTrue; }
  void SetCheckTrue(const QString& Value) { FCheckTrue = Value; }
  const QString& CheckFalse() const { return FCheckFalse; }
  void SetCheckFalse(const QString& Value) { FCheckFalse = Value; }
  const QString& XMLEncoding() const { return FXMLEncoding; }
  void SetXMLEncoding(const QString& Value) { FXMLEncoding = Value; }
  TEncoding* Encoding() const { return FEncoding; }
  void SetEncoding(TEncoding* Value) { FEncoding = Value; }
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar Value) { FDelimiter = Value; }
  bool JavaCSV() const { return FJavaCSV; }
  void SetJavaCSV(bool Value) { FJavaCSV = Value; }
  // Kept for programs that set it; text is Unicode on both sides, so there is
  // no OEM code page to convert to or from and the switch changes nothing.
  bool OemConvert() const { return FOemConvert; }
  void SetOemConvert(bool Value) { FOemConvert = Value; }
  bool QuoteEmptyCells() const { return FQuoteEmptyCells; }
  void SetQuoteEmptyCells(bool Value) { FQuoteEmptyCells = Value; }
  bool QuoteQuoteCells() const { return FQuoteQuoteCells; }
  void SetQuoteQuoteCells(bool Value) { FQuoteQuoteCells = Value; }
  bool AlwaysQuotes() const { return FAlwaysQuotes; }
  void SetAlwaysQuotes(bool Value) { FAlwaysQuotes = Value; }
  bool CSVMultilineCellImport() const { return FCSVMultilineCellImport; }
  void SetCSVMultilineCellImport(bool Value) { FCSVMultilineCellImport = Value; }
  bool CSVTrimSpaces() const { return FCSVTrimSpaces; }
  void SetCSVTrimSpaces(bool Value) { FCSVTrimSpaces = Value; }
  bool ShowNullDates() const { return FShowNullDates; }
  void SetShowNullDates(bool Value) { FShowNullDates = Value; }
  bool SaveFixedCells() const { return FSaveFixedCells; }
  void SetSaveFixedCells(bool Value) { FSaveFixedCells = Value; }
  bool SaveFixedRows() const { return FSaveFixedRows; }
  void SetSaveFixedRows(bool Value) { FSaveFixedRows = Value; }
  bool SaveFixedCols() const { return FSaveFixedCols; }
  void SetSaveFixedCols(bool Value) { FSaveFixedCols = Value; }
  bool SaveHiddenCells() const { return FSaveHiddenCells; }
  void SetSaveHiddenCells(bool Value) { FSaveHiddenCells = Value; }
  bool SaveVirtCells() const { return FSaveVirtCells; }
  void SetSaveVirtCells(bool Value) { FSaveVirtCells = Value; }
  bool SaveMergedCells() const { return FSaveMergedCells; }
  void SetSaveMergedCells(bool Value) { FSaveMergedCells = Value; }
  bool SaveWithHTML() const { return FSaveWithHTML; }
  void SetSaveWithHTML(bool Value) { FSaveWithHTML = Value; }
  bool SaveWithRTF() const { return FSaveWithRTF; }
  void SetSaveWithRTF(bool Value) { FSaveWithRTF = Value; }
  bool LoadFirstRow() const { return FLoadFirstRow; }
  void SetLoadFirstRow(bool Value) { FLoadFirstRow = Value; }
  bool ClearTextOnly() const { return FClearTextOnly; }
  void SetClearTextOnly(bool Value) { FClearTextOnly = Value; }
  // The grid frees the user objects (Objects) of the cells it clears or
  // removes.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  bool ExcelClipboardFormat() const { return FExcelClipboardFormat; }
  void SetExcelClipboardFormat(bool Value) { FExcelClipboardFormat = Value; }
  bool PrinterDriverFix() const { return FPrinterDriverFix; }
  void SetPrinterDriverFix(bool Value) { FPrinterDriverFix = Value; }
  int PrintPageFrom() const { return FPrintPageFrom; }
  int PrintPageTo() const { return FPrintPageTo; }
  int PrintNrOfPages() const { return FPrintNrOfPages; }
  bool FilterNormalCellsOnly() const { return FFilterNormalCellsOnly; }
  void SetFilterNormalCellsOnly(bool Value) { FFilterNormalCellsOnly = Value; }
  bool AutoFilterUpdate() const { return FAutoFilterUpdate; }
  void SetAutoFilterUpdate(bool Value) { FAutoFilterUpdate = Value; }
  bool FilterActive() const { return FFilterActive; }
  TGridFilterType FilterType() const { return FFilterType; }
  void SetFilterType(TGridFilterType Value) { FFilterType = Value; }
  const QString& FilterDropDownClear() const { return FFilterDropDownClear; }
  void SetFilterDropDownClear(const QString& Value) { FFilterDropDownClear = Value; }
  TFilterDropDownColumns FilterDropDownColumns() const { return FFilterDropDownColumns; }
  void SetFilterDropDownColumns(TFilterDropDownColumns Value) { FFilterDropDownColumns = Value; }
  bool FilterDropDownMultiCol() const { return FFilterDropDownMultiCol; }
  void SetFilterDropDownMultiCol(bool Value) { FFilterDropDownMultiCol = Value; }
  bool FilterDropDownAuto() const { return FFilterDropDownAuto; }
  // On change: repaints; switched on, the fixed rows stay also when a
  // filter leaves no row; switched off, the value list empties.
  void SetFilterDropDownAuto(bool Value);
  bool FilterDropDownCheck() const { return FFilterDropDownCheck; }
  void SetFilterDropDownCheck(bool Value) { FFilterDropDownCheck = Value; }
  // The text of the check list's first entry that checks or unchecks every
  // other entry; empty: no such entry.
  const QString& FilterDropDownCheckUnCheckAll() const { return FFilterDropDownCheckUnCheckAll; }
  void SetFilterDropDownCheckUnCheckAll(const QString& Value) { FFilterDropDownCheckUnCheckAll = Value; }
  int FilterDropDownRow() const { return FFilterDropDownRow; }
  // A fixed row only (a loading grid takes any row); repaints on change.
  void SetFilterDropDownRow(int Value);
  bool FilterIncremental() const { return FFilterIncremental; }
  void SetFilterIncremental(bool Value) { FFilterIncremental = Value; }
  int FilterLevel() const { return FFilterLevel; }
  int FilterCol() const { return FFilterCol; }
  bool EnableWheel() const { return FEnableWheel; }
  void SetEnableWheel(bool Value) { FEnableWheel = Value; }
  bool IntelliZoomEnabled() const { return FIntelliZoom; }
  void SetIntelliZoomEnabled(bool Value) { FIntelliZoom = Value; }
  TIntelliPan IntelliPan() const { return FIntelliPan; }
  void SetIntelliPan(TIntelliPan Value) { FIntelliPan = Value; }
  bool EnhRowColMove() const { return FEnhRowColMove; }
  void SetEnhRowColMove(bool Value) { FEnhRowColMove = Value; }
  bool FitCellsInGrid() const { return FFitCellsInGrid; }
  void SetFitCellsInGrid(bool Value) { FFitCellsInGrid = Value; }
  bool SizeGrowOnly() const { return FSizeGrowOnly; }
  void SetSizeGrowOnly(bool Value) { FSizeGrowOnly = Value; }
  bool VirtualEdit() const { return FVirtualEdit; }
  void SetVirtualEdit(bool Value) { FVirtualEdit = Value; }
  int GroupColumn() const { return FGroupColumn; }
  THoverFixedCells HoverFixedCells() const { return FHoverFixedCells; }
  void SetHoverFixedCells(THoverFixedCells Value) { FHoverFixedCells = Value; }
  TGridCoord HoverFixedCell() const { return FHoverFixedCell; }
  void SetHoverFixedCell(TGridCoord Value) { FHoverFixedCell = Value; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TScrollType ScrollType() const { return FScrollType; }
  // ssMetro makes the thin scroll controls (the window bars go); leaving it
  // frees them and brings both bars back.
  void SetScrollType(TScrollType Value);
  // The flat bars' track colour (clNone: the bars' own) and thickness; both
  // are applied to active flat bars at once.
  TColor ScrollColor() const { return FScrollColor; }
  void SetScrollColor(TColor Value);
  int ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int Value);
  bool ScrollProportional() const { return FScrollProportional; }
  void SetScrollProportional(bool Value);
  bool ScrollSynch() const { return FScrollSynch; }
  void SetScrollSynch(bool Value) { FScrollSynch = Value; }
  TScrollHintType ScrollHints() const { return FScrollHints; }
  void SetScrollHints(TScrollHintType Value);
  TScrollBarAlways ScrollBarAlways() const { return FScrollBarAlways; }
  void SetScrollBarAlways(TScrollBarAlways Value);
  bool ShowColumnNumbersAtDesign() const { return FDesignColumnNumbers; }
  // Repaints when changed.
  void SetShowColumnNumbersAtDesign(bool Value);

  // --- right-to-left layout (KitGridBiDi.h, KitGridBiDi.cpp)
  // With NoRTLOrientation a right-to-left grid draws cell texts in their
  // mirrored cells without turning their alignment around; the text
  // rectangle widens by XYOffset.X on both sides. Off by default; repaints
  // when changed.
  bool NoRTLOrientation() const { return FNoRTLOrientation; }
  void SetNoRTLOrientation(bool Value);
  bool IsWinXP() const { return FIsWinXP; }
  bool IsWin7() const { return FIsWin7; }
  bool IsVista() const { return FIsVista; }
  bool IsComCtl6() const { return FIsComCtl6; }
  TCustomImageList* GridImages() const { return FGridImages; }
  void SetGridImages(TCustomImageList* Value);
  TPictureContainer* PictureContainer() const { return FPictureContainer; }
  void SetPictureContainer(TPictureContainer* Value);
  bool AutoHideSelection() const { return FAutoHideSelection; }
  void SetAutoHideSelection(bool Value) { FAutoHideSelection = Value; }
  bool AutoNumAlign() const { return FAutoNumAlign; }
  void SetAutoNumAlign(bool Value) { FAutoNumAlign = Value; }
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  // Switching it on adapts to the Office theme at once.
  void SetAutoThemeAdapt(bool Value);
  bool EditWithTags() const { return FEditWithTags; }
  void SetEditWithTags(bool Value) { FEditWithTags = Value; }
  bool EnableBlink() const { return FEnableBlink; }
  void SetEnableBlink(bool Value) { FEnableBlink = Value; }
  bool EnhTextSize() const { return FEnhTextSize; }
  void SetEnhTextSize(bool Value) { FEnhTextSize = Value; }
  bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
  void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
  bool FixedAsButtons() const { return FFixedAsButtons; }
  void SetFixedAsButtons(bool Value) { FFixedAsButtons = Value; }
  bool Hovering() const { return FHovering; }
  void SetHovering(bool Value) { FHovering = Value; }
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  int LookupHistory() const { return FLookupHistory; }
  void SetLookupHistory(int Value) { FLookupHistory = Value; }
  bool Lookup() const { return FLookup; }
  void SetLookup(bool Value) { FLookup = Value; }
  bool LookupCaseSensitive() const { return FLookupCaseSensitive; }
  void SetLookupCaseSensitive(bool Value) { FLookupCaseSensitive = Value; }
  int MaxComboLength() const { return FMaxComboLength; }
  void SetMaxComboLength(int Value) { FMaxComboLength = Value; }
  bool Multilinecells() const { return FMultilinecells; }
  void SetMultilinecells(bool Value) { FMultilinecells = Value; }
  bool AnchorHint() const { return FAnchorHint; }
  void SetAnchorHint(bool Value) { FAnchorHint = Value; }
  int MinRowHeight() const { return FMinRowHeight; }
  void SetMinRowHeight(int Value) { FMinRowHeight = Value; }
  int MaxRowHeight() const { return FMaxRowHeight; }
  void SetMaxRowHeight(int Value) { FMaxRowHeight = Value; }
  int MinColWidth() const { return FMinColWidth; }
  void SetMinColWidth(int Value) { FMinColWidth = Value; }
  int MaxColWidth() const { return FMaxColWidth; }
  void SetMaxColWidth(int Value) { FMaxColWidth = Value; }
  bool NilObjects() const { return FNilObjects; }
  void SetNilObjects(bool Value) { FNilObjects = Value; }
  const std::vector<bool>& VisibleCol() const { return FVisibleCol; }
  const std::vector<int>& AllColWidthsArray() const { return FAllColWidths; }

  // =========================================================================
  // Events

  // --- the grid's own text format (grid/io/KitGridTextFile.cpp): the file
  // flavour with absolute coordinates, the stream flavour (UTF-16 LE)
  // relative to the saved area and embeddable in a larger stream.
  void SaveToFile(const QString& FileName, bool Unicode = true);
  void LoadFromFile(const QString& FileName);
  void SaveToStream(TStream* Stream);
  void LoadFromStream(TStream* Stream);
  // The cell as a number; 0 for an empty cell.
  double CellToReal(int ACol, int ARow);

  // --- the binary grid stream (grid/io/KitGridBinStream.cpp): a rectangle
  // of cells with texts, properties and graphics, loadable at any cell.
  void SaveRectToBinStream(const TRect& Rect, TStream* Stream, bool SaveHidden);
  void SaveToBinStream(TStream* Stream);
  void SaveToBinFile(const QString& FileName);
  void LoadAtPointFromBinStream(const TPoint& Point, TStream* Stream);
  // Reads a stream as LoadAtPointFromBinStream would, every record and value
  // checked, and keeps nothing: damaged data raises the same read error and
  // the grid stays as it is.
  void CheckBinStream(TStream* Stream);
  void LoadFromBinStream(TStream* Stream);
  void LoadFromBinFile(const QString& FileName);

  // --- the clipboard (grid/io/KitGridClipboard.cpp): TAB/line text, HTML,
  // rich text and the private grid-cell format, with the smart fill.
  void CopyToClipBoard();
  void CopyToClipboard() { CopyToClipBoard(); }
  void CopySelectionToClipboard();
  void CutToClipboard();
  void CutSelectionToClipboard();
  void PasteFromClipboard();
  void PasteSelectionFromClipboard();
  void CopyToClipBoardAsHTML();
  void CopyRectToClipboardAsHTML(const TGridRect& ARect);
  QString SelectionAsText();
  void SetSelectionAsText(const QString& Value);
  QString SelectionToText(const TGridRect& ARect, bool Disjunct);
  void CopyRangeToClipboard(const TGridRect& ARect, bool Disjunct);
  // Pastes the clipboard at a display cell: the cells read, and the pasted
  // block's column and row counts.
  int PasteFromClipboardAt(int ACol, int ARow, int& Cols, int& Rows);
  int PasteTextBlock(int ACol, int ARow, const QString& Text, int& Cols, int& Rows);
  // Whether the cell (real column) takes a value from the user.
  bool IsEditable(int ARealCol, int ARow);
  TPoint ClipTopLeft() const { return FClipTopLeft; }
  TClipOperation ClipLastOp() const { return FClipLastOp; }
  TClipboardBeforePasteCellEvent OnClipboardBeforePasteCell;
  TClipboardBeforePasteCellEvent OnClipboardBeforePasteWideCell;
  TClipboardAfterPasteCellEvent OnClipboardAfterPasteCell;
  TClipboardAfterPasteCellEvent OnClipboardAfterPasteWideCell;
  TClipboardPasteDoneEvent OnClipboardPasteDone;

  // --- drag and drop (grid/io/KitGridDragDrop.cpp) over the drag-and-drop
  // framework (foundation/ksgdd.h); switched by DragDropSettings.
  TGridDropTarget* GridDropTarget() const { return FGridDropTarget.get(); }
  bool OleDropTargetAssigned() const { return FOleDropTargetAssigned; }
  // Registers (or revokes) the grid's window as a drop target.
  void SetOleDropTargetActive(bool Value);
  void OleColumnDragStart(int ACol, int AIndex, TListBox* AList);
  // The drag out of this grid that the mouse handling starts from the cell
  // (ACol, ARow): fires OnOleDrag and OnOleDragStart, runs the drag and
  // applies a move to the source. Answers the drag's result.
  int StartOleDrag(int ACol, int ARow);
  TGridRect DropSelection() const { return FDropSelection; }
  // The insert markers' state (where the arrows are shown; hidden: -1).
  TPoint DropMarkerLeft() const { return FDropMarkerLeft; }
  TPoint DropMarkerDown() const { return FDropMarkerDown; }
  TPoint DropMarkerUp() const { return FDropMarkerUp; }
  void HideDropMarkers(bool Left, bool Down, bool Up);
  // Shows the arrow windows at the markers' places (the grid's arrows
  // ArrowWindow(arrLeft), (arrDown), (arrUp)) and hides those of hidden
  // markers.
  void ShowDropMarkers();
  TOleDropEvent OnOleDrop;
  TOleDropURLEvent OnOleDropURL;
  TOleDropFileEvent OnOleDropFile;
  TOleDropFilesEvent OnOleDropFiles;
  TOleDropColEvent OnOleDropCol;
  TOleDroppedEvent OnOleDropped;
  TOleDragOverEvent OnOleDragOver;
  TOleDragEvent OnOleDrag;
  TOleDragStartEvent OnOleDragStart;
  TOleDragStopEvent OnOleDragStop;
  // The data binder's operations (normal rows and columns).
  void DataBinderClear() override;
  int DataBinderRowCount() override { return RowCount() - FixedRows() - FixedFooters(); }
  void DataBinderSetColCount(int n) override { SetColCount(n + FixedCols() + FixedRightCols()); }
  void DataBinderSetHeader(int c, const QString& Value) override { SetCells(c + FixedCols(), 0, Value); }
  void DataBinderSetRowCount(int n) override { SetRowCount(n + FixedRows() + FixedFooters()); }
  void DataBinderSetCell(int c, int r, const QString& Value) override {
    SetCells(c + FixedCols(), r + FixedRows(), Value);
  }

  // --- column-aligned and fixed-width text (grid/io/KitGridAscii.cpp)
  void SaveToASCII(const QString& FileName, bool Unicode = true);
  void AppendToASCII(const QString& FileName, bool Unicode = true);
  // Positions holds field widths and is extended for the columns it lacks.
  void SaveToFixed(const QString& FileName, TIntList* Positions);
  // Positions holds 1-based field starts, sorted in place; n positions make
  // n - 1 fields. MaxRows -1 loads every line; the first line always loads.
  void LoadFromFixed(const QString& FileName, TIntList* Positions, bool DoTrim = true, int MaxRows = -1);
  // The length of the longest line of SaveCell text in the column.
  int GetMaxColTextLength(int ACol);
  // The aligned export's text.
  QString AsciiText();
  // The horizontal alignment a cell's text is exported with.

  // --- HTML export (grid/io/KitGridHtml.cpp); Dir is the folder, ending in
  // "/", under which the image folder lies.
  QString SaveRectToHTMLString(const TGridRect& ARect, const QString& Dir);
  QString SaveToHTMLString(const QString& Dir);
  void SaveToHTML(const QString& FileName, bool Show = false, bool Unicode = true);
  void AppendToHTML(const QString& FileName, bool Show = false, bool Unicode = true);

  // --- XML and JSON (grid/io/KitGridXml.cpp)
  void SaveToXML(const QString& FileName, const QString& ListDescr, const QString& RecordDescr,
                 TStrings* FieldDescr = nullptr, bool ExportEmptyCells = false);
  // The text SaveToXML writes (before encoding).
  QString XMLText(const QString& ListDescr, const QString& RecordDescr, TStrings* FieldDescr, bool ExportEmptyCells);
  void SaveToJSON(const QString& RecordDescr, TStrings* FieldDescr, QString& JSON);
  void SaveToJSON(const QString& FileName, const QString& RecordDescr, TStrings* FieldDescr);
  void LoadFromXML(const QString& FileName, bool LevelToRow = false, bool LoadFieldDescr = false);
  void LoadFromXMLBytes(const QByteArray& Bytes, bool LevelToRow = false, bool LoadFieldDescr = false);

  // --- database tables through ODBC (grid/io/KitGridAccess.cpp): field
  // names in the last fixed row, records from the first normal row
  void LoadFromMDBSQL(const QString& Filename, const QString& SQL);
  void LoadFromMDBTable(const QString& Filename, const QString& Table);

  // --- column widths kept in an INI file or the registry store, as
  // ColumnSize says (grid/io/KitGridColumnStore.cpp)
  void SaveColSizes();
  void LoadColSizes();
  // The column layout as "count#widths#order#visibility", and back; a
  // malformed string raises before anything is applied.
  QString ColumnStatesToString();
  void StringToColumnStates(const QString& Value);
  // Moves the columns so that display position i holds the column whose
  // unmoved index is Order[i] (a permutation); ColumnOrder becomes Order.
  void ApplyColumnOrder(const std::vector<int>& Order);

  // --- word-processor documents (grid/io/KitGridWord.cpp): the grid as a
  // table in a new document, the open one, or an existing file
  void SaveToDOC(const QString& Filename, bool CreateNewDocument = true);
  void AppendToDoc(const QString& Filename, const QString& Bookmark = QString());

  // --- settings files (grid/io/KitGridSettingsFiles.cpp): the visual
  // properties as key=value lines, the print settings in an INI section,
  // and the reaction to a scale change
  void SaveVisualProps(const QString& FileName);
  void LoadVisualProps(const QString& FileName);
  // The file's text (key=value lines), read whole and checked before any
  // property changes.
  void LoadVisualPropsText(const QString& Text);
  void SavePrintSettings(const QString& Key, const QString& Section);
  void LoadPrintSettings(const QString& Key, const QString& Section);
  TChangeScaleEvent OnChangeScale;

 protected:
  void ChangeScale(int M, int D, bool isDpiChange) override;
  void WriteDOC(const QString& Filename, const QString& Bookmark, bool Append, bool CreateNewDocument);

 public:
  TRowCountChangeEvent OnRowCountChange;
  TNotifyEvent OnResize;
  TFloatFormatEvent OnGetFloatFormat;
  TCanEditCellEvent OnCanEditCell;
  TCanSortEvent OnCanSort;
  TClickSortEvent OnClickSort;
  TClickCellEvent OnClickCell;
  TSearchFooterActionEvent OnSearchFooterAction;
  TSearchFooterSearchEvent OnSearchFooterSearch;
  TSearchFooterSearchEndEvent OnSearchFooterSearchEnd;
  TSearchEditChangeEvent OnSearchEditChange;
  TNotifyEvent OnSearchFooterClose;
  TNotifyEvent OnCreatedSearchFooter;
  TButtonClickEvent OnButtonClick;
  TExpandClickEvent OnExpandClick;
  TComboCloseUpDropDownEvent OnComboCloseUp;
  TComboCloseUpDropDownEvent OnComboDropDown;
  TCellCursorEvent OnGetCellCursor;
  TGridHintEvent OnGridHint;
  TGridWideHintEvent OnGridWideHint;
  TOfficeHintEvent OnOfficeHint;
  TGridColorEvent OnGetCellColor;
  TGridColorEvent OnGetCellPrintColor;
  TGridBorderEvent OnGetCellBorder;
  TGridBorderEvent OnGetCellPrintBorder;
  TGridAlignEvent OnGetAlignment;
  TGridFormatEvent OnGetFormat;
  TGetEditorTypeEvent OnGetEditorType;
  TIsFixedCellEvent OnIsFixedCell;
  TIsPasswordCellEvent OnIsPasswordCell;
  TWordWrapEvent OnGetWordWrap;
  THasComboEvent OnHasComboBox;
  THasEditBtnEvent OnHasEditBtn;
  THasSpinEditEvent OnHasSpinEdit;
  THasFilterEditEvent OnHasFilterEdit;
  TFilterEditUpdateEvent OnFilterEditUpdate;
  TGetCheckEvent OnGetCheckTrue;
  TGetCheckEvent OnGetCheckFalse;
  TDateTimeChangeEvent OnDateTimeChange;
  TEditChangeEvent OnEditChange;
  TComboCloseUpDropDownEvent OnDatePickerCloseUp;
  TComboCloseUpDropDownEvent OnDatePickerDropDown;
  TRowDisjunctSelectEvent OnRowDisjunctSelect;
  TRowDisjunctSelectedEvent OnRowDisjunctSelected;
  TColDisjunctSelectEvent OnColDisjunctSelect;
  TColDisjunctSelectedEvent OnColDisjunctSelected;
  TSelectionChangedEvent OnSelectionChanged;
  TUnitChangedEvent OnUnitChanged;
  TColumnSizeEvent OnColumnSize;
  TCheckBoxClickEvent OnCheckBoxClick;
  TFixedEditEvent OnFixedEdit;
  TBeforeEditEvent OnBeforeEdit;
  TNotifyEvent OnFilterDone;
  TFilterShowEvent OnFilterShow;
  TFilterCloseEvent OnFilterClose;
  TNotifyEvent OnBeforeFilter;
  TLoadCellEvent OnLoadCell;
  TSaveCellEvent OnSaveCell;
  TGetCellGradientEvent OnGetCellGradient;
  TCustomCellDrawEvent OnCustomCellBkgDraw;
  TCustomCellDrawEvent OnCustomCellDraw;
  TGetCellBorderPropEvent OnGetCellBorderProp;
  TNotifyEvent OnPainted;
  TUpdateColumnSizeEvent OnUpdateColumnSize;
  TCellsChangedEvent OnCellsChanged;
  TAutoDeleteRowEvent OnAutoDeleteRow;
  TCanAddRowEvent OnCanAddRow;
  TCanAddColEvent OnCanAddCol;
  TCanInsertRowEvent OnCanInsertRow;
  TCheckBoxChangeEvent OnCheckBoxChange;
  TRatingChangeEvent OnRatingChange;
  THoverButtonsShowEvent OnHoverButtonsShow;
  // --- Hover buttons: the row of buttons shown beside the row under the
  // mouse (grid/interaction/KitGridHoverButtons.cpp).
  // A hover button was clicked: the row they were shown for and the item of
  // HoverButtons.Buttons the button stands for.
  std::function<void(TObject* Sender, int ARow, THoverButtonsCollectionItem* AButton)> OnHoverButtonClick;
  // The row the hover buttons were last shown for; -1 before.
  int HoverButtonRow() const { return FHoverButtonRow; }
  // Where the hover-button form stands for ARow, Width pixels wide, in the
  // grid's client coordinates (right to left: mirrored with the cells); an
  // empty rectangle when the anchor cell is not in view.
  TRect HoverButtonFormRect(int ARow, int Width);
  // Rebuilds the form's buttons when the collection changed, places the
  // form for ARow and shows it topmost without activation (hidden when the
  // anchor cell is not in view).
  void ShowHoverButtonForm(int ARow);
  TNotifyEvent OnIntelliZoom;
  TNotifyEvent OnCreatedFloatingFooter;
  // The current row changed (SetRowEx), from OldRow to NewRow.
  TRowChangedEvent OnRowChanged;
  // The current (last) row is about to be deleted by a row removal (Allow
  // false keeps every row), or a sort moved the current row with its content
  // (the answer is not asked).
  TRowChangingEvent OnRowChanging;


  // =========================================================================
  // Painting, measuring and sizing

  TF_DECLARE_MESSAGES(TKitStringGrid)
  // The balloon's text and title as the tool tip shows them: tabs as blanks,
  // leading tabs and line breaks skipped, a text over 2,048 characters cut to
  // 2,045 plus "...", a title over 100 characters to 97 plus "...".
  static QString BalloonText(const QString& Text);
  static QString BalloonTitle(const QString& Title);
  // Starts the fixed-cell editor; a cell that is not fixed raises "Cannot
  // start fixed inplace editor in non-fixed cell".
  void ShowFixedInplaceEdit(int ACol, int ARow);
  // Remembers the cell's raw text, wide text and the modified flag for an
  // edit that may be undone.
  virtual void StoreOldCell(int ACol, int ARow);
  // The base column widths the proportional sizing scales, and the grid
  // width they belong to: Width (+2 without a single border), less the
  // fixed and right fixed columns with ColumnSize.SynchNormalCellsOnly, less
  // one pixel per inner vertical grid line with goVertLine.
  void InitOrigColSizes();
  int OrigGridWidth() const { return FOrigClientWidth; }

  // The look of a cell in its order of precedence (fonts, colours, gradient,
  // alignment, word wrap); the font-only form; the alignment of a (real)
  // cell.
  void GetFontProperties(int ACol, int RCol, int ARow, TGridDrawState& AState, TFont* AFont, TBrush* ABrush);
  void GetCellAlignment(int ACol, int ARow, TAlignment& HA, TVAlignment& VA);
  // The per-cell painter and its text step.
  void DrawGridCell(TCanvas* Canvas, int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
  void DrawCellText(TCellPaintContext& Ctx);
  // The sort marker of real column ACol centred on X around Y: a triangle
  // by direction, or with IndexShow the column's place in the sort list.
  void DrawSortIndicator(TCanvas* Canvas, int ACol, int Y, int X);
  // The size a cell's text takes as it is painted; the public form never
  // lifts the width limit.
  TSize GetCellTextSize(int ACol, int ARow, bool VS, bool SB);
  void MeasureCellText(int ACol, int RCol, TSize& Size, bool SB, bool VS, bool FreeWidth, int ARow);
  // XOR sizing lines: drawing the same line again takes it away.
  void DrawColSizingLine(int X);
  void DrawRowSizingLine(int Y);
  // Column sizing to content.
  void AutoSizeColumns(bool DoFixedCols, int Padding);
  void AutoGrowColumns(bool DoFixedCols, int Padding);
  void AutoSizeCol(int Index, int Padding);
  void AutoGrowCol(int ACol, int Padding);
  void SizeColumnToContents(int Index, bool GrowOnly);
  // Colours from the active visual style, or the plain ones.
  void ApplyStyleColors(bool ApplyToCells = true);
  void RestoreDefaultColors();
  // The look's value name ("glXP") and its caption ("Windows XP"); for
  // glCustom the text is left as it was.
  static void GridLookToString(TGridLook Look, QString& Text);
  static void GridLookDisplayName(TGridLook Look, QString& Text);
  // A visual style paints the client area.
  bool StyledClient();
  bool StyleBackground() const { return FStyleBackground; }
  // Which parts the active visual style paints (all by default).
  TStyleElements StyleElements() const { return FStyleElements; }
  // Stores the elements, then reads the grid's colours from the active
  // visual style again.
  void SetStyleElements(TStyleElements Value);
  // The mouse button is held in the grid (set by the mouse handling).
  bool MouseButtonDown() const { return FMouseDown; }
  void SetMouseButtonDown(bool Value) { FMouseDown = Value; }
  bool NoImageAndText() const { return FNoImageAndText; }
  void SetNoImageAndText(bool Value) { FNoImageAndText = Value; }
  bool NoDefaultDraw() const { return FNoDefaultDraw; }
  void SetNoDefaultDraw(bool Value) { FNoDefaultDraw = Value; }
  bool IsSortIndicatorCell(int ACol, int ARow);
  // Notifiers told (in registration order) about changed cells; not owned.
  void RegisterNotifier(TGridChangeNotifier* Notifier);
  void UnRegisterNotifier(TGridChangeNotifier* Notifier);
  // The old value remembered for editing.
  int OldCol() const { return FOldCol; }
  int OldRow() const { return FOldRow; }
  const QString& OldCellText() const { return FOldCellText; }

  // =========================================================================
  // Painting branches: hovered and pressed headers, row indicator, list-view
  // header, tree lines, search highlight, filter glyph and filter-edit row,
  // background pictures, the disjunct selection's colours; the node data
  // they read; the window's notifications (grid/model/KitGridPaintParts.cpp,
  // grid/model/KitGridNotify.cpp)

  // A fixed cell reacts to hovering (HoverFixedCells, then
  // OnIsFixedHoverCell).
  bool IsFixedHoverCell(int ACol, int ARow);
  std::function<void(TObject* Sender, int ARow, int ACol, bool& Result)> OnIsFixedHoverCell;
  std::function<void(TObject* Sender, int ACol, bool& CanShow)> OnCanShowFixedDropDown;
  // The header drop-down button is held down (set by the mouse handling).
  bool FixedDropDownPressed() const { return FFixedDropDownPressed; }
  void SetFixedDropDownPressed(bool Value) { FFixedDropDownPressed = Value; }
  // The display column being moved while a column move is in progress
  // (-1 when none; set by the mouse handling).
  int MovedColumn() const { return FMovedColumn; }
  void SetMovedColumn(int Value) { FMovedColumn = Value; }

  // Nodes (grid/dataops/KitGridNodes.cpp): a ctNode graphic in the node
  // column heads a span of rows whose node-column cell properties carry the
  // level. Rows are real unless said otherwise. AddNode on a hidden row
  // does nothing (it has no shown place to carry the node).
  void AddNode(int ARow, int Span);
  // Every node expanded and removed; the rows stay as ordinary rows.
  void RemoveAllNodes();
  // One node expanded and removed.
  void RemoveNode(int ARow);
  // Contracting hides (ftHide) or suppresses (ftSuppress) the node's other
  // rows; a contracted node inside comes back expanded with its parent.
  void ContractNode(int ARow);
  // With CellNode.ExpandOne every other expanded node (not those holding
  // this one) is contracted first. Rows a filter hid inside the span stay
  // hidden.
  void ExpandNode(int ARow);
  void ToggleNode(int ARow);
  // Every node expanded: under ftHide every hidden row comes back in one
  // pass, rows HideRow hid among them; rows the filter levels hid stay
  // hidden and the filter stays as it is. Under ftSuppress each contracted
  // node is opened as it stands, without ExpandOne (which would leave only
  // the last node open).
  void ExpandAll();
  // Every node contracted, inner ones first.
  void ContractAll();
  // The contracted state of a display row's node: writing contracts or
  // expands it.
  void SetNodeState(int ARow, bool Value);
  // The span of a node row (its rows take the node row's level), and
  // changes of the span and of the sub-node count.
  void SetNodeSpan(int ARow, int Span);
  void UpdateNodeSpan(int ARow, int Delta);
  void UpdateSubNodeCount(int ARow, int Delta);
  // Whether logical X hits the expand glyph of a display node row (anywhere
  // in the row without MouseActions.PreciseNodeClick).
  bool IsInNodeButton(int ARow, int X);
  // Puts a ctSummary graphic into column 0 of a display row.
  void MarkSummaryRow(int ARow);
  // Expandable cells: a collapsed (the row's height when added) and an
  // expanded row height; applying them to the row is the caller's.
  void AddExpand(int ACol, int ARow, int ExpandedHeight);
  void RemoveExpand(int ACol, int ARow);
  bool HasExpand(int ACol, int ARow);
  // Flips the expanded flag and answers it (false without a graphic).
  bool ToggleExpand(int ACol, int ARow);
  bool GetExpandState(int ACol, int ARow);
  int GetExpandHeight(int ACol, int ARow, bool Expanded);
  int NumNodes() const { return FNumNodes; }
  // The level of a node row; -1 for any other row.
  int GetNodeLevel(int ARow);
  // The level of any row (0 outside every node).
  int GetRowLevel(int ARow);
  // The span of a node row (0 = up to the next node row); -1 without node.
  int GetNodeSpan(int ARow);
  // The rows a node spans, its own included: the span, or for a span of 0
  // the rows up to the next node row (or the end); 0 without node.
  int GetNodeSpanRows(int ARow);
  // The number of child rows added under a node row; 0 without node.
  int GetSubNodeCount(int ARow);
  // A node row is contracted.
  bool NodeState(int ARow);
  // Tree-line kind: 0 node row, 2 when the next row (before the footer
  // rows) has a level not below this row's, else 1.
  int GetNodeSpanType(int ARow);
  // The node row owning ARow (a node row without owner answers itself);
  // -1 when no node owns it.
  int GetParentRow(int ARow);
  // Row insertion and removal of the node-aware hooks.
  void InsertNormalRow(int ARow);
  void RemoveNormalRow(int ARow);
  void InsertChildRow(int ARow, int InsertAt);
  void RemoveChildRow(int ARow);

  // The cell's slice of the background picture at (BackGround.Left, Top),
  // and of the picture tiled from the content origin.
  void PaintCellBackgroundPicture(TCanvas* Canvas, const TRect& R);
  void TileCellBackgroundPicture(TCanvas* Canvas, const TRect& R, int RealCol, int ARow);

  // The grid's built-in bitmaps by resource name ("KSGFILT", "metrocheckon",
  // "metrocheckoff", "metroradioon", "metroradiooff", and the search panel's
  // "KSGARDOWN", "KSGARUP", "KSGCLOSE", "KSGHI" with their disabled ("...D")
  // and the close glyph's hot and pressed looks "KSGCLOSEH", "KSGCLOSED";
  // the panning origins "INTLI1" (both directions), "INTLI2" (horizontal),
  // "INTLI3" (vertical));
  // false for another name.
  static bool LoadGridBitmap(const QString& Name, TBitmap* Bitmap);

  // Notifications of the grid's balloon tool tip (WM_NOTIFY with these
  // codes and records). The codes are the grid's own: no notification of
  // the platform's controls has them (a date picker's DTN_DATETIMECHANGE
  // comes with the platform's record), and they lie apart from the ranges
  // the platform's codes take (the common controls' negative ones, the
  // rich edit's from 0x0700).
  static constexpr int GN_BALLOONTEXT = 0x4B10;
  static constexpr int GN_BALLOONSHOW = 0x4B11;
  static constexpr int GN_BALLOONPOP = 0x4B12;
  // A text request of the balloon at a client point; answered with the
  // text, the title, its icon, the width and colours the tip takes.
  struct TGridBalloonNotify {
    NMHDR Hdr;
    TPoint At;
    QString Text;
    QString Title;
    int Icon = 0;
    int MaxWidth = 0;
    TColor TextColor = 0x1FFFFFFF;
    TColor BackgroundColor = 0x1FFFFFFF;
    bool Answered = false;
  };
  TGridCoord LastBalloonCell() const { return FLastBalloonCell; }
  // The balloon of a cell (display column and row of its base cell), as the
  // grid and its footer panel answer a text request: the cell's plain text
  // (without Balloon.ShowCell none) under the title " " with DefaultIcon,
  // replaced by the cell's own balloon and passed through OnCellBalloon;
  // tabs become blanks, leading tabs and line breaks go, a text over 2,048
  // characters and a title over 100 are cut with "..."; the width and the
  // colours the tooltip takes. Answered stays false while balloons are off.
  void BalloonCellAnswer(int ACol, int ARow, int DefaultIcon, TGridBalloonNotify& Answer);
  std::function<void(TObject* Sender, int ACol, int ARow, QString& ATitle, QString& AText, int& AIcon)>
      OnCellBalloon;
  std::function<void(TObject* Sender, int ACol, int ARow, TColor AColor, const QString& AText)> OnColorSelect;
  std::function<void(TObject* Sender, int ACol, int ARow, int AIndex)> OnImageSelect;

  // --- Aggregates of columns, rows, rectangles and the selection; the
  // floating footer's calculation, template and events.
  // A range of rows of -1 (either end) means every data row: FixedRows to
  // RowCount - FixedFooters - 1.
  double ColumnSum(int ACol, int FromRow = -1, int ToRow = -1);
  double ColumnAvg(int ACol, int FromRow = -1, int ToRow = -1);
  double ColumnMin(int ACol, int FromRow = -1, int ToRow = -1);
  double ColumnMax(int ACol, int FromRow = -1, int ToRow = -1);
  double ColumnStdDev(int ACol, int FromRow = -1, int ToRow = -1);
  double ColumnDistinct(int ACol, int FromRow = -1, int ToRow = -1);
  double ColumnCount(int ACol, int FromRow = -1, int ToRow = -1);
  double ColumnCustomCalc(int ACol, int FromRow = -1, int ToRow = -1);
  double RowSum(int ARow, int FromCol, int ToCol);
  double RowAvg(int ARow, int FromCol, int ToCol);
  double RowMin(int ARow, int FromCol, int ToCol);
  double RowMax(int ARow, int FromCol, int ToCol);
  // The aggregate of the shown cells of a rectangle of display columns and
  // rows (the selection's), each read at its real column.
  double RectCalc(const TGridRect& GR, TCalcType CalcType);
  double RectSum(const TGridRect& GR) { return RectCalc(GR, ctSum); }
  double RectAvg(const TGridRect& GR) { return RectCalc(GR, ctAvg); }
  double RectMin(const TGridRect& GR) { return RectCalc(GR, ctMin); }
  double RectMax(const TGridRect& GR) { return RectCalc(GR, ctMax); }
  double SelectionSum() { return RectSum(GetSelection()); }
  double SelectionAvg() { return RectAvg(GetSelection()); }
  double SelectionMin() { return RectMin(GetSelection()); }
  double SelectionMax() { return RectMax(GetSelection()); }
  // A footer template with its "<#n>" tags replaced by the texts of column n
  // of the current row.
  QString ExpandFooterTemplate(const QString& Template);
  TGroupCalcEvent OnColumnCalc;
  TCalcFooterEvent OnCalcFooter;
  TPaintFooterEvent OnPaintFooter;

 protected:
  // Set by the grouping operations: the grouped column, -1 when not grouped.
  void SetGroupColumnState(int ACol) { FGroupColumn = ACol; }

 private:
  // Calls Fn(row, value) for each counted row of a column range.
  template <class Fn>
  void ForCountedRows(int ACol, int FromRow, int ToRow, Fn&& F);
  void DefaultRowRange(int& FromRow, int& ToRow) const;
  // Whether a column range up to ToRow is read by real row index, hidden
  // rows included (it reaches beyond the shown rows, or the footer asks so).
  bool CalcByRealRow(int ToRow) const;
  // The start value of ColumnMin and ColumnMax (false: an empty range).
  bool FirstRowValue(int ACol, int FromRow, int ToRow, double& Value);
  // Set while the footer calculation counts hidden rows: column ranges are
  // then read by real row index.
  bool FCalcRealRows = false;
  // --- end of aggregates

 public:
  // =========================================================================
  // Hyperlinks, rich text and stripped cell text (KitGridRichText.cpp)

  // The base grid's display text; with URLShowInText the first link of the
  // first display prefix found (HTTP://, WWW., MAILTO:, ...) becomes an
  // anchor; with Grouping.ShowGroupCount column 1 of a node row gets the
  // node's row count (span - sub-nodes - 1) as " (n)", or formatted by
  // Grouping.GroupCountFormat.
  void GetDisplText(int ACol, int ARow, QString& Value) override;
  // The cell text holds "://" or "mailto:" (case-sensitive).
  bool HasHyperlink(int i, int j);
  // The first link of the first scheme found (file, http, https, ftp, ftps,
  // nntp, mailto, in that order), lower-cased, cut before a quote.
  QString GetHyperlink(int i, int j);
  QString Hyperlink(int i, int j) { return GetHyperlink(i, j); }
  // The same link in its own letter case, and an anchor's text.
  void GetHyperlinkDetails(int i, int j, QString& URL, QString& Text);
  // The cell text holds a form control tag.
  bool HasHTMLForm(int ACol, int ARow);
  // Rich text between cells and a rich edit; RichToString answers an empty
  // text while the grid is being destroyed.
  void CellToRich(int Col, int Row, TRichEdit* Richeditor);
  QString RichToString(TRichEdit* Richeditor);
  void RichToCell(int Col, int Row, TRichEdit* Richeditor);
  QString StrippedCells(int i, int j) { return GetStrippedCell(i, j); }
  // The hidden rich edit, made on first use.
  TRichEdit* RichEdit();
  // Draws a rich-text cell (display column ACol) into ARect of any canvas.
  void PaintRichText(int ACol, int ARow, const TRect& ARect, TCanvas* Canvas);

 private:
  // The size a rich-text cell needs (plus 4 pixels of height), within R's
  // width with FreeWidth, else within 1,024 pixels.
  TSize MeasureRichText(int RCol, int ARow, const TRect& R, bool FreeWidth, TFont* Font);
  bool IsRichTextCellSelected(int ACol, int ARow);
  std::unique_ptr<TRichEdit> FRichEdit;

 protected:
  // --- moving columns and rows (grid/dataops/KitGridMove.cpp): the hooks
  // every column or row move of the base grid calls, after it moved the
  // widths or heights and the current cell. They carry everything else that
  // is kept by column or by row: cells and hidden-row texts, hidden-column
  // flags and widths, ColumnOrder, the sort column and sort indexes, filter
  // columns and cell controls (columns); the per-row lists, hidden-row
  // records and cell controls (rows). A move of this grid's own that calls
  // them must not move these a second time.
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;

 private:
  // A grid moved on behalf of its synchronised partner.
  bool FSyncedMove = false;
  // The base grid moving back a row move that a floating footer refused.
  bool FRefusingRowMove = false;

 public:
  // --- the grid's own mini-HTML settings (grid/model/KitGridCellText.cpp):
  // HTMLKeepLineBreak, HighlightColor and HighlightTextColor, for the
  // engine's calls that draw, measure or print cell text.
  void HtmlCellSettings(TMiniHtmlDrawParams& AParams) const;

 private:
  // --- loading binary grid streams (grid/io/KitGridBinStream.cpp)
  // Stores as the node count the node graphics of the node column.
  void CountNodeRows();

 private:
  // --- the steps the row operations share (grid/dataops/KitGridHiddenRows.cpp,
  // grid/dataops/KitGridRowsCols.cpp)

  // A row entering the store: its final display position, the record
  // holding its cells (texts with their records; nullptr: an empty row) and
  // its height.
  struct TRowEntry {
    int Pos = 0;
    TGridItem* Item = nullptr;
    int Height = 0;
  };
  // A row taken out of the store: its cells as the store held them and its
  // height.
  struct TTakenRow {
    TGridItem::TRowCells Cells;
    int Height = 0;
  };
  // 1 while the floating footer row stands last in the store, else 0.
  int FloatingFooterRows() const;
  // The sorted lookup of the records, built when needed.
  const THiddenRowIndex& HiddenRowLookup() const;
  // Takes the listed display rows (ascending, unique) out of the store in
  // one pass; the kept rows close up with their heights and the count
  // drops. With Taken, each taken row's cells (texts and record
  // references) and height are handed over there in list order; without,
  // the caller freed the rows' records before.
  void TakeRowsOut(const std::vector<int>& Rows, std::vector<TTakenRow>* Taken);
  // Puts rows into the store at their final display positions (ascending,
  // unique) in one pass from the bottom; the floating footer stays last.
  // False when the rows did not go in: the count's handler freed the grid
  // or insisted on a count of its own (the entries are left as they were).
  bool PutRowsIn(const std::vector<TRowEntry>& Entries);
  // The per-row lists, the hidden-row records and the cell controls after
  // the listed real rows (ascending) left the grid, or after Count real rows
  // entered before real row RealAt.
  void RealRowsRemoved(const std::vector<int>& RealRows, bool Controls = true);
  void RealRowsInserted(int RealAt, int Count, bool Controls);
  // The pick list (and the list of picked rows) by its own index after the
  // listed indexes (ascending) left it, or after entries came in at the
  // listed final indexes (ascending, unpicked).
  void PickEntriesRemoved(const std::vector<int>& PickRows);
  void PickEntriesInserted(const std::vector<int>& PickRows);
  // Rows hidden or shown again at these display rows (ascending; for shown
  // rows their new places): a pick list kept by display row follows its
  // shown rows (a hidden row gives up its pick there).
  void DisplayRowsHidden(const std::vector<int>& DisplayRows) {
    if (!RowSelectByRealRow()) PickEntriesRemoved(DisplayRows);
    CellPicksRowsRemoved(DisplayRows);
  }
  void DisplayRowsShown(const std::vector<int>& DisplayRows) {
    if (!RowSelectByRealRow()) PickEntriesInserted(DisplayRows);
    CellPicksRowsInserted(DisplayRows);
  }
  // The disjunct cell picks (kept by display column and row) after display
  // rows (ascending) left the grid or came in at these final places
  // (ascending), and after Count display columns left (Count < 0) or came
  // in (Count > 0) at display column At: each pick stays with its cell, a
  // pick of a cell that left goes.
  void CellPicksRowsRemoved(const std::vector<int>& DisplayRows);
  void CellPicksRowsInserted(const std::vector<int>& DisplayRows);
  void CellPicksColumnsShifted(int At, int Count);
  // Frees the cell records of a display row (and the user objects with
  // OwnsObjects) over every column, hidden ones included.
  void FreeRowObjects(int DisplRow);
  // Removes display rows (ascending) as RemoveRows does: records freed,
  // rows and lists closed up, the current row kept where it can stay.
  void RemoveDisplayRows(const std::vector<int>& Rows);
  // Removes the real columns behind the given display columns, one by one
  // from the right; hidden columns between them stay.
  void RemoveDisplayCols(const std::vector<int>& DisplayCols);
  // Puts the current row back (or as near as the grid allows) after rows
  // left or entered the store.
  void RestoreCurrentRow(int ARow, int ATopRow);
  // Frees every hidden-row record with the cell records it holds.
  void FreeHiddenRowRecords();
  // Frees the cell records (and the user objects with OwnsObjects) a
  // hidden-row record holds; the record stays.
  void FreeHiddenRowCells(TGridItem* Item);
  // Shows the records (ascending real order) again and frees them.
  void UnHideRecords(const std::vector<TGridItem*>& Records);
  // The rows the filter levels hid (FilterType ftHide), back in view while
  // the rows are laid out anew (grouping, ungrouping, sub-groups): each with
  // the display row it takes now and its level, ascending. The filter itself
  // (level, items, active) stays as it is.
  struct TFilterRowAside {
    int Row;
    int Level;
  };
  std::vector<TFilterRowAside> ShowFilterRowsAside();
  // Hides the rows again, level by level, as the filter had them; Levels is
  // the filter level to end at (empty levels included).
  void HideFilterRowsAgain(const std::vector<TFilterRowAside>& Rows, int Levels);
  // --- node steps (grid/dataops/KitGridNodes.cpp)
  // The node at a real row opened, without ExpandOne.
  void DoExpandNode(int ARow);
  // The last real row of a node's span.
  int NodeLastRealRow(int ARealRow);
  void SetNodeRowCollapsed(int ADisplRow, bool Value);
  // The records of real rows FromRow..ToRow that no filter made, shown.
  void UnHideSpanRows(int FromRow, int ToRow);
  // The node graphic of a display row gone, its rows a level up.
  void ReleaseNode(int ADisplRow);
  // The node-column cell properties of a real row, shown or hidden (in its
  // record); made when Create and missing, else nullptr when missing.
  TCellProperties* RealRowNodeProperties(int ARealRow, bool Create);
  // The same for any real column.
  TCellProperties* RealRowCellProperties(int ACol, int ARealRow, bool Create);
  // The rows' node structure one real column holds for a real row: its
  // node level and its node or summary graphic.
  struct TRowStructure {
    int Level = 0;
    TObject* Graphic = nullptr;
    bool Owned = false;
  };
  // The real columns that carry the rows' structure (the node column, and
  // column 0 where summaries sit), when the grid has any.
  std::vector<int> RowStructureColumns();
  // Takes the structure out of real column ACol, row by real row; the
  // records keep everything else.
  std::vector<TRowStructure> TakeRowStructure(int ACol);
  // Puts taken structure into real column ACol. A graphic of the cell's
  // own gives way to a node or summary graphic (the cell shows that).
  void PutRowStructure(int ACol, std::vector<TRowStructure>& Rows);
  TCellGraphic* ExpandGraphic(int ACol, int ARow);
  // Makes the cell controls of a real row visible or invisible.
  void ShowRowControls(int RealRow, bool Visible);

 public:
  // =========================================================================
  // Balloons (KitGridHints.cpp): the tooltip window of the balloon settings,
  // there while balloons are on and the grid has a window.
  TBalloonTip* BalloonTip() const { return FBalloonTip.get(); }
  // The delays that are not -1 and the opacity (255 - Transparency) of the
  // settings, into the tooltip.
  void BalloonInitSettings(TBalloonTip* HToolTip);
  // The drag image of a cell range (KitGridDragImage.cpp): a form owned by
  // the grid that the caller shows, moves and frees.
  TForm* SelectionToForm(TGridRect ARect);

 private:
  std::unique_ptr<TBalloonTip> FBalloonTip;

 public:
  // The framework's client rectangle, ending at the top of the search panel
  // while the search footer shows it.
  TRect ClientRect() const override;
  // =========================================================================

 protected:
  // The in-place editor's length limit.
  int GetEditLimit() override { return std::max(FMaxEditLength, 0); }
  void CreateWnd() override;
  void CreateHandle() override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The in-place editor's text for a cell, by real row.
  void BalloonInit();
  void BalloonDone();
  // The balloon tooltip goes with the window (it is made again with it).
  void DestroyWnd() override;
  // The grid's balloon asks its text through the grid's WM_NOTIFY.
  QString BalloonNeedText();

  // Raises "Invalid row accessed" and the other selection errors.
  [[noreturn]] static void GridError(const QString& Message);

 private:
  friend class TFloatingFooter;
  friend class TDragDropSettings;
  // A save that opens the contracted nodes for the write and closes them
  // again leaves an open editor as it is (FSaveOpensNodes).
  friend class kitgridio::TContractedRowsForSave;
  bool FSaveOpensNodes = false;
  // Clipboard and drag-and-drop state (grid/io/KitGridClipboard.cpp, grid/io/KitGridDragDrop.cpp).
  friend class TGridDropTarget;
  friend class TGridDropSource;
  void PasteSmartFill(int n, int Cols, int Rows);
  bool PastePrivateFormat(const QByteArray& Data, int ACol, int ARow, int& Cols, int& Rows, int& Result);
  void StoreFilledValue(int c, int r, const QString& v, bool Events);
  TPoint FClipTopLeft{0, 0};
  TClipOperation FClipLastOp = coCopy;
  bool FPasteAll = false;
  std::shared_ptr<TGridDropTarget> FGridDropTarget;  // shared with the window registration
  bool FOleDropTargetAssigned = false;
  TGridRect FDropSelection{-1, -1, -1, -1};
  int FOleDragCol = -1;
  int FOleDragIndex = -1;
  TListBox* FOleDragList = nullptr;
  int FTimerTicks = 0;
  TPoint FDropMarkerLeft{-1, -1};
  TPoint FDropMarkerDown{-1, -1};
  TPoint FDropMarkerUp{-1, -1};
  // Constructor steps.
  void CreateOwnedObjects();
  void LoadXMLDocument(TXMLDOMDocument* Doc, bool LevelToRow, bool LoadFieldDescr);
  void CreateRunTimeObjects();
  void FillFilterImageList();
  void BalloonEnableChanged(TObject* Sender);
  // Row colour of a block of a row.
  void ApplyRowColor(int r, TColor Value, int Which);
  // Writes range highlight or mark of a block.
  void MarkRange(int c1, int r1, int c2, int r2, const QString& Tag, bool DoCase, const QString& Text,
                 bool FullText);
  void UnMarkRange(int c1, int r1, int c2, int r2, const QString& Tag);
  // The column and row bounds of the range forms.
  void FillRange(bool DoFixed, int& c1, int& r1, int& c2, int& r2) const;
  int GetIntsFromText(const QString& Text) const;
  void SetRowSelectEntry(int ARow, bool Value, bool& Changed);
  // Delimited text cores (grid/io/KitGridCsv.cpp).
  void WriteCSV(const QString& FileName, const TGridRect& ARect, TEncoding* AEncoding, bool Append);
  void ReadCSV(const QByteArray& Bytes, TEncoding* Fallback, bool Insert, int MaxRows, int IgnoreRows);
  QString CSVField(QString S, QChar D) const;
  int SplitCSVLine(QStringView S, QChar D, int ARow, int FirstCol, int Hidden);
  // Workbook cores (grid/io/KitGridExcel.cpp).
  void WriteXLS(const QString& Filename, const QString& SheetName, bool CreateNewSheet);
  void ReadXLS(const QString& Filename, const QString& SheetName);

  // --- owned objects
  TFooterPanel* FFooterPanel = nullptr;  // owned as a component
  TSearchPanel* FSearchPanel = nullptr;  // owned as a component
  bool FUpdatingSearchFooter = false;
  std::unique_ptr<TAutoColor> FAutoColor;
  std::unique_ptr<TFont> FCellFont;
  std::unique_ptr<TFocusHelper> FFocusHelper;
  std::unique_ptr<TSearchFooter> FSearchFooter;
  std::unique_ptr<TFloatingFooter> FFloatingFooter;
  std::unique_ptr<TPrintSettings> FPrintSettings;
  std::unique_ptr<THTMLSettings> FHTMLSettings;
  std::unique_ptr<TSortSettings> FSortSettings;
  std::unique_ptr<TDragDropSettings> FDragDropSettings;
  std::unique_ptr<TDragScrollOptions> FDragScrollOptions;
  std::unique_ptr<TControlLook> FControlLook;
  std::unique_ptr<TNavigation> FNavigation;
  std::unique_ptr<TColumnSize> FColumnSize;
  std::unique_ptr<TCellNode> FCellNode;
  std::unique_ptr<TBands> FBands;
  std::unique_ptr<TSizeWhileTyping> FSizeWhileTyping;
  std::unique_ptr<TMouseActions> FMouseActions;
  std::unique_ptr<TGrouping> FGrouping;
  std::unique_ptr<TStringList> FColumnHeaders;
  std::unique_ptr<TIntList> FRowHeightCache;
  std::unique_ptr<THTMLPictureCache> FImageCache;
  std::unique_ptr<TIntList> FOrigColSizes;
  std::unique_ptr<TIntList> FSuppressColSizes;
  std::unique_ptr<TIntList> FSuppressRowSizes;
  // The rows the filter suppressed (1), per display row like the
  // remembered heights and kept in step with them.
  std::vector<char> FFilterSuppressed;
  std::unique_ptr<TFont> FFixedFont;
  std::unique_ptr<TFont> FActiveCellFont;
  std::unique_ptr<TStringList> FRowHeaders;
  std::unique_ptr<TStringList> FSortList;
  std::unique_ptr<TStringList> FLookupItems;
  std::unique_ptr<TList> FRowSelect;
  std::unique_ptr<TList> FColSelect;
  std::unique_ptr<TSortIndexList> FSortIndexes;
  std::unique_ptr<TIntList> FSortRowXRef;
  std::unique_ptr<TIntList> FUnSortRowXRef;
  // Sorting state (grid/dataops/KitGridSort.cpp).
  int FSortDir = 1;
  int FSortRow = 0;
  int64_t FCompares = 0;
  int64_t FSwaps = 0;
  TSortDirection FAutoNumberDirection = sdAscending;
  int FAutoNumberOffset = 0;
  int FAutoNumberStart = 0;
  // Sorting helpers: the partition loops, the pivot copy, the work on the
  // whole-grid sorts that QSort and its siblings share.
  class TSortRun;
  void QuickSortRows(int ACol, int Left, int Right);
  void QuickSortRowsIndexed(int Index, int Left, int Right);
  // The partition sort of both kinds (Indexed: by SortIndexes from entry
  // Index, else by column ACol) with a budget of partition rounds; a range
  // that exhausts it is heap-sorted, which bounds the time on any data.
  void PartitionSortRows(bool Indexed, int ACol, int Index, int Left, int Right, int Budget);
  struct TRowSortOps;
  // While the rows' own partition runs: where each row's content stood when
  // the sort began, and the check-box states read then. A box's state may
  // live outside the row's cells (the row selection of row boxes and of
  // column 0 with HotmailRowSelect, a check text asked for the row), so the
  // partition reads the state each row had before anything moved, also for
  // the pivot's copy in the scratch row, as the sort by keys does.
  struct TSortRowOrigins;
  TSortRowOrigins* FSortOrigins = nullptr;
  // The real row of each display row when the sort cross-reference was
  // made: QUnSort reads the cross-reference through it when hidden rows
  // have changed which rows are shown since.
  std::vector<int> FSortXRefReals;
  bool SortCheckState(int ACol, int ARow);
  // Whether the texts a sort compares pass through a display hook (an
  // event, cells supplied by a descendant, links shown in the text, group
  // counts in node rows).
  bool SortReadsDisplayText();
  // The sort by keys (grid/dataops/KitGridSortKeys.cpp): without compare,
  // format or display hooks, each row's keys are worked out once (the
  // style's classification, numbers, dates, ranks of the texts) and the same
  // partition runs over them; the rows then take their places in one pass.
  // False (nothing done) where a hook, a merged cell or single-column
  // exchanges make the keys unsafe.
  bool SortByKeys(bool Indexed, int ACol, int Index, int Left, int Right, int Budget);
  // Rows First.. take the places Perm gives (Perm[p]: the row, absolute,
  // that goes to First + p) with everything SortSwapRows moves.
  void ApplyRowPermutation(int First, const std::vector<int>& Perm);
  friend class TSortKeyEngine;

 protected:
  // Whether a sort may work from keys read once per row. A descendant that
  // changes the texts or the comparison of sorting by overriding a hook
  // (GetFormat, GetDisplText) answers false.
  virtual bool SortKeysAllowed() { return true; }
  // Set by a descendant whose cells are supplied by its display hook
  // (GetDisplText): a sort then compares the display texts, and the
  // pivot's copy holds the display text of each cell.
  bool FVirtualCells = false;

 private:
  // 1 when row A sorts after row B in the running sort.
  int SortOrder(bool Indexed, int ACol, int Index, int A, int B);
  void QuickSortUnSort(int Left, int Right);
  void QSortGroupRows(bool Indexed);
  void CopyRowToScratch(int ARow, int AScratch);
  void EmptyScratchRows(int FromRow, int Count);
  // Runs Sort over the grid with its scratch rows added below the RowCount
  // rows, and takes them away again on every way out.
  void WithScratchRows(const std::function<void(int Rows)>& Sort);
  void ExchangeRowStates(int ARow1, int ARow2);
  std::unique_ptr<TIntList> FMergedColumns;
  std::unique_ptr<TIntList> FSelectedCells;
  std::unique_ptr<TIntList> FSelectedRows;
  std::unique_ptr<TIntList> FModifiedRows;
  std::unique_ptr<TIntList> FEnabledRows;
  std::unique_ptr<TBitmap> FRowIndicator;
  std::unique_ptr<TBackGround> FBackGround;
  std::unique_ptr<TKitControlList> FControlList;
  std::unique_ptr<TGridProgressAppearance> FProgressAppearance;
  std::unique_ptr<TSyncGrid> FSyncGrid;
  std::unique_ptr<TCollection> FHiddenRowStore;
  std::unique_ptr<TFilter> FFilter;
  std::unique_ptr<TBalloonSettings> FBalloon;
  std::unique_ptr<TShowModified> FShowModified;
  std::unique_ptr<TList> FNotifierList;
  std::unique_ptr<TIntList> FColumnOrder;
  std::unique_ptr<TCellGraphic> FCellGraphic;
  std::unique_ptr<TKitHintInfo> FOfficeHint;
  std::unique_ptr<TIntList> FIgnoreColumns;
  std::unique_ptr<TFilterDropDown> FFilterDropDown;
  std::unique_ptr<TStringList> FFilterList;
  std::unique_ptr<TFilterEdit> FFilterEdit;
  TImageList* FFilterImageList = nullptr;  // owned as a component
  std::unique_ptr<THoverButtons> FHoverButtons;
  // Run-time only (owned as components).
  TGridFocusWindow* FFocusWindow = nullptr;
  std::array<TArrowWindow*, 4> FArrows{};
  TScrollBar* FCellScrollBar = nullptr;
  TScrollBar* FPaintScrollBar = nullptr;
  TForm* FHoverButtonForm = nullptr;

  // --- state
  bool FDesignTime = false;
  bool FLoaded = false;
  bool FLoading = false;
  bool FEditChange = false;
  double FDPIScale = 1.0;
  double FPrevDPIScale = 1.0;
  int FFixedRowsMin = 1;
  int FFixedColsMin = 1;
  bool FFixedRowAlways = false;
  bool FFixedColAlways = false;
  int FFixedFooters = 0;
  int FFixedRightCols = 0;
  int FFixedRowHeight = 21;
  int FMaxRowCount = 0;
  int FMaxColCount = 0;
  std::vector<bool> FVisibleCol;
  std::vector<int> FAllColWidths;
  int FUpdateCount = 0;
  int FNumHidden = 0;
  bool FRedrawLocked = false;
  bool FSelChange = false;
  int FZoomFactor = 0;
  bool FScrollLock = false;
  bool FRHChanging = false;
  TCursor FOldCursor = crDefault;
  int FNumCellControls = 0;
  bool FWordWrapEx = true;
  TVAlignment FVAlignment = vtaTop;
  int FVAlign = 0;
  TGridRect FDisSelection{-1, -1, -1, -1};
  int FAECol = -1;
  int FAERow = -1;
  bool FNilObjects = false;
  TEditorType FCurrentEditor = edNormal;
  bool FUseEnabledRows = false;
  bool FSelHidden = false;
  TGridRect FSavedSelection;
  bool FOwnsObjects = false;
  int FOldRowSel = -1;
  bool FBlockCellChanging = false;
  // The move under way asked the changing events already (the Enter
  // advance, a press that starts an edit): the selection check that
  // carries it out asks them no second time.
  bool FDisableChange = false;
  mutable THiddenRowIndex FHiddenRowLookup;
  mutable bool FHiddenRowLookupValid = false;
  bool FRowSelectChanged = false;
  bool FBalloonInit = false;
  int FWheelScrollLines = 0;
  UINT FWheelMessage = 0;
  bool FWheelPan = false;
  TColorTones FColorTones;

  TAlignment FDefaultAlignment = taLeftJustify;
  TColor FSelectionColor = 0xEACAB6;
  TColor FSelectionColorTo = clNone;
  TColor FSelectionMirrorColor = clNone;
  TColor FSelectionMirrorColorTo = clNone;
  TColor FSelectionTextColor = 0;
  TColor FSelectionRectangleColor = 0;
  bool FSelectionColorMixer = false;
  bool FSelectionRectangle = false;
  bool FSelectionResizer = false;
  bool FSelectionRTFKeep = false;
  int FSelectionColorMixerFactor = 50;
  bool FShowSelection = true;
  bool FShowFocusedSelectionColor = true;
  bool FUseSelectionTextColor = true;
  bool FHideFocusRect = false;
  int FMaxEditLength = 0;
  bool FSizeWithForm = false;
  bool FSpreadSheet = false;
  bool FAutoSize = false;
  bool FFlat = false;
  bool FUseHTMLHints = false;
  bool FUseStyleServices = true;
  bool FUseKWFStyles = false;
  bool FShowDesignHelper = true;
  bool FActiveCellShow = false;
  TColor FActiveCellColor = 0x808080;
  TColor FActiveCellColorTo = clNone;
  TFormatType FFormatType = ftKWF;
  TColor FVDXGradientFrom = 0xFFFFFF;
  TColor FVDXGradientTo = clNone;
  TColor FVDXGradientMirrorFrom = clNone;
  TColor FVDXGradientMirrorTo = clNone;
  QHash<QString, TColor> FVDXGradients;  // the hover and down gradient colours
  TKitStringGridCheck* FCellChecker = nullptr;

  TGridLook FLook = glXP;
  TVDXStyle FUIStyle = tsCustom;
  TColor FBorderColor = 0xB99D7F;
  TOfficeTheme FPrevOfficeTheme = otUnknown;
  TColor FHintColor = clInfoBk;
  TColor FHighlightColor = clHighlight;
  TColor FHighlightTextColor = clHighlightText;
  THintShowLargeTextPos FHintShowLargeTextPos = hpCell;
  bool FHintShowCells = false;
  bool FHintShowLargeText = false;
  bool FUseInternalHintClass = true;
  bool FHTMLKeepLineBreak = true;
  bool FHTMLHint = false;
  TInvalidEntryIcon FInvalidEntryIcon = ieWarning;
  QString FInvalidEntryTitle;
  QString FInvalidEntryText;
  bool FUseFixedFont = true;
  bool FUseDisabledFont = true;
  TColor FDisabledFontColor = 0xC0C0C0;
  bool FEnableHTML = true;
  TColor FURLColor = 0xFF0000;
  bool FURLUnderline = true;
  bool FURLShow = false;
  bool FURLShowInText = false;
  bool FURLFull = false;
  TEditorType FDefaultEditor = edNormal;
  TPoint FXYOffset{2, 2};
  TPoint FXYRTFOffset{0, 0};
  bool FXYOffsetTopLeftOnly = false;
  QChar FPasswordChar = u'*';
  QString FFloatFormat = QStringLiteral("%.2f");
  QString FCheckTrue = QStringLiteral("Y");
  QString FCheckFalse = QStringLiteral("N");
  QString FXMLEncoding = QStringLiteral("ISO-8859-1");
  TEncoding* FEncoding = nullptr;
  QChar FDelimiter{0};
  bool FJavaCSV = false;
  bool FOemConvert = false;
  bool FQuoteEmptyCells = true;
  bool FQuoteQuoteCells = true;
  bool FAlwaysQuotes = false;
  bool FCSVMultilineCellImport = true;
  bool FCSVTrimSpaces = true;
  bool FShowNullDates = true;
  bool FSaveFixedCells = true;
  bool FSaveFixedRows = false;
  bool FSaveFixedCols = false;
  bool FSaveHiddenCells = false;
  bool FSaveVirtCells = true;
  bool FSaveMergedCells = true;
  bool FSaveWithHTML = true;
  bool FSaveWithRTF = false;
  bool FLoadFirstRow = true;
  bool FClearTextOnly = false;
  bool FExcelClipboardFormat = false;
  bool FPrinterDriverFix = false;
  int FPrintPageFrom = 1;
  int FPrintPageTo = 1;
  int FPrintNrOfPages = 0;
  std::vector<int> FPrintColWidths;
  std::vector<int> FPrintColOffsets;
  bool FFilterNormalCellsOnly = true;
  bool FAutoFilterUpdate = true;
  bool FFilterActive = false;
  TGridFilterType FFilterType = ftHide;
  QString FFilterDropDownClear = QStringLiteral("(All)");
  TFilterDropDownColumns FFilterDropDownColumns = fdNormal;
  bool FFilterDropDownMultiCol = true;
  bool FFilterDropDownAuto = false;
  bool FFilterDropDownCheck = false;
  QString FFilterDropDownCheckUnCheckAll;
  int FFilterDropDownRow = 0;
  bool FFilterIncremental = false;
  int FFilterLevel = 0;
  // The filter levels made by hiding the selection (HideSelectedRows,
  // HideUnSelectedRows): undoing such a level takes no filter item away.
  std::vector<int> FSelectionHideLevels;
  int FFilterCol = -1;
  bool FEnableWheel = true;
  bool FIntelliZoom = true;
  TIntelliPan FIntelliPan = ipNone;
  bool FEnhRowColMove = true;
  bool FFitCellsInGrid = true;
  bool FSizeGrowOnly = false;
  bool FVirtualEdit = false;
  int FGroupColumn = -1;
  THoverFixedCells FHoverFixedCells = hfNone;
  TGridCoord FHoverFixedCell{-1, -1};
  bool FFixedSizingLeft = false;
  bool FFixedSizingRight = false;
  bool FNoMouseLeave = false;
  TScrollStyle FScrollBars = ssBoth;
  TScrollType FScrollType = ssNormal;
  TColor FScrollColor = clNone;
  int FScrollWidth = 17;
  bool FScrollProportional = false;
  bool FScrollSynch = false;
  TScrollHintType FScrollHints = shNone;
  TScrollBarAlways FScrollBarAlways = saNone;
  bool FDesignColumnNumbers = false;
  // Right-to-left layout.
  bool FNoRTLOrientation = false;
  // Positions the mouse and key handling keep, all -1 until used.
  TPoint FTouchScrollPoint{-1, -1};
  TPoint FMouseDownPoint{-1, -1};
  TGridCoord FLastTabCell{-1, -1};
  TGridCoord FHoveredLink{-1, -1};
  int FDragColumn = -1;
  int FDesignChoice = -1;
  TPoint FOldSize{-1, -1};
  int FLastClickedCol = -1;
  int FLastClickedRow = -1;
  TGridCoord FMouseSelectionStart{-1, -1};
  int FOldSelectedRow = -1;
  int FLastScrollCode = 255;
  int FPrevLeftCol = 0;
  int FPrevTopRow = 0;
  bool FIsWinXP = true;
  bool FIsWin7 = true;
  bool FIsVista = true;
  bool FIsComCtl6 = true;
  TCustomImageList* FGridImages = nullptr;
  TPictureContainer* FPictureContainer = nullptr;
  bool FAutoHideSelection = false;
  bool FAutoNumAlign = false;
  bool FAutoThemeAdapt = false;
  bool FEditWithTags = false;
  bool FEnableBlink = false;
  bool FEnhTextSize = false;
  bool FExcelStyleDecimalSeparator = false;
  bool FFixedAsButtons = false;
  bool FHovering = false;
  bool FIntegralHeight = false;
  int FLookupHistory = 0;
  bool FLookup = false;
  bool FLookupCaseSensitive = false;
  int FMaxComboLength = 0;
  bool FMultilinecells = false;
  bool FAnchorHint = false;
  int FMinRowHeight = 0;
  int FMaxRowHeight = 0;
  int FMinColWidth = 0;
  int FMaxColWidth = 0;

  // --- window messages
  void WMSize(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void Click() override;
  bool FSizingInProgress = false;
  bool FSizeHandlingOff = false;
  int FOrigClientWidth = 0;

  // --- painting
  void Paint() override;
  void PaintOuterBackground();
  void DrawCellBorders(TCanvas* Canvas, int ACol, int ARow, const TRect& R, bool Fixed);
  bool FStyleBackground = false;
  TStyleElements FStyleElements{seFont, seClient, seBorder};
  bool FStyledScrollBars = false;
  bool FMouseDown = false;
  bool FNoImageAndText = false;
  bool FNoDefaultDraw = false;
  int FOldCol = -1;
  int FOldRow = -1;
  QString FOldCellText;
  QString FOldWideText;
  bool FOldModified = false;

  // --- painting branches, nodes and notifications (KitGridPaintParts.cpp,
  // KitGridNotify.cpp)
  void WMNotify(TMessage& Message);
  bool PaintHoveredHeader(TCellPaintContext& Ctx);
  int PaintRowIndicator(TCellPaintContext& Ctx);
  void PaintListViewHeader(TCellPaintContext& Ctx);
  void PaintTreeLines(TCellPaintContext& Ctx);
  QString SearchHighlighted(const TCellPaintContext& Ctx, const QString& Text);
  void PaintFilterGlyph(TCellPaintContext& Ctx, const TRect& R);
  void ResetDisjunctColours(TCellPaintContext& Ctx, TColor& UrlColor);
  void PaintFilterEditType(TCellPaintContext& Ctx, TRect& R, int& Indent, QString& Placeholder);
  bool FFixedDropDownPressed = false;
  int FMovedColumn = -1;
  int FNumNodes = 0;
  TGridCoord FLastBalloonCell{-1, -1};

  // --- cell controls and graphics (KitGridCheck.cpp, KitGridGraphicPaint.cpp)
  void CheckAddBounds(int ACol, int ARow);
  // Check boxes keep their groups in step (Grouping.AutoCheckGroup) in a
  // grid holding nodes: a row below the fixed rows takes part.
  bool InCheckGroup(int ARow);
  // The three-state box of node row ANode in column ACol follows the boxes
  // of the node's rows: checked or unchecked when they all agree, grayed
  // otherwise (rows without a box do not count).
  void UpdateNodeCheck(int ACol, int ANode);
  // UpdateNodeCheck for every node above ARow, innermost first.
  void UpdateAncestorChecks(int ACol, int ARow);
  void DrawNodeGlyph(TCellPaintContext& Ctx, TRect R);
  void DrawRotatedText(TCellPaintContext& Ctx, TRect R, int Angle);
  void DrawRotatedLines(TCellPaintContext& Ctx, TRect R, int Angle, const QString& Text);
  // A header cell that shows the sort marker: the sort row (or a merged
  // area spanning it) of the sort column or a sort index column, with fixed
  // rows, in a scrollable column or with SortSettings.FixedCols, and the
  // column first in the index list or IndexShow on.
  bool ShowsSortIndicator(const TCellPaintContext& Ctx);
  // The red wave under the cell's marked characters (AddMarker), for a text
  // drawn as one block in R with the DrawText flags, clipped to the cell.
  void PaintErrorMarker(TCellPaintContext& Ctx, const QString& Text, const TRect& R, UINT Flags, const TRect& Cell);
  // The cell's own scroll bar along its right edge (AddScrollBar): the
  // painter bar takes the cell's position, page and range; answers the
  // position the text is scrolled by, and takes the bar's width off R.
  int PaintCellScrollBar(TCellPaintContext& Ctx, TRect& R);
  void DrawGraphicButton(TCellPaintContext& Ctx, TCellGraphic* G, const TRect& Cell, const TRect& Box);
  TGridCoord FHoverButtonCell{-1, -1};
  bool FGridModified = false;

  // =========================================================================
  // Printing: page layout on paper, printed cells, header and footer, preview
  // (grid/io/KitGridPrint.cpp, KitGridPrintCells.cpp).
 public:
  using TPrintStartEvent = std::function<void(TObject* Sender, int NrOfPages, int& FromPage, int& ToPage)>;
  using TFitToPageEvent = std::function<void(TObject* Sender, double& ScaleFactor, bool& Allow)>;
  using TPrintColumnWidthEvent = std::function<void(TObject* Sender, int ACol, int& Width)>;
  using TPrintRowHeightEvent = std::function<void(TObject* Sender, int ARow, int& Height)>;
  using TPrintPageEvent =
      std::function<void(TObject* Sender, TCanvas* Canvas, int PageNr, int PageXSize, int PageYSize)>;
  using TPrintPageTopBottomSizeEvent =
      std::function<void(TObject* Sender, TCanvas* Canvas, int PageNr, int& HeaderSize, int& FooterSize)>;
  using TPrintNewPageEvent = std::function<void(TObject* Sender, int ARow, bool& NewPage)>;
  using TPrintPageDoneEvent = std::function<void(TObject* Sender, TCanvas* Canvas, int LastRow, int LastRowOffset,
                                                 int LastPage, int PageXSize, int PageYSize)>;
  using TPrintCancelEvent = std::function<void(TObject* Sender, int PageNr, bool& Cancel)>;
  using TPrintGetPageNumEvent =
      std::function<void(TObject* Sender, int PageNum, int PageColNum, QString& PageNumString)>;
  using TCustomCellSizeEvent =
      std::function<void(TObject* Sender, TCanvas* Canvas, int ACol, int ARow, TPoint& ASize, bool Printing)>;

  void Print();
  void PrintSelection();
  void PrintRect(const TGridRect& Gridrect);
  void PrintSelectedRows();
  void PrintSelectedCols();
  void PrintPreview(TCanvas* Canvas, const TRect& Displayrect);
  void PrintPreviewRect(TCanvas* Canvas, const TRect& Displayrect, const TGridRect& Gridrect);
  void PrintPreviewSelection(TCanvas* Canvas, const TRect& Displayrect);
  void PrintPreviewSelectedRows(TCanvas* Canvas, const TRect& Displayrect);
  void PrintPreviewSelectedCols(TCanvas* Canvas, const TRect& Displayrect);
  void PrintDraw(TCanvas* Canvas, const TRect& DrawRect);
  void PrintDrawRect(TCanvas* Canvas, const TRect& DrawRect, const TGridRect& Gridrect);
  // A font size in points as a height in tenths of a millimetre (negative:
  // the character height), scaled by the fit scale while printing.
  int MapFontHeight(double pointsize) const;
  int MapFontSize(int Height) const;

  TRect PrintPageRect() const { return FPrintPageRect; }
  int PrintPageWidth() const { return FPrintPageWidth; }
  int PrintColStart() const { return FPrintColStart; }
  int PrintColEnd() const { return FPrintColEnd; }
  int PreviewPage() const { return FPrintPageFrom; }
  void SetPreviewPage(int Value) { FPrintPageFrom = FPrintPageTo = Value; }
  bool IsPrintPreview() const { return FIsPrintPreview; }
  void SetIsPrintPreview(bool Value) { FIsPrintPreview = Value; }
  bool FastPrint() const { return FFastPrint; }
  void SetFastPrint(bool Value) { FFastPrint = Value; }
  // The number of bands (column pages) of the last run.
  int PrintBandCount() const { return FPrintBandCount; }

  // Moves Rect's top-left to the start point of text rotated by Angle
  // degrees, given the rotated extents A, B, C and D.
  static void AlignAngledTextRect(TRect& Rect, TAlignment HAlign, TVAlignment VAlign, int A, int B, int C, int D,
                                  int Angle);
  static QString JoinWithBlank(const QString& a, const QString& b);
  int GetPrinterOrientationCapability();
  int GetTextOffsetHeight() const;
  int GetTextOffsetWidth() const;
  int GetMaxLinesInRow(int ARow);
  // A bitmap stretched into Rect through its device-independent bits.
  static void StretchBitmapDIB(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, DWORD Rop = 0x00CC0020);

  TPrintStartEvent OnPrintStart;
  TFitToPageEvent OnFitToPage;
  TPrintColumnWidthEvent OnPrintSetColumnWidth;
  TPrintRowHeightEvent OnPrintSetRowHeight;
  TPrintPageEvent OnPrintPage;
  TPrintPageTopBottomSizeEvent OnPrintPageTopBottomSize;
  TPrintNewPageEvent OnPrintNewPage;
  TPrintPageDoneEvent OnPrintPageDone;
  TPrintCancelEvent OnPrintCancel;
  TNotifyEvent OnPrintDone;
  TPrintGetPageNumEvent OnPrintGetPageNum;
  TCustomCellSizeEvent OnCustomCellSize;

 private:
  friend class TKitGridPrinter;
  void PrintRange(const TGridRect& Range, bool SelectedOnly);
  void PreviewRange(TCanvas* Canvas, const TRect& Displayrect, bool SelectedOnly, const TGridRect& Range);
  TGridRect FPrintRect{};
  TRect FPrevRect;
  TRect FPrintPageRect;
  int FPrintPageWidth = 0;
  int FPrintColStart = 0;
  int FPrintColEnd = 0;
  int FPrintBandCount = 0;
  bool FIsPrintPreview = false;
  bool FFastPrint = false;
  double FFontscalefactor = 1.0;
  std::vector<int> FCacheRowHeights;
  bool FUseCacheRowHeights = false;

  // =========================================================================
  // Search and replace (grid/dataops/KitGridFind.cpp). Cells are walked
  // column by column (or row by row with fnDirectionLeftRight), forward or
  // backward, within the data cells (the whole grid with fnIncludeFixed, the
  // selection with fnSelectedCells), never wrapping around; columns in
  // IgnoreColumns are skipped. A search text is matched as a substring (or
  // start, or whole text); an empty text or two double quotes match empty
  // cells; with fnMatchRegular it is a filter condition.
 public:
  // The next matching cell after StartCell ((-1, -1): from the first cell)
  // in Result, or (-1, -1). The selection, the current row and column and
  // FindCol and FindRow are display indexes; with fnIncludeHiddenColumns
  // (fnIncludeHiddenRows) they are searched between the real places of
  // their shown ends, and IgnoreColumns names real columns. With
  // fnAutoGoto a found row a contracted node hides comes into view; a found
  // row HideRow or a filter hid leaves the current cell where it is, since
  // its display index would name the next shown row, a different one.
  void Find(TPoint StartCell, const QString& S, TPoint& Result, TFindParameters FindParams);
  // The same on the wide cell texts; no update block, no scrolling step.
  void FindWide(TPoint StartCell, const QString& S, TPoint& Result, TFindParameters FindParams);
  void FindFirst(const QString& S, TFindParameters FindParams, TPoint& Result);
  // Continues after SearchCell with the last search's text and parameters.
  void FindNext(TPoint& Result);
  // The first match and the number of matches; fnAutoGoto goes to First and
  // is dropped from the stored parameters.
  void FindAll(const QString& S, TFindParameters FindParams, TPoint& First, int& Count);
  // Every occurrence of OrigStr in every matching cell replaced by NewStr;
  // the number of cells whose text changed (each marked modified with
  // ShowModified). The replacement keeps the find's case rule: with
  // fnMatchCase "a" replaced in "Aa" gives "Ab", since an "A" the caller's
  // case rule did not match is not the caller's to change. With
  // fnIgnoreHTMLTags the text inside tags stays as it is, so that a
  // replacement never breaks a cell's markup. A cell found whose text holds
  // no literal occurrence (found through its plain text, its accents or a
  // pattern) is left alone and not counted: the count reports changes.
  int Replace(const QString& OrigStr, const QString& NewStr, TFindParameters FindParams);
  // The first data row whose column Columns[i] passes condition i (built
  // from SearchTypes[i], case-sensitive by CaseSensitive[i]) for every i, or
  // -1; raises when the arrays differ in size.
  int FindMulti(const QStringList& Conditions, const std::vector<int>& Columns,
                const std::vector<TFindMultiType>& SearchTypes, const std::vector<bool>& CaseSensitive,
                bool IgnoreHTML, bool AutoGoto);
  // The next such row after SearchCell.Y, or -1 (SearchCell kept).
  int FindMultiNext();
  // The first row whose lookup-column text (plain, upper-cased) starts with
  // S, which the caller passes upper-cased; -1 when none.
  int Search(const QString& S);

  TPoint SearchCell{-1, -1};
  int FindCol = 0;
  int FindRow = 0;
  bool FindBusy = false;
  TFindParameters FindParams() const { return FFindParams; }

 private:
  void FindCore(TPoint StartCell, const QString& S, TPoint& Result, TFindParameters FindParams, bool Wide);
  bool FindCellMatches(int ACol, int ARow, bool Wide);
  // Whether the walked cell (coordinates as the search parameters name
  // them) is a covered cell of a merged area.
  bool CoveredByMergedArea(int ACol, int ARow);
  void FindGotoCell(int ACol, int ARow);
  void FindScrollStep();
  bool FindMultiRowMatches(int ARow);
  int FindMultiFrom(int ARow);
  TFindParameters FFindParams;
  QString SearchCache;
  QString SearchCacheWide;
  QStringList FMultiConditions;
  std::vector<int> FMultiColumns;
  std::vector<bool> FMultiCase;
  bool FIgnoreHTMLMulti = false;

  // =========================================================================
  // Filtering (grid/dataops/KitGridFiltering.cpp). The rows that fail the
  // filter leave the view: hidden (one filter level per ApplyFilter, undone
  // level by level) or suppressed, as FilterType says.
 public:
  using TCustomFilterEvent = std::function<void(TObject* Sender, int ARow, bool& Allow)>;
  using TFilterProgressEvent = std::function<void(TObject* Sender, int Progress)>;

  // Tests the display row; a failing row is suppressed (ftSuppress) or
  // hidden. True when the row left the view.
  bool FilterRow(int ARow);
  // Tests every data row (node and summary rows stay with
  // FilterNormalCellsOnly) and takes the failing ones out of view as one new
  // level (ftHide) or by suppressing them. Does not look at FilterActive.
  void ApplyFilter();
  // On: applies the filter; off: the last level comes back (ftHide) or every
  // row is unsuppressed (ftSuppress). Ignored while loading.
  void SetFilterActive(bool Value);
  // Undoes the last level and deletes the last filter item; true when two
  // or more levels remain. Always ends a narrow-down.
  bool RemoveLastFilter();
  // Undoes every level; no filter item remains, and rows a suppressing
  // filter took out of view come back.
  void RemoveAllFilters();
  // The incremental filter of a search box, called on every change of its
  // text: a text one character longer tests only the rows still shown and
  // stacks a level, one character shorter drops the last level without
  // testing; any other change filters again from all rows. An empty text
  // shows every row the narrow-down took out. AColumn -1: the whole row.
  void NarrowDown(const QString& ACondition, int AColumn = -1);
  void NarrowDown(const QString& ACondition, bool DoRemoveAccented, int AColumn);
  void NarrowDown(const QString& ACondition, TNarrowDownOptions AOptions, int AColumn);
  // The filter items as an INI file (written whole through a temporary
  // file; a failure raises). LoadFilter replaces the items when the file
  // names at least one (it neither applies them nor changes FilterActive);
  // a file that does not exist or cannot be read raises.
  void SaveFilter(const QString& FileName);
  void LoadFilter(const QString& FileName);
  bool IsNarrowDown() const { return FIsNarrowDown; }
  const QString& LastFilter() const { return FLastFilter; }
  int FilterFixedRows() const { return FFilterFixedRows; }

  // Narrow-down conditions of a column match from the start of the cell
  // text; a whole-row narrow-down matches where a cell starts with the text.
  bool NarrowDownFromStart = false;
  TCustomFilterEvent OnCustomFilter;
  TFilterProgressEvent OnFilterProgress;

 private:
  // The text of the row an item tests, before trimming.
  QString FilterItemText(TFilterData* Item, int ARow, QString& Prefix, QString& Suffix, QString& Marker);
  bool MatchFilterItem(TFilterData* Item, int Index, int ARow);
  // One filter item's condition prepared for many rows, rebuilt when the
  // item's condition or matching changes.
  struct TFilterMatcher {
    bool Valid = false;
    QString Condition;
    bool CaseSensitive = true;
    bool RemoveAccented = false;
    QString Prepared;  // the condition as matched (accents removed, upper-cased for a row)
    TCompiledCondition Compiled;
    QStringList Alternatives;  // of a literal condition with "|"
  };
  std::vector<TFilterMatcher> FFilterMatchers;
  void AddNarrowDownItem(const QString& ACondition, TNarrowDownOptions AOptions, int AColumn);
  // The filter items' real columns after Count columns entered at RealAt
  // (Count < 0: -Count columns left from RealAt on).
  void FilterColumnsShifted(int RealAt, int Count);
  // The same for the sort column and the sort index list; a removed
  // column's entries go.
  // False: the sort indexes' OnChange freed the grid.
  bool SortColumnsShifted(int RealAt, int Count);
  int FFilterFixedRows = -1;
  bool FIsNarrowDown = false;
  QString FLastFilter;

  // =========================================================================
  // Group calculations (grid/dataops/KitGridGrouping.cpp)
 public:
  // -1 ungroups, a column above 0 groups by it, 0 does nothing.
  void SetGroupColumn(int Value);
  // One value per expanded group into its summary row (Grouping.Summary) or
  // header row: 1 sum, 2 average, 3 minimum, 4 maximum, 5 count, 6 custom
  // (OnGroupCalc), 7 distinct values, 8 standard deviation, over the
  // group's rows in view. Contracted groups are skipped.
  void GroupCalc(int ACol, int Method);
  // The calculations by name; the first five also set the floating
  // footer's calculation of the column when the footer shows.
  void GroupSum(int ColIndex);
  void GroupAvg(int ColIndex);
  void GroupMin(int ColIndex);
  void GroupMax(int ColIndex);
  void GroupCount(int ColIndex);
  void GroupCustomCalc(int ColIndex);
  void GroupDistinct(int ColIndex);
  void GroupStdDev(int ColIndex);
  // OnGroupCalc's answer for the rows (0 without a handler).
  double DoGroupCalc(int ACol, int FromRow, int ToRow);
  // Header rows (MergeHeader) and summary rows (MergeSummary) merged from
  // the first normal column across the row, or split again.
  void MergeGroupRows();
  void SplitGroupRows();
  bool IsGrouping() const { return FIsGrouping; }
  TGroupCalcEvent OnGroupCalc;

 private:
  // Empty rows entering at display positions (ascending, as they stand
  // afterwards) in one pass.
  void InsertRowsAt(const std::vector<int>& Positions);
  void SetGroupRowColors(int ARow, bool Header);
  void SetGroupCellColors(int ACol, int ARow, bool Header);
  void ResetGroupRowColors(int ARow);
  void SplitGroupRow(int ARow);
  // InsertCols at a real place (UnGroup puts its column back there, at
  // OrderEntry in the original column order; -1: the new columns join it
  // before the column they are inserted before).
  void InsertColsAt(int RealAt, int CCount, int OrderEntry = -1);
  // The column order list follows real columns entering and leaving; see
  // SetColumnOrder.
  void ColumnOrderInserted(int RealAt, int Count, int Entry);
  void ColumnOrderRemoved(int RealAt, int Count);
  // The place in the original column order of the column Group took out
  // (in the numbering of the grid without grouping), -1 when none is away.
  // The list itself numbers the columns present: a number at or above this
  // one stands for the next.
  int FGroupOrderEntry = -1;
  // The real column of the group headers' values while grouped (-1 when
  // gone with a removed column). It and the away column's place
  // (FGroupColumn, before the column standing there) follow the columns
  // inserted, removed and moved meanwhile, so that UnGroup puts the column
  // back between the same neighbours and finds its values.
  int FGroupCaptionCol = -1;
  void GroupPlacesInserted(int RealAt, int Count);
  void GroupPlacesRemoved(int RealAt, int Count);
  void GroupPlacesMoved(int RealFrom, int RealTo);
  // Set while an operation keeps the column order list itself.
  bool FColumnOrderHeld = false;
  void GroupCalcWithFooter(int ColIndex, int Method, TColumnCalcType Footer);
  // Where a sub-group header shows its value.
  int SubGroupValueColumn(int Colindex) const;
  bool FIsGrouping = false;
  int FGroupWidth = 0;
  // The group column was hidden when the grid was grouped.
  bool FGroupHidden = false;
  QString FGroupCaption;
  QString FGroupFooter;

  // =========================================================================
  // The filter drop-down and the filter edit row
  // (grid/dataops/KitGridFilterDropDown.cpp)
 public:
  using TGetColumnFilterEvent = std::function<void(TObject* Sender, int Column, TStrings* Filter)>;
  // The value list's order: numbers (whole texts in the run-time's
  // notation) by value, anything else in natural order.
  static int CompareFilterValues(const QString& A, const QString& B);
  TGetColumnFilterEvent OnGetColumnFilter;

  using TFilterSelectEvent = std::function<void(TObject* Sender, int Column, int ItemIndex, const QString& FriendlyName,
                                                QString& FilterCondition)>;
  using TFilterCheckEvent = std::function<void(TObject* Sender, int Column, int ItemIndex, const QString& FriendlyName,
                                               QString& FilterCondition, TCheckListBox* CheckList)>;
  using TFilterCheckClickEvent =
      std::function<void(TObject* Sender, int Column, int ItemIndex, bool State, TCheckListBox* CheckList)>;
  using TFilterEditDoneEvent = TFilterEditUpdateEvent;

  // The pop-up form that shows the drop-down's list, owned by the grid and
  // made on first use, and the two lists in it: the plain list (a pick
  // closes it) and the check list (FilterDropDownCheck; it stays open).
  TPopupForm* FilterPopup();
  TDropList* DropList();
  TDropCheckList* DropCheckList();
  // The drop-down of a display column at FilterDropDownRow.
  void ShowFilterDropDown(int ACol);
  // Fills, sizes, places and shows the list of the header cell (display
  // column ACol, row ARow) for the real column FilterCol.
  void BuildFilterDropDown(int ACol, int ARow);
  // Hides an open drop-down (OnFilterClose for its column; FilterCol is
  // then -1).
  void CloseFilterDropDown();
  // The filter edit row's text of a column (real index) becomes its filter
  // item with the filter type (ftNone keeps the item's type; ftClear
  // empties the cell and goes back to ftContains). Applied at once while
  // DoAutoEditFilter stays set through OnFilterEditUpdate; a handler that
  // clears it gets OnFilterEditDone once the current input is processed.
  void ApplyFilterEdit(int ACol, TFilterType AFilterType);
  // A handler of OnFilterEditUpdate clears it to apply the filter itself.
  bool DoAutoEditFilter = true;

  TFilterSelectEvent OnFilterSelect;
  TFilterCheckEvent OnFilterCheck;
  TFilterCheckClickEvent OnFilterCheckClick;
  TFilterCheckClickEvent OnFilterCheckMouseDown;
  TFilterEditDoneEvent OnFilterEditDone;

 private:
  // OnGetColumnFilter's last word on the list of a real column; false when
  // it leaves the list empty or frees the grid.
  bool AskColumnFilter(int ACol);
  // The click position decides over the glyph of the filter row; true when
  // the release opened a drop-down.
  bool FilterDropDownRelease(int ACol, int ARow, int X, int Y);
  static std::vector<TMessageMapEntry> FilterMessageTable();
  void WMFilterEditUpdate(TMessage& Message);
  TPopupForm* FFilterPopup = nullptr;  // owned as a component
  TDropList* FDropList = nullptr;      // owned by the pop-up
  TDropCheckList* FDropCheckList = nullptr;
  int FEditFilterColumn = -1;
  QString FEditFilterCondition;
  TFilterType FEditFilterType = ftContains;

  // =========================================================================
  // The border's 3-D look follows Flat (SetFlat, and the painting in
  // grid/model/KitGridPaint.cpp). A change of it recreates the window of a
  // grid with a single border, which must not happen while that window
  // paints: there the change waits until the event loop is back.
 public:
  void SyncCtl3DWithFlat();

 private:
  bool FCtl3DSyncPending = false;
  // The context of the grid's deferred calls: freed with the grid, it
  // takes the calls not yet made along.
  std::unique_ptr<QObject> FDeferredCalls;

  // =========================================================================
  // The framework's drag over the grid (grid/interaction/KitGridScroll.cpp):
  // drag scrolling in the margins, then the framework's OnDragOver. The
  // drag of picked rows starts at the press (KitGridMouseDown.cpp).
 public:
  // A drop ends the drag scrolling as a leave does.
  void DragDrop(TObject* Source, int X, int Y) override;

 protected:
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;

  // =========================================================================
  // A press on a node's glyph opens or closes the node
  // (grid/interaction/KitGridMouseDown.cpp): asked first, told after, with
  // the display row and the real row.
 public:
  std::function<void(TObject* Sender, int ARow, int ARowReal, bool& Allow)> OnBeforeExpandNode;
  std::function<void(TObject* Sender, int ARow, int ARowReal, bool& Allow)> OnBeforeContractNode;
  std::function<void(TObject* Sender, int ARow, int ARowReal)> OnExpandNode;
  std::function<void(TObject* Sender, int ARow, int ARowReal)> OnContractNode;

 private:
  // =========================================================================
  // The grid under the mouse: press, release, double click, movement,
  // cursors and hints, the window procedure with its timers and the wheel,
  // and the scroll bars (grid/interaction/KitGridMouseDown.cpp,
  // KitGridMouseUp.cpp, KitGridMouseMove.cpp, KitGridWndProc.cpp,
  // KitGridScroll.cpp). Positions are client pixels of the grid window;
  // cells are display columns and rows unless a member says "real".
 public:
  // The grid's own cursors, application cursor ids: wheel-click panning
  // (neutral and the eight directions), row header select, column header
  // select, select all and the selection resize handle, cell-selector mode.
  static constexpr TCursor crPanNeutral = 8000;
  static constexpr TCursor crPanDown = 8001;
  static constexpr TCursor crPanLeft = 8002;
  static constexpr TCursor crPanRight = 8003;
  static constexpr TCursor crPanUp = 8004;
  static constexpr TCursor crPanUpRight = 8005;
  static constexpr TCursor crPanUpLeft = 8006;
  static constexpr TCursor crPanDownRight = 8007;
  static constexpr TCursor crPanDownLeft = 8008;
  static constexpr TCursor crGridRowSelect = 8010;
  static constexpr TCursor crGridColSelect = 8011;
  static constexpr TCursor crGridAllSelect = 8012;
  static constexpr TCursor crGridCellSelector = 8014;
  // The cursor shown for one of the ids above (their pictures are
  // registered with the screen under the same ids).
  static TCursor GridCursor(int Id) { return TCursor(Id); }

  // What a left press over a header, the select-all corner or the selection
  // resize handle does, as the last mouse move found it.
  enum TMouseSelectMode { msNormal = 0, msColSelect = 1, msRowSelect = 2, msAllSelect = 3, msSelectionResize = 5 };
  int MouseSelectMode() const { return FMouseSelectMode; }
  // The grid's window timers: the 500 ms grid timer, the 10 ms panning
  // timer and the timer of a row or column move.
  static constexpr UINT_PTR GridTimerID = 111;
  static constexpr UINT_PTR PanTimerID = 999;
  static constexpr UINT_PTR MoveTimerID = 1;
  static constexpr UINT GridTimerInterval = 500;
  static constexpr UINT PanTimerInterval = 10;

  void WndProc(TMessage& Message) override;

  // The shift value a left press hands its events: one of ssCtrl, ssShift
  // and ssAlt (Alt before Shift before Ctrl), or nothing.
  static TShiftState PressShiftValue();
  // Within 3 pixels of the left or right edge of a header cell with
  // goColSizing, or of the top or bottom edge of a fixed-column cell with
  // goRowSizing.
  bool IsOnSizingBorder(int X, int Y);
  // The primary button is down (the right one with swapped buttons).
  bool IsLeftButtonDown();
  // The hint of the cell under the mouse, into the hint record.
  void GetCellHintText(QString& HintStr, THintInfo& HintInfo);
  // Picks the radio item of a radio-group cell under the offset from the
  // cell's top-left corner.
  void RadioGroupClick(int ACol, int ARow, int XOfs, int YOfs);
  // The framework's press (and release) at the cell's top-left + (2, 2),
  // forced through the selection check, with OnMouseDown/OnMouseUp quiet.
  void SimulateCellClick(int ACol, int ARow, bool WithRelease);
  // Passes the current cell through SelectCell.
  void Select();
  // The wheel-click panning origin (its picture and the square it covers).
  void DrawPanOrigin();
  void ErasePanOrigin();
  bool Panning() const { return FWheelPan; }
  TPoint PanOrigin() const { return wheelpanpos; }
  // The cursor panning shows (an id of the panning set).
  TCursor PanCursor() const { return FPanCursor; }
  // The grid timer's ticks since the window was made.
  int TimerTicks() const { return FTimerTicks; }
  // Kinetic scrolling after a flick: the steps still to come.
  int TouchScrollSteps() const { return FScrollSteps; }
  int TouchScrollDelta() const { return FScrollDelta; }
  bool TouchScrollVertical() const { return FScrollVert; }
  // The cell whose button is held down, (-1, -1) when none.
  TPoint PushedCellButton() const { return FPushedCellButton; }
  // The column (row) a header drag is moving, -1 when none, and where the
  // drop would put it.
  int MoveCell() const { return Movecell; }
  int MoveTargetCol() const { return FMoveColInd; }
  int MoveTargetRow() const { return FMoveRowInd; }
  THeaderDragButton* MoveButton() const { return FMoveButton; }
  // The cell whose scroll bar the mouse is over, (-1, -1) when none.
  TPoint ScrollBarCell() const { return TPoint(FScrollCol, FScrollRow); }
  // The sizing hint or the scroll hint while one shows.
  bool ScrollHintShowing() const { return FScrollHintShow; }
  const QString& ScrollHintText() const { return FScrollHintText; }
  THTMLHintWindow* ScrollHintWindow() const { return FScrollHintWnd; }
  // The cell and text of the last cell hint, (-2, -2) after a cancel.
  TPoint LastHintPos() const { return FLastHintPos; }
  // The anchor under the mouse (empty when none).
  const QString& HoveredAnchor() const { return FAnchor; }
  // The schemes an anchor of a cell may open with the desktop's program;
  // any other anchor goes to OnAnchorClick alone.
  static bool IsShellAnchor(const QString& Anchor);

  // --- scroll bars and scrolling
  void UpdateVertScrollProportional();
  void UpdateHorzScrollProportional();
  void UpdateAlwaysScrollBars(bool Flag);
  void StretchColumn(int ACol, int NewWidth);
  void StretchColumns();
  void StretchRightColumn() { StretchColumn(-1, -1); }
  void ScreenToCell(TPoint Point, int& ACol, int& ARow);
  // Drag scrolling while something is dragged over the grid: X, Y in
  // client coordinates; Leave when the drag left the grid.
  void DragScrollOver(int X, int Y, bool Leave);
  void DragScrollTimer();
  void TouchScrollTimer();
  bool DragScrolling() const { return FDragTimer != 0; }
  int DragScrollDirection() const { return FDragScrollDirection; }
  void CreateScrollControls();
  void FreeScrollControls();
  TScrollControl* VertScrollControl() const { return vscrlctrl; }
  TScrollControl* HorzScrollControl() const { return hscrlctrl; }
  // The thumb values the last proportional update set (nPage 0 when it
  // set none).
  int LastThumbMax(bool Vertical) const { return Vertical ? FLastVThumb.Max : FLastHThumb.Max; }
  int LastThumbPage(bool Vertical) const { return Vertical ? FLastVThumb.Page : FLastHThumb.Page; }
  int LastThumbPos(bool Vertical) const { return Vertical ? FLastVThumb.Pos : FLastHThumb.Pos; }

  bool HintShowSizing() const { return FHintShowSizing; }
  void SetHintShowSizing(bool Value) { FHintShowSizing = Value; }
  bool URLEdit() const { return FURLEdit; }
  void SetURLEdit(bool Value) { FURLEdit = Value; }
  TPopupMenu* FixedDropDownMenu() const { return FFixedDropDownMenu; }
  // Cleared when the menu is freed.
  void SetFixedDropDownMenu(TPopupMenu* Value);

  // Events of the mouse handling.
  std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)> OnCanClickCell;
  TDblClickCellEvent OnDblClickCell;
  TClickCellEvent OnRightClickCell;
  std::function<void(TObject* Sender, int ACol, int ARow, int AIdx)> OnRadioClick;
  std::function<void(TObject* Sender, int ACol, int ARow)> OnRadioButtonClick;
  TAnchorClickEvent OnAnchorClick;
  TAnchorEvent OnAnchorEnter;
  TAnchorEvent OnAnchorExit;
  TAnchorHintEvent OnAnchorHint;
  std::function<void(TObject* Sender, int ARow, int ACol, const QString& CtrlID, const QString& CtrlType,
                     const QString& CtrlVal)>
      OnControlClick;
  TEllipsClickEvent OnEllipsClick;
  TCanDisjunctRowSelectDragEvent OnCanDisjunctRowSelectDrag;
  std::function<void(TObject* Sender, int ACol, int ARow, bool State)> OnCheckBoxMouseUp;
  std::function<void(TObject* Sender, int ACol, int ARow, int ItemIndex)> OnRadioMouseUp;
  TEndColumnSizeEvent OnEndColumnSize;
  TEndRowSizeEvent OnEndRowSize;
  std::function<void(TObject* Sender, const TGridRect& OrigSelection, const TGridRect& NewSelection)> OnSelectionResize;
  std::function<void(TObject* Sender, const TGridRect& OrigSelection, const TGridRect& NewSelection)>
      OnSelectionResized;
  TNotifyEvent OnStartBlockFocus;
  TNotifyEvent OnEndBlockFocus;
  std::function<void(TObject* Sender, int ACol, bool& Allow)> OnColumnMove;
  std::function<void(TObject* Sender, int ARow, bool& Allow)> OnRowMove;
  std::function<void(TObject* Sender, int ACol, bool& Allow)> OnColumnMoving;
  std::function<void(TObject* Sender, int ARow, bool& Allow)> OnRowMoving;
  TColumnSizingEvent OnColumnSizing;
  TRowSizingEvent OnRowSizing;
  TScrollHintEvent OnScrollHint;
  std::function<void(TObject* Sender, int ACol, int ARow, int ScrollPosition, int ScrollMin, int ScrollMax)>
      OnScrollCell;
  std::function<void(TObject* Sender, int ATopRow, int ALeftCol, int& DragScrollDir, bool& CanScroll)> OnDragScroll;
  std::function<void(TObject* Sender, int ACol, int ARow, TPopupMenu*& AMenu, bool& KeepFixedCellHighlighted)>
      OnFixedDropDownClick;
  // Drag-scroll directions (a set).
  static constexpr int dsdUp = 1, dsdDown = 2, dsdLeft = 4, dsdRight = 8;

 protected:
  // --- messages of the mouse, timers, wheel and scroll bars
  void WMLButtonDown(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void WMRButtonDown(TMessage& Message);
  void WMRButtonUp(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void WMTimer(TMessage& Message);
  void WMHScroll(TMessage& Message);
  void WMVScroll(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  // The framework's notice that the visual style changed: the colours are
  // read from it again.
  void CMStyleChanged(TMessage& Message);
  void CMHintShow(TMessage& Message);
  // --- overrides of the framework grid's mouse operations
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // The column filter's drop-down list is open.
  bool FilterListOpen() const;
  // The grid's form, or the form that form is placed on, is active.
  bool GridFormActive();
  // An open spin editor closes before the wheel moves the current cell:
  // true when one was open.
  bool CloseSpinEditorForWheel();
  // The framework's editor-text hooks (display column; the base grid converts
  // it to the real one): the text of a merged area's base cell, mini-HTML as
  // plain text unless EditWithTags; the written text goes to that base cell.
  QString GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const QString& Value) override;
  void ColWidthsChanged() override;
  // A changed column or row count: the stretch column is stretched again
  // and the flat bars follow.
  void SizeChanged(int OldColCount, int OldRowCount) override;
  void RowHeightsChanged() override;
  void DoEnter() override;
  void DoExit() override;
  // The entries of the grid's message map this part handles.
  static std::vector<TMessageMapEntry> MouseMessageTable();

 private:
  // --- the steps
  void LeftButtonDown(TMessage& Message);
  void LeftButtonUp(TMessage& Message);
  void LeftButtonDblClk(TMessage& Message);
  void RightButtonDown(TMessage& Message);
  void PressSelectionResizer(TMessage& Message, int X, int Y, bool SetSelecting, bool SkipFramework);
  void PressAnchor(int ACol, int ARow, const QString& Anchor, const QString& CtrlID, const QString& CtrlType,
                   const QString& CtrlValue);
  bool PressCheckBox(int ACol, int ARow, int X, int Y, bool Editable);
  // The real column of what shows at display cell (ACol, ARow): a merged
  // area whose base column is hidden shows its base cell (its text, its
  // box, its buttons) from its first shown column on, and in the base row
  // that column stands for the base column; any other cell is its own real
  // column. The column the cell paints from: what shows is what the mouse
  // acts on.
  int ShownRealCol(int ACol, int ARow) { return AreaPaintCol(ACol, ARow); }
  void EndTouchGesture(int X, int Y);
  void TouchTapAction(int ACol, int ARow);
  void HeaderClickSort(int ACol, int ARow);
  void DropHeaderMove(bool NoDrop);
  void MoveHeaderDrag(int X, int Y);
  void HideMoveVisuals();
  void StartOleSelectionDrag(int ACol, int ARow);
  void UpdateHoverCell(int ACol, int ARow, int X, int Y);
  void PlaceCellScrollBar(int ACol, int ARow, bool Over);
  void UpdateLinkHover(int ACol, int ARow, int X, int Y);
  void ShowSizingHint(int X, int Y);
  void HideScrollHint();
  // Shows Text 10 px right of the mouse pointer, wrapped within MaxWidth.
  void ShowScrollHint(const QString& Text, int MaxWidth);
  // The column (Horz) or row a thumb position (0..127) brings to the left
  // (top) edge.
  int ThumbCell(bool Horz, int Pos) const;
  // A column or row border is being dragged (the sizing hint may show).
  bool Sizing() const;
  // The HTML anchor (or form control) under a client point of a cell.
  // LinkIndex, when given, receives the number (from 1) of the link hit, -1
  // for none.
  bool AnchorAt(int ACol, int ARow, int X, int Y, QString& Anchor, QString& Title, QString& CtrlID, QString& CtrlType,
                QString& CtrlValue, int* LinkIndex = nullptr);
  // The logical square of the selection resize handle; empty when none.
  TRect SelectionResizerRect();
  // Wheel and panning (KitGridWndProc.cpp).
  bool WheelMessage(TMessage& Message);
  void StartPanning(int X, int Y);
  void StopPanning();
  void PanTick();
  void GridTimerTick();
  void RangeSelectTimerTick(TMessage& Message);

 public:
  // Starts the 500 ms grid timer on the window (window creation).
  void StartGridTimer();
  // Draws the panning origin's picture while panning (the paint step).
  void PaintPanOrigin(TCanvas* ACanvas);
  // The incremental search text typed so far and the grid timer's ticks
  // since the last key (the key handling resets them; the grid timer lets
  // the text lapse).
  QString SearchInc;
  int SearchTics = 0;
  // SelectCell accepts the next selection unconditionally while set.
  bool FForceSel = false;
  // Re-entry guards shared with the editing: while set, losing the focus
  // does nothing, taking it does nothing, and selection changes are not
  // told.
  bool FBlockKill = false;
  bool FBlockFocus = false;
  bool FBlockSelChange = false;
  // The last cell hint prepared, and the milliseconds the last header-click
  // sort took.
  const QString& LastCellHint() const { return FLastCellHint; }
  uint64_t LastSortTime() const { return FLastSortTime; }

 private:
  // The column (real) offers a list in the filter drop-down row: its header
  // there shows the filter glyph (the grid's own list or the program's),
  // whether a filter is set on it yet or not.
  bool ColumnOffersFilterList(int ACol);
  // The part of a header's right end (logical pixels) a release opens the
  // filter list in: no sort there.
  static constexpr int kFilterGlyphZone = 19;

  // --- state of the press and release
  bool FDoOnClick = false;
  bool FMouseDownMove = false;
  bool FMouseKeepDown = false;
  bool FSpinUpClick = false;
  bool FSpinDnClick = false;
  bool FAnchorClick = false;
  TGridRect FOrigSelection{-1, -1, -1, -1};
  bool FMouseResize = false;
  bool FSelectionClick = false;
  int FMoveColInd = -1;
  int FMoveRowInd = -1;
  TPoint FPushedCellButton{-1, -1};
  TRect FPushedFixedCell;
  bool FFixedCellPushed = false;
  int FOldTopRow = 0;
  int FOldKeepLeftCol = 0;
  int FOldLeftColAtPress = 0;
  int Colclicked = -1;
  int Rowclicked = -1;
  int Colclickedsize = 0;
  int Rowclickedsize = 0;
  int Clickposx = 0;
  int Clickposy = 0;
  int Clickposdx = 0;
  int Clickposdy = 0;
  int Movecell = -1;
  int MoveOfsX = 0;
  int MoveOfsY = 0;
  int FMouseSelectMode = msNormal;
  int FMouseSelectStart = -1;
  bool FMouseSelectScrolledUp = false;
  bool FDeselectState = false;
  bool FSizeFixed = false;
  bool FSizingFixed = false;
  int FSizeFixedX = 0;
  int FSizingFixedCol = -1;
  bool FSizeFixedR = false;
  bool FSizingFixedR = false;
  int FSizeFixedY = 0;
  int FSizingFixedRow = -1;
  TPoint ptdown{-1, -1};
  int FTopDown = 0;
  int FLeftRight = 0;
  uint64_t FTimeStart = 0;
  bool FScrollStart = false;
  int FScrollSteps = 0;
  int FScrollDelta = 0;
  bool FScrollVert = false;
  bool FScrollEnd = false;
  uint64_t FScrollTimer = 0;  // scheduler id of the kinetic scroll timer
  TGridCoord FMouseDownPt{-1, -1};
  int FFltrPopPressCol = -1;
  bool FEditStart = false;
  // The update level the left press opens around the framework's press (a
  // synchronised grid still follows the press inside it).
  int FPressUpdates = 0;
  bool FDblClk = false;
  bool LButFlg = false;
  TPoint FCtrlXY{-1, -1};
  bool FCtrlDown = false;
  QString FCtrlDownId;
  bool FEditDisable = false;
  bool FColMoveFlg = false;  // the last release moved a column
  bool FColSizeFlg = false;  // the last release sized a column
  bool FMovedByDrag = false;
  // --- state of the movement
  TGridRect FSizeSelection{-1, -1, -1, -1};
  TGridRect FMoveSelection{-1, -1, -1, -1};
  // The selection before a key's first key-down (its repeats leave it): the
  // range whose picks a Shift key replaces when it comes up.
  TGridRect FKeyRangeBefore{-1, -1, -1, -1};
  bool FKeyRangeNoted = false;
  int FScrollCol = -1;
  int FScrollRow = -1;
  int FHoverButtonRow = -1;
  TPoint FHotFixedCell{-1, -1};
  TPoint FHoverCell{-1, -1};
  int FHoverlink = -1;
  TPoint FLastHintPos{-2, -2};
  QString FLastAnchorHint;
  QString FAnchor;
  bool Invokedchange = false;
  // A pop-up editor closed by losing the activation: the next focus the
  // grid gets is the one that closing hands back, and is ignored (cleared
  // there, or when the grid loses the focus).
  bool InvokedFocusChange = false;
  bool ColSized = false;
  bool RowSized = false;
  int FOldColWidth = -1;
  int FOldRowHeight = -1;
  THTMLHintWindow* FScrollHintWnd = nullptr;  // owned as a component
  bool FScrollHintShow = false;
  QString FScrollHintText;
  THeaderDragButton* FMoveButton = nullptr;  // owned as a component
  TForm* FMoveForm = nullptr;                // owned as a component
  TForm* FOleDragForm = nullptr;             // owned as a component
  bool FInMouseMove = false;
  THTMLHintWindow* FCellHintWnd = nullptr;  // owned as a component
  QString FLastCellHint;
  int FLastReleaseX = 0;
  uint64_t FLastSortTime = 0;
  void PlaceMoveArrow(TArrowDirection Dir, TPoint Screen);
  bool InGrid(int ACol, int ARow) const;
  bool FHintShowSizing = false;
  bool FURLEdit = false;
  TPopupMenu* FFixedDropDownMenu = nullptr;
  // --- window procedure, timers and wheel
  UINT_PTR FGridTimerID = 0;
  bool FGridBlink = false;
  TPoint wheelpanpos{0, 0};
  UINT_PTR wheeltimer = 0;
  TCursor prevcurs = crDefault;
  TCursor FPanCursor = crPanNeutral;
  bool FUseScrollStyles = false;
  int FPaintCount = 0;
  bool FWheelHandled = false;
  // --- scroll bars
  TScrollControl* vscrlctrl = nullptr;  // owned as a component
  TScrollControl* hscrlctrl = nullptr;  // owned as a component
  uint64_t FDragTimer = 0;              // scheduler id of the drag-scroll timer
  int FDragScrollDirection = 0;
  bool FIsColChanging = false;
  bool ColchgFlg = true;
  struct TThumb {
    int Max = 0;
    int Page = 0;
    int Pos = 0;
  };
  TThumb FLastVThumb;
  TThumb FLastHThumb;

  // =========================================================================
  // Moving rows and columns, the column order, merged columns and a cell
  // scrolled into view (grid/dataops/KitGridColumnOrder.cpp); removal, hiding,
  // trimming and merging by selection and by content
  // (grid/dataops/KitGridRemoveBySelection.cpp). Moves follow one rule: the
  // moved item goes from F to T, the items between close up.
  //
  // Beyond the plain rule:
  // - The column order list holds one entry per real column, hidden ones
  //   included (the column-move hook moves its entries by real position),
  //   so ResetColumnOrder brings back the original arrangement past hidden
  //   columns.
  // - MoveRows carries the moved rows' cell controls and row flags along
  //   with their rows rather than dropping or leaving them behind.
  // - RemoveUnSelectedRows picks every remaining row only with
  //   RowSelectPersistent; with HotmailRowSelect alone the picks are
  //   cleared.
 public:
  // Display columns. The column order list is recorded first when empty.
  void MoveColumn(int FromIndex, int ToIndex) override;
  void MoveRow(int FromIndex, int ToIndex) override;
  // A block of Count rows from FromIndex lands before the row that stood
  // at ToIndex; the moved rows take the default row height and keep their
  // modified and disabled marks and their picks.
  void MoveRows(int FromIndex, int ToIndex, int Count);
  // The current arrangement becomes the original order (the column a
  // grouping took out at the place UnGroup puts it back at). The list keeps
  // one entry per real column: a column inserted later joins the original
  // order right before the column it was inserted before (at its end when
  // appended), a removed one leaves it, a moved or swapped one keeps its
  // place in it, and the column a grouping takes out keeps its place while
  // it is away.
  void SetColumnOrder();
  // Shows every hidden column and moves the columns back to the original
  // order.
  void ResetColumnOrder();
  // The place in the original order of the column at a real position (the
  // numbers count a grouped-away column, as the grid without grouping
  // does).
  int ColumnAtPosition(int APosition);
  // The first real column whose row-0 text is AValue; -1 when none.
  int ColumnByHeader(const QString& AValue);
  void SplitAllColumnCells();
  void ApplyMergedColumns();
  void ScrollInView(int ACol, int ARow, TScrollPosition Position = spMiddle);
  void UpdateEditMode();

  void RemoveSelectedRows();
  void RemoveUnSelectedRows();
  void RemoveSelectedCols();
  void RemoveUnSelectedCols();
  void HideSelectedRows() { HideRowsBySelection(true); }
  void HideUnSelectedRows() { HideRowsBySelection(false); }
  void TrimColumn(int ACol) { TrimRect(ACol, 0, ACol, RowCount() - 1); }
  void TrimRow(int ARow) { TrimRect(0, ARow, ColCount() - 1, ARow); }
  void TrimAll() { TrimRect(0, 0, ColCount() - 1, RowCount() - 1); }
  void ColorRect(int ACol1, int ARow1, int ACol2, int ARow2, TColor AColor);
  // The base grid's merge and split (real column, display row), an open
  // in-place editor ended first: the editor's cell may join or leave an area.
  void MergeCells(int c, int r, int spanx, int spany) override;
  void SplitCells(int c, int r) override;
  // Merges by content over display columns (a row's run ends at a hidden
  // column); the areas are kept by real column.
  void MergeColumnCells(int ColIndex, bool MainMerge);
  void MergeRowCells(int RowIndex, bool MainMerge);
  void SplitColumnCells(int ColIndex);
  void SplitRowCells(int RowIndex);
  void SplitAllCells();
  void MergeCols(int ColIndex1, int ColIndex2, const QString& Separator);
  bool IsCell(const QString& SubStr, int& ACol, int& ARow);

  // The disjunct cell selection (MouseActions.DisjunctCellSelect).
  TKitGridCellSet& SelectedCellSet() { return FSelectedCellSet; }
  const TKitGridCellSet& SelectedCellSet() const { return FSelectedCellSet; }

 private:
  void HideRowsBySelection(bool Selected);

  // =========================================================================
  // Editing by hand: the in-place editor's life cycle, the grid's keys,
  // navigation between cells and the disjunct cell selection
  // (grid/interaction/KitGridEditing.cpp, KitGridKeys.cpp,
  // KitGridNavigation.cpp, KitGridSelect.cpp; the default text editor in
  // KitGridInplaceEdit.h/.cpp). Cells are display columns and rows unless a
  // member says "real".
 public:
  using TCellValidateEvent = std::function<void(TObject* Sender, int ACol, int ARow, QString& Value, bool& Valid)>;
  using TEditCellDoneEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
  using TAutoAdvanceEvent =
      std::function<void(TObject* Sender, int OldRow, int OldCol, int& NewRow, int& NewCol, bool& Allow)>;
  using TCellChangingEvent =
      std::function<void(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow)>;
  using TColChangingEvent = std::function<void(TObject* Sender, int OldCol, int NewCol, bool& Allow)>;
  using TClipboardEvent = std::function<void(TObject* Sender, bool& Allow)>;
  using TClipboardDoneEvent = std::function<void(TObject* Sender, const TGridRect& CellRect)>;

  // An editor is open for the current cell.
  bool EditMode() const { return FEditMode; }
  // The default text editor (nullptr until it was first shown).
  TKitInplaceEdit* NormalEdit() const;
  // An open editor control tells OnKeyPress (Sender as the editor names it)
  // of a character typed into it; not of the character the grid handed it
  // when a key typed on the closed cell opened it: OnKeyPress heard that
  // one as the grid took it, and a program hears each key once.
  void EditorKeyPress(TObject* Sender, QChar& Key);
  // True, once, when Key is that handed-on character (the text editor's
  // key press, which reaches OnKeyPress through the grid's, asks this).
  bool TakeStartCharHeard(QChar Key);
  // The text the current cell had when it became current or its editor
  // opened (Escape puts it back).
  const QString& OriginalCellValue() const { return FCellCache; }
  // Validation runs also when an edit left the text as it was.
  bool AlwaysValidate() const { return FAlwaysValidate; }
  void SetAlwaysValidate(bool Value) { FAlwaysValidate = Value; }
  // The last validation accepted its value.
  bool LastValidation() const { return FLastValidation; }
  // The value the last validation produced (the corrected one when a
  // handler changed it).
  const QString& NewCellText() const { return FNewCellText; }
  // A rejected value waits to go back into the editor (selection changes
  // are refused until then).
  bool InvalidEntryPending() const { return FInvalidSel; }
  // The characters an edValidChars cell takes.
  const QString& ValidChars() const { return FValidChars; }
  void SetValidChars(const QString& Value) { FValidChars = Value; }
  // The edit mask of the text editor for every cell (OnGetEditMask may
  // change it per cell).
  const QString& EditMask() const { return FEditMask; }
  void SetEditMask(const QString& Value) { FEditMask = Value; }
  QString GetEditMask(int ACol, int ARow) override;

  // Opens the editor for the current cell (scrolled into view first).
  virtual void ShowInplaceEdit();
  // Closes the editor (from a key in it): navigation keys then move, Enter
  // advances when the navigation settings say so.
  void DoneInplaceEdit(Word Key, TShiftState Shift);
  // F2 to the grid (opens the editor through the key handling).
  void ShowCellEdit();
  // The end of an edit: OnEditingDone, the editor closed, then
  // "GridEditDone" posted (OnEditCellDone when it arrives).
  void EndEditing(int ACol, int ARow);
  // True when the editor controls take Tab themselves.
  bool EditorWantsTab() const;

  // --- navigation (KitGridNavigation.cpp)
  bool MustSkip(int ACol, int ARow);
  int FirstDataCol();
  bool IsNavigableCell(int ACol, int ARow);
  int FirstCellInRow(int ARow);
  int LastCellInRow(int ARow);
  TPoint FindNextEditableCell(int ACol, int ARow);
  bool IsOnLastRow();
  void AutoAppendRow();
  // The Enter advance. Read-only and hidden cells on the way are passed
  // over in a loop (never by recursion), stopping when the walk comes back
  // to its start cell.
  void AdvanceCell(int ACol, int ARow, bool FocusAfter, bool Repeat, bool Forward, bool AutoEdit, bool Force);
  // The Tab advance; false when the Tab went on to the parent window.
  bool AdvanceToNextEdit(bool Backward);
  // The rows and columns the keys land on, past zero-size ones.
  int FirstVisibleRow();
  int FirstVisibleCol();
  int LastVisibleRow();
  int LastVisibleCol();
  int NearestVisibleRow(int ARow);
  int NearestVisibleCol(int ACol);
  int SkipToVisibleCol(int ACol, bool Forward);
  // The merged area of a shown cell (display column; the areas are kept by
  // real column): its base cell (display column: a hidden base column gives
  // the area's first shown one), its span in display columns (its shown
  // columns less one; the rows as CellSpan), whether it is merged and
  // whether it is the area's base cell. Base plus span is the display
  // column of the area's last shown column.
  TPoint DisplBaseCell(int ACol, int ARow) const;
  TPoint DisplCellSpan(int ACol, int ARow) const;
  // Whether a shown cell is where a move enters it: a cell of no area, an
  // area's base cell, or the first shown cell of an area whose base column
  // is hidden.
  bool EntersArea(int ACol, int ARow) const;
  bool IsDisplMergedCell(int ACol, int ARow) const { return IsMergedCell(DisplToRealCol(ACol), ARow); }
  bool IsDisplBaseCell(int ACol, int ARow) const { return IsBaseCell(DisplToRealCol(ACol), ARow); }

  // --- the disjunct cell selection and the selection's text
  // (KitGridSelect.cpp)
  void SelectCells(int FromCol, int FromRow, int ToCol, int ToRow);
  QString SelectedText();
  void ClearSelectedCells();
  TGridCoord GetSelectedCell(int Index) const;
  int SelectedCellsCount();
  bool GetSelectedCells(int ACol, int ARow) const;
  void SetSelectedCells(int ACol, int ARow, bool Value);
  int SelectedColCount();
  int SelectedRowCount();
  // (SelectedCellSet() is declared with the mouse handling above; the
  // re-entry guards FForceSel and FBlockFocus and the FMoveSelection the
  // key and mouse steps track are declared there too.)

  TCellValidateEvent OnCellValidate;
  // Validates the value of a wide cell (one whose text carries the wide
  // marker) instead of OnCellValidate.
  TCellValidateEvent OnCellValidateWide;
  // The cell-validation service (not owned; nil: none).
  IVDXCellValidate* CellValidate() const { return FICellValidate; }
  void SetCellValidate(IVDXCellValidate* Value) { FICellValidate = Value; }
  TNotifyEvent OnEditingDone;
  TEditCellDoneEvent OnEditCellDone;
  TAutoAdvanceEvent OnAutoAdvance;
  TAutoAddRowEvent OnAutoAddRow;
  TAutoInsertColEvent OnAutoInsertCol;
  TCellChangingEvent OnCellChanging;
  TColChangingEvent OnColChanging;
  TClipboardEvent OnClipboardCopy;
  TClipboardEvent OnClipboardCut;
  TClipboardEvent OnClipboardPaste;
  TClipboardDoneEvent OnClipboardCopyDone;
  TClipboardDoneEvent OnClipboardCutDone;
  TCanDeleteRowEvent OnCanDeleteRow;
  TAutoInsertRowEvent OnAutoInsertRow;
  // The editor opened on a cell may be adjusted (the default editor asks
  // after it loaded the cell).
  std::function<void(TObject* Sender, int ACol, int ARow, TObject* AEditLink)> OnGetEditorProp;

  // --- header cells edited in place (KitGridFixedEdit.cpp): a borderless
  // edit laid over the fixed cell; Enter or leaving it validates and stores
  // the text.
  void StartFixedCellEdit(int ACol, int ARow, bool AsFilter);
  void StopFixedCellEdit();
  // A data operation ends a header's edit first (EndEditBeforeChange):
  // false when a handler freed the grid.
  bool EndFixedCellEditBeforeChange();
  virtual void HideFixedInplaceEdit();
  TGridTransEdit* FixedCellEditor() const { return FFixedCellEditor; }
  // The fixed cell being edited; (-1, -1) when none.
  TPoint FixedCellEditing() const { return TPoint(FFixedColEdit, FFixedRowEdit); }
  TGridTransCombo* FixedComboBox() const { return FFixedCellCombo; }

 protected:
  // A press on a header cell (after the framework's own handling): the
  // filter-type glyph or the filter editor of the filter edit row, or the
  // fixed-cell editor by MouseActions.FixedRowsEdit/FixedColsEdit; true
  // when the press was the header's.
  bool FixedCellPress(TMouseButton Button, int ACol, int ARow, int X, int Y);
  // A double click on a header cell with FixedRowsEdit/FixedColsEdit
  // fceDblClick starts its editor.
  void FixedCellDblClick(int ACol, int ARow);
  friend class TGridTransCombo;
  TGridTransCombo* FFixedCellCombo = nullptr;  // owned as a component

 public:

  // --- form controls inside cells (grid/interaction/KitGridFormControls.cpp):
  // the EDIT, PASSWORD, MASK and COMBO controls of a cell's text are edited
  // with an edit or a combo box laid over the control; the value goes back
  // into the tag when editing ends.
  // Edits the first editable form control of the cell (display column)
  // after the one with AfterID (from the start when empty); none: the grid
  // takes the focus.
  void StartNextFormControl(int ACol, int ARow, const QString& AfterID);
  // Edits the form control AID of the cell (display column) when it is an
  // EDIT, PASSWORD, MASK or COMBO control; false otherwise.
  bool StartFormControl(int ACol, int ARow, const QString& AID);
  // Opens the editor of a control of type AType over CR (grid client
  // coordinates) in the cell (display column ACol) with AValue.
  void StartFormControlEdit(const QString& AType, int ARow, int ACol, const TRect& CR, const QString& AValue,
                            const QString& AID);
  // Writes the edited value into the control's tag and hides the editor.
  void DoneFormControlEdit();
  bool FormControlEditing() const { return FCtrlEditing; }
  QString FormControlID() const { return FCtrlID; }
  TControlEdit* FormControlEdit() const { return FFormEdit; }
  TControlCombo* FormControlCombo() const { return FFormCombo; }
  // The rectangle (grid client coordinates) of the form control AID in the
  // cell (display column); empty when the cell has no such control.
  TRect FormControlRect(int ACol, int ARow, const QString& AID, QString* AType = nullptr, QString* AValue = nullptr);
  std::function<void(TObject* Sender, int ARow, int ACol, const QString& CtrlID, const QString& CtrlType,
                     const QString& CtrlVal, TStringList* Values, bool& Edit, int& DropCount)>
      OnControlComboList;
  std::function<void(TObject* Sender, int ARow, int ACol, int ItemIndex, const QString& CtrlID,
                     const QString& CtrlValue)>
      OnControlComboSelect;
  std::function<void(TObject* Sender, int ARow, int ACol, const QString& CtrlID, const QString& CtrlType,
                     const QString& CtrlVal)>
      OnControlEditDone;

 protected:
  friend class TControlEdit;
  friend class TControlCombo;
  // Enter and Tab in a form-control editor (Tab: Forward true).
  void FormControlKey(bool IsTab);
  // Escape in a form-control editor: the editor closes with the value the
  // control held, the cell as it was, and the grid takes the focus.
  void FormControlCancel();
  // --- cell editors a program brings, the editor kind edCustom
  // (grid/interaction/KitGridEditLink.cpp). The grid never owns the link.
 public:
  TEditLink* EditLink() const { return FEditLink; }
  void SetEditLink(TEditLink* Value);
  // Lays the link's editor over the cell (display column) with the cell's
  // text, or reads its value back into the cell and ends the editing.
  void ShowCustomEditor(int ACol, int ARow);
  void HideCustomEditor(int ACol, int ARow);
  bool CustomEditorOpen() const { return FCustomEditorOpen; }

 protected:
  friend class TEditLink;
  // The window procedure of a link's control while it is shown in place.
  void CustomEditorWndProc(TMessage& Message);
  TEditLink* FEditLink = nullptr;
  TWndMethod FGridControlWndProc;
  bool FCustomEditorOpen = false;
  // What the link's editor gave right after it took the cell's text, the
  // cell's text then, and whether Escape left it: a link left unchanged
  // (or cancelled) writes nothing, so a text its control cannot show (a
  // list without that item) stays byte for byte.
  QString FCustomOpenValue;
  QString FCustomOpenCellText;
  bool FCustomEditCancelled = false;
  // The link's edit has ended (set when it closes, cleared when it opens
  // again): the link's later writes (a pop-up link's exit, a program's
  // exit handler) give the cell nothing.
  bool FCustomEditEnded = false;
  // The value the link's editor gives stands for the cell's text as it
  // opened: Value is what the editor holds for the cell at (real column,
  // row). After the edit: true, the edit's value was stored then.
  bool CustomEditorKeepsCell(const QString& Value, int RealCol, int ARow);
  // The unit editor's unit changed: OnUnitChanged for the current cell.
  void UnitEditChanged(TObject* Sender, const QString& NewUnit);
  // Controls placed in cells are kept over their cells while set.
  bool ccuCall = true;

  TControlEdit* FFormEdit = nullptr;    // owned as a component
  TControlCombo* FFormCombo = nullptr;  // owned as a component
  QString FCtrlID;
  QString FCtrlType;
  bool FCtrlEditing = false;
  // The VALUE of the control being edited, and the text its editor showed
  // when it opened: an editor that still shows it leaves the cell alone.
  QString FCtrlValue;
  QString FCtrlOpenText;

 public:

 protected:
  friend class TKitInplaceEdit;
  friend class TGridTransEdit;
  // The framework editor protocol.
  TInplaceEdit* CreateEditor() override;
  // The framework asks before it shows its editor: the cell's editor kind,
  // OnGetEditorType and OnBeforeEdit decide.
  bool CanEditShow() override;
  bool SelectCell(int ACol, int ARow) override;
  // After a scroll: editors of the number kinds close, cell controls and a
  // synchronised grid follow.
  void TopLeftChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // The keyboard messages and the registered editing messages.
  static std::vector<TMessageMapEntry> EditMessageTable();
  void WMKeyDown(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMKeyUp(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void CMDialogChar(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMCursorChanged(TMessage& Message);
  // Home and End by Navigation.HomeEndKey; true when the key was handled
  // here (false: the framework moves).
  // ToFramework: the key is the framework's alone (a single fixed row).
  bool HomeEndKey(Word Key, TShiftState Shift, bool KeepScroll, bool& ToFramework);
  // The arrow keys over cells MustSkip names; true when the key moved here.
  bool SkipArrowKey(Word& Key, TShiftState Shift);
  // Insert and Delete of whole rows.
  void InsertRowKey();
  void DeleteRowKey();
  // The wrap of Navigation.CursorAdvance after the framework's move.
  void CursorAdvanceKey(Word Key);
  void WMGridEditDone(TMessage& Message);
  void WMGridEditShow(TMessage& Message);
  void WMGridEditInvalid(TMessage& Message);
  // The rejected text back into the editor with the balloon.
  void ShowInvalidEntryBalloon();
  void RestoreValidateDblClick();
  // The frame ValidateCell and ValidateCellWide share: the first steps (the
  // guard, the flags, the cell being edited) and the close (the cell's old
  // value taken again, or the edit left open when a handler raised).
  class TValidation;
  // The value an editor hands back: its plain text, unchanged, stands for
  // the cell's text with its tags.
  QString EditorValue(const QString& Typed, int ARealCol, int ARow);
  // After an editor closed: the selection check for the current cell again.
  void ReselectAfterEdit();
  // A data operation is about to change the cells or where they stand (rows
  // and columns inserted, removed, moved, sorted, hidden, shown, grouped,
  // cells emptied, loaded, pasted, filled, merged): an open in-place editor
  // ends first, as leaving its cell ends it. Its value goes into its own
  // cell, the current cell passes the selection check, and an edit waiting
  // for its validation is validated there, while the cell is still where
  // the edit was made; a rejected value leaves the cell as it was and ends
  // the edit. False when a handler freed the grid: the operation stops.
  bool EndEditBeforeChange();
  void PostGridMessage(const char* Name, int WParam, int LParam);
  // The clipboard shortcut keys; true when the key was one of them.
  bool ClipboardKey(Word Key, TShiftState Shift);
  // The default editor lost the focus to NewFocus (nullptr: none).
  void EditorLostFocus(HWND NewFocus);
  // The left button is down on a cell the current cell can move to (not a
  // fixed cell, nor beside the cells).
  bool PressMovesCell();

  bool FEditMode = false;
  bool FEditing = false;
  bool FValidating = false;
  bool FLastValidation = true;
  bool FDoneEditing = false;
  bool FSelecting = false;  // SelectCell runs (an editor it closes asks it nothing again)
  bool FIsEditHiding = false;
  bool FEntered = false;
  bool FNoEditChange = false;
  bool FInvalidSel = false;
  bool FAlwaysValidate = false;
  bool FEditDone = false;   // the editing-done step ran for the open edit
  bool FKeyMoving = false;  // the base grid's key step places the current cell
  TPoint FLastKeyCell{-1, -1};
  TGridTransEdit* FFixedCellEditor = nullptr;  // owned as a component
  int FFixedColEdit = -1;
  int FFixedRowEdit = -1;
  QChar FStartEditChar;
  // The character a key typed on the closed cell opened the editor with,
  // posted to it and already heard by OnKeyPress (null: none pending).
  QChar FStartCharHeard;
  QString FCellCache;
  QString FNewCellText;
  QString FInvalidCache;
  QString FEditText;
  IVDXCellValidate* FICellValidate = nullptr;
  // EditOnDblClickOnly as it was before a rejected value switched it off
  // (so that the editor reopens without a double click); given back by
  // the next validation that accepts or finds no change.
  bool FValidateDblClick = false;
  bool FValidateDblClickOwed = false;
  TEditorType FEditControl = edNormal;
  int FLastTabCol = -1;
  int FLastTabRow = -1;
  QString FValidChars;
  QString FEditMask;
  // The 8-bit characters an edValidChars cell takes while ValidChars is
  // empty (none by default).
  std::array<bool, 256> FValidCharSet{};
  // Every "." typed into the text editor becomes the locale's decimal
  // separator (not only the keypad's).
  bool FForceDecimalSeparator = false;
  bool IsValidEditChar(QChar Ch) const {
    if (!FValidChars.isEmpty()) return FValidChars.contains(Ch);
    return Ch.unicode() < 256 && FValidCharSet[Ch.unicode()];
  }
  TKitGridCellSet FSelectedCellSet;

  // =========================================================================
  // The editors of the control kinds laid over a cell (spin, combo, edit
  // with a button or a unit button, check box, push button, date, time and
  // date-and-time pickers): created on first use, shown over the cell with
  // its value when editing opens, read back into the cell when it ends
  // (grid/interaction/KitGridEditControl.cpp; the editors in
  // KitGridCellEditors.h/.cpp).
 public:
  using TSpinClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, int AValue, bool UpDown)>;
  using TFloatSpinClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, double AValue, bool UpDown)>;
  using TDateSpinClickEvent =
      std::function<void(TObject* Sender, int ACol, int ARow, TDateTime AValue, bool UpDown)>;
  using TComboChangeEvent =
      std::function<void(TObject* Sender, int ACol, int ARow, int AItemIndex, const QString& ASelection)>;
  using TComboObjectChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, int AItemIndex,
                                                     const QString& ASelection, TObject* AObject)>;
  using TCustomStrToDateEvent = std::function<void(TObject* Sender, const QString& Value, TDateTime& ADate)>;

  // Each editor is created on first use and reused for every cell of its
  // kinds.
  TGridSpin* SpinEdit();
  TGridCombo* Combobox();
  TGridEditBtn* BtnEdit();
  TGridUnitEditBtn* BtnUnitEdit();
  TGridCheckBox* EditCheckBox();
  TGridButton* Btn();
  TGridDatePicker* DateTimePicker();
  TGridDateTimePicker* DateAndTimePicker();
  // The control editor of the open edit (nullptr for none, and for the
  // check box and the date-and-time picker, which take no typed start
  // character).
  TWinControl* EditCtrl() const { return FEditCtrl; }
  // A control editor is open.
  bool SpecialEditor() const { return FSpecialEditor; }
  // OnEditChange is held back (an editor puts the cell's text back).
  bool EditChangeHeld() const { return FNoEditChange; }
  // The editor kinds the grid opens a control of its own for.
  static bool IsControlEditor(TEditorType Kind);
  // The next list-combo opening preselects Index when the cell's text is
  // no item (or always, when set while the editor opens).
  void SetComboSelection(int Index);
  int ComboSelection() const { return FComboIdx; }
  // The value of the open control editor as the cell would take it: the
  // cell's own text, byte for byte, while the editor still holds the value
  // it opened on (EditValueUnchanged).
  QString EditControlText();
  // The open control editor holds the value it was loaded with from its
  // cell: nothing was changed, and closing it writes nothing.
  bool EditValueUnchanged();
  // The open control editor's value in its own spelling ("7" for "007").
  QString RawEditControlText();
  // Edited, or the cell's own text while Edited is what the editor opened
  // with.
  QString UnchangedEditText(const QString& Edited, int RealCol, int Row);
  // Called once a control editor holds the value it opens on; OnCellValue:
  // that value is the cell's (not a default or a preselection).
  void RememberEditOpenValue(bool OnCellValue);
  // What the open control editor holds, as remembered at its opening.
  QString EditOpenState();
  // Passes a component style to the drop-down editors created so far.
  void SetEditorsComponentStyle(TVDXStyle AStyle);
  // The date picker's calendar closed.
  void DatePickerCloseUp();

  virtual void ShowEditControl(int ACol, int ARow);
  virtual void HideEditControl(int ACol, int ARow);

  TSpinClickEvent OnSpinClick;
  TFloatSpinClickEvent OnFloatSpinClick;
  TDateSpinClickEvent OnDateSpinClick;
  TDateSpinClickEvent OnTimeSpinClick;
  TComboChangeEvent OnComboChange;
  TComboObjectChangeEvent OnComboObjectChange;
  TCustomStrToDateEvent OnCustomStrToDate;

 protected:
  friend class KitGridCellEditors::TGridEditorLink;
  friend class KitGridCellEditors::TGridSpin;
  friend class KitGridCellEditors::TGridCombo;
  friend class KitGridCellEditors::TGridEditBtn;
  friend class KitGridCellEditors::TGridUnitEditBtn;
  friend class KitGridCellEditors::TGridCheckBox;
  friend class KitGridCellEditors::TGridButton;
  friend class KitGridCellEditors::TGridDatePicker;
  friend class KitGridCellEditors::TGridDateTimePicker;
  // The text the editors load: the framework's editor text of the cell.
  QString EditorTextOf(int ACol, int ARow);
  // The text a program's editor link takes (OnGetEditText, with tags when
  // the link wants them); false when the handler freed the grid or closed
  // the editor.
  bool ReadCustomEditorText(TEditLink* Link, int ACol, int ARow, QString& Text);
  // The text a control editor takes once it has its settings (OnGetEditText);
  // false when the handler freed the grid or closed the editor, which then
  // left the cell as it was.
  bool ReadEditControlText(int ACol, int ARow, QString& Text);
  // The program's settings for a control editor as it opens
  // (OnGetEditorProp), while the control is laid over the cell with another
  // cell's value still in it: an editor the handler closes meanwhile counts
  // as cancelled (the cell keeps its text, nothing of the control is
  // stored). False when the handler freed the grid or closed the editor:
  // the opening ends there.
  bool OpeningEditorProp(int RealCol, int ARow);
  TDateTime CellTextToDate(const QString& Text, TDateTime MinDate, TDateTime MaxDate);

  TGridSpin* FEditSpin = nullptr;  // owned as components
  TGridCombo* FEditCombo = nullptr;
  TGridEditBtn* FEditBtn = nullptr;
  TGridUnitEditBtn* FUnitEditBtn = nullptr;
  TGridCheckBox* FEditCheck = nullptr;
  TGridButton* FGridButton = nullptr;
  TGridDatePicker* FEditDate = nullptr;
  TGridDateTimePicker* FEditDateTime = nullptr;
  TWinControl* FEditCtrl = nullptr;
  TPoint FControlEditCell{-1, -1};  // the cell the control editor is over
  bool FSpecialEditor = false;
  bool FRefocusAfterEdit = false;  // the closed editor had the focus
  bool FEditActive = false;
  bool FNoAutoAdvance = false;
  bool FForceComboSel = false;
  bool FGetEditTextAlign = false;
  // The text the last GetEditText gave with its tags taken out, and the cell
  // text it came from: an unchanged plain text written back keeps the tags.
  QString FEditTextPlain;
  QString FEditTextSource;
  TPoint FEditTextCell{-1, -1};  // real column, row
  // The text the open edit told OnSetEditText last, and its base cell (real
  // column, row): the editor closing on it tells it no second time.
  TPoint FToldEditCell{-1, -1};
  QString FToldEditText;
  bool EditTextTold(int BaseCol, int BaseRow, const QString& Value) const {
    return FToldEditCell == TPoint(BaseCol, BaseRow) && FToldEditText == Value;
  }
  // The text editor hands its text to the cell as a step of its own (the
  // walk out of it, a paste into it): told even when told already.
  void HandEditText(const QString& Value);
  bool FHandingEditText = false;
  int FComboIdx = -1;
  TDateTime FOriginalDateTime = 0;
  // A control editor opened on the value its cell's text reads as (not on
  // today or an item for want of one), and the text it gave then: while it
  // gives the same text, the value is unchanged and the cell keeps its own
  // text (the seconds a time format leaves out, the "007" a spin shows as
  // 7, the "yes" a check box shows unticked).
  bool FEditOpenOnCell = false;
  QString FEditOpenText;
  QString FEditOpenCellText;  // the cell's text then
  // Escape left the open control editor: closing it writes nothing.
  bool FEditControlCancelled = false;

  // =========================================================================
  // The drop-down editor kinds (edTrackbarDropDown .. edControlDropDown).
  // Their controls come from the drop-down library, which registers a maker
  // per kind (grid/interaction/KitGridEditorFactory.h; the application and
  // the tests call RegisterGridDropDownEditors() of dropdowns/). Each
  // control is made on first use, owned by the grid and reused for every
  // cell of its kind (grid/interaction/KitGridDropDownEdit.cpp).
 public:
  using TColorSelectedEvent =
      std::function<void(TObject* Sender, int ACol, int ARow, TColor& Color, QString& Value)>;
  using TImageSelectedEvent = std::function<void(TObject* Sender, int ACol, int ARow, int& Index)>;
  using TDropDownEditorButtonEvent = std::function<void(TObject* Sender, int ACol, int ARow, int ButtonIndex)>;

  // The control of a drop-down kind, made on first use; nullptr when no
  // maker is registered for the kind (or Kind is no drop-down kind).
  TWinControl* DropDownEditor(TEditorType Kind);
  // The control of Kind when the grid has made it, else nullptr.
  TWinControl* CreatedDropDownEditor(TEditorType Kind) const;
  // The relays the drop-down editors' header and footer buttons and the
  // memo editor's changes go to.
  void DropDownHeaderButtonClick(TObject* Sender, int ButtonIndex);
  void DropDownFooterButtonClick(TObject* Sender, int ButtonIndex);
  void MemoDropDownChange(TObject* Sender);

  // A colour or image picked in a picker cell, before it is stored.
  TColorSelectedEvent OnColorSelected;
  TImageSelectedEvent OnImageSelected;
  TDropDownEditorButtonEvent OnDropDownHeaderButtonClick;
  TDropDownEditorButtonEvent OnDropDownFooterButtonClick;

 protected:
  friend class KitGridEditorFactory::TGridDropDownAccess;
  static bool IsDropDownKind(TEditorType Kind);
  // A drop-down editor going away (not with the grid) is forgotten.
  void ForgetDropDownEditor(TWinControl* Editor);
  void ShowDropDownEditor(int ACol, int ARow, const TRect& R, TColor CellColor, TColor FontColor);
  // Keep: the editor was left unchanged or cancelled (nothing is written).
  void HideDropDownEditor(int RealCol, int ARow, bool Keep);

  std::array<TWinControl*, 10> FDropDownEditors{};  // owned as components
  // The rich-text editor of edRichEdit cells (grid/interaction/
  // KitGridRichEdit.h/.cpp): a TKitRichEdit laid over the cell, loaded with
  // the cell's rich text and read back as RTF when the edit ends.
 public:
  // Made on first use; owned by the grid.
  TKitRichEdit* InplaceRichEdit();
  // The in-place rich edit's selection moved.
  TNotifyEvent OnRichEditSelectionChange;

 protected:
  friend class TKitRichEdit;
  // The edRichEdit branch of ShowEditControl: R is the cell's rectangle,
  // Color the ground the painter gives the cell.
  void ShowRichEditControl(int ACol, int ARow, const TRect& R, TColor Color);
  // The edRichEdit branch of HideEditControl (real column): the editor's
  // RTF goes into the cell when the user changed the text or its format.
  void HideRichEditControl(int RCol, int ARow);
  // The editor's RTF as the cell takes it.
  QString RichEditControlText();
  TKitRichEdit* FInplaceRichEdit = nullptr;  // owned as a component

  // =========================================================================
  // Sizing rows and cells to their content, fitting the columns into the
  // control's width and the control to its cells, and the sizing that
  // follows the user's typing (grid/dataops/KitGridAutoSize.cpp). Rows are
  // display rows, columns display columns; a cell's data is read at its real
  // column. Suppressed rows and columns (size 0) keep their size, and no
  // sizing leaves a row at 0 or below.
 public:
  // Every row from 0 (DoFixedRows) or the first normal row: with word wrap
  // sized to its content, else to its number of lines in the grid's font
  // and at least as high as its cells paint; Padding added within the row
  // limits.
  void AutoSizeRows(bool DoFixedRows, int Padding);
  void AutoSizeRow(int Index, int Padding);
  void SizeRowToContents(int ARow, bool GrowOnly, int Padding);
  // Lines single lines of the grid's font: Padding + Lines * (line + 2)
  // within the limits, plus XYOffset.Y.
  void SizeRowToLines(int ARow, int Lines, int Padding);
  // Widens columns and heightens rows until every cell fits (rows only
  // grow; a column grows only with SizeGrowOnly).
  void AutoSizeCells(bool DoFixedCells, int PaddingX, int PaddingY);
  // Scales the columns to fill the control's width.
  void AutoFitColumns(bool DoFixedCells);
  // The client width (height, both) made to show every column (row) with
  // its grid line; the scroll bars are off meanwhile.
  void SizeToCols();
  void SizeToRows();
  void SizeToCells();
  // For the in-place editors, on each key release: with SizeWhileTyping
  // .Width the current column is sized to its text, with .Height and word
  // wrap the current row (then OnEndRowSize). The editor's text is measured
  // while the grid is in edit mode.
  void SizeToTypedText();
  // For the in-place editors, before a line break is added to EditorText in
  // a multi-line cell (SizeWhileTyping.Height): the current row grows for
  // the new line (then OnEndRowSize).
  void SizeRowForNewLine(const QString& EditorText);
  // The width column 0 of a grid with nodes takes for its node boxes: the
  // largest of glyph + level * NodeIndent over the rows.
  int NodeColumnWidth();
  // The extent of all columns (rows), grid lines included.
  int CellsWidth();
  int CellsHeight();

 protected:
  // Whether the painter wraps the cell: the grid's word wrap, the cell's
  // own, then OnGetWordWrap.
  bool CellWrapsAsPainted(int RCol, int ARow);
  // The height of the text "gh" in the grid's font as the colour hook gives
  // it for the row's first normal cell.
  int RowLineHeight(int ARow);
  // The height a cell's text and graphic take as painted.
  int CellContentHeight(int ACol, int RCol, int ARow, bool Wrapped, int Padding, int* TextHeight = nullptr);
  // A row's height measured from the cells that do not paint as plain lines
  // of the grid's font (all with MeasureAll); 0 when there are none.
  int PaintedRowHeight(int ARow, int Padding, bool MeasureAll);
  // Height, or one empty line when Height is 0 or below.
  int SizedRowHeight(int Height, int ARow);

 private:
  struct TLineHeightCache {
    bool Valid = false;
    QString FontKey;
    int Height = 0;
  };
  TLineHeightCache FLineHeightCache;
  bool FFixedFontDiffers = false;

  // =========================================================================
  // The last pieces of keyboard editing: the node keys, the keys beside a
  // visible search footer, the selection area repainted per key, the small
  // navigation and selection members (grid/interaction/KitGridKeyExtras.cpp).
 public:
  // The text of a cell read as a date and time by the locale; 0 for an
  // empty text or one that does not convert.
  TDateTime GetDateTimes(int ACol, int ARow);
  // Makes the cell current and opens its editor after the current message.
  void LaunchEdit(int ACol, int ARow);
  // The next (AForward) or previous cell to edit: in the filter-edit row
  // the neighbouring header filter edit, otherwise the Enter advance
  // forced on.
  void NextEdit(int ACol, int ARow, bool AForward);
  // The rows marked modified forgotten.
  void ClearModifiedRows();
  // The display row of entry i of the selected rows (the list of picked
  // rows in disjunct row selection, in the order they were picked, else the
  // selection's rows from the top); -1 beyond them, and -1 for a picked row
  // that is hidden (its pick kept by real row).
  int GetSelectedRow(int i);
  // Repaints, without erasing, the cells from R's top-left to its
  // bottom-right cell, with the grid lines around them.
  void InvalidateGridRect(const TGridRect& R);

 protected:
  // The edit button of a cell: AResult starts as AText, OnEllipsClick (real
  // column, Row) may change it.
  virtual void EllipsClick(const QString& AText, QString& AResult);
  // Right expands, Left contracts the node of a row merged over the data
  // columns; true when the key was taken.
  bool NodeKey(Word Key, TShiftState Shift);
  // The search footer covers the grid's last rows: true when the view is
  // scrolled to its end while it shows.
  bool SearchFooterAtEnd();
  // After a key on the last row, the view steps down until the current cell
  // is clear of the search footer.
  void ScrollClearOfSearchFooter();
  // Set by a grid that lets the user pick cells: the mouse shows the cell
  // selector cursor and a press goes to SpareHook6 alone.
  bool FCellSelectorMode = false;

  // =========================================================================
  // The pop-up tool bar over cells, the combo editor's items, the selection
  // listener, the editor change written into the cell as it is typed and the
  // combo notifications, and the small editing members around them
  // (grid/interaction/KitGridEditExtras.cpp).
 public:
  // The pop-up tool bar the application attaches (not owned: forgotten when
  // it is freed) and where the mouse shows it.
  TKitGridPopup* PopupToolBar() const { return FPopupToolBar; }
  void SetPopupToolBar(TKitGridPopup* Value);
  TPopupToolBarMode PopupToolBarMode() const { return FPopupToolBarMode; }
  void SetPopupToolBarMode(TPopupToolBarMode Value);
  // The cell the shown tool bar belongs to ((-1, -1) none).
  TPoint ToolBarPopupCell() const { return FToolBarPopupCell; }

  // The items of the combo editor.
  void ClearComboString();
  void AddComboString(const QString& S);
  void AddComboStringObject(const QString& S, TObject* AObject);
  // Deletes the first item equal to S (case-insensitive); false when none.
  bool RemoveComboString(const QString& S);
  // The next list-combo opening preselects item S; false (and no change)
  // when S is no item.
  bool SetComboSelectionString(const QString& S);
  int GetComboCount();
  // OnGetEditorProp for the cell (no edit link), then the index of the
  // cell's text among the items (-1 when absent).
  int GetComboIndex(int ACol, int ARow);
  // OnGetEditorProp for the cell, then item Value into the cell; an index
  // outside the items raises EKitGridError and leaves the cell.
  void SetComboIndex(int ACol, int ARow, int Value);
  // Closes the control editor of the current cell (its value kept).
  void HideCellEdit();
  // The base cell of a merged area (the cell itself otherwise) takes values
  // and is not fixed by the IsFixedCell hook.
  bool IsCellEditableBase(int ACol, int ARow);
  // One listener: registering replaces it, unregistering clears it. The
  // selection check tells it the column the move starts from and the new
  // row.
  void RegisterSelListener(std::shared_ptr<ITKitStringGridSelect> AListener);
  void UnRegisterSelListener(const std::shared_ptr<ITKitStringGridSelect>& AListener);
  ITKitStringGridSelect* SelListener() const { return FSelListener.get(); }
  // The open editor: nullptr unless EditMode; the control editor, else the
  // default text editor.
  TWinControl* CellEditor() const;
  // The right fixed columns that are not hidden.
  int VisibleRightFixedCols();
  // A text editor has opened: each change of an editor's text goes into the
  // cell at once.
  bool ShowEditProcess() const { return FShowEditProcess; }
  // Fired right after OnGetEditorProp, with the column as its first and the
  // row as its second number.
  TClickCellEvent OnGetEditorPropInt;

 protected:
  // The default editor tells after each key release whether its text is a
  // formula (begins with "="), and false at focus loss.
  virtual void EditorFormulaMode(bool Flag) {}
  // The tool bar follows the mouse over the cell (MouseMove).
  void UpdatePopupToolBar(int ACol, int ARow);
  // The mouse left the grid: a shown tool bar goes unless the mouse is on
  // it.
  void PopupToolBarMouseLeave();
  // After the pointer left the grid over the pop-up tool bar or the hover
  // buttons: watches the pointer until it is back over the grid, or hides
  // them once it is over neither.
  void WatchToolBarLeave();
  void ToolBarLeaveTick();
  void StopToolBarLeaveWatch();
  // Stops every timer the grid started (the grid is being freed).
  void StopGridTimers();
  uint64_t FToolBarLeaveTimer = 0;  // scheduler id of that watch
  void ShowPopupToolBarAt(int ACol, int ARow);
  void HidePopupToolBar();
  // WM_COMMAND from a child: passed on to it, then the editor change and the
  // combo notifications.
  void ChildCommand(TMessage& Message);
  // The edited text of the open editor for the live cell update.
  bool LiveEditorText(QString& Text);

  TKitGridPopup* FPopupToolBar = nullptr;
  TPopupToolBarMode FPopupToolBarMode = tbActiveCell;
  TPoint FToolBarPopupCell{-1, -1};
  std::shared_ptr<ITKitStringGridSelect> FSelListener;
  bool FShowEditProcess = false;
  // Permission to size a line under the mouse, the wanted scroll bars of a
  // resized window, check boxes while the narrow-down filter hides rows
  // (grid/model/KitGridSizingState.cpp, KitGridWindow.cpp, KitGridCheck.cpp).
 public:
  // Asked (ARow, Allow preset true) while the mouse stands on a row border
  // of a fixed column with goRowSizing; false refuses the sizing there.
  TRowSizeEvent OnRowSize;

 protected:
  // The framework's rule, then the application's word: a column border in
  // a fixed row asks OnColumnSize, a row border in a fixed column OnRowSize;
  // a refusal leaves the point without sizing state.
  void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs) override;

 public:
  // The first name a grid dropped on a form in the designer gets before its
  // window exists marks it as freshly dropped: its first window takes the
  // form styler's style.
  void SetName(const QString& NewName) override;
  bool FreshlyDropped() const { return FFreshlyDropped; }

 private:
  bool FFreshlyDropped = false;
  bool FNamed = false;
  // After the window's size changed: the bars the grid wants (shown when
  // their lines do not fit, hidden when ScrollBars leaves them out).
  void SyncScrollBarsToSize();
  // The check box of a cell of a row that is hidden, addressed by real row;
  // nullptr when it has none.
  TCellGraphic* RealRowCellGraphic(int ACol, int ARealRow) const;
  // Set while the bars are synchronised with a new size (a bar shown or
  // hidden resizes the window again).
  bool FSizeHandlingDisabled = false;

  // =========================================================================
  // Theme notifier registration and flat scroll bars
  // (grid/interaction/KitGridFlatScroll.cpp).
 public:
  // True while the window's bars are the flat ones.
  bool FlatScrollBarsActive() const { return FIsFlat; }
  // The window registered with the theme notifier (nullptr when none).
  HWND ThemeNotifierWindow() const { return FThemeNotifierHandle; }

 private:
  void InitFlatScrollBars();
  void ReleaseFlatScrollBars();
  void ApplyFlatScrollStyle();
  void ApplyFlatScrollColor();
  void ApplyFlatScrollWidth();
  // Bar: SB_HORZ or SB_VERT; only for a bar ScrollBars holds.
  void ShowFlatScrollBar(int Bar, bool Show);
  void SyncFlatVertScroll();
  void SyncFlatHorzScroll();
  // Registers the window with the theme notifier (AutoThemeAdapt at run
  // time), and takes it off again before the window goes.
  void RegisterThemeWindow();
  void UnregisterThemeWindow();
  bool FIsFlat = false;
  HWND FThemeNotifierHandle = nullptr;
  // The notifier the window is registered with; forgotten when it is freed.
  TThemeNotifier* FThemeNotifier = nullptr;

  // Links underlined only under the mouse, and the filter-type menu of the
  // filter edit row (grid/interaction/KitGridMouseMove.cpp,
  // grid/interaction/KitGridFilterTypeMenu.cpp).
 public:
  // Only the link under the mouse is underlined (mini-HTML cells); the
  // setter repaints the grid.
  bool URLUnderlineOnHover() const { return FURLUnderlineOnHover; }
  void SetURLUnderlineOnHover(bool Value);
  // The menu of filter types a release on the filter edit row's type glyph
  // opens; nullptr until it is first shown. Owned by the grid's owner (the
  // grid when it has none).
  TPopupMenu* FilterTypeMenu() const { return FFilterTypeMenu; }
  // Asked for every entry (AIndex: the filter type) before the menu shows;
  // DoShow preset true.
  std::function<void(TObject* Sender, int ACol, int AIndex, bool& DoShow)> OnShowFilterEdit;

 protected:
  // Builds the menu once, refreshes its entries and shows it below the cell.
  void ShowFilterTypeMenu(int ACol, int ARow);
  // An entry's click: the filter typed in the column kept in the menu's tag,
  // with the entry's tag as filter type.
  void FilterTypeMenuClick(TObject* Sender);
  // Clear's last step: the cells kept beyond the row and column counts.
  void ClearBeyondCounts();

 private:
  bool FURLUnderlineOnHover = false;
  TPopupMenu* FFilterTypeMenu = nullptr;
};
