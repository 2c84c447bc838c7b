/*
 * Implements a synchronous subset of the WinINet calls over curl transfers. InternetOpenW makes a
 * session that holds the agent, the proxy settings and the time-outs. InternetOpenUrlW builds
 * transfer options from that session and blocks until the response head arrives; HttpQueryInfoW
 * and InternetReadFile then work on the request it returns. Every session and request lives in one
 * global map keyed by an integer handle value, which each call looks up under a mutex and checks
 * for type. A request records its session as Parent, so closing a session also closes its
 * requests, and closing a request cancels its transfer so that a reader blocked on another thread
 * returns.
 */
#include "platform/rtl/WinInet.h"

#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/rtl/CurlTransfer.h"
#include "platform/rtl/LogCategories.h"

namespace {

// Starting value of all three session time-outs, in milliseconds, until InternetSetOptionW changes
// them.
constexpr int kDefaultTimeoutMs = 60000;
// Handed to curl as MaxRedirects for every request, whether or not redirects are followed.
constexpr int kMaxRedirects = 10;

// Common base of the map entries. The virtual destructor makes the type polymorphic, which lets
// dynamic_pointer_cast tell a session from a request. Parent stays 0 for a session.
struct TInetHandle {
  virtual ~TInetHandle() = default;
  uintptr_t Parent = 0;  // the session of a request
};

struct TInetSession : TInetHandle {
  QByteArray Agent;
  DWORD AccessType = INTERNET_OPEN_TYPE_PRECONFIG;
  QString Proxy;
  QByteArray NoProxy;
  // These are atomic because InternetSetOptionW may write them while InternetOpenUrlW reads them
  // on another thread. The value -1 means no limit, as TimeoutValue returns it.
  std::atomic<int> ConnectTimeout{kDefaultTimeoutMs};
  std::atomic<int> SendTimeout{kDefaultTimeoutMs};
  std::atomic<int> ReceiveTimeout{kDefaultTimeoutMs};
};

// Lock serialises WaitForResponse, Read and header queries on one transfer. Transfer is set once,
// in InternetOpenUrlW, before the handle is registered.
struct TInetRequest : TInetHandle {
  std::mutex Lock;  // one reader or query at a time
  std::unique_ptr<TCurlTransfer> Transfer;
};

// Handle values are numbers that are never reused, so a closed handle stays
// invalid instead of reaching a newer object.
std::mutex gHandlesLock;
std::unordered_map<uintptr_t, std::shared_ptr<TInetHandle>> gHandles;
// Grows by 4 on each Register, so the first handle is 0x1004 and handles are nonzero.
uintptr_t gNextHandle = 0x1000;

uintptr_t HandleKey(HINTERNET h) { return reinterpret_cast<uintptr_t>(h); }

// Stores the object under a fresh key and returns that key cast to the HINTERNET pointer type. The
// map keeps a strong reference until Unregister.
HINTERNET Register(std::shared_ptr<TInetHandle> object) {
  std::lock_guard<std::mutex> guard(gHandlesLock);
  gNextHandle += 4;
  gHandles.emplace(gNextHandle, std::move(object));
  return reinterpret_cast<HINTERNET>(gNextHandle);
}

// Returns null with ERROR_INVALID_HANDLE for an unknown or closed handle, and null with
// ERROR_INTERNET_INCORRECT_HANDLE_TYPE when the entry is of the other kind. The copied shared_ptr
// keeps the object alive after the lock is dropped, even if another thread closes the handle
// meanwhile.
template <class T>
std::shared_ptr<T> Lookup(HINTERNET h) {
  std::shared_ptr<TInetHandle> object;
  {
    std::lock_guard<std::mutex> guard(gHandlesLock);
    auto found = gHandles.find(HandleKey(h));
    if (found != gHandles.end()) object = found->second;
  }
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (!typed) SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  return typed;
}

// Unknown keys are ignored, so a key that is already gone costs nothing. The map's reference is
// dropped outside the lock, and a caller still holding a copy keeps the object alive.
void Unregister(uintptr_t key) {
  std::shared_ptr<TInetHandle> object;
  {
    std::lock_guard<std::mutex> guard(gHandlesLock);
    auto found = gHandles.find(key);
    if (found == gHandles.end()) return;
    object = std::move(found->second);
    gHandles.erase(found);
  }
  // A reader on another thread still holds the request: make it stop.
  if (auto request = std::dynamic_pointer_cast<TInetRequest>(object))
    if (request->Transfer) request->Transfer->Cancel();
}

// A length of -1 reads up to the terminating NUL; a null pointer gives an empty string.
QString FromWide(LPCWSTR text, qsizetype length = -1) {
  if (!text) return {};
  return length < 0 ? QString::fromUtf16(text) : QString::fromUtf16(text, length);
}

// A DWORD time-out value as milliseconds for the transfer; 0 and INFINITE mean no limit.
int TimeoutValue(DWORD value) {
  // Example: 30000 stays 30000, while INFINITE (0xFFFFFFFF) lies above INT_MAX and becomes -1, as
  // 0 does.
  if (value == 0 || value > static_cast<DWORD>(INT_MAX)) return -1;
  return static_cast<int>(value);
}

// The proxy for a scheme from a WinINet proxy list: "host:port" serves every
// scheme, "http=host:port https=host:port" one each.
QString ProxyFor(const QString& list, const QString& scheme) {
  // Entries are split on whitespace or semicolons. The first entry without '=' is kept as a
  // fallback, but an entry for the scheme returns at once. Example: "proxy:80 https=sec:443" gives
  // "sec:443" for https and "proxy:80" for http. An empty result means no proxy for that scheme.
  QString general;
  for (const QString& entry :
       list.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts)) {
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0) {
      if (general.isEmpty()) general = entry;
    } else if (entry.left(equals).compare(scheme, Qt::CaseInsensitive) == 0) {
      return entry.mid(equals + 1);
    }
  }
  return general;
}

