// Settings kept in files of their own: the visual properties as key=value
// lines, the print settings in an INI section, and the grid's reaction to a
// scale change.
//
// Visual properties: a file is read whole and every value converted before
// anything is applied, so a malformed file (an integer key that is missing
// or no number, a colour that is neither a colour name nor a number) raises
// EConvertError and changes nothing.
//
// Print settings: an ordinal outside its type's range, or a value that is
// not a number, leaves that setting as it is.

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>
#include <functional>
#include <map>

#include "foundation/KitStyles.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridNode.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Graphics.h"

namespace {

// How a key is written and read back: a colour as a name or number, a bool as true or false, an
// int as a decimal, a font as four sub-keys, an enumeration as one of its Names, and the look as a
// name from kLookNames.
enum class TKind { Colour, Bool, Int, Font, Enum, Look };

// One key of the file and the property behind it.
struct TVisualKey {
  QString Key;
  TKind Kind;
  // Get widens the property to qint64 and Set narrows it back to the property's type. Both are
  // empty for Font and Look keys, which go through the Font pointer or through Look() and SetLook
  // instead.
  std::function<qint64()> Get;
  std::function<void(qint64)> Set;
  QStringList Names;      // enumerations: value names in ordinal order
  TFont* Font = nullptr;  // fonts: four keys Key.Color, .Style, .Size, .Name
};

// A name's index is the TGridLook ordinal. Save picks the name at Look()'s ordinal, and load maps
// a name back with NameIndex, ignoring case.
const QStringList kLookNames{"glStandard", "glSoft", "glClassic", "glVDX", "glXP",
                             "glListView", "glVista", "glWin7",   "glOffice2007"};

// In file order.
std::vector<TVisualKey> VisualKeys(TKitStringGrid& G) {
  // The vector's order is the order of the saved lines and, on load, the order in which setters
  // run, except the look, which is moved to the front.
  std::vector<TVisualKey> k;
// Obj is a prefix such as "G." or "G.Balloon()->" pasted before the getter Name and the setter
// Set##Name. The lambdas capture the grid by reference, so the keys must not outlive it.
#define TF_VK(Key, Kind, Obj, Name, Type) \
  k.push_back({QStringLiteral(Key), Kind, [&G] { return qint64(Obj Name()); }, [&G](qint64 v) { Obj Set##Name(Type(v)); }, {}, nullptr})
#define TF_COLOUR(Key, Obj, Name) TF_VK(Key, TKind::Colour, Obj, Name, TColor)
#define TF_BOOL(Key, Obj, Name) TF_VK(Key, TKind::Bool, Obj, Name, bool)
#define TF_FONT(Key, F) k.push_back({QStringLiteral(Key), TKind::Font, {}, {}, {}, F})
  TF_COLOUR("Color", G., Color);
  TF_COLOUR("HintColor", G., HintColor);
  TF_COLOUR("SelectionColor", G., SelectionColor);
  TF_COLOUR("SelectionColorTo", G., SelectionColorTo);
  TF_COLOUR("SelectionMirrorColor", G., SelectionMirrorColor);
  TF_COLOUR("SelectionMirrorColorTo", G., SelectionMirrorColorTo);
  TF_COLOUR("SelectionTextColor", G., SelectionTextColor);
  TF_COLOUR("URLColor", G., URLColor);
  TF_BOOL("URLShow", G., URLShow);
  TF_BOOL("URLShowInText", G., URLShowInText);
  TF_COLOUR("ScrollColor", G., ScrollColor);
  TF_COLOUR("ActiveRowColor", G., ActiveRowColor);
  TF_BOOL("ActiveRowShow", G., ActiveRowShow);
  TF_BOOL("ActiveCellShow", G., ActiveCellShow);
  TF_FONT("Font", G.Font());
  TF_COLOUR("ActiveCellColor", G., ActiveCellColor);
  TF_COLOUR("ActiveCellColorTo", G., ActiveCellColorTo);
  TF_FONT("ActiveCellFont", G.ActiveCellFont());
  TF_FONT("FixedFont", G.FixedFont());
  TF_COLOUR("Balloon.BackgroundColor", G.Balloon()->, BackgroundColor);
  TF_COLOUR("Balloon.TextColor", G.Balloon()->, TextColor);
  TF_VK("Balloon.Transparency", TKind::Int, G.Balloon()->, Transparency, Byte);
  TF_COLOUR("Bands.PrimaryColor", G.Bands()->, PrimaryColor);
  TF_COLOUR("Bands.SecondaryColor", G.Bands()->, SecondaryColor);
  TF_BOOL("Bands.Active", G.Bands()->, Active);
  TF_COLOUR("SortSettings.IndexColor", G.SortSettings()->, IndexColor);
  TF_COLOUR("FloatingFooter.Color", G.FloatingFooter()->, Color);
  TF_VK("ControlLook.CheckSize", TKind::Int, G.ControlLook()->, CheckSize, int);
  TF_COLOUR("ControlLook.Color", G.ControlLook()->, Color);
  TF_COLOUR("ControlLook.CommentColor", G.ControlLook()->, CommentColor);
  TF_VK("ControlLook.ControlStyle", TKind::Enum, G.ControlLook()->, ControlStyle, TControlLook::TControlStyle);
  // Names attaches to the key just pushed; its order must match the enumeration's ordinals,
  // because Set receives the index found in the list.
  k.back().Names = {"csClassic", "csFlat", "csWinXP", "csQuarvel", "csVDX", "csGlyph", "csTheme"};
  TF_COLOUR("ControlLook.FixedGradientFrom", G.ControlLook()->, FixedGradientFrom);
  TF_COLOUR("ControlLook.FixedGradientTo", G.ControlLook()->, FixedGradientTo);
  TF_VK("ControlLook.RadioSize", TKind::Int, G.ControlLook()->, RadioSize, int);
  TF_BOOL("ControlLook.FlatButton", G.ControlLook()->, FlatButton);
  TF_COLOUR("ControlLook.ProgressBorderColor", G.ControlLook()->, ProgressBorderColor);
  TF_BOOL("ControlLook.ProgressXP", G.ControlLook()->, ProgressXP);
  // The look has no getter or setter here; both save and load handle TKind::Look themselves.
  k.push_back({QStringLiteral("Look"), TKind::Look, {}, {}, {}, nullptr});
  TF_COLOUR("SearchFooter.Color", G.SearchFooter()->, Color);
  TF_COLOUR("SearchFooter.ColorTo", G.SearchFooter()->, ColorTo);
  TF_COLOUR("Grouping.HeaderColor", G.Grouping()->, HeaderColor);
  TF_COLOUR("Grouping.HeaderColorTo", G.Grouping()->, HeaderColorTo);
  TF_COLOUR("Grouping.HeaderTextColor", G.Grouping()->, HeaderTextColor);
  TF_BOOL("Grouping.HeaderUnderline", G.Grouping()->, HeaderUnderline);
  TF_COLOUR("Grouping.HeaderLineColor", G.Grouping()->, HeaderLineColor);
  TF_VK("Grouping.HeaderLineWidth", TKind::Int, G.Grouping()->, HeaderLineWidth, int);
  TF_COLOUR("Grouping.SummaryColor", G.Grouping()->, SummaryColor);
  TF_COLOUR("Grouping.SummaryColorTo", G.Grouping()->, SummaryColorTo);
  TF_COLOUR("Grouping.SummaryTextColor", G.Grouping()->, SummaryTextColor);
  TF_BOOL("Grouping.SummaryLine", G.Grouping()->, SummaryLine);
  TF_COLOUR("Grouping.SummaryLineColor", G.Grouping()->, SummaryLineColor);
  TF_VK("Grouping.SummaryLineWidth", TKind::Int, G.Grouping()->, SummaryLineWidth, int);
  TF_COLOUR("GridLineColor", G., GridLineColor);
  TF_COLOUR("GridFixedLineColor", G., GridFixedLineColor);
  TF_VK("BackGround.Top", TKind::Int, G.BackGround()->, Top, int);
  TF_VK("BackGround.Left", TKind::Int, G.BackGround()->, Left, int);
  TF_VK("BackGround.Display", TKind::Enum, G.BackGround()->, Display, TBackGroundDisplay);
  k.back().Names = {"bdTile", "bdFixed", "bdGradientHorz", "bdGradientVert"};
  TF_VK("BackGround.Cells", TKind::Enum, G.BackGround()->, Cells, TBackGroundCells);
  k.back().Names = {"bcNormal", "bcFixed", "bcAll"};
  TF_COLOUR("BackGround.Color", G.BackGround()->, Color);
  TF_COLOUR("BackGround.ColorTo", G.BackGround()->, ColorTo);
  // On load, these four keys and SelectionStyle are skipped unless the file has a VDXGradFrom
  // line.
  TF_COLOUR("VDXGradFrom", G., VDXGradientFrom);
  TF_COLOUR("VDXGradTo", G., VDXGradientTo);
  TF_COLOUR("VDXGradMirrorFrom", G., VDXGradientMirrorFrom);
  TF_COLOUR("VDXGradMirrorTo", G., VDXGradientMirrorTo);
  // Stored as a plain ordinal; on load, a number outside ssDefault..ssOffice2007 is dropped.
  TF_VK("SelectionStyle", TKind::Int, G., SelectionStyle, TGridSelectionStyle);
#undef TF_VK
#undef TF_COLOUR
#undef TF_BOOL
#undef TF_FONT
  return k;
}

// Joins the set styles with commas in a fixed order: bold plus italic gives "fsBold,fsItalic", and
// no styles give an empty value.
QString StylesText(TFontStyles s) {
  QStringList out;
  if (s.Contains(fsBold)) out << QStringLiteral("fsBold");
  if (s.Contains(fsItalic)) out << QStringLiteral("fsItalic");
  if (s.Contains(fsUnderline)) out << QStringLiteral("fsUnderline");
  if (s.Contains(fsStrikeOut)) out << QStringLiteral("fsStrikeOut");
  return out.join(u',');
}

// Each style is found by a substring search that ignores case, so order, separators and unknown
// words do not matter: "italic? FSBOLD" still yields bold.
TFontStyles StylesOf(const QString& v) {
  TFontStyles s;
  if (v.contains(QStringLiteral("fsBold"), Qt::CaseInsensitive)) s.Include(fsBold);
  if (v.contains(QStringLiteral("fsItalic"), Qt::CaseInsensitive)) s.Include(fsItalic);
  if (v.contains(QStringLiteral("fsUnderline"), Qt::CaseInsensitive)) s.Include(fsUnderline);
  if (v.contains(QStringLiteral("fsStrikeOut"), Qt::CaseInsensitive)) s.Include(fsStrikeOut);
  return s;
}

// clNone is written as an empty value, and ColourOf reads an empty value back as clNone.
QString ColourText(TColor c) { return c == clNone ? QString() : ColorToString(c); }

// A colour read back by name or number; empty is no colour.
TColor ColourOf(const QString& v, const QString& key) {
  // A missing key reaches here as an empty string and becomes clNone rather than an error.
  const QString t = v.trimmed();
  if (t.isEmpty()) return clNone;
  int value = 0;
  // A colour name is tried first. Next comes "$" hex, so "$FF" gives 255. Otherwise toInt with
  // base 0 accepts decimal and 0x-prefixed hex.
  if (!IdentToColor(t, value)) {
    bool ok = false;
    value = t.startsWith(u'$') ? t.mid(1).toInt(&ok, 16) : t.toInt(&ok, 0);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid colour value for %2").arg(v, key));
  }
  return TColor(value);
}

// An empty value, including a key missing from the file, fails the conversion, so a missing
// integer key makes the whole load throw.
int IntOf(const QString& v, const QString& key) {
  bool ok = false;
  const int x = v.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value for %2").arg(v, key));
  return x;
}

// Answers -1 for an unknown or empty name; every caller then leaves the setting as it is.
int NameIndex(const QStringList& names, const QString& v) {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(v.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

// Writes one key=value line per key and four lines per font, encodes them as ANSI, and ends every
// line with CRLF, including the last.
void TKitStringGrid::SaveVisualProps(const QString& FileName) {
  QStringList lines;
  auto add = [&](const QString& key, const QString& value) { lines << key + u'=' + value; };
  for (const TVisualKey& k : VisualKeys(*this)) {
    switch (k.Kind) {
      case TKind::Font:
        add(k.Key + QStringLiteral(".Color"), ColourText(k.Font->Color()));
        add(k.Key + QStringLiteral(".Style"), StylesText(k.Font->Style()));
        add(k.Key + QStringLiteral(".Size"), QString::number(k.Font->Size()));
        add(k.Key + QStringLiteral(".Name"), k.Font->Name());
        break;
      case TKind::Look:
        // glCustom is written empty, so loading it finds no name and the look is left alone.
        add(k.Key, Look() == glCustom ? QString() : kLookNames.value(int(Look())));
        break;
      case TKind::Colour:
        add(k.Key, ColourText(TColor(k.Get())));
        break;
      case TKind::Bool:
        add(k.Key, k.Get() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
      case TKind::Int:
        add(k.Key, QString::number(k.Get()));
        break;
      case TKind::Enum:
        // An ordinal past the end of Names writes an empty value, which load skips.
        add(k.Key, k.Names.value(int(k.Get())));
        break;
    }
  }
  QFile f(FileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw Exception(QStringLiteral("Cannot Create ") + FileName);
  const QByteArray bytes = TEncoding::ANSI()->GetBytes(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  // A short write or a failed flush throws with the device's error text.
  if (f.write(bytes) != bytes.size() || !f.flush())
    throw Exception(QStringLiteral("Cannot Create ") + FileName + QStringLiteral(": ") + f.errorString());
}

void TKitStringGrid::LoadVisualProps(const QString& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot open file ") + FileName);
  // A settings file is small; a bigger one is not one.
  constexpr qint64 kMaxBytes = 1 << 20;
  if (f.size() > kMaxBytes) throw EConvertError(QStringLiteral("%1 is not a visual properties file").arg(FileName));
  LoadVisualPropsText(TEncoding::ANSI()->GetString(f.read(kMaxBytes)));
}

void TKitStringGrid::LoadVisualPropsText(const QString& Text) {
  // The map is keyed by the lower-cased, trimmed key, so lookups ignore case. emplace keeps the
  // first of two equal keys and ignores the later ones.
  std::map<QString, QString> values;  // lower-cased key: the first line counts
  for (const QString& line : Text.split(u'\n')) {
    const qsizetype eq = line.indexOf(u'=');
    // Lines without '=' or with an empty key before it are skipped.
    if (eq <= 0) continue;
    // The carriage return is stripped so that CRLF and LF files read alike. Only the key is
    // trimmed here; each converter trims the value itself.
    values.emplace(line.left(eq).trimmed().toLower(), QString(line.mid(eq + 1)).remove(u'\r'));
  }
  auto value = [&](const QString& key) {
    auto it = values.find(key.toLower());
    return it == values.end() ? QString() : it->second;
  };
  // Whether the file carries the gradient keys decides both the skip below and the extra gradient
  // step after the loop.
  const bool gradients = values.count(QStringLiteral("vdxgradfrom")) > 0;

  // Every value is converted first; only then is anything applied.
  std::vector<std::function<void()>> apply, selectionAgain;
  for (const TVisualKey& k : VisualKeys(*this)) {
    // Without this skip, a file lacking these keys would throw on the missing SelectionStyle
    // integer.
    if ((k.Key.startsWith(QStringLiteral("VDXGrad")) || k.Key == QStringLiteral("SelectionStyle")) && !gradients)
      continue;
    const QString v = value(k.Key);
    switch (k.Kind) {
      case TKind::Font: {
        TFont* font = k.Font;
        // A missing colour gives clNone and a missing name gives an empty name, but a missing or
        // non-numeric size throws through IntOf.
        const TColor colour = ColourOf(value(k.Key + QStringLiteral(".Color")), k.Key + QStringLiteral(".Color"));
        const TFontStyles styles = StylesOf(value(k.Key + QStringLiteral(".Style")));
        const int size = IntOf(value(k.Key + QStringLiteral(".Size")), k.Key + QStringLiteral(".Size"));
        const QString name = value(k.Key + QStringLiteral(".Name"));
        apply.push_back([=] {
          font->SetColor(colour);
          font->SetStyle(styles);
          font->SetSize(size);
          font->SetName(name);
        });
        break;
      }
      case TKind::Look: {
        const int look = NameIndex(kLookNames, v);
        // The look resets colours and fonts: it goes first, so that the
        // file's own values win over it.
        if (look >= 0) apply.insert(apply.begin(), [this, look] { SetLook(TGridLook(look)); });
        break;
      }
      case TKind::Colour: {
        const TColor c = ColourOf(v, k.Key);
        auto set = [set = k.Set, c] { set(c); };
        apply.push_back(set);
        // Matches the keys that begin with Selection and are colours: SelectionColor,
        // SelectionColorTo, SelectionMirrorColor, SelectionMirrorColorTo and SelectionTextColor.
        if (k.Key.startsWith(QStringLiteral("Selection"))) selectionAgain.push_back(set);
        break;
      }
      case TKind::Bool: {
        // Only "true", in any case, gives true; a missing key or any other text sets the property
        // to false.
        const bool b = v.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
        apply.push_back([set = k.Set, b] { set(b ? 1 : 0); });
        break;
      }
      case TKind::Int: {
        const int x = IntOf(v, k.Key);
        // The selection style is an ordinal: one outside its range leaves
        // the setting as it is (as the print settings' ordinals do).
        if (k.Key == QLatin1String("SelectionStyle") && (x < ssDefault || x > ssOffice2007)) break;
        apply.push_back([set = k.Set, x] { set(x); });
        break;
      }
      case TKind::Enum: {
        // A missing or unknown name leaves the enumeration as it is.
        const int x = NameIndex(k.Names, v);
        if (x >= 0) apply.push_back([set = k.Set, x] { set(x); });
        break;
      }
    }
  }
  if (gradients) {
    // The four gradient colours also become the control look's fixed-cell
    // gradient.
    const TColor from = ColourOf(value(QStringLiteral("VDXGradFrom")), QStringLiteral("VDXGradFrom"));
    const TColor to = ColourOf(value(QStringLiteral("VDXGradTo")), QStringLiteral("VDXGradTo"));
    const TColor mFrom = ColourOf(value(QStringLiteral("VDXGradMirrorFrom")), QStringLiteral("VDXGradMirrorFrom"));
    const TColor mTo = ColourOf(value(QStringLiteral("VDXGradMirrorTo")), QStringLiteral("VDXGradMirrorTo"));
    // Pushed after every key's setter, so these values overwrite the ControlLook.FixedGradientFrom
    // and FixedGradientTo applied earlier from their own keys.
    apply.push_back([=, this] {
      ControlLook()->SetFixedGradientFrom(from);
      ControlLook()->SetFixedGradientTo(to);
      ControlLook()->SetFixedGradientMirrorFrom(mFrom);
      ControlLook()->SetFixedGradientMirrorTo(mTo);
    });
  }

  // The setters run only once every conversion has passed; a throw anywhere above leaves the grid
  // unchanged.
  for (auto& a : apply) a();
  // The selection colours once more (a look's reset must never win).
  for (auto& a : selectionAgain) a();
  // Set on the field directly, not through SetLook, so no reset happens. A later save then writes
  // the look as empty.
  FLook = glCustom;
  Invalidate();
}

// ---------------------------------------------------------------------------
// Print settings in an INI file.

namespace {

// Bold is 1, italic 2, underline 4 and strike-out 8; bold with underline gives 5.
// LoadPrintSettings reads the same bits.
int StyleBits(TFontStyles s) {
  return (s.Contains(fsBold) ? 1 : 0) | (s.Contains(fsItalic) ? 2 : 0) | (s.Contains(fsUnderline) ? 4 : 0) |
         (s.Contains(fsStrikeOut) ? 8 : 0);
}

}  // namespace

// Key is the INI file's name. Booleans are written as Y or N. Nothing reaches the file until
// UpdateFile at the end.
void TKitStringGrid::SavePrintSettings(const QString& Key, const QString& Section) {
  TMemIniFile ini(Key);
  TPrintSettings* ps = PrintSettings();
  auto yn = [&](const char* key, bool v) {
    ini.WriteString(Section, QString::fromLatin1(key), v ? QStringLiteral("Y") : QStringLiteral("N"));
  };
  auto num = [&](const char* key, int v) { ini.WriteInteger(Section, QString::fromLatin1(key), v); };
  auto str = [&](const char* key, const QString& v) { ini.WriteString(Section, QString::fromLatin1(key), v); };
  num("ColumnSpacing", ps->ColumnSpacing());
  num("RowSpacing", ps->RowSpacing());
  num("TitleSpacing", ps->TitleSpacing());
  num("FixedHeight", ps->FixedHeight());
  num("FixedWidth", ps->FixedWidth());
  yn("Centered", ps->Centered());
  yn("NoAutoSize", ps->NoAutoSize());
  yn("NoAutoSizeRow", ps->NoAutoSizeRow());
  yn("UseFixedHeight", ps->UseFixedHeight());
  yn("UseFixedWidth", ps->UseFixedWidth());
  yn("RepeatFixedRows", ps->RepeatFixedRows());
  yn("RepeatFixedCols", ps->RepeatFixedCols());
  yn("UseDisplFont", ps->UseDisplayFont());
  yn("UseDefOrientation", ps->UseDefaultOrientation());
  num("Borders", int(ps->Borders()));
  num("BorderColor", ps->BorderColor());
  num("BorderStyle", int(ps->BorderStyle()));
  num("Date", int(ps->Date()));
  num("PageNr", int(ps->PageNr()));
  num("Title", int(ps->Title()));
  num("Time", int(ps->Time()));
  str("DateFormat", ps->DateFormat());
  str("TitleText", ps->TitleText());
  num("FooterSize", ps->FooterSize());
  num("HeaderSize", ps->HeaderSize());
  num("LeftSize", ps->LeftSize());
  num("RightSize", ps->RightSize());
  num("FitToPage", int(ps->FitToPage()));
  // Each font writes four keys named by its prefix, such as FontName, FontSize, FontStyle and
  // FontColor.
  const std::pair<const char*, TFont*> fonts[] = {
      {"Font", ps->Font()}, {"FixedFont", ps->FixedFont()}, {"HeaderFont", ps->HeaderFont()}, {"FooterFont", ps->FooterFont()}};
  for (const auto& [prefix, font] : fonts) {
    const QString p = QString::fromLatin1(prefix);
    ini.WriteString(Section, p + QStringLiteral("Name"), font->Name());
    ini.WriteInteger(Section, p + QStringLiteral("Size"), font->Size());
    ini.WriteInteger(Section, p + QStringLiteral("Style"), StyleBits(font->Style()));
    ini.WriteInteger(Section, p + QStringLiteral("Color"), font->Color());
  }
  str("PageNumSep", ps->PageNumSep());
  str("PageSuffix", ps->PageSuffix());
  str("PagePrefix", ps->PagePrefix());
  // Written as 1 for landscape and 0 for anything else.
  num("Orientation", ps->Orientation() == poLandscape ? 1 : 0);
  // Newlines are escaped so that a title of several lines fits in one INI value; load reverses
  // this with UnescapeNewlines.
  str("TitleLines", EscapeNewlines(ps->TitleLines()->Text()));
  yn("PrintGraphics", ps->PrintGraphics());
  ini.UpdateFile();
}

void TKitStringGrid::LoadPrintSettings(const QString& Key, const QString& Section) {
  TMemIniFile ini(Key);
  TPrintSettings* ps = PrintSettings();
  // The value is trimmed and upper-cased before the comparison, so "y" counts as yes; any other
  // text is no.
  auto yn = [&](const char* key, const char* def) {
    return ini.ReadString(Section, QString::fromLatin1(key), QString::fromLatin1(def)).trimmed().toUpper() ==
           QStringLiteral("Y");
  };
  // A value that is no number gives the default.
  auto num = [&](const char* key, int def) { return ini.ReadInteger(Section, QString::fromLatin1(key), def); };
  auto str = [&](const char* key) { return ini.ReadString(Section, QString::fromLatin1(key), QString()); };
  // Ordinals outside their range leave the setting as it is.
  auto ordinal = [&](const char* key, int max, auto set) {
    // A missing key reads as 0, which lies in range, so it sets ordinal 0. For example, Borders=9
    // or Borders=-1 leaves borders alone, while no Borders key sets 0.
    const int v = num(key, 0);
    if (v >= 0 && v <= max) set(v);
  };
  ps->SetColumnSpacing(num("ColumnSpacing", 20));
  ps->SetRowSpacing(num("RowSpacing", 20));
  ps->SetTitleSpacing(num("TitleSpacing", 20));
  ps->SetFixedHeight(num("FixedHeight", 0));
  ps->SetFixedWidth(num("FixedWidth", 0));
  ps->SetCentered(yn("Centered", "Y"));
  ps->SetNoAutoSize(yn("NoAutoSize", "N"));
  ps->SetNoAutoSizeRow(yn("NoAutoSizeRow", "N"));
  ps->SetUseFixedHeight(yn("UseFixedHeight", "N"));
  ps->SetUseFixedWidth(yn("UseFixedWidth", "N"));
  ps->SetRepeatFixedRows(yn("RepeatFixedRows", "N"));
  ps->SetRepeatFixedCols(yn("RepeatFixedCols", "N"));
  ps->SetUseDisplayFont(yn("UseDisplFont", "N"));
  ps->SetUseDefaultOrientation(yn("UseDefOrientation", "N"));
  ordinal("Borders", 8, [&](int v) { ps->SetBorders(TPrintBorders(v)); });
  ps->SetBorderColor(num("BorderColor", 0));
  ordinal("BorderStyle", 6, [&](int v) { ps->SetBorderStyle(TPenStyle(v)); });
  ordinal("Date", 6, [&](int v) { ps->SetDate(TPrintPosition(v)); });
  ordinal("PageNr", 6, [&](int v) { ps->SetPageNr(TPrintPosition(v)); });
  ordinal("Title", 6, [&](int v) { ps->SetTitle(TPrintPosition(v)); });
  ordinal("Time", 6, [&](int v) { ps->SetTime(TPrintPosition(v)); });
  ps->SetDateFormat(str("DateFormat"));
  ps->SetTitleText(str("TitleText"));
  ps->SetFooterSize(num("FooterSize", 100));
  ps->SetHeaderSize(num("HeaderSize", 100));
  ps->SetLeftSize(num("LeftSize", 100));
  ps->SetRightSize(num("RightSize", 100));
  ordinal("FitToPage", 4, [&](int v) { ps->SetFitToPage(TFitToPage(v)); });
  const std::pair<const char*, TFont*> fonts[] = {
      {"Font", ps->Font()}, {"FixedFont", ps->FixedFont()}, {"HeaderFont", ps->HeaderFont()}, {"FooterFont", ps->FooterFont()}};
  for (const auto& [prefix, font] : fonts) {
    const QString p = QString::fromLatin1(prefix);
    // A missing name gives Arial.
    font->SetName(ini.ReadString(Section, p + QStringLiteral("Name"), QStringLiteral("Arial")));
    const int size = ini.ReadInteger(Section, p + QStringLiteral("Size"), 10);
    // A size outside 1..1638, or one that is not a number and so falls back to 10 only when the
    // key is missing, leaves the font's size alone.
    if (size > 0 && size <= 1638) font->SetSize(size);
    // Style bits are added to the font's style; none is taken away.
    const int bits = ini.ReadInteger(Section, p + QStringLiteral("Style"), 0);
    // Starting from the font's current style means that bits which are clear never remove a style.
    TFontStyles style = font->Style();
    if (bits & 1) style.Include(fsBold);
    if (bits & 2) style.Include(fsItalic);
    if (bits & 4) style.Include(fsUnderline);
    if (bits & 8) style.Include(fsStrikeOut);
    font->SetStyle(style);
    // A missing colour gives 0.
    font->SetColor(ini.ReadInteger(Section, p + QStringLiteral("Color"), 0));
  }
  ps->SetPageNumSep(str("PageNumSep"));
  ps->SetPageSuffix(str("PageSuffix"));
  ps->SetPagePrefix(str("PagePrefix"));
  // A missing key reads 0, which gives portrait; any value other than 0 or 1 leaves the
  // orientation as it is.
  ordinal("Orientation", 1, [&](int v) { ps->SetOrientation(v == 1 ? poLandscape : poPortrait); });
  const QString title = UnescapeNewlines(str("TitleLines"));
  ps->TitleLines()->SetText(title);
  ps->SetPrintGraphics(yn("PrintGraphics", "N"));
}

// ---------------------------------------------------------------------------
// Scale changes.

namespace {

// Scales v by m/d and rounds halves away from zero: 24 at 144/96 gives 36, and 25 at 3/2 gives
// 37.5, which rounds to 38. A zero divisor returns v unchanged.
int MulDivRound(int v, int m, int d) {
  if (d == 0) return v;
  return static_cast<int>(std::lround(double(v) * m / d));
}

}  // namespace

void TKitStringGrid::ChangeScale(int M, int D, bool isDpiChange) {
  // The new bounds (the grid's and those of the controls on it) run the
  // program's OnResize, which may free the grid (or its parent or form).
  const TComponentGuard alive(this);
  // A unit ratio or a zero divisor scales nothing here; only the base grid runs, and the DPI
  // values are still refreshed below.
  if (M == D || D == 0) {
    TBaseGrid::ChangeScale(M, D, isDpiChange);
    if (!alive) return;
  } else {
    // Sizes, the default height and the height limits are read before the base call, so each is
    // scaled from its earlier value.
    std::vector<int> widths(size_t(std::max(ColCount(), 0))), heights(size_t(std::max(RowCount(), 0)));
    for (int c = 0; c < ColCount(); ++c) widths[size_t(c)] = ColWidths(c);
    for (int r = 0; r < RowCount(); ++r) heights[size_t(r)] = RowHeights(r);
    const int defaultHeight = DefaultRowHeight();
    const int minHeight = MinRowHeight(), maxHeight = MaxRowHeight();
    TBaseGrid::ChangeScale(M, D, isDpiChange);
    // If a handler freed the grid, return at once, before touching any member.
    if (!alive) return;
    SetDefaultRowHeight(MulDivRound(defaultHeight, M, D));
    // Both the current counts and the saved sizes bound the loops, since a handler run by the base
    // call may have changed the number of columns or rows.
    for (int c = 0; c < ColCount() && size_t(c) < widths.size(); ++c) SetColWidths(c, MulDivRound(widths[size_t(c)], M, D));
    for (int r = 0; r < RowCount() && size_t(r) < heights.size(); ++r)
      SetRowHeights(r, MulDivRound(heights[size_t(r)], M, D));
    SetMinRowHeight(MulDivRound(minHeight, M, D));
    SetMaxRowHeight(MulDivRound(maxHeight, M, D));
    // Cell font sizes are scaled only on a DPI change; a size of 0 is left as it is.
    if (isDpiChange) {
      EnumStoredObjects([&](int, int, TObject* Object) {
        if (auto* props = dynamic_cast<TCellProperties*>(Object))
          if (props->FontSize() != 0) props->SetFontSize(MulDivRound(props->FontSize(), M, D));
      });
    }
  }
  FDPIScale = GetFormDpiScale(this);
  // Both are set to the form's current scale, so they agree after every call.
  FPrevDPIScale = FDPIScale;
  UpdateSearchPanel();  // only while the footer shows
  // The handler runs last, and nothing after it touches the grid.
  if (OnChangeScale) OnChangeScale(this, static_cast<float>(FDPIScale));
}
