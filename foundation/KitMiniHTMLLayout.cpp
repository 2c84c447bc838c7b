/*
 * Lays out mini-HTML text line by line in a rectangle, measuring and drawing only through the
 * caller's surface. For each line, Run saves the formatting state and runs a measuring pass that
 * finds where the line ends and how wide and high it is. It then restores the state and runs a
 * drawing or hit-test pass over the same span, with the height fixed and the line moved to its
 * aligned left. Pass takes text runs and tags in turn; Tag hands the larger tags to helpers, which
 * change the shared state St and the result R. The canvas and facade engines differ in many
 * details, chosen by FCanvas; facade sizes are in sub-units U.
 */
#include "foundation/KitMiniHTMLLayout.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

namespace {

// Distance of list items per level, and of their text from the bullet.
constexpr int kListIndent = 12;

// pmMeasure is the first pass of each line (its end, width, height and the plain text); pmDraw and
// pmHitTest are the second pass, pmHitTest being taken for hit-test-only calls. Pass treats both
// pmMeasure and pmHitTest as measuring.
enum TPassMode { pmMeasure, pmDraw, pmHitTest };

// The formatting state: saved before each measuring pass and restored before
// the drawing pass, carried over from line to line.
struct TState {
  TMiniHtmlFont Font;
  // FNoColor, the engine's "no colour", means the runs get no background of their own.
  TColor Background = 0;
  bool InLink = false;
  QString Href;
  QString Title;
  // 1-based number of the latest opened link; each opening A adds one, and its final value becomes
  // the result's LinkCount.
  int LinkCounter = 0;
  bool LinkHovered = false;
  TColor LinkSavedColor = 0;
  TColor LinkSavedBackground = 0;
  int LinkStartX = 0;
  int LinkStartTop = 0;
  int LinkStartLine = 0;
  // Set when the pointer lies on the current link's text in a measuring pass; CloseLink then
  // reports the link's rectangle and number and clears it.
  bool LinkHitPending = false;
  // Depth of open OL/UL lists; each LI is indented kListIndent units times this depth.
  int ListLevel = 0;
  bool Ordered = false;
  // The next number an ordered list item shows; an opening OL resets it to 1.
  int OrderCounter = 1;
  bool Highlight = false;
  TColor HighlightSavedColor = 0;
  TColor HighlightSavedBackground = 0;
  TMiniHtmlFont HighlightSavedFont;
  // Facade engine only: the HIGHLIGHT* font styles are applied, and HighlightSavedFont holds the
  // styles to return to.
  bool HighlightStyled = false;
  bool Shadow = false;
  bool Sub = false;
  bool Sup = false;
  bool Hidden = false;
  bool Error = false;
  bool ParagraphBackground = false;
  TColor ParagraphColor = 0;
  TColor ParagraphSavedBackground = 0;
  TColor FontSavedBackground = 0;
  // Canvas engine only; Run multiplies each measured line height by it.
  double LineHeightFactor = 1.0;
  // Counts IMG tags so that the image under the pointer (FHoveredImage) can be drawn with its ALT
  // picture.
  int ImageCounter = 0;
  int Align = 0;  // 0 left, 1 right, 2 centre
  // The colour a closing FONT or BLINK returns to in the facade engine; FONT COLOR and opening
  // links set it.
  TColor FontSavedColor = 0;
  // Float area: widths kept free on the left and right, down to FloatBottom
  // (from the rectangle's top).
  int FloatLeft = 0;
  int FloatRight = 0;
  int FloatBottom = 0;
  // Facade engine: the OF offset of every line's start (drawing pass).
  int LineOffset = 0;
};

// One line in one pass.
struct TLine {
  int Index = 0;
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Height = 0;
  int Width = 0;
  int X = 0;
  // The largest quarter text height of any subscript run on the line, added below it; SupRise is
  // the same for superscript, added above.
  int SubDepth = 0;
  int SupRise = 0;
  // How far the text's bottom sits above the line's bottom, set by an image's ALIGN "TOP" or
  // "MIDDLE" and reset by WRAP.
  int TextOffset = 0;
  // A paragraph's INDENT in sub-units; Run adds it to the aligned left of the drawing pass.
  int Indent = 0;
  // Width of the blank that ends the last run, taken off the measured width when the first pass
  // ends, so a trailing blank never widens the line.
  int BlankWidth = 0;
  bool Ended = false;
  bool HasListItem = false;
  bool HasContent = false;
  QString Text;  // the runs taken so far
  // What the pass found.
  bool OverLinkText = false;
  bool ControlHit = false;
  bool ImageHit = false;
  // The full bottom including sub and sup space; for example Top 10, Height 16, SubDepth 4 gives
  // 30.
  int Bottom() const { return Top + Height + SubDepth + SupRise; }
  // Right is exclusive, so this is the width in pixels free for content.
  int Available() const { return Right - Left; }
};

class TLayout {
 public:
  // U is kept at least 1 so every unit product stays meaningful; the state starts with the
  // caller's font and no background colour.
  TLayout(const QString& AText, const TMiniHtmlLayoutParams& AParams, TMiniHtmlSurface& ASurface)
      : FText(AText), P(AParams), S(ASurface), FCanvas(AParams.Engine == mheCanvas), U(std::max(1, AParams.Units)) {
    FNoColor = FCanvas ? mhNoColorCanvas : mhNoColorFacade;
    St.Font = P.Font;
    // No background of its own anywhere, until a tag gives one.
    St.Background = FNoColor;
    St.LinkSavedBackground = St.HighlightSavedBackground = St.ParagraphSavedBackground = St.FontSavedBackground =
        FNoColor;
    St.FontSavedColor = P.Font.Color;
  }

