#include "foundation/KitMiniHTMLText.h"

#include <QHash>

#include "foundation/KitCaseBlind.h"
#include "foundation/KitMiniHTML.h"

namespace {

// Removes every occurrence of APattern compared without regard to case.
QString RemoveNoCase(const QString& AText, const QString& APattern) {
  QString r = AText;
  r.remove(APattern, Qt::CaseInsensitive);
  return r;
}

// Replaces APattern by AWith until APattern no longer occurs. Every round
// makes the text shorter, so this ends.
void ReplaceRepeated(QString& s, const QString& APattern, const QString& AWith) {
  while (s.contains(APattern)) s.replace(APattern, AWith);
}

// Controls: the position (0-based, of "<") and the parsed attributes of each
// "<CONTROL " tag of a text, in text order.
struct TControlTag {
  qsizetype Start = 0;  // index of "<"
  qsizetype End = 0;    // index of ">" (or the text's length)
  TMiniHtmlControl Control;
};

QList<TControlTag> ControlTags(const QString& AText) {
  QList<TControlTag> tags;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = AText.indexOf(QStringLiteral("<CONTROL "), from, Qt::CaseInsensitive);
    if (at < 0) break;
    qsizetype end = AText.indexOf(u'>', at);
    if (end < 0) end = AText.size();
    TControlTag t;
    t.Start = at;
    t.End = end;
    t.Control = ParseMiniHtmlControl(AText.mid(at + 1, end - at - 1));
    tags.append(t);
    from = end;
  }
  return tags;
}

const TControlTag* FindControl(const QList<TControlTag>& ATags, const QString& AID) {
  for (const auto& t : ATags)
    if (t.Control.ID == AID) return &t;
  return nullptr;
}

QString Quoted(const QString& s) { return u'"' + s + u'"'; }

// The characters a marked-up text shows, each with the span of the text it
// comes from: a tag shows nothing, an entity the engines decode (a name of
// the table, "&quot;", "&amp;", "&gt;", "&lt;", or a decimal or hexadecimal
// reference) shows its character, anything else itself. A "&" that starts
// no entity is a character of its own.
struct TShownText {
  QString Text;                  // the characters shown
  QList<qsizetype> From, Until;  // per character of Text: its span in the source
};

TShownText ShownTextOf(const QString& AText) {
  static const QList<QPair<QString, QChar>> named = [] {
    QList<QPair<QString, QChar>> list = {{QStringLiteral("&quot;"), u'"'},
                                         {QStringLiteral("&amp;"), u'&'},
                                         {QStringLiteral("&gt;"), u'>'},
                                         {QStringLiteral("&lt;"), u'<'}};
    for (int i = 3; i < MiniHtmlEntityCount(); ++i) list.append({MiniHtmlEntityName(i), MiniHtmlEntityChar(i)});
    return list;
  }();
  TShownText r;
  auto add = [&r](const QString& AShown, qsizetype AFrom, qsizetype AUntil) {
    for (QChar c : AShown) {
      r.Text += c;
      r.From.append(AFrom);
      r.Until.append(AUntil);
    }
  };
  qsizetype i = 0;
  while (i < AText.size()) {
    const QChar c = AText[i];
    if (c == u'<') {
      const qsizetype gt = AText.indexOf(u'>', i);
      i = gt < 0 ? AText.size() : gt + 1;
      continue;
    }
    if (c == u'&') {
      const QStringView rest = QStringView(AText).mid(i);
      bool done = false;
      for (const auto& e : named)
        if (rest.startsWith(e.first)) {
          add(QString(e.second), i, i + e.first.size());
          i += e.first.size();
          done = true;
          break;
        }
      if (done) continue;
      if (rest.startsWith(u"&#")) {
        const qsizetype semicolon = rest.indexOf(u';');
        const bool hex = rest.size() > 2 && (rest[2] == u'x' || rest[2] == u'X');
        bool ok = semicolon > (hex ? 3 : 2) && semicolon <= 12;
        const uint code = ok ? rest.mid(hex ? 3 : 2, semicolon - (hex ? 3 : 2)).toUInt(&ok, hex ? 16 : 10) : 0;
        if (ok && code > 0 && code <= 0x10FFFF && !QChar::isSurrogate(code)) {
          add(QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1), i, i + semicolon + 1);
          i += semicolon + 1;
          continue;
        }
      }
    }
    add(QString(c), i, i + 1);
    ++i;
  }
  return r;
}

