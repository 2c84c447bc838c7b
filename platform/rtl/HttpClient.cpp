/*
 * Performs HTTP(S) GET requests through TCurlTransfer and wraps each answer as an IHTTPResponse.
 * THTTPClient::Get checks the URL, merges the client's custom headers with the per-call ones and
 * checks each through HeaderLine. It then copies its timeouts, redirect and proxy settings into
 * TCurlRequestOptions, reads the whole body and raises ENetHTTPClientException on any failure.
 * THTTPResponse decodes the body by the first source that applies: an encoding the caller gives,
 * then a byte-order mark, the Content-Type charset, an HTML meta charset, and finally UTF-8.
 * HttpGetBounded takes the same path under hard size and time limits and answers false instead of
 * raising.
 */
#include "platform/rtl/HttpClient.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

#include "platform/rtl/CurlTransfer.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/MessageText.h"

namespace {

// The value of a "charset=" parameter starting at index in text (lower case
// ASCII), without quotes; empty when there is none.
QByteArray CharsetValue(const QByteArray& text, qsizetype index) {
  // Skips blanks and one opening quote, then stops at a quote, semicolon, blank, '>' or '/'. For
  // `content="text/html; charset=iso-8859-1"`, starting after "charset=" yields "iso-8859-1".
  qsizetype i = index;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '"' || text[i] == '\'')) ++i;
  const qsizetype start = i;
  while (i < text.size() && !std::strchr("\"'; \t>/", text[i])) ++i;
  return text.mid(start, i - start);
}

// The charset a <meta> element declares in the first 1024 bytes of an HTML
// document, either as <meta charset="..."> or in an http-equiv content value.
QString MetaCharset(const QByteArray& body) {
  // Lower-cased once so "<META" and "Charset=" match; the charset returned is therefore lower case
  // too.
  const QByteArray head = body.left(1024).toLower();
  qsizetype at = 0;
  while ((at = head.indexOf("<meta", at)) >= 0) {
    const qsizetype end = head.indexOf('>', at);
    // With no '>' in the first 1024 bytes, the tag runs to the end of that window.
    const QByteArray tag = head.mid(at, end < 0 ? -1 : end - at);
    // The first "charset=" in the tag covers both `<meta charset=...>` and the http-equiv content
    // value.
    const qsizetype key = tag.indexOf("charset=");
    if (key >= 0) {
      QByteArray value = CharsetValue(tag, key + 8);
      // A document that declares UTF-16 in ASCII-readable text is not UTF-16.
      if (value.startsWith("utf-16")) value = "utf-8";
      // An empty value, as in charset="", moves on to the next meta element.
      if (!value.isEmpty()) return QString::fromLatin1(value);
    }
    if (end < 0) break;
    at = end;
  }
  return {};
}

bool StartsWith(const QByteArray& bytes, const TBytes& prefix) {
  // An empty preamble is refused because every body starts with it.
  return !prefix.isEmpty() && bytes.startsWith(prefix);
}

class THTTPResponse : public IHTTPResponse {
 public:
  THTTPResponse(int status, QString reason, TNetHeaders headers, QByteArray body)
      : FStatus(status),
        FReason(std::move(reason)),
        FHeaders(std::move(headers)),
        FBody(std::move(body)) {}