  // Lines are taken until the text ends, a no-wrap line drops the rest, or (when drawing) no
  // further base-height line fits in the rectangle.
  TMiniHtmlLayoutResult Run() {
    // The base font's height: the result height of an empty text and the step used by the fit
    // check at the end of each line.
    const int textHeight0 = S.TextHeight(P.Font);
    int top = P.Rect.top();
    qsizetype pos = 0;
    int lineIndex = 0;
    while (pos < FText.size()) {
      // The state before this line, restored for the drawing pass so that every tag acts again
      // exactly as it did while measuring.
      const TState saved = St;
      TLine line;
      line.Index = lineIndex;
      line.Top = top;
      line.Height = S.TextHeight(St.Font);
      // The canvas engine keeps a one-pixel margin on the left; a left float area pushes the line
      // right.
      line.Left = P.Rect.left() + (FCanvas ? 1 : 0) + St.FloatLeft;
      // The rectangle's right is inclusive, hence the +1; a right float area narrows the line, but
      // never to a negative width.
      line.Right = std::max(line.Left, P.Rect.right() + 1 - St.FloatRight);
      // The line after a floated paragraph starts at that paragraph's left, not at the
      // float-adjusted left.
      if (FFloatedParagraph) {
        line.Left = FFloatLeft;
        FFloatedParagraph = false;
      }
      line.X = line.Left;
      // R's link fields before the measuring pass, so a link hit it reported can be taken back.
      const QString anchor = R.Anchor, title = R.Title;
      const QRect hoverRect = R.HoverRect;
      const int hoverLink = R.HoverLink;
      const int lineTop = top;
      qsizetype end = Pass(pos, FText.size(), pmMeasure, line);
      // Link text under the pointer counts only when the pointer lies
      // within this line's box.
      if (line.OverLinkText && P.Pointer.y() >= line.Bottom()) {
        R.Anchor = anchor;
        R.Title = title;
        R.HoverRect = hoverRect;
        R.HoverLink = hoverLink;
      }
      // Guarantees progress even when the pass stopped before taking anything, such as a tag that
      // refuses the line.
      if (end <= pos) end = pos + 1;  // every line takes something
      // For example a measured height of 16 with LINE-HEIGHT 1.5 becomes 24.
      if (FCanvas && St.LineHeightFactor != 1.0)
        line.Height = int(std::nearbyint(line.Height * St.LineHeightFactor));
      // The facade engine adds the caller's line spacing in sub-units; a negative spacing never
      // makes the height below 0.
      if (!FCanvas) line.Height = std::max(0, line.Height + P.LineSpacing * U);
      const int width = line.Width;
      const int height = line.Height + line.SubDepth + line.SupRise;

      // Position of the aligned line.
      int left = line.Left;
      // Right alignment: Left 1, Right 201, width 120 give left 81, never left of Line.Left.
      // Centring happens only when there is room: Available 200, width 120 give 1 + 40 = 41.
      if (St.Align == 1)
        left = std::max(line.Left, line.Right - width);
      else if (St.Align == 2 && line.Available() > width)
        left = line.Left + (line.Available() - width) / 2;
      left += line.Indent;

      // MeasureOnly calls stop after the first pass, so their state is never restored and flows
      // straight on.
      if (!P.MeasureOnly) {
        St = saved;
        TLine second;
        second.Index = lineIndex;
        second.Top = top;
        second.Height = line.Height;
        second.SubDepth = line.SubDepth;
        second.SupRise = line.SupRise;
        second.TextOffset = line.TextOffset;
        second.Left = line.Left;
        second.Right = line.Right;
        // The facade engine starts every drawn line at the OF offset as well.
        second.X = left + (FCanvas ? 0 : St.LineOffset);
        // A paragraph with a background colour: the canvas engine fills
        // every following line of it, the facade engine outlines them.
        const QRect band(QPoint(P.Rect.left(), second.Top), QPoint(P.Rect.right(), second.Bottom() - 1));
        if (!P.HitTestOnly && St.ParagraphBackground && FCanvas && St.ParagraphColor != FNoColor)
          S.FillBand(band, St.ParagraphColor);
        else if (!P.HitTestOnly && St.ParagraphBackground && !FCanvas) S.OutlineBand(band);
        // A focused link that went on from the line before starts one unit
        // after this line's left (the float area kept free).
        if (FFocusActive && FFocusFromLineLeft) FFocusStartX = second.Left + U;
        FFocusFromLineLeft = false;
        // In the second pass, heights no longer grow, and images and controls place themselves
        // against the height already measured.
        FFixedHeight = true;
        Pass(pos, end, P.HitTestOnly ? pmHitTest : pmDraw, second);
        FFixedHeight = false;
        // A focused link still open at the end of the line gets this line's piece of its focus
        // rectangle here; the next line continues it.
        if (FFocusActive && !P.HitTestOnly) {
          // The focused link goes on on the next line.
          S.DrawFocusRect(FocusPiece(second, FFocusStartX, second.X));
          FFocusFromLineLeft = true;
        }
        // A control or linked image under the pointer makes the call's result a hit.
        if (second.ControlHit || second.ImageHit) R.Hit = true;
        if (second.OverLinkText) {
          const int bottom = second.Bottom() - second.TextOffset;
          const int th = S.TextHeight(St.Font);
          // Link text is a hit only within one text height above the text's bottom; for example
          // bottom 40 and text height 16 accept pointer rows 24 to 40.
          if (P.Pointer.y() >= bottom - th && P.Pointer.y() <= bottom) R.Hit = true;
        }
      }
      // The result width is the widest measured line; the heights of all lines add up.
      R.Width = std::max(R.Width, width);
      top += height;
      R.Height += height;
      // After a floated paragraph, top goes back to this line's top, so the next line shares its
      // rows.
      if (FParagraphFloated) {
        // The next line starts where this one started.
        FParagraphFloated = false;
        FFloatedParagraph = true;
        FFloatLeft = line.Left;
        top = lineTop;
      }
      // A float area is cleared once the lines have passed the bottom of the floated image.
      if (St.FloatBottom > 0 && top >= P.Rect.top() + St.FloatBottom) St.FloatLeft = St.FloatRight = St.FloatBottom = 0;
      ++lineIndex;
      pos = end;
      // Set when a no-wrap line's first run is already wider than the line: nothing after this
      // line is laid out.
      if (FDropRest) break;
      // The rectangle's bottom is inclusive, so a line of base height must end at or before bottom
      // + 1 to be started.
      if (!P.MeasureOnly && top + textHeight0 > P.Rect.bottom() + 1) break;
    }
    // An empty text still reports one base line of height.
    if (R.Height == 0) R.Height = textHeight0;
    // The facade engine adds 2 to the widest line (when a line has a width).
    if (!FCanvas && R.Width > 0) R.Width += 2 * U;
    R.LineCount = lineIndex;
    R.LinkCount = St.LinkCounter;
    return R;
  }

 private:
  const QString& FText;
  const TMiniHtmlLayoutParams& P;
  TMiniHtmlSurface& S;
  const bool FCanvas;
  // Sub-units per unit (see TMiniHtmlLayoutParams::Units).
  const int U;
  TColor FNoColor = 0;
  TState St;
  TMiniHtmlLayoutResult R;
  bool FFixedHeight = false;
  bool FDropRest = false;
  bool FParagraphFloated = false;
  bool FFloatedParagraph = false;
  int FFloatLeft = 0;
  int FHoveredImage = -1;
  bool FFocusActive = false;
  bool FFocusFromLineLeft = false;
  int FFocusStartX = 0;

  // The focus rectangle of a link's piece: one unit wider on each side, one text height tall,
  // ending on the text's bottom, mirrored for right-to-left lines.
  QRect FocusPiece(const TLine& L, int AFrom, int ATo) {
    const int bottom = L.Bottom() - L.TextOffset;
    const int th = S.TextHeight(St.Font);
    return VisRect(L, QRect(AFrom - U, bottom - th, ATo - AFrom + 2 * U, th));
  }

  // Rounds to the nearest integer; 16 at scale 2 gives 32.
  int Scaled(int v) const { return int(std::nearbyint(v * P.ScaleFactor)); }

