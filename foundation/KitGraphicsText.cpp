// Text drawing and measuring of the facade: plain text goes to the back-end,
// marked-up text to the mini-HTML line layout drawing through the back-end.
#include <QStringList>
#include <cmath>

#include "foundation/KitCaseBlind.h"
#include "foundation/KitGraphics.h"
#include "foundation/KitGraphicsHTMLEngine.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The separators are written in upper case because they are looked for in the upper-cased text.
// "<BR>" comes first, so "<BR/>" is found only in a text that holds no "<BR>".
const QStringList& HTMLLineSeparators() {
  static const QStringList separators{QStringLiteral("<BR>"), QStringLiteral("<BR/>")};
  return separators;
}

// The first separator of the list that occurs in the upper-cased text, as it
// is written at its first occurrence; empty when none occurs. Each character
// is upper-cased on its own, so that a position in the upper-cased text is
// the same position in the text ("ß" would otherwise become "SS").
QString LineSeparator(const QString& AText) {
  const QString upper = CaseBlindText(AText);
  for (const QString& s : HTMLLineSeparators()) {
    const int at = int(upper.indexOf(s));
    // The separator is returned as the text spells it (for "a<br>b" this is "<br>") because the
    // later split is case-sensitive. Other spellings of a separator in the same text stay inside
    // their line and go to the HTML engine.
    if (at >= 0) return AText.mid(at, s.size());
  }
  return QString();
}

// Used to turn float sizes and widths into whole pixels for the int overloads.
float RoundF(float v) { return float(Round(double(v))); }

}  // namespace

// A text counts as marked up if it has a closing tag, a self-closing tag or a line break in any
// case. For example "<b>x" alone is plain, while "a</b>" and "x<br>y" are marked up.
bool KitGraphicsIsMarkedUp(const QString& AText) {
  return AText.contains(QLatin1String("</")) || AText.contains(QLatin1String("/>")) ||
         AText.toUpper().contains(QLatin1String("<BR>"));
}

// Measures when ADraw is false and draws when it is true. A second, hit-testing pass runs only
// when drawing with ATestAnchor, and only then is APoint used.
TKitGraphics::THtmlResult TKitGraphics::RunHtml(const QString& AText, const TRectF& ARect, bool AWordWrapping,
                                                bool ADraw, bool ATestAnchor, const TPoint& APoint) {
  // What the facade hands to its mini-HTML engine: its highlight, link and
  // picture settings; no hover or focus link, no shadow, not selected, not
  // printing.
  TGraphicsHtmlParams p;
  p.WordWrap = AWordWrapping;
  p.URLColor = FURLColor;
  p.URLUnderline = FURLUnderline;
  p.HighlightColor = FHighlightColor;
  p.HighlightTextColor = FHighlightTextColor;
  p.HighlightFontStyles = FHighlightFontStyles;
  p.ImageList = FImageList;
  p.PictureContainer = FPictureContainer;
  p.MeasureOnly = !ADraw;
  // Without this the pointer fields keep their defaults, so the drawing pass tests no point.
  if (ADraw && ATestAnchor) {
    p.PointerX = APoint.X;
    p.PointerY = APoint.Y;
  }
  TGraphicsHtmlResult r;
  DrawGraphicsHtml(this, AText, ARect, p, r);
  THtmlResult result;
  result.Width = r.Width;
  result.Height = r.Height;
  result.Lines = r.LineCount;
  result.ControlID = r.ControlID;
  result.ControlValue = r.ControlValue;
  result.ControlType = r.ControlType;
  if (ADraw && ATestAnchor) {
    // The link under the point: drawing finds controls and linked images,
    // a pass that tests without drawing finds link texts too.
    TGraphicsHtmlParams h = p;
    h.MeasureOnly = false;
    h.HitTestOnly = true;
    TGraphicsHtmlResult hit;
    // Hit is the engine's return value. The anchor is taken only on a hit.
    result.Hit = DrawGraphicsHtml(this, AText, ARect, h, hit);
    if (result.Hit) result.Anchor = hit.Anchor;
    // The hit pass replaces the control fields only when it reports a control. Otherwise those of
    // the drawing pass stay.
    if (!hit.ControlID.isEmpty() || !hit.ControlType.isEmpty()) {
      result.ControlID = hit.ControlID;
      result.ControlValue = hit.ControlValue;
      result.ControlType = hit.ControlType;
    }
  }
  return result;
}