// A WinINet bypass list as curl's comma-separated one.
QByteArray BypassList(const QString& list) {
  QStringList hosts;
  for (QString entry :
       list.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts)) {
    if (entry.compare(u"<local>", Qt::CaseInsensitive) == 0) {
      hosts << QStringLiteral("localhost") << QStringLiteral("127.0.0.1") << QStringLiteral("::1");
      continue;
    }
    if (entry.startsWith(u"*.")) entry = entry.mid(1);
    hosts << entry;
  }
  return hosts.join(u',').toUtf8();
}

// Failures found by the transfer itself map first. Only fCurl falls through to the curl result
// code, and any code not listed becomes ERROR_INTERNET_INTERNAL_ERROR.
DWORD ErrorOf(const TCurlTransfer& transfer) {
  switch (transfer.Failure()) {
    case TCurlTransfer::fNone:
      return ERROR_SUCCESS;
    case TCurlTransfer::fResponseTimeout:
      return ERROR_INTERNET_TIMEOUT;
    case TCurlTransfer::fCancelled:
      return ERROR_INTERNET_OPERATION_CANCELLED;
    case TCurlTransfer::fCurl:
      break;
  }
  switch (static_cast<CURLcode>(transfer.CurlCode())) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_PEER_FAILED_VERIFICATION:
      return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
      return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_RECV_ERROR:
      return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_INTERNET_OPERATION_CANCELLED;
    default:
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// Splits the header text of InternetOpenUrl into curl lines; false when a
// line is not "Name: value".
bool HeaderLines(const QString& text, QList<QByteArray>& lines) {
  // Blank lines are skipped. A name must be non-empty ASCII with no space or control character,
  // and a stray CR or NUL rejects the whole text. An empty value is written as "Name;", the curl
  // form that sends the header without a value, since "Name:" would remove the header instead.
  for (const QString& raw :
       text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    const qsizetype colon = line.indexOf(u':');
    if (colon <= 0) return false;
    const QString name = line.left(colon).trimmed();
    for (QChar c : name)
      if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return false;
    if (line.contains(u'\r') || line.contains(u'\0')) return false;
    const QString value = line.mid(colon + 1).trimmed();
    lines.append(value.isEmpty() ? name.toLatin1() + ';' : name.toLatin1() + ": " + value.toUtf8());
  }
  return true;
}

}  // namespace