  // Where an item at x, w wide, shows: right-to-left lines mirror the line
  // about its middle, so the first item sits at the right edge.
  int Vis(const TLine& L, int x, int w) const { return P.RightToLeft ? L.Left + L.Right - x - w : x; }
  QRect VisRect(const TLine& L, const QRect& r) const {
    return P.RightToLeft ? QRect(Vis(L, r.left(), r.width()), r.top(), r.width(), r.height()) : r;
  }

  // Has no effect in the second pass, where the measured height is kept.
  void GrowHeight(TLine& L, int h) const {
    if (!FFixedHeight) L.Height = std::max(L.Height, h);
  }

  // The next run: up to the next "<"; with word wrap, up to and including
  // the next blank when that comes first.
  qsizetype RunEnd(qsizetype pos, qsizetype limit) const {
    qsizetype lt = FText.indexOf(u'<', pos);
    if (lt < 0 || lt > limit) lt = limit;
    if (P.WordWrap) {
      const qsizetype blank = QStringView(FText).mid(pos, lt - pos).indexOf(u' ');
      if (blank >= 0) return pos + blank + 1;
    }
    return lt;
  }

  // One pass of the line interpreter over [pos, limit); answers where it
  // stopped.
  qsizetype Pass(qsizetype pos, qsizetype limit, TPassMode mode, TLine& L) {
    const bool measuring = mode != pmDraw;
    const bool drawing = mode == pmDraw;
    const bool firstPass = mode == pmMeasure;
    while (pos < limit && !L.Ended) {
      if (FText.at(pos) != u'<') {
        const qsizetype end = RunEnd(pos, limit);
        // The run is decoded by the engine's rules before it is measured; a run that decodes to
        // nothing is skipped.
        const QString run = MiniHtmlDecodeRun(FText.mid(pos, end - pos), FCanvas);
        if (run.isEmpty()) {
          pos = end;
          continue;
        }
        const int th = S.TextHeight(St.Font);
        // Subscript and superscript runs reserve a quarter of their text height below or above the
        // line; text height 16 reserves 4.
        if (St.Sub) L.SubDepth = std::max(L.SubDepth, th / 4);
        if (St.Sup) L.SupRise = std::max(L.SupRise, th / 4);
        // The line grows to this font's height even when the run is hidden.
        GrowHeight(L, th);
        // Hidden text (Z) goes into the plain text but takes no width and is not drawn.
        if (St.Hidden) {
          if (firstPass) R.PlainText += run;
          pos = end;
          continue;
        }
        const int w = S.TextWidth(run, St.Font);
        if (firstPass) {
          const int newWidth = L.Width + w;
          // A run always fits without word wrap, and also when it is wider than the whole line on
          // its own, so a single long word cannot stall the layout.
          bool fits = !P.WordWrap || w >= L.Available();
          // Canvas engine: the run fits within the width, or when the line so far does not end in
          // a blank, so pieces of one word are never split between lines. Facade engine: one extra
          // unit of slack after the offset, and anything fits on an empty line.
          if (FCanvas)
            fits = fits || newWidth < L.Available() || !L.Text.endsWith(u' ');
          else
            fits = fits || newWidth < L.Available() - St.LineOffset + U || L.Text.isEmpty();
          // The run is not consumed; the next line starts with it.
          if (!fits) {
            L.Ended = true;
            break;
          }
          L.Width = newWidth;
          if (!P.WordWrap && L.Width > L.Available() && L.Text.isEmpty() && !L.HasContent) FDropRest = true;
        }
        const int vx = Vis(L, L.X, w);
        // In the first pass the pointer only has to be below the line's top (Run checks the bottom
        // later); in the hit-test pass it must also be above the bottom.
        if (measuring && St.InLink && P.Pointer.x() >= vx && P.Pointer.x() < vx + w && P.Pointer.y() > L.Top &&
            (mode == pmMeasure || P.Pointer.y() < L.Bottom())) {
          R.Anchor = St.Href;
          R.Title = St.Title;
          St.LinkHitPending = true;
          L.OverLinkText = true;
        }
        // Without word wrap a run that starts beyond the line's end is cut
        // off whole; the run across the end shows an ellipsis.
        const bool cutOff = !P.WordWrap && (P.RightToLeft ? vx + w <= L.Left : vx >= L.Right);
        if (drawing && !cutOff) {
          TMiniHtmlRun r;
          r.Text = run;
          r.X = vx;
          r.Width = w;
          r.Left = L.Left;
          r.Right = L.Right;
          r.Top = L.Top;
          // The run's text bottom: lowered by the sub depth for subscript, raised by the rise for
          // superscript, and raised by TextOffset. For example Top 0, SupRise 4, Height 16 give 20
          // for plain text and 16 for superscript.
          r.Bottom = L.Top + L.SupRise + L.Height + (St.Sub ? L.SubDepth : 0) - (St.Sup ? L.SupRise : 0) -
                     L.TextOffset;
          r.LineBottom = L.Bottom();
          r.Font = St.Font;
          r.Background = St.Background;
          r.Shadow = St.Shadow;
          r.ErrorUnderline = St.Error;
          r.Mirrored = P.RightToLeft;
          S.DrawRun(r);
          // The facade engine's run background covers the next run only.
          if (!FCanvas) St.Background = FNoColor;
        }
        if (firstPass) R.PlainText += run;
        L.X += w;
        L.Text += run;
        L.HasContent = true;
        // Remembered for the trailing-blank correction at the end of the first pass.
        L.BlankWidth = run.endsWith(u' ') ? S.TextWidth(QStringLiteral(" "), St.Font) : 0;
        pos = end;
        continue;
      }
      // A tag.
      const TMiniHtmlTagInfo tag = ParseMiniHtmlTag(QStringView(FText).mid(pos, limit - pos), P.Engine);
      if (!Tag(tag, mode, L)) break;  // the line ends before this tag
      // A tag always consumes at least one character.
      pos += std::max(1, tag.Length);
    }
    // The trailing blank's width is taken off, but never below 0.
    if (firstPass) L.Width = std::max(0, L.Width - L.BlankWidth);
    return pos;
  }

  // A picture reference of a tag. The canvas engine reads it from the
  // upper-cased tag, but web addresses, file paths and shell icon paths keep
  // their case: this platform's file names and most servers tell cases
  // apart.
  TMiniHtmlPictureRef PictureRefOf(const QString& t, int ANameLength, const QString& AName, bool* AFound = nullptr) {
    const QString value = MiniHtmlAttribute(t, ANameLength, AName, FCanvas, AFound);
    TMiniHtmlPictureRef ref = ParseMiniHtmlPictureRef(value, P.Engine);
    if (FCanvas && (ref.Kind == mhpURL || ref.Kind == mhpSmallSystemIcon || ref.Kind == mhpLargeSystemIcon))
      ref = ParseMiniHtmlPictureRef(MiniHtmlAttribute(t, ANameLength, AName, false), P.Engine);
    return ref;
  }