// Returns the box the text needs, anchored at ARect's top-left. Plain text is measured by the
// back-end, marked-up text by the HTML engine. Both results get one extra row at the bottom.
TRectF TKitGraphics::DoCalculateText(const QString& AText, const TRectF& ARect, bool AWordWrapping, bool ASupportHTML) {
  TRectF result = ARect;
  // A width that rounds to no pixel (0.5 rounds to the even 0), or none at
  // all, measures nothing; compared, not rounded, so that no width is too
  // large to ask about.
  if (!(double(ARect.Width()) > 0.5)) {
    result.Bottom = result.Top;
    return result;
  }
  // Empty text gives an empty box at the top-left corner.
  if (AText.isEmpty()) {
    result.Right = result.Left;
    result.Bottom = result.Top;
    return result;
  }
  if (!ASupportHTML || !KitGraphicsIsMarkedUp(AText)) {
    result = Context()->CalculateText(AText, ARect, AWordWrapping);
    result.Bottom += 1;
    return result;
  }
  const THtmlResult html = RunHtml(AText, ARect, AWordWrapping, false, false, TPoint(0, 0));
  return TRectF(ARect.Left, ARect.Top, ARect.Left + html.Width, ARect.Top + html.Height + 1);
}

// Draws one block of text with the fill colour set to the font colour. The rotation is applied
// around the drawing, and the fill colour and angle are restored afterwards, also when an
// exception passes. Returns the anchor under (AX, AY), or an empty string.
QString TKitGraphics::DoDrawText(const TRectF& ARect, const QString& AText, QString& AControlID, QString& AControlValue,
                                 QString& AControlType, bool AWordWrapping, TKitGraphicsTextAlign AHorizontalAlign,
                                 TKitGraphicsTextAlign AVerticalAlign, TKitGraphicsTextTrimming ATrimming,
                                 float AAngle, float AMinWidth, float AMinHeight, bool ASupportHTML, bool ATestAnchor,
                                 float AX, float AY) {
  TRectF r = ARect;
  const TColor savedFill = Context()->GetFillColor();
  Context()->SetFillColor(FFont->Color());
  // A minimum of -1 or below means none. Example: height 10 with AMinHeight 20 gives Bottom = Top
  // + 20.
  if (AMinHeight > -1 && AMinHeight > r.Height()) r.Bottom = r.Top + AMinHeight;
  if (AMinWidth > -1 && AMinWidth > r.Width()) r.Right = r.Left + AMinWidth;
  QString result;
  try {
    r = Context()->SetTextAngle(r, AAngle);
    if (ASupportHTML && KitGraphicsIsMarkedUp(AText)) {
      // The outputs are reset only for marked-up text. Plain text leaves them as the caller passed
      // them.
      AControlID.clear();
      AControlValue.clear();
      AControlType.clear();
      const THtmlResult measure = RunHtml(AText, r, AWordWrapping, false, false, TPoint(0, 0));
      // The +1 matches the extra row DoCalculateText adds, so that measured and drawn boxes agree.
      const float w = measure.Width + 1, h = measure.Height + 1;
      TRectF d = r;
      // Alignment applies only to a single laid-out line. Wrapped text with several lines is laid
      // out in the whole rectangle. Example: r width 100, w 41, centred gives x = Left + 29.5.
      if (!AWordWrapping || measure.Lines < 2) {
        float x = r.Left, y = r.Top;
        if (AHorizontalAlign == gtaCenter) x = r.Left + (r.Width() - w) / 2;
        if (AHorizontalAlign == gtaTrailing) x = r.Right - w;
        if (AVerticalAlign == gtaCenter) y = r.Top + (r.Height() - h) / 2;
        if (AVerticalAlign == gtaTrailing) y = r.Bottom - h;
        d = TRectF(x, y, x + w, y + h);
      }
      // Clipping is to r, not to the aligned box d, so a box that spills past r is cut off. The
      // state is restored on both paths.
      TKitGraphicsSaveState* state = SaveState(true);
      THtmlResult drawn;
      try {
        ClipRect(r);
        // The engine takes the pointer in whole pixels.
        drawn = RunHtml(AText, d, AWordWrapping, true, ATestAnchor, TPoint(int(Round(AX)), int(Round(AY))));
      } catch (...) {
        RestoreState(state, true);
        throw;
      }
      RestoreState(state, true);
      AControlID = drawn.ControlID;
      AControlValue = drawn.ControlValue;
      AControlType = drawn.ControlType;
      if (drawn.Hit) result = drawn.Anchor;
    } else if (!ATestAnchor) {
      Context()->DrawText(AText, r, AWordWrapping, AHorizontalAlign, AVerticalAlign, ATrimming, AAngle);
    }
  } catch (...) {
    Context()->ResetTextAngle(AAngle);
    Context()->SetFillColor(savedFill);
    throw;
  }
  Context()->ResetTextAngle(AAngle);
  Context()->SetFillColor(savedFill);
  return result;
}