  int StatusCode() const override { return FStatus; }
  QString StatusText() const override { return FReason; }
  // The first header with the name wins, compared case-insensitively; later duplicates are never
  // seen.
  QString HeaderValue(const QString& Name) const override {
    for (const TNameValuePair& h : FHeaders)
      if (h.Name.compare(Name, Qt::CaseInsensitive) == 0) return h.Value;
    return {};
  }
  TNetHeaders Headers() const override { return FHeaders; }
  QString MimeType() const override {
    const QString type = HeaderValue(QStringLiteral("Content-Type"));
    // "Text/HTML; charset=x" gives "text/html"; a missing header gives an empty string.
    return type.section(u';', 0, 0).trimmed().toLower();
  }
  QString ContentCharSet() const override {
    const QString type = HeaderValue(QStringLiteral("Content-Type"));
    const QStringList parts = type.split(u';');
    // Index 0 is the media type. The first charset parameter wins, and its quotes are dropped only
    // when both ends carry one.
    for (qsizetype i = 1; i < parts.size(); ++i) {
      const QString part = parts[i].trimmed();
      if (part.startsWith(u"charset=", Qt::CaseInsensitive)) {
        QString value = part.mid(8).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
          value = value.mid(1, value.size() - 2);
        return value;
      }
    }
    return {};
  }
  QString ContentAsString(TEncoding* Encoding) const override {
    // A given encoding only has its own preamble stripped; no other detection takes place.
    if (Encoding) {
      const TBytes preamble = Encoding->GetPreamble();
      return Encoding->GetString(StartsWith(FBody, preamble) ? FBody.mid(preamble.size()) : FBody);
    }
    // A byte-order mark outranks every declaration.
    for (TEncoding* marked :
         {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
      const TBytes preamble = marked->GetPreamble();
      if (StartsWith(FBody, preamble)) return marked->GetString(FBody.mid(preamble.size()));
    }
    QString charset = ContentCharSet();
    // The meta scan runs only for text/html, and only when the header names no charset.
    if (charset.isEmpty() && MimeType() == u"text/html") charset = MetaCharset(FBody);
    TEncoding* encoding = charset.isEmpty() ? nullptr : TEncoding::GetEncodingByName(charset);
    // An empty charset, or one GetEncodingByName answers null for, falls back to UTF-8.
    if (!encoding) encoding = TEncoding::UTF8();
    return encoding->GetString(FBody);
  }
  TBytes ContentAsBytes() const override { return FBody; }

 private:
  int FStatus;
  QString FReason;
  TNetHeaders FHeaders;
  QByteArray FBody;
};

bool IsTokenChar(QChar c) {
  const char16_t u = c.unicode();
  // A token is visible ASCII minus the separator characters listed here.
  return u > 0x20 && u < 0x7F && !QStringView(u"()<>@,;:\\\"/[]?={}").contains(c);
}

// "Name: value" for curl; raises for a name that is not a token or a value
// holding a line break or NUL, which would let text forge further headers.
QByteArray HeaderLine(const TNameValuePair& header) {
  bool valid =
      !header.Name.isEmpty() && std::all_of(header.Name.cbegin(), header.Name.cend(), IsTokenChar);
  for (QChar c : header.Value)
    if (c == u'\r' || c == u'\n' || c == u'\0') valid = false;
  if (!valid)
    throw ENetHTTPClientException(MessageText(RtlConsts::SNetInvalidHeader,
                                              {header.Name + QStringLiteral(": ") + header.Value}));
  // curl reads "Name:" with no value as "drop this header"; "Name;" sends it empty.
  if (header.Value.trimmed().isEmpty()) return header.Name.toLatin1() + ';';
  // The name can go out as Latin-1 because token characters are all ASCII; the value is sent as
  // UTF-8.
  return header.Name.toLatin1() + ": " + header.Value.toUtf8();
}

}  // namespace

std::unique_ptr<THTTPClient> THTTPClient::Create() { return std::make_unique<THTTPClient>(); }

THTTPClient::THTTPClient() = default;

QString THTTPClient::CustomHeaders(const QString& Name) const {
  for (const TNameValuePair& h : FCustomHeaders)
    if (h.Name.compare(Name, Qt::CaseInsensitive) == 0) return h.Value;
  return {};
}

void THTTPClient::SetCustomHeaders(const QString& Name, const QString& Value) {
  for (qsizetype i = 0; i < FCustomHeaders.size(); ++i) {
    // An existing entry keeps its original name spelling. An empty Value removes it instead of
    // storing blank text.
    if (FCustomHeaders[i].Name.compare(Name, Qt::CaseInsensitive) == 0) {
      if (Value.isEmpty())
        FCustomHeaders.removeAt(i);
      else
        FCustomHeaders[i].Value = Value;
      return;
    }
  }
  if (!Value.isEmpty()) {
    // HeaderLine raises before the append, so a rejected header never enters the list.
    HeaderLine({Name, Value});  // validates
    FCustomHeaders.append({Name, Value});
  }
}