  // Acts on a tag; false when the line ends before it (it is not consumed).
  bool Tag(const TMiniHtmlTagInfo& T, TPassMode mode, TLine& L) {
    const bool drawing = mode == pmDraw;
    const bool firstPass = mode == pmMeasure;
    const QString& t = T.Text;
    if (T.Closing) {
      switch (T.Tag) {
        case mhtA: CloseLink(mode, L); break;
        case mhtB: St.Font.Bold = false; break;
        // Closing BLINK returns the text colour: in the canvas engine the base font's, in the
        // facade engine the saved one.
        case mhtBlink: St.Font.Color = FCanvas ? P.Font.Color : St.FontSavedColor; break;
        case mhtE:
          if (drawing) St.Error = false;
          break;
        case mhtFont:
          // Closing FONT always returns to the base face and size; colours come back only while
          // drawing and not selected.
          St.Font.Name = P.Font.Name;
          St.Font.Size = P.Font.Size;
          if (drawing && !P.Selected) {
            // Canvas engine: the base font's colour; facade engine: the
            // colour saved by the last FONT COLOR or link.
            St.Font.Color = FCanvas ? P.Font.Color : St.FontSavedColor;
            St.Background = St.FontSavedBackground;
          }
          break;
        case mhtHI:
          // Highlight font styles come back in both passes, but colours only in the drawing pass,
          // where they were set.
          if (St.HighlightStyled) {
            // Both passes, so that the measured widths are the drawn ones.
            St.HighlightStyled = false;
            St.Font.Bold = St.HighlightSavedFont.Bold;
            St.Font.Italic = St.HighlightSavedFont.Italic;
            St.Font.Underline = St.HighlightSavedFont.Underline;
            St.Font.StrikeOut = St.HighlightSavedFont.StrikeOut;
          }
          if (drawing && St.Highlight) {
            St.Highlight = false;
            St.Font.Color = St.HighlightSavedColor;
            St.Background = St.HighlightSavedBackground;
          }
          break;
        case mhtI: St.Font.Italic = false; break;
        // A closing LI ends the line; so do closing P, BR and HR.
        case mhtLI: L.Ended = true; break;
        case mhtOF: St.LineOffset = 0; break;
        case mhtOL:
          // With no list open, a closing OL changes nothing.
          if (St.ListLevel >= 1) {
            --St.ListLevel;
            if (drawing) St.Ordered = false;
          }
          break;
        case mhtP:
          L.Ended = true;
          St.ParagraphBackground = false;
          if (FCanvas) {
            if (drawing) {
              St.Background = St.ParagraphSavedBackground;
              St.Align = 0;
              St.LineHeightFactor = 1.0;
            }
          } else if (drawing) {
            St.Background = St.ParagraphSavedBackground;
          }
          break;
        case mhtS: St.Font.StrikeOut = false; break;
        case mhtSpan: St.Background = St.FontSavedBackground; break;
        case mhtShad: St.Shadow = false; break;
        case mhtSub: St.Sub = St.Sup = false; break;
        case mhtU:
          St.Font.Underline = false;
          break;
        case mhtUL:
          // With no list open, a closing UL clears the underline instead.
          if (St.ListLevel >= 1)
            --St.ListLevel;
          else
            St.Font.Underline = false;
          break;
        case mhtZ: St.Hidden = false; break;
        case mhtR: St.Font.Orientation = 0; break;
        default: break;
      }
      return true;
    }
    switch (T.Tag) {
      case mhtA: OpenLink(t, mode, L); break;
      case mhtB: St.Font.Bold = true; break;
      case mhtBlink:
        // With the blink phase off, the text is drawn in the background colour, so it disappears.
        if (P.BlinkOff) St.Font.Color = P.Background;
        break;
      case mhtBody: Body(t, mode, L); break;
      case mhtBR:
        L.Ended = true;
        // Each BR adds one carriage return to the plain text, once, in the first pass.
        if (firstPass) R.PlainText += u'\r';
        break;
      case mhtE:
        if (drawing) St.Error = true;
        break;
      case mhtFont: Font(t, drawing); break;
      case mhtHI:
        if (!FCanvas && !St.HighlightStyled) {
          // The facade's highlight styles apply in both passes.
          St.HighlightStyled = true;
          St.HighlightSavedFont = St.Font;
          St.Font.Bold = St.Font.Bold || P.HighlightBold;
          St.Font.Italic = St.Font.Italic || P.HighlightItalic;
          St.Font.Underline = St.Font.Underline || P.HighlightUnderline;
          St.Font.StrikeOut = St.Font.StrikeOut || P.HighlightStrikeOut;
        }
        if (drawing && !St.Highlight) {
          St.Highlight = true;
          St.HighlightSavedColor = St.Font.Color;
          St.HighlightSavedBackground = St.Background;
          St.Font.Color = P.HighlightTextColor;
          St.Background = P.HighlightColor;
        }
        break;
      case mhtHR:
        L.Ended = true;
        if (drawing) {
          const QString c = MiniHtmlAttribute(t, 3, QStringLiteral("COLOR"), false);
          // The rule lies on the line's full bottom, in colour 0 when no COLOR is given.
          S.DrawHorzLine(L.Left, L.Right, L.Bottom(), c.isEmpty() ? 0 : MiniHtmlColor(c, P.Engine));
        }
        break;
      case mhtI: St.Font.Italic = true; break;
      case mhtImg: return Image(t, mode, L);
      case mhtInd: {
        // The value follows the first X from the fourth character on; for example "<IND x=20>" at
        // scale 1.5 moves the position to 30 pixels past the line's left.
        const QString upper = MiniHtmlUpperAscii(t);
        const qsizetype x = upper.indexOf(u'X', 3);
        if (x < 0) break;
        const int v = MiniHtmlLeadingNumber(MiniHtmlAttribute(t.mid(x + 1), 0, QString(), false));
        if (FCanvas) {
          // Printed, the indent follows the print factor (three times it
          // while measuring); on screen the caller's scale.
          const double pf = std::max(1.0, P.PrintFactor);
          // While printing, the first pass uses three times the printed indent, capped at
          // MiniHtmlMaxExtent, while drawing uses it once.
          const int indent = !P.Printing ? Scaled(v)
                             : int(std::nearbyint(std::min<double>(v * pf * (firstPass ? 3 : 1), MiniHtmlMaxExtent)));
          L.X = L.Left + indent;
          if (firstPass) L.Width = std::max(L.Width, indent);
        } else if (L.Width < v * U) {
          if (firstPass) L.Width = v * U;
          L.X = L.Left + v * U;
        }
        break;
      }
      case mhtLI: return ListItem(t, mode, L);
      case mhtR:
        // Rotated text (canvas engine): the angle in degrees of an
        // attribute named A.
        if (FCanvas) St.Font.Orientation = MiniHtmlRotation(t);
        break;
      case mhtJ: return Emoji(t, mode, L);
      case mhtOF: {
        const qsizetype x = MiniHtmlUpperAscii(t).indexOf(u'X', 3);
        if (x < 0) break;
        // OF sets both the position and the measured width to the offset in sub-units, and the
        // offset holds until a closing OF.
        St.LineOffset = MiniHtmlLeadingNumber(MiniHtmlAttribute(t.mid(x + 1), 0, QString(), false)) * U;
        L.X = L.Left + St.LineOffset;
        if (firstPass) L.Width = St.LineOffset;
        break;
      }
      case mhtOL:
        // The level rises in both passes (measuring and drawing see the
        // same indent; the state is saved before the measuring pass).
        ++St.ListLevel;
        St.Ordered = true;
        St.OrderCounter = 1;
        // An OL starts a new line only when the line already has content.
        if (L.HasContent) L.Ended = true;
        break;
      case mhtUL:
        ++St.ListLevel;
        St.Ordered = false;
        // The facade engine always starts a new line at UL, the canvas engine only after content.
        if (L.HasContent || !FCanvas) L.Ended = true;
        break;
      case mhtP: Paragraph(t, mode, L); break;
      case mhtS:
      case mhtStrike: St.Font.StrikeOut = true; break;
      case mhtSpan: {
        QString style = MiniHtmlAttribute(t, 5, QStringLiteral("STYLE"), true);
        // Only a "#" colour after "BACKGROUND-COLOR:" is used, read from past that name's 17
        // characters; FontSavedBackground keeps the colour to return to.
        if (!style.contains(u"BACKGROUND-COLOR:")) break;
        style = style.mid(17).trimmed();
        if (style.startsWith(u'#')) {
          St.FontSavedBackground = St.Background;
          St.Background = MiniHtmlColor(style, P.Engine);
        }
        break;
      }
      case mhtShad: St.Shadow = true; break;
      case mhtSub: St.Sub = true; break;
      case mhtSup: St.Sup = true; break;
      case mhtU:
        St.Font.Underline = true;
        break;
      case mhtZ: St.Hidden = true; break;
      case mhtControl: return Control(t, mode, L);
      default: break;
    }
    return true;
  }