QString TKitGraphics::DrawText(const TRectF& ARect, const QString& AText, QString& AControlID, QString& AControlValue,
                               QString& AControlType, bool AWordWrapping, TKitGraphicsTextAlign AHorizontalAlign,
                               TKitGraphicsTextAlign AVerticalAlign, TKitGraphicsTextTrimming ATrimming, float AAngle,
                               float AMinWidth, float AMinHeight, bool ASupportHTML, bool ATestAnchor, float AX,
                               float AY) {
  // Splitting happens only for drawing, never when hit-testing. The whole text is then laid out at
  // once, so the pointer is tested against the real layout.
  const QString separator =
      (!ATestAnchor && FOptimizedHTMLDrawing && KitGraphicsIsMarkedUp(AText)) ? LineSeparator(AText) : QString();
  if (separator.isEmpty())
    return DoDrawText(ARect, AText, AControlID, AControlValue, AControlType, AWordWrapping, AHorizontalAlign,
                      AVerticalAlign, ATrimming, AAngle, AMinWidth, AMinHeight, ASupportHTML, ATestAnchor, AX, AY);
  TRectF r = ARect;
  // Each piece is measured and drawn in its own box, stacked downward. The return value is then
  // always empty. The control outputs are those last set by a marked-up piece.
  for (const QString& line : AText.split(separator)) {
    const TRectF c = CalculateText(line, r, AWordWrapping, ASupportHTML);
    // One pixel is added to the measured right edge, so the piece's width is not cut short when
    // drawn.
    DoDrawText(TRectF(c.Left, c.Top, c.Right + 1, c.Bottom), line, AControlID, AControlValue, AControlType,
               AWordWrapping, AHorizontalAlign, AVerticalAlign, ATrimming, AAngle, AMinWidth, AMinHeight, ASupportHTML,
               ATestAnchor, AX, AY);
    // Example: two pieces 15 high each; the second starts at Top + 15. An empty piece measures
    // zero high and does not move the box.
    r.Top += c.Height();
    r.Bottom += c.Height();
  }
  return QString();
}

// Overload for callers that do not need the control outputs, which are collected into locals and
// dropped.
QString TKitGraphics::DrawText(const TRectF& ARect, const QString& AText, bool AWordWrapping,
                               TKitGraphicsTextAlign AHorizontalAlign, TKitGraphicsTextAlign AVerticalAlign,
                               TKitGraphicsTextTrimming ATrimming, float AAngle, float AMinWidth, float AMinHeight,
                               bool ASupportHTML, bool ATestAnchor, float AX, float AY) {
  QString id, value, type;
  return DrawText(ARect, AText, id, value, type, AWordWrapping, AHorizontalAlign, AVerticalAlign, ATrimming, AAngle,
                  AMinWidth, AMinHeight, ASupportHTML, ATestAnchor, AX, AY);
}