// Turns "&quot;", "&amp;", "&gt;" and "&lt;" back into their characters in one
// pass from left to right: the exact inverse of EscapeHtmlText without names,
// so "&amp;lt;" gives "&lt;" and a text that held entity names of its own
// comes back as it was.
QString UnescapeMarkedOnce(const QString& AText) {
  static const struct {
    QStringView Name;
    QChar Char;
  } kOnce[] = {{u"&quot;", u'"'}, {u"&amp;", u'&'}, {u"&gt;", u'>'}, {u"&lt;", u'<'}};
  QString r;
  r.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size();) {
    bool decoded = false;
    if (AText[i] == u'&')
      for (const auto& e : kOnce)
        if (QStringView(AText).mid(i).startsWith(e.Name)) {
          r += e.Char;
          i += e.Name.size();
          decoded = true;
          break;
        }
    if (!decoded) r += AText[i++];
  }
  return r;
}

}  // namespace

QString MiniHtmlToText(const QString& AText) {
  QString s = AText;
  s.replace(QStringLiteral("<BR>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
  s.replace(QStringLiteral("<HR>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
  QString r;
  r.reserve(s.size());
  qsizetype i = 0;
  while (i < s.size()) {
    const qsizetype lt = s.indexOf(u'<', i);
    if (lt < 0) break;
    const qsizetype gt = s.indexOf(u'>', lt);
    if (gt < 0) break;
    r += QStringView(s).mid(i, lt - i);
    i = gt + 1;
  }
  r += QStringView(s).mid(i);
  return r;
}

QString RemoveHtmlTags(const QString& AText) {
  QString r;
  qsizetype i = 0;
  while (i < AText.size()) {
    const qsizetype lt = AText.indexOf(u'<', i);
    const qsizetype gt = AText.indexOf(u'>', i);
    if (lt < 0 || gt < 0 || gt < lt) break;
    r += QStringView(AText).mid(i, lt - i);
    i = gt + 1;
  }
  r += QStringView(AText).mid(i);
  return r;
}

QString UnescapeHtmlText(const QString& AText, bool AWithNames) {
  QString s = AText;
  if (!s.contains(u'&')) return s;
  ReplaceRepeated(s, QStringLiteral("&quot;"), QStringLiteral("\""));
  ReplaceRepeated(s, QStringLiteral("&amp;"), QStringLiteral("&"));
  ReplaceRepeated(s, QStringLiteral("&gt;"), QStringLiteral(">"));
  ReplaceRepeated(s, QStringLiteral("&lt;"), QStringLiteral("<"));
  if (AWithNames)
    for (int i = 3; i < MiniHtmlEntityCount() && s.contains(u'&'); ++i)
      s.replace(MiniHtmlEntityName(i), QString(MiniHtmlEntityChar(i)));
  return s;
}

QString EscapeHtmlText(const QString& AText, bool AWithNames) {
  // Character -> entity name; the first table row naming a character wins.
  static const QHash<char16_t, QString> names = [] {
    QHash<char16_t, QString> h;
    for (int i = 3; i < MiniHtmlEntityCount(); ++i) {
      const char16_t c = MiniHtmlEntityChar(i).unicode();
      if (!h.contains(c)) h.insert(c, MiniHtmlEntityName(i));
    }
    return h;
  }();
  QString r;
  r.reserve(AText.size() + AText.size() / 4);
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const QChar ch = AText[i];
    const char16_t c = ch.unicode();
    // A character beyond the basic plane is one reference: a reference to
    // each half of its surrogate pair reads back as no character at all.
    if (AWithNames && ch.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) {
      r += QStringLiteral("&#") + QString::number(QChar::surrogateToUcs4(ch, AText[i + 1])) + u';';
      ++i;
      continue;
    }
    switch (c) {
      case u'&': r += QStringLiteral("&amp;"); continue;
      case u'"': r += QStringLiteral("&quot;"); continue;
      case u'<': r += QStringLiteral("&lt;"); continue;
      case u'>': r += QStringLiteral("&gt;"); continue;
      default: break;
    }
    if (AWithNames) {
      const auto it = names.constFind(c);
      if (it != names.constEnd()) {
        r += *it;
        continue;
      }
      if (c >= 257) {
        r += QStringLiteral("&#") + QString::number(int(c)) + u';';
        continue;
      }
    }
    r += ch;
  }
  return r;
}

QString SpacesToNbsp(const QString& AText) {
  QString r = AText;
  r.replace(QStringLiteral(" "), QStringLiteral("&nbsp;"));
  return r;
}

bool HasHtmlControl(const QString& AText) { return AText.contains(QStringLiteral("<CONTROL"), Qt::CaseInsensitive); }

QString MarkTextInHtml(const QString& AText, const QString& ASearch, const QString& ATag, TMarkTextOptions AOptions) {
  const QString tag = ATag.toUpper();
  const QString open = u'<' + tag + u'>';
  const QString close = QStringLiteral("</") + tag + u'>';
  QString text = RemoveNoCase(RemoveNoCase(AText, open), close);
  const bool caseSensitive = AOptions.Contains(mtoCaseSensitive);
  const QString search = caseSensitive ? ASearch : CaseBlindText(ASearch);
  const bool isHtml = text.contains(QStringLiteral("</"));
  // Marked-up text is compared by the characters it shows.
  const TShownText shown = isHtml ? ShownTextOf(text) : TShownText();
  QString comp = isHtml ? shown.Text : text;
  if (!caseSensitive) comp = CaseBlindText(comp);

  if (AOptions.Contains(mtoWholeText)) {
    if (comp != search) return text;
    return open + (isHtml ? text : EscapeHtmlText(text, true)) + close;
  }
  if (search.isEmpty()) return text;

  if (!isHtml) {
    QString r;
    qsizetype from = 0;
    bool found = false;
    for (;;) {
      const qsizetype at = comp.indexOf(search, from);
      if (at < 0) break;
      found = true;
      r += EscapeHtmlText(text.mid(from, at - from), false) + open +
           EscapeHtmlText(text.mid(at, search.size()), false) + close;
      from = at + search.size();
    }
    if (!found) return text;
    return r + EscapeHtmlText(text.mid(from), false);
  }

  // Marked-up text: tags in front of an occurrence stay outside the mark, as
  // do tags right after it; the mark is reopened after a closing FONT tag
  // inside it, so that it survives the font change.
  QString r;
  qsizetype pos = 0;  // in text
  qsizetype compPos = 0;
  for (;;) {
    const qsizetype at = comp.indexOf(search, compPos);
    if (at < 0) break;
    const qsizetype from = shown.From[at];
    const qsizetype until = shown.Until[at + search.size() - 1];
    r += QStringView(text).mid(pos, from - pos);
    r += open;
    for (qsizetype i = from; i < until;) {
      if (text.at(i) == u'<') {
        qsizetype gt = text.indexOf(u'>', i);
        gt = gt < 0 ? text.size() : gt + 1;
        const QStringView tag = QStringView(text).mid(i, gt - i);
        r += tag;
        if (tag.startsWith(QStringLiteral("</FONT"), Qt::CaseInsensitive)) r += close + open;
        i = gt;
      } else {
        r += text.at(i++);
      }
    }
    r += close;
    pos = until;
    compPos = at + search.size();
  }
  return r + text.mid(pos);
}

QString UnmarkTextInHtml(const QString& AText, const QString& ATag) {
  const bool hadClosing = AText.contains(QStringLiteral("</"));
  QString r = RemoveNoCase(RemoveNoCase(AText, u'<' + ATag + u'>'), QStringLiteral("</") + ATag + u'>');
  if (hadClosing && !r.contains(QStringLiteral("</"))) r = UnescapeMarkedOnce(r);
  return r;
}

QString NextHtmlControlID(const QString& AText, const QString& ACurrentID) {
  const auto tags = ControlTags(AText);
  qsizetype start = 0;
  if (!ACurrentID.isEmpty()) {
    start = -1;
    for (qsizetype i = 0; i < tags.size(); ++i)
      if (tags[i].Control.ID == ACurrentID) {
        start = i + 1;
        break;
      }
    if (start < 0) return QString();
  }
  for (qsizetype i = start; i < tags.size(); ++i) {
    const QString& t = tags[i].Control.ControlType;
    if (t != u"BUTTON" && t != u"CHECK" && t != u"RADIO") return tags[i].Control.ID;
  }
  return QString();
}

QString ClearHtmlRadioControls(const QString& AText) {
  QString r = AText;
  for (const auto& t : ControlTags(AText))
    if (t.Control.ControlType == u"RADIO") SetHtmlControlValue(r, t.Control.ID, QStringLiteral("FALSE"));
  return r;
}

bool GetHtmlControlValue(const QString& AText, const QString& AID, QString& AValue) {
  const auto tags = ControlTags(AText);
  const TControlTag* t = FindControl(tags, AID);
  if (!t) return false;
  AValue = t->Control.Value;
  return true;
}

QString GetHtmlControlProp(const QString& AText, const QString& AID) {
  const auto tags = ControlTags(AText);
  const TControlTag* t = FindControl(tags, AID);
  return t ? t->Control.Prop : QString();
}

int GetHtmlControlMaxLen(const QString& AText, const QString& AID) {
  const auto tags = ControlTags(AText);
  const TControlTag* t = FindControl(tags, AID);
  return t ? MiniHtmlLeadingNumber(t->Control.MaxLen) : 0;
}

bool SetHtmlControlValue(QString& AText, const QString& AID, const QString& ANewValue) {
  const auto tags = ControlTags(AText);
  const TControlTag* t = FindControl(tags, AID);
  if (!t) return false;
  const TMiniHtmlControl& c = t->Control;
  // The value it holds already: the text stays as it is, byte for byte.
  if (c.Value == ANewValue) return true;
  // The new value in the place of the old one, the tag otherwise as it was
  // (its attributes in their order, their spelling, any the parser does not
  // know); rebuilt only when its VALUE cannot be found between quotes.
  qsizetype start = 0, length = 0;
  if (FindMiniHtmlControlValue(AText.mid(t->Start + 1, t->End - t->Start - 1), QStringLiteral("VALUE="), start,
                               length)) {
    AText.replace(t->Start + 1 + start, length, EscapeHtmlText(ANewValue, false));
    return true;
  }
  QString tag = QStringLiteral("CONTROL ID=") + Quoted(c.ID) + QStringLiteral(" VALUE=") +
                Quoted(EscapeHtmlText(ANewValue, false)) + QStringLiteral(" WIDTH=") + Quoted(c.Width) +
                QStringLiteral(" TYPE=") + Quoted(c.ControlType);
  if (c.HasHeight) tag += QStringLiteral(" HEIGHT=") + Quoted(c.Height);
  if (c.HasProp) tag += QStringLiteral(" PROP=") + Quoted(EscapeHtmlText(c.Prop, false));
  if (c.HasMaxLen) tag += QStringLiteral(" MAXLEN=") + Quoted(c.MaxLen);
  tag += u'>';
  AText = AText.left(t->Start + 1) + tag + AText.mid(t->End + 1);
  return true;
}