  // Each opening A counts as the next link, in both passes, because the state is restored between
  // them. Only the canvas engine reads a TITLE.
  void OpenLink(const QString& t, TPassMode mode, TLine& L) {
    ++St.LinkCounter;
    St.InLink = true;
    if (FCanvas) {
      St.Href = MiniHtmlAttribute(t, 2, QStringLiteral("HREF"), false);
      St.Title = MiniHtmlAttribute(t, 2, QStringLiteral("TITLE"), false);
    } else {
      St.Href = MiniHtmlAttribute(t, 2, QString(), false);
      St.Title.clear();
    }
    St.LinkStartX = L.X;
    St.LinkStartTop = L.Top;
    St.LinkStartLine = L.Index;
    St.LinkHitPending = false;
    // With HoverOnly, only the link whose number equals P.HoverLink is treated as hovered;
    // otherwise every link is.
    St.LinkHovered = !P.HoverOnly || St.LinkCounter == P.HoverLink;
    St.LinkSavedColor = St.Font.Color;
    if (!FCanvas) St.FontSavedColor = St.Font.Color;
    // P.FocusLink is 0-based and the counter 1-based, so focus link 0 is the first A.
    if (mode == pmDraw && St.LinkCounter == P.FocusLink + 1) {
      FFocusActive = true;
      FFocusStartX = L.X;
    }
    St.LinkSavedBackground = St.Background;
    if (mode == pmDraw && St.LinkHovered) {
      if (FCanvas || P.URLUnderline) St.Font.Underline = true;
      if (P.HoverColor != FNoColor) St.Background = P.HoverColor;
      if (P.HoverFontColor != FNoColor) St.Font.Color = P.HoverFontColor;
    }
    const bool keepHoverColor = P.HoverOnly && St.LinkCounter == P.HoverLink && P.HoverFontColor != FNoColor;
    // The link colour replaces even a hover text colour, except for the hovered link in HoverOnly
    // mode, which keeps it.
    if (!P.Selected && !keepHoverColor) St.Font.Color = P.URLColor;
    if (mode != pmMeasure && St.LinkCounter == P.FocusLink + 1) R.FocusAnchor = St.Href;
  }

  // Ends the current link: restores hover colours, closes the focus rectangle, and reports the
  // hovered link's rectangle.
  void CloseLink(TPassMode mode, TLine& L) {
    if (St.LinkHovered && mode == pmDraw) {
      St.Font.Underline = false;
      St.Background = St.LinkSavedBackground;
      St.Font.Color = St.LinkSavedColor;
    }
    // The canvas engine returns to the base font's colour; the facade engine to the colour before
    // the link.
    if (!P.Selected) St.Font.Color = FCanvas ? P.Font.Color : St.LinkSavedColor;
    if (FFocusActive && mode == pmDraw) {
      S.DrawFocusRect(FocusPiece(L, FFocusStartX, L.X));
      FFocusActive = false;
    }
    if (St.InLink && St.LinkHitPending) {
      // A link that began on an earlier line has its rectangle start at this line's left and top.
      const int left = St.LinkStartLine == L.Index ? St.LinkStartX : L.Left;
      const int top = St.LinkStartLine == L.Index ? St.LinkStartTop : L.Top;
      R.HoverRect = VisRect(L, QRect(QPoint(left, top), QPoint(L.X - 1, L.Bottom() - 1)));
      R.HoverLink = St.LinkCounter;
      St.LinkHitPending = false;
    }
    St.InLink = false;
  }

  // FONT sets face, colour, background and size. The size is always run through
  // MiniHtmlFontTagSize, with or without a SIZE.
  void Font(const QString& t, bool drawing) {
    bool found = false;
    const QString face = MiniHtmlAttribute(t, 5, QStringLiteral("FACE"), true, &found);
    if (found && !face.isEmpty()) St.Font.Name = face;
    const QString color = MiniHtmlAttribute(t, 5, QStringLiteral(" COLOR"), true, &found);
    if (found && !P.Selected) {
      // The colour to return to: the current one (facade engine: black when
      // the surface had no background colour at the call).
      St.FontSavedColor = (!FCanvas && P.Background == mhNoColorFacade) ? 0 : St.Font.Color;
      St.Font.Color = MiniHtmlColor(color, P.Engine);
    }
    const QString bg = MiniHtmlAttribute(t, 5, QStringLiteral("BGCOLOR"), true, &found);
    // The background changes only in the drawing pass; FontSavedBackground keeps the one to return
    // to.
    if (found && drawing && !P.Selected) {
      St.FontSavedBackground = St.Background;
      St.Background = MiniHtmlColor(bg, P.Engine);
    }
    St.Font.Size = MiniHtmlFontTagSize(t, St.Font.Size);
  }

  // The value of a BODY style attribute: from the second character after
  // the name up to the first ";", "'" or double quote.
  static QString BodyStyleValue(const QString& AUpper, const QString& AName, bool& AFound) {
    const qsizetype at = AUpper.indexOf(AName);
    AFound = at >= 0;
    if (at < 0) return QString();
    QString v = AUpper.mid(at + AName.size() + 1);
    const qsizetype stop = v.indexOf(QRegularExpression(QStringLiteral("[;'\"]")));
    if (stop >= 0) v.truncate(stop);
    return v.trimmed();
  }