QString TKitGraphics::DrawText(double ALeft, double ATop, double ARight, double ABottom, const QString& AText,
                               bool AWordWrapping, TKitGraphicsTextAlign AHorizontalAlign,
                               TKitGraphicsTextAlign AVerticalAlign, TKitGraphicsTextTrimming ATrimming, float AAngle,
                               float AMinWidth, float AMinHeight, bool ASupportHTML, bool ATestAnchor, float AX,
                               float AY) {
  return DrawText(TRectF(float(ALeft), float(ATop), float(ARight), float(ABottom)), AText, AWordWrapping,
                  AHorizontalAlign, AVerticalAlign, ATrimming, AAngle, AMinWidth, AMinHeight, ASupportHTML,
                  ATestAnchor, AX, AY);
}

QString TKitGraphics::DrawText(const TRect& ARect, const QString& AText, bool AWordWrapping,
                               TKitGraphicsTextAlign AHorizontalAlign, TKitGraphicsTextAlign AVerticalAlign,
                               TKitGraphicsTextTrimming ATrimming, float AAngle, float AMinWidth, float AMinHeight,
                               bool ASupportHTML, bool ATestAnchor, float AX, float AY) {
  return DrawText(RectToRectF(ARect), AText, AWordWrapping, AHorizontalAlign, AVerticalAlign, ATrimming, AAngle,
                  AMinWidth, AMinHeight, ASupportHTML, ATestAnchor, AX, AY);
}

QString TKitGraphics::DrawText(int ALeft, int ATop, int ARight, int ABottom, const QString& AText, bool AWordWrapping,
                               TKitGraphicsTextAlign AHorizontalAlign, TKitGraphicsTextAlign AVerticalAlign,
                               TKitGraphicsTextTrimming ATrimming, float AAngle, float AMinWidth, float AMinHeight,
                               bool ASupportHTML, bool ATestAnchor, float AX, float AY) {
  return DrawText(TRectF(float(ALeft), float(ATop), float(ARight), float(ABottom)), AText, AWordWrapping,
                  AHorizontalAlign, AVerticalAlign, ATrimming, AAngle, AMinWidth, AMinHeight, ASupportHTML,
                  ATestAnchor, AX, AY);
}

// Draws from a point into a 10000 by 10000 box: no wrapping, leading alignment, no trimming and no
// minimum size.
QString TKitGraphics::DrawText(const TPointF& APoint, const QString& AText, float AAngle, bool ASupportHTML,
                               bool ATestAnchor, float AX, float AY) {
  return DrawText(TRectF(APoint.X, APoint.Y, APoint.X + 10000, APoint.Y + 10000), AText, false, gtaLeading,
                  gtaLeading, gttNone, AAngle, -1, -1, ASupportHTML, ATestAnchor, AX, AY);
}

TRectF TKitGraphics::CalculateText(const QString& AText, const TRectF& ARect, bool AWordWrapping, bool ASupportHTML) {
  // The split is made whether or not ASupportHTML is set. Unlike DrawText, this ignores anchor
  // testing.
  const QString separator =
      (FOptimizedHTMLDrawing && KitGraphicsIsMarkedUp(AText)) ? LineSeparator(AText) : QString();
  if (separator.isEmpty()) return DoCalculateText(AText, ARect, AWordWrapping, ASupportHTML);
  // In the split case only the height is summed; the right edge stays ARect's. Each piece is
  // measured against the full ARect.
  TRectF result = ARect;
  float height = 0;
  for (const QString& line : AText.split(separator))
    height += DoCalculateText(line, ARect, AWordWrapping, ASupportHTML).Height();
  result.Bottom = result.Top + height;
  return result;
}