std::shared_ptr<IHTTPResponse> THTTPClient::Get(const QString& URL, const TNetHeaders& AHeaders) {
  TCurlRequestOptions options;
  QString scheme;
  switch (PrepareHttpUrl(URL, options.Url, scheme)) {
    case ucOk:
      break;
    case ucNoScheme:
      throw ENetHTTPClientException(MessageText(RtlConsts::SNetNoScheme, {URL}));
    case ucUnsupportedScheme:
      throw ENetHTTPClientException(MessageText(RtlConsts::SNetSchemeNotSupported, {scheme}));
    case ucInvalid:
      throw ENetHTTPClientException(MessageText(RtlConsts::SNetInvalidUrl, {URL}));
  }

  // Each per-call header replaces every header of that name, in any case. Custom "Accept: a" plus
  // per-call "accept: b" sends only "accept: b".
  TNetHeaders headers = FCustomHeaders;
  for (const TNameValuePair& h : AHeaders) {
    headers.removeIf(
        [&](const TNameValuePair& o) { return o.Name.compare(h.Name, Qt::CaseInsensitive) == 0; });
    headers.append(h);
  }
  // This may raise before any network use, for a per-call header as well.
  for (const TNameValuePair& h : headers) options.Headers.append(HeaderLine(h));
  options.UserAgent = FUserAgent.toUtf8();
  options.FollowRedirects = FHandleRedirects;
  options.MaxRedirects = FMaxRedirects;
  options.ConnectTimeoutMs = FConnectionTimeout;
  options.ResponseTimeoutMs = FResponseTimeout;
  // An empty proxy host means a direct connection, even when the environment names a proxy.
  if (FProxySettings.Host().isEmpty()) {
    options.ProxyMode = TCurlRequestOptions::pmDirect;
  } else {
    options.ProxyMode = TCurlRequestOptions::pmExplicit;
    options.Proxy = FProxySettings.Host().toUtf8();
    options.ProxyPort = FProxySettings.Port();
    options.ProxyUserName = FProxySettings.UserName().toUtf8();
    options.ProxyPassword = FProxySettings.Password().toUtf8();
  }

  TCurlTransfer transfer(options);
  QByteArray body;
  if (!transfer.ReadAll(body)) {
    // Too many redirects is reported with the configured limit rather than curl's own text.
    if (transfer.Failure() == TCurlTransfer::fCurl &&
        transfer.CurlCode() == CURLE_TOO_MANY_REDIRECTS)
      throw ENetHTTPClientException(
          MessageText(RtlConsts::SNetMaxRedirections, {QString::number(FMaxRedirects)}));
    throw ENetHTTPClientException(transfer.ErrorMessage());
  }
  TNetHeaders received;
  for (const auto& h : transfer.Headers())
    received.append({HeaderText(h.first), HeaderText(h.second)});
  return std::make_shared<THTTPResponse>(transfer.StatusCode(), HeaderText(transfer.ReasonPhrase()),
                                         std::move(received), std::move(body));
}

// Clears ABody and the content type first, so a false answer leaves both empty.
bool HttpGetBounded(const QString& URL, qint64 AMaxBytes, int ATimeoutMs, QByteArray& ABody, QString* AContentType) {
  ABody.clear();
  if (AContentType) AContentType->clear();
  TCurlRequestOptions options;
  QString scheme;
  if (PrepareHttpUrl(URL, options.Url, scheme) != ucOk) return false;
  // Raised to at least 1, because a value of 0 or below in the options would mean no limit at all.
  const int timeout = std::max(1, ATimeoutMs);
  options.ConnectTimeoutMs = timeout;
  options.ResponseTimeoutMs = timeout;
  options.TotalTimeoutMs = timeout;
  // A body longer than this makes ReadAll fail, so the call answers false.
  options.MaxBodyBytes = std::max<qint64>(1, AMaxBytes);
  options.ProxyMode = TCurlRequestOptions::pmEnvironment;
  try {
    TCurlTransfer transfer(options);
    QByteArray body;
    if (!transfer.ReadAll(body)) return false;
    if (transfer.StatusCode() < 200 || transfer.StatusCode() > 299) return false;
    if (AContentType) {
      for (const auto& h : transfer.Headers()) {
        if (h.first.compare("content-type", Qt::CaseInsensitive) != 0) continue;
        *AContentType = QString::fromLatin1(h.second.split(';').first().trimmed()).toLower();
        break;
      }
    }
    ABody = std::move(body);
    return true;
  } catch (...) {
    return false;
  }
}