  // BODY sets the base font (canvas engine, in both passes) and draws backgrounds (drawing pass
  // only). A selected text in the facade engine ignores it.
  void Body(const QString& t, TPassMode mode, TLine& L) {
    if (!FCanvas && P.Selected) return;
    const QString upper = MiniHtmlUpperAscii(t);
    bool found = false;
    if (FCanvas) {
      const QString family = MiniHtmlAttribute(t, 5, QStringLiteral("FONT-FAMILY"), true, &found);
      if (found && !family.isEmpty()) St.Font.Name = family;
      QString size = BodyStyleValue(upper, QStringLiteral("FONT-SIZE"), found);
      if (found) {
        if (size.endsWith(u"PT")) size.chop(2);
        bool ok = false;
        const int points = size.trimmed().toInt(&ok);
        if (ok && points > 0) {
          // The size is capped at MiniHtmlMaxFontSize, and the current line grows to the new
          // height at once.
          St.Font.Size = std::min(points, MiniHtmlMaxFontSize);
          GrowHeight(L, S.TextHeight(St.Font));
        }
      }
      const QString style = BodyStyleValue(upper, QStringLiteral("FONT-STYLE"), found);
      // FONT-STYLE BOLD or ITALIC sets that style and clears the other three.
      if (found && style == u"BOLD") {
        St.Font.Bold = true;
        St.Font.Italic = St.Font.Underline = St.Font.StrikeOut = false;
      } else if (found && style == u"ITALIC") {
        St.Font.Italic = true;
        St.Font.Bold = St.Font.Underline = St.Font.StrikeOut = false;
      }
    }
    if (mode != pmDraw) return;
    const QString bg = MiniHtmlAttribute(t, 5, QStringLiteral("BGCOLOR"), true, &found);
    if (found) {
      if (FCanvas) {
        // The canvas engine fills the whole rectangle, and only for a value holding "#" or "CL".
        if (bg.contains(u'#') || bg.contains(u"CL")) S.FillBand(P.Rect, MiniHtmlColor(bg, P.Engine));
      } else if (!upper.contains(u"BGCOLORTO")) {
        // The facade engine fills from two units left of the rectangle, and not when a gradient
        // (BGCOLORTO) is asked for.
        S.FillBand(QRect(QPoint(P.Rect.left() - 2 * U, P.Rect.top()), P.Rect.bottomRight()),
                   MiniHtmlColor(bg, P.Engine));
      }
    }
    QString background = MiniHtmlAttribute(t, 5, QStringLiteral("BACKGROUND"), FCanvas, &found);
    if (found && !background.isEmpty()) {
      TMiniHtmlPictureRef ref;
      if (FCanvas) {
        ref = PictureRefOf(t, 5, QStringLiteral("BACKGROUND"));
      } else {
        if (MiniHtmlUpperAscii(background).startsWith(u"IDX:")) background.remove(0, 4);
        ref = ParseMiniHtmlPictureRef(background, P.Engine);
      }
      // Only container, URL and file pictures are drawn as backgrounds over the rectangle.
      if (ref.Kind == mhpContainer || ref.Kind == mhpURL || ref.Kind == mhpFile)
        S.DrawBackgroundPicture(ref, P.Rect, true);
    }
    if (!FCanvas) {
      // Facade corner pictures come from the container at their own size, at the rectangle's top
      // left and top right; a picture of unknown or empty size is skipped.
      for (const bool right : {false, true}) {
        const QString name =
            MiniHtmlAttribute(t, 5, right ? QStringLiteral("BGTOPRIGHT") : QStringLiteral("BGTOPLEFT"), false, &found);
        if (!found || name.isEmpty()) continue;
        TMiniHtmlPictureRef ref;
        ref.Kind = mhpContainer;
        ref.Name = name;
        const QSize size = P.PictureSize ? P.PictureSize(ref) : QSize();
        if (size.isEmpty()) continue;
        const int x = right ? P.Rect.right() + 1 - size.width() : P.Rect.left();
        S.DrawBackgroundPicture(ref, QRect(QPoint(x, P.Rect.top()), size), false);
      }
    }
  }

  void Paragraph(const QString& t, TPassMode mode, TLine& L) {
    bool found = false;
    // Later checks win: an ALIGN holding both RIGHT and CENTER centres the text.
    const QString align = MiniHtmlAttribute(t, 2, QStringLiteral("ALIGN"), true, &found);
    if (found) {
      if (align.contains(u"RIGHT")) St.Align = 1;
      if (align.contains(u"LEFT")) St.Align = 0;
      if (align.contains(u"CENTER")) St.Align = 2;
    }
    const QString indent = MiniHtmlAttribute(t, 2, QStringLiteral("INDENT"), false, &found);
    // INDENT is kept on the line in sub-units; Run adds it after aligning.
    if (found) L.Indent = MiniHtmlLeadingNumber(indent) * U;
    if (FCanvas) {
      const QString lh = MiniHtmlAttribute(t, 2, QStringLiteral("LINE-HEIGHT"), false, &found);
      if (found) {
        QString v = lh;
        // A comma is accepted as a decimal point, so "1,5" gives 1.5; unreadable values, values
        // not above 0 and values above 100 give 1.
        v.replace(u',', u'.');
        bool ok = false;
        double f = v.trimmed().toDouble(&ok);
        if (!ok || !(f > 0) || f > 100) f = 1.0;
        St.LineHeightFactor = f;
      }
    }
    const QString pfloat = MiniHtmlAttribute(t, 2, QStringLiteral("FLOAT"), true, &found);
    // A float is recorded in the second pass, or in the first when there is no second pass
    // (MeasureOnly).
    if (found && (pfloat == u"LEFT" || pfloat == u"RIGHT") && mode != pmMeasure) FParagraphFloated = true;
    if (found && P.MeasureOnly && (pfloat == u"LEFT" || pfloat == u"RIGHT")) FParagraphFloated = true;
    const QString bg = MiniHtmlAttribute(t, 2, QStringLiteral("BGCOLOR"), true, &found);
    if (found && mode == pmDraw && !FCanvas && MiniHtmlUpperAscii(t).contains(u"BGCOLORTO")) {
      // Facade engine, a gradient asked for: the paragraph background goes
      // on with the colour it had, and no band is filled.
      St.ParagraphBackground = true;
      St.ParagraphSavedBackground = St.Background;
    } else if (found && mode == pmDraw) {
      St.ParagraphBackground = true;
      St.ParagraphSavedBackground = St.Background;
      // An empty BGCOLOR gives the engine's "no colour", so Run fills no band for the following
      // lines.
      St.ParagraphColor = bg.isEmpty() ? FNoColor : MiniHtmlColor(bg, P.Engine);
      St.Background = St.ParagraphColor;
      S.FillBand(QRect(QPoint(P.Rect.left(), L.Top), QPoint(P.Rect.right(), L.Bottom() - 1)), St.ParagraphColor);
    }
  }