TRectF TKitGraphics::CalculateText(const QString& AText) {
  // The default box is 10000 by 10000 with no wrapping and markup supported.
  return CalculateText(AText, TRectF(0, 0, 10000, 10000), false, true);
}

TRect TKitGraphics::CalculateText(const QString& AText, const TRect& ARect, bool AWordWrapping, bool ASupportHTML) {
  const TRectF r = CalculateText(AText, RectToRectF(ARect), AWordWrapping, ASupportHTML);
  // Each edge is rounded on its own, so the rounded width can differ from a rounded float width.
  return TRect(int(Round(r.Left)), int(Round(r.Top)), int(Round(r.Right)), int(Round(r.Bottom)));
}

TRect TKitGraphics::CalculateTextInt(const QString& AText) {
  const TRectF r = CalculateText(AText);
  return TRect(int(Round(r.Left)), int(Round(r.Top)), int(Round(r.Right)), int(Round(r.Bottom)));
}

TSizeF TKitGraphics::CalculateTextSize(const QString& AText, const TRectF& ARect, bool AWordWrapping,
                                       bool ASupportHTML) {
  const TRectF r = CalculateText(AText, ARect, AWordWrapping, ASupportHTML);
  return TSizeF(r.Width(), r.Height());
}
TSizeF TKitGraphics::CalculateTextSize(const QString& AText) {
  return CalculateTextSize(AText, TRectF(0, 0, 10000, 10000), false, true);
}
TSize TKitGraphics::CalculateTextSize(const QString& AText, const TRect& ARect, bool AWordWrapping,
                                      bool ASupportHTML) {
  const TSizeF s = CalculateTextSize(AText, RectToRectF(ARect), AWordWrapping, ASupportHTML);
  // Width and height are rounded separately from the float size.
  return TSize(int(RoundF(s.cx)), int(RoundF(s.cy)));
}
TSize TKitGraphics::CalculateTextSizeInt(const QString& AText) {
  const TSizeF s = CalculateTextSize(AText);
  return TSize(int(RoundF(s.cx)), int(RoundF(s.cy)));
}
float TKitGraphics::CalculateTextWidth(const QString& AText, const TRectF& ARect, bool AWordWrapping,
                                       bool ASupportHTML) {
  return CalculateTextSize(AText, ARect, AWordWrapping, ASupportHTML).cx;
}
float TKitGraphics::CalculateTextWidth(const QString& AText) { return CalculateTextSize(AText).cx; }
int TKitGraphics::CalculateTextWidth(const QString& AText, const TRect& ARect, bool AWordWrapping, bool ASupportHTML) {
  return int(RoundF(CalculateTextWidth(AText, RectToRectF(ARect), AWordWrapping, ASupportHTML)));
}
int TKitGraphics::CalculateTextWidthInt(const QString& AText) { return int(RoundF(CalculateTextWidth(AText))); }
float TKitGraphics::CalculateTextHeight(const QString& AText, const TRectF& ARect, bool AWordWrapping,
                                        bool ASupportHTML) {
  return CalculateTextSize(AText, ARect, AWordWrapping, ASupportHTML).cy;
}
float TKitGraphics::CalculateTextHeight(const QString& AText) { return CalculateTextSize(AText).cy; }
int TKitGraphics::CalculateTextHeight(const QString& AText, const TRect& ARect, bool AWordWrapping,
                                      bool ASupportHTML) {
  return int(RoundF(CalculateTextHeight(AText, RectToRectF(ARect), AWordWrapping, ASupportHTML)));
}
int TKitGraphics::CalculateTextHeightInt(const QString& AText) { return int(RoundF(CalculateTextHeight(AText))); }

// Delegates marking the occurrences of AHilight with ATag to the mini-HTML engine. ADoCase is
// passed through unchanged.
QString TKitGraphics::ApplyHilight(const QString& AText, const QString& AHilight, const QString& ATag, bool ADoCase) {
  return MarkTextInGraphicsHtml(AText, AHilight, ATag, ADoCase);
}