HINTERNET InternetOpenW(LPCWSTR Agent, DWORD AccessType, LPCWSTR Proxy, LPCWSTR ProxyBypass,
                        DWORD Flags) {
  // Requests only run synchronously, so asking for asynchronous mode fails at once.
  if (Flags & INTERNET_FLAG_ASYNC) {
    LogNotCovered(lcHttp(), QStringLiteral("InternetOpen: INTERNET_FLAG_ASYNC (requests run synchronously; refused)"));
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto session = std::make_shared<TInetSession>();
  // A null agent gives an empty user agent.
  session->Agent = FromWide(Agent).toUtf8();
  session->AccessType = AccessType;
  // The proxy and bypass strings are read only for INTERNET_OPEN_TYPE_PROXY, where an empty proxy
  // is an error. The two preconfigured types are accepted here and take their proxy from the
  // environment in InternetOpenUrlW.
  switch (AccessType) {
    case INTERNET_OPEN_TYPE_PRECONFIG:
    case INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY:
    case INTERNET_OPEN_TYPE_DIRECT:
      break;
    case INTERNET_OPEN_TYPE_PROXY:
      session->Proxy = FromWide(Proxy).trimmed();
      session->NoProxy = BypassList(FromWide(ProxyBypass));
      if (session->Proxy.isEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return Register(std::move(session));
}

BOOL InternetSetOptionW(HINTERNET Internet, DWORD Option, LPVOID Buffer, DWORD BufferLength) {
  auto object = Lookup<TInetHandle>(Internet);
  if (!object) return FALSE;
  switch (Option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT:
      break;
    default:
      SetLastError(ERROR_INTERNET_INVALID_OPTION);
      return FALSE;
  }
  // A short or missing buffer is rejected only after the option itself is checked, so an unknown
  // option reports ERROR_INTERNET_INVALID_OPTION first.
  if (!Buffer || BufferLength < sizeof(DWORD)) {
    SetLastError(ERROR_INTERNET_BAD_OPTION_LENGTH);
    return FALSE;
  }
  DWORD value = 0;
  // memcpy reads the DWORD without assuming anything about the alignment of the caller's buffer.
  std::memcpy(&value, Buffer, sizeof value);
  const int ms = TimeoutValue(value);
  const bool receive =
      Option == INTERNET_OPTION_RECEIVE_TIMEOUT || Option == INTERNET_OPTION_DATA_RECEIVE_TIMEOUT;
  // On a session the value is stored for requests opened later, and both send options share
  // SendTimeout. On a request only a receive option changes anything; the other accepted options
  // still return TRUE.
  if (auto session = std::dynamic_pointer_cast<TInetSession>(object)) {
    if (Option == INTERNET_OPTION_CONNECT_TIMEOUT)
      session->ConnectTimeout = ms;
    else if (receive)
      session->ReceiveTimeout = ms;
    else
      session->SendTimeout = ms;
    if (Option == INTERNET_OPTION_SEND_TIMEOUT || Option == INTERNET_OPTION_DATA_SEND_TIMEOUT)
      LogNotCovered(lcHttp(), QStringLiteral("InternetSetOption: send time-outs (kept, not applied: the receive "
                                             "time-out bounds a silent peer)"));
  } else if (auto request = std::dynamic_pointer_cast<TInetRequest>(object)) {
    // A request is connected already: only the receive limit still matters.
    if (receive && request->Transfer) request->Transfer->SetResponseTimeout(ms);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

HINTERNET InternetOpenUrlW(HINTERNET Internet, LPCWSTR Url, LPCWSTR Headers, DWORD HeadersLength,
                           DWORD Flags, DWORD_PTR Context) {
  auto session = Lookup<TInetSession>(Internet);
  if (!session) return nullptr;
  if (!Url) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  TCurlRequestOptions options;
  QString scheme;
  // PrepareHttpUrl fills options.Url and the scheme; the scheme later selects the proxy entry.
  switch (PrepareHttpUrl(FromWide(Url), options.Url, scheme)) {
    case ucOk:
      break;
    case ucNoScheme:
    case ucUnsupportedScheme:
      SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
      return nullptr;
    case ucInvalid:
      SetLastError(ERROR_INTERNET_INVALID_URL);
      return nullptr;
  }
  if (Headers) {
    // A length of (DWORD)-1 means the header text ends with a NUL.
    const qsizetype length =
        HeadersLength == static_cast<DWORD>(-1) ? -1 : static_cast<qsizetype>(HeadersLength);
    if (!HeaderLines(FromWide(Headers, length), options.Headers)) {
      SetLastError(ERROR_HTTP_INVALID_HEADER);
      return nullptr;
    }
  }
  if (Flags & INTERNET_FLAG_PRAGMA_NOCACHE) options.Headers.append("Pragma: no-cache");
  if (Flags & (INTERNET_FLAG_IGNORE_CERT_CN_INVALID | INTERNET_FLAG_IGNORE_CERT_DATE_INVALID))
    LogNotCovered(lcHttp(), QStringLiteral("InternetOpenUrl: INTERNET_FLAG_IGNORE_CERT_* (certificate checks are never "
                                           "relaxed)"));
  options.UserAgent = session->Agent;
  options.FollowRedirects = !(Flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
  options.MaxRedirects = kMaxRedirects;
  // The atomics are read once here, so later time-out changes on the session do not reach this
  // request.
  options.ConnectTimeoutMs = session->ConnectTimeout;
  options.ResponseTimeoutMs = session->ReceiveTimeout;
  // Both preconfigured types fall to the default and use the environment's proxy. With an explicit
  // list that has no entry for this scheme, the request goes direct.
  switch (session->AccessType) {
    case INTERNET_OPEN_TYPE_DIRECT:
      options.ProxyMode = TCurlRequestOptions::pmDirect;
      break;
    case INTERNET_OPEN_TYPE_PROXY: {
      const QString proxy = ProxyFor(session->Proxy, scheme);
      options.ProxyMode =
          proxy.isEmpty() ? TCurlRequestOptions::pmDirect : TCurlRequestOptions::pmExplicit;
      options.Proxy = proxy.toUtf8();
      options.NoProxy = session->NoProxy;
      break;
    }
    default:
      options.ProxyMode = TCurlRequestOptions::pmEnvironment;
      break;
  }

  auto request = std::make_shared<TInetRequest>();
  // Makes the request a child of the session, so that InternetCloseHandle on the session reaches
  // it.
  request->Parent = HandleKey(Internet);
  request->Transfer = std::make_unique<TCurlTransfer>(options);
  // Registered before the wait, so closing the session meanwhile cancels it.
  HINTERNET handle = Register(request);
  bool ok = false;
  {
    // The wait holds the request lock, so any query or read on this handle blocks until the head
    // is in.
    std::lock_guard<std::mutex> guard(request->Lock);
    ok = request->Transfer->WaitForResponse();
  }
  if (!ok) {
    // The error is taken before Unregister, which cancels the transfer.
    const DWORD error = ErrorOf(*request->Transfer);
    Unregister(HandleKey(handle));
    SetLastError(error);
    return nullptr;
  }
  {
    // The session may have been closed while the head was on its way.
    std::lock_guard<std::mutex> guard(gHandlesLock);
    // If InternetCloseHandle removed the handle during the wait but the head still arrived, the
    // call fails as cancelled rather than returning a closed handle.
    if (!gHandles.count(HandleKey(handle))) {
      SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
      return nullptr;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL HttpQueryInfoW(HINTERNET Request, DWORD InfoLevel, LPVOID Buffer, LPDWORD BufferLength,
                    LPDWORD Index) {
  auto request = Lookup<TInetRequest>(Request);
  if (!request) return FALSE;
  if (!BufferLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The low 16 bits pick the information. Of the modifier bits, only HTTP_QUERY_FLAG_NUMBER is
  // accepted.
  const DWORD level = InfoLevel & 0xFFFF;
  const DWORD modifiers = InfoLevel & 0xFFFF0000;
  const bool asNumber = modifiers & HTTP_QUERY_FLAG_NUMBER;
  if (modifiers & ~HTTP_QUERY_FLAG_NUMBER) {
    SetLastError(ERROR_HTTP_INVALID_QUERY_REQUEST);
    return FALSE;
  }

  QStringList values;
  {
    std::lock_guard<std::mutex> guard(request->Lock);
    const TCurlTransfer& t = *request->Transfer;
    // Collects every value of a repeated header in arrival order, so that Index can step through
    // them.
    auto headerValues = [&](const char* name) {
      for (const auto& h : t.Headers())
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) values << HeaderText(h.second);
    };
    switch (level) {
      case HTTP_QUERY_STATUS_CODE:
        values << QString::number(t.StatusCode());
        break;
      case HTTP_QUERY_STATUS_TEXT:
        values << HeaderText(t.ReasonPhrase());
        break;
      case HTTP_QUERY_CONTENT_TYPE:
        headerValues("Content-Type");
        break;
      case HTTP_QUERY_CONTENT_LENGTH:
        headerValues("Content-Length");
        break;
      // Produces one string: the status line, then each header as "Name: value", each ended by
      // CRLF, then a final empty line.
      case HTTP_QUERY_RAW_HEADERS_CRLF: {
        QString raw = HeaderText(t.StatusLine()) + QStringLiteral("\r\n");
        for (const auto& h : t.Headers())
          raw += HeaderText(h.first) + QStringLiteral(": ") + HeaderText(h.second) +
                 QStringLiteral("\r\n");
        values << raw + QStringLiteral("\r\n");
        break;
      }
      default:
        SetLastError(ERROR_HTTP_INVALID_QUERY_REQUEST);
        return FALSE;
    }
  }
  // Index picks the occurrence and is advanced on success. Example: with two Content-Type headers,
  // *Index 1 returns the second and sets *Index to 2; a further call fails with
  // ERROR_HTTP_HEADER_NOT_FOUND.
  const DWORD occurrence = Index ? *Index : 0;
  if (occurrence >= static_cast<DWORD>(values.size())) {
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return FALSE;
  }
  const QString& value = values[occurrence];

  if (asNumber) {
    bool numeric = false;
    // A value that is not an unsigned decimal number, or does not fit in uint, fails.
    const uint number = value.trimmed().toUInt(&numeric);
    if (!numeric) {
      SetLastError(ERROR_HTTP_INVALID_HEADER);
      return FALSE;
    }
    // A null or short buffer makes this a size query: the needed size goes to *BufferLength.
    if (!Buffer || *BufferLength < sizeof(DWORD)) {
      *BufferLength = sizeof(DWORD);
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    const DWORD dword = number;
    std::memcpy(Buffer, &dword, sizeof dword);
    *BufferLength = sizeof(DWORD);
  } else {
    // The size in bytes includes the NUL. Example: "200" needs (3+1)*2 = 8 bytes, and on success
    // *BufferLength becomes 6, the length without the NUL.
    const DWORD needed = static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR));
    if (!Buffer || *BufferLength < needed) {
      *BufferLength = needed;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(Buffer, value.utf16(), needed);  // with the terminating NUL
    *BufferLength = needed - sizeof(WCHAR);
  }
  if (Index) *Index = occurrence + 1;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL InternetReadFile(HINTERNET File, LPVOID Buffer, DWORD NumberOfBytesToRead,
                      LPDWORD NumberOfBytesRead) {
  // The count is cleared first, so it reads 0 on every failure where the caller gave a pointer.
  if (NumberOfBytesRead) *NumberOfBytesRead = 0;
  auto request = Lookup<TInetRequest>(File);
  if (!request) return FALSE;
  // A zero-byte read with a null buffer is allowed.
  if (!NumberOfBytesRead || (!Buffer && NumberOfBytesToRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  qint64 read = 0;
  {
    std::lock_guard<std::mutex> guard(request->Lock);
    // Read may block under the request lock. Unregister cancels the transfer without taking this
    // lock, which is what ends a blocked read when the handle is closed.
    read = request->Transfer->Read(static_cast<char*>(Buffer), NumberOfBytesToRead);
    if (read < 0) {
      SetLastError(ErrorOf(*request->Transfer));
      return FALSE;
    }
  }
  *NumberOfBytesRead = static_cast<DWORD>(read);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Under one lock, gathers the handle and every request whose Parent is that handle. It then
// unregisters them outside the lock, because Unregister locks again and cancels transfers. Closing
// a request leaves its session open.
BOOL InternetCloseHandle(HINTERNET Internet) {
  const uintptr_t key = HandleKey(Internet);
  std::vector<uintptr_t> closing;
  {
    std::lock_guard<std::mutex> guard(gHandlesLock);
    if (!gHandles.count(key)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    closing.push_back(key);
    for (const auto& [child, object] : gHandles)
      if (object->Parent == key) closing.push_back(child);
  }
  for (uintptr_t k : closing) Unregister(k);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