  // A second LI on the same line ends it before that tag. Bullet and text positions are worked out
  // the same way in every pass.
  bool ListItem(const QString& t, TPassMode mode, TLine& L) {
    if (L.HasListItem) {
      L.Ended = true;
      return false;
    }
    L.HasListItem = true;
    L.HasContent = true;
    const int indent = kListIndent * U;
    if (mode == pmMeasure) L.Width += indent * St.ListLevel;
    // The bullet sits one indent less than the text. For example at level 2 with U = 1: the width
    // grows by 24, the bullet goes 12 past the current position, and the text 24 past it.
    L.X += indent * St.ListLevel - indent;
    const QString type = MiniHtmlAttribute(t, 3, QStringLiteral("TYPE"), true);
    bool hasColor = false;
    const QString color = MiniHtmlAttribute(t, 3, QStringLiteral("COLOR"), true, &hasColor);
    const TColor bulletColor = hasColor ? MiniHtmlColor(color, P.Engine) : St.Font.Color;
    // What moves the text on beyond the indent (a wide picture, an order
    // number) counts in every pass, so measuring and drawing agree.
    int extra = 0;
    if (FCanvas && type == u"IMAGE") {
      TMiniHtmlPictureRef ref;
      ref.Kind = mhpContainer;
      ref.Name = MiniHtmlAttribute(t, 3, QStringLiteral("NAME"), true);
      const QSize size = P.PictureSize && !ref.Name.isEmpty() ? P.PictureSize(ref) : QSize();
      if (!size.isEmpty()) {
        if (mode == pmDraw && !St.Hidden) S.DrawPicture(ref, VisRect(L, QRect(QPoint(L.X, L.Top + 2 * U), size)));
        // An IMAGE bullet wider than the indent pushes the text on by the difference.
        if (size.width() > indent) extra = size.width() - indent;
      }
    } else if (type == u"SQUARE" || type == u"CIRCLE") {
      if (mode == pmDraw && !St.Hidden)
        S.DrawBullet(Vis(L, L.X, 8 * U), L.Top + 2 * U, QString(), type, bulletColor, St.Font);
    } else if (FCanvas && St.Ordered) {
      const QString number = QString::number(St.OrderCounter++) + QStringLiteral(". ");
      const int w = S.TextWidth(number, St.Font);
      if (mode == pmDraw && !St.Hidden) S.DrawBullet(Vis(L, L.X, w), L.Top, number, QString(), bulletColor, St.Font);
      // For example a number "3. " 18 wide with indent 12 gives extra 6; a narrower number gives a
      // negative extra, so the text follows right after it.
      extra = w - indent;
    } else if (mode == pmDraw && !St.Hidden) {
      // Odd levels get a filled bullet, even levels an "o".
      const QString bullet = St.ListLevel % 2 == 1 ? QString(QChar(0x2022)) : QStringLiteral("o");
      S.DrawBullet(Vis(L, L.X, S.TextWidth(bullet, St.Font)), L.Top, bullet, QString(), bulletColor, St.Font);
    }
    L.X += extra;
    if (mode == pmMeasure) L.Width += extra;
    L.X += indent;
    return true;
  }

  bool Image(const QString& t, TPassMode mode, TLine& L) {
    ++St.ImageCounter;
    // The canvas engine reads the reference from the upper-cased tag.
    const TMiniHtmlPictureRef ref = PictureRefOf(t, 4, QStringLiteral("SRC"));
    QSize natural;
    // An image-list index counts only below P.ImageCount; every other kind of picture asks the
    // caller's PictureSize.
    if (ref.Kind == mhpImageIndex) {
      if (ref.Index < P.ImageCount) natural = P.ImageSize;
    } else if (ref.Kind != mhpNone && P.PictureSize) {
      natural = P.PictureSize(ref);
    }
    if (natural.isEmpty()) return true;  // takes no space
    bool hasW = false, hasH = false;
    int w = MiniHtmlLeadingNumber(MiniHtmlAttribute(t, 4, QStringLiteral("WIDTH"), false, &hasW));
    int h = MiniHtmlLeadingNumber(MiniHtmlAttribute(t, 4, QStringLiteral("HEIGHT"), false, &hasH));
    // With one of WIDTH and HEIGHT given, the other follows the aspect ratio; a 40x20 picture with
    // WIDTH 30 and U = 1 becomes 30x15.
    if (hasW && hasH) {
      w *= U;
      h *= U;
    } else if (hasW) {
      w *= U;
      h = int(std::nearbyint(double(w) * natural.height() / natural.width()));
    } else if (hasH) {
      h *= U;
      w = int(std::nearbyint(double(h) * natural.width() / natural.height()));
    } else {
      w = natural.width();
      h = natural.height();
    }
    if (FCanvas) {
      w = Scaled(w);
      h = Scaled(h);
    }
    if (w <= 0 || h <= 0) return true;
    // The image takes two units more than its width on the line.
    const int extent = w + 2 * U;
    bool hasFloat = false;
    const QString imgFloat = MiniHtmlAttribute(t, 4, QStringLiteral("FLOAT"), true, &hasFloat);
    // A floating image keeps its side of the following lines free down to its bottom. A right
    // float fills and ends the line; a left float moves the position past it.
    if (hasFloat && (imgFloat == u"LEFT" || imgFloat == u"RIGHT")) {
      const bool right = imgFloat == u"RIGHT";
      if (right) {
        St.FloatRight = extent;
      } else {
        St.FloatLeft = extent;
      }
      St.FloatBottom = std::max(St.FloatBottom, L.Top - P.Rect.top() + h);
      const QRect box(right ? L.Right - w : L.X, L.Top, w, h);
      if (mode == pmDraw) S.DrawPicture(ref, VisRect(L, box));
      if (right) {
        if (mode == pmMeasure) L.Width = std::max(L.Width, L.Available());
        L.Ended = true;
      } else {
        if (mode == pmMeasure) L.Width += extent;
        L.X += extent;
      }
      L.HasContent = true;
      return true;
    }
    if (mode == pmMeasure) {
      // A non-floating image that would overflow wraps to the next line, unless it is alone on it
      // or wider than the whole line.
      if (P.WordWrap && L.Width + extent > L.Available() && extent <= L.Available() && L.HasContent) {
        L.Ended = true;
        return false;
      }
      L.Width += extent;
    }
    // With WRAP the image does not raise the line: the height returns to the text height, and the
    // text offset is cleared.
    const bool wrap = MiniHtmlUpperAscii(t).contains(u"WRAP");
    if (!wrap) {
      GrowHeight(L, h);
    } else if (!FFixedHeight) {
      L.Height = S.TextHeight(St.Font);
      L.TextOffset = 0;
    }
    const QString upper = MiniHtmlUpperAscii(t);
    // ALIGN "TOP" lifts the text to the top of the image-high line, "MIDDLE" halfway; this happens
    // only in the first pass.
    if (upper.contains(u"ALIGN") && !FFixedHeight) {
      const int free = L.Height - S.TextHeight(St.Font);
      if (upper.contains(u"\"TOP"))
        L.TextOffset = std::max(0, free);
      else if (upper.contains(u"\"MIDDLE"))
        L.TextOffset = std::max(0, free / 2);
    }
    int top = L.Top;
    if (!FCanvas && ref.Kind == mhpImageIndex && FFixedHeight && h < L.Height) {
      // The facade engine sets image list pictures lower than the line on
      // its bottom or its middle as ALIGN says.
      const QString align = MiniHtmlAttribute(t, 4, QStringLiteral("ALIGN"), true);
      if (align.startsWith(u"BOTTOM"))
        top += L.Height - h;
      else if (align.startsWith(u"MIDDLE"))
        top += (L.Height - h) / 2;
    }
    const QRect box = VisRect(L, QRect(L.X, top, w, h));
    // An image inside a link is hit when the pointer lies in its box; the image is remembered so
    // its ALT picture is drawn.
    if (St.InLink && box.contains(P.Pointer)) {
      R.Anchor = St.Href;
      R.Title = St.Title;
      L.ImageHit = true;
      FHoveredImage = St.ImageCounter;
    }
    if (mode == pmDraw) {
      bool hasAlt = false;
      const TMiniHtmlPictureRef alt = PictureRefOf(t, 4, QStringLiteral("ALT"), &hasAlt);
      S.DrawPicture(hasAlt && FHoveredImage == St.ImageCounter ? alt : ref, box);
    }
    L.X += extent;
    L.HasContent = true;
    return true;
  }

  // The emoji of a J tag: the two characters after "<J ". The position moves
  // on by the advance the surface answers, measuring or not; it is drawn in
  // the drawing pass unless hidden.
  bool Emoji(const QString& t, TPassMode mode, TLine& L) {
    // The tag must be at least four characters long; a blank-only glyph is ignored.
    if (t.size() < 4) return true;
    const QString glyph = t.mid(3, 2).trimmed();
    if (glyph.isEmpty()) return true;
    // The surface answers the advance without drawing, in every pass.
    const int w = S.DrawEmoji(0, 0, glyph, St.Font, false);
    if (mode == pmMeasure) {
      if (P.WordWrap && L.Width + w > L.Available() && w <= L.Available() && L.HasContent) {
        L.Ended = true;
        return false;
      }
      L.Width += w;
    }
    if (mode == pmDraw && !St.Hidden) {
      // On the line's text, as the runs are.
      const int top = L.Top + L.SupRise + L.Height - L.TextOffset - S.TextHeight(St.Font);
      S.DrawEmoji(Vis(L, L.X, w), top, glyph, St.Font, true);
    }
    L.X += w;
    L.HasContent = true;
    return true;
  }

  // A control needs a width, except check boxes and radio buttons in the facade engine. Sizes come
  // from the control type and the scale, and it is hit by ID (hit-test-only calls) or by the
  // pointer.
  bool Control(const QString& t, TPassMode mode, TLine& L) {
    const TMiniHtmlControl c = ParseMiniHtmlControl(t.mid(1), P.Engine);
    const bool checkLike = c.ControlType == u"CHECK" || c.ControlType == u"RADIO";
    if (!c.HasWidth && (FCanvas || !checkLike)) return true;
    int w = 0, h = 0, lineHeight = 0;
    const int th = S.TextHeight(St.Font);
    const double printFactor = std::max(1.0, P.PrintFactor);
    if (FCanvas) {
      if (checkLike) {
        // Canvas check boxes are 16 pixels, scaled, and widened by the print factor; at scale 2
        // they are 32 wide.
        w = int(std::nearbyint(16 * printFactor * P.ScaleFactor));
        h = Scaled(16);
        lineHeight = Scaled(16);
      } else {
        w = Scaled(MiniHtmlLeadingNumber(c.Width));
        // For example at scale 2 with text height 16, an edit is 36 high and raises the line to
        // 46.
        h = (c.ControlType == u"COMBO" || c.ControlType == u"BUTTON") ? Scaled(25) : th + Scaled(10);
        lineHeight = Scaled(23);
      }
      const int scaledHeight = Scaled(MiniHtmlLeadingNumber(c.Height));
      // A HEIGHT above 25 makes the line that value less 2.
      if (c.HasHeight && scaledHeight > Scaled(25)) lineHeight = scaledHeight - 2;
    } else {
      // The facade engine's sizes are not scaled.
      if (checkLike) {
        w = h = (int(std::nearbyint(16 * printFactor)) + 2) * U;
        lineHeight = 16 * U;
      } else {
        w = MiniHtmlLeadingNumber(c.Width) * U;
        h = c.ControlType == u"COMBO" ? 25 * U : c.ControlType == u"BUTTON" ? 22 * U : th + 10 * U;
        lineHeight = 23 * U;
      }
      const int height = MiniHtmlLeadingNumber(c.Height);
      if (c.HasHeight && height > 25) lineHeight = (height - 2) * U;
    }
    if (mode == pmMeasure) {
      if (P.WordWrap && L.Width + w > L.Available() && w <= L.Available() && L.HasContent) {
        L.Ended = true;
        return false;
      }
      L.Width += w;
    }
    if (!FFixedHeight) L.Height = std::max({L.Height, lineHeight, h});
    // Once the line's height is known (the second pass) the canvas engine's
    // controls sit on the line's bottom and the facade engine's are centred.
    int top = L.Top;
    if (FFixedHeight) top = FCanvas ? L.Bottom() - h : L.Top + (L.Bottom() - L.Top - h) / 2;
    const QRect box = VisRect(L, QRect(L.X, top, w, h));
    // When a hit-test-only call names a control, the ID alone decides; otherwise the pointer must
    // be inside the box. The first pass never reports a hit.
    const bool hit = (P.HitTestOnly && !P.HitControlID.isEmpty()) ? c.ID == P.HitControlID : box.contains(P.Pointer);
    if (hit && mode != pmMeasure) {
      L.ControlHit = true;
      R.Anchor = QStringLiteral("ctrl");
      R.ControlRect = box;
      R.ControlValue = c.Value;
      R.ControlID = c.ID;
      R.ControlType = c.ControlType;
    }
    if (mode == pmDraw) {
      TMiniHtmlControlPlace place;
      place.Box = box;
      place.LineTop = L.Top;
      place.LineBottom = L.Bottom();
      place.LineHeight = L.Height;
      S.DrawControl(c, place);
    }
    L.X += w;
    L.HasContent = true;
    return true;
  }
};

}  // namespace

// Each call builds its own layout, so no layout state is kept from one call to the next.
TMiniHtmlLayoutResult LayoutMiniHtml(const QString& AText, const TMiniHtmlLayoutParams& AParams,
                                     TMiniHtmlSurface& ASurface) {
  TLayout layout(AText, AParams, ASurface);
  return layout.Run();
}
