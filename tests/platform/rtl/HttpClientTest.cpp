#include <gtest/gtest.h>

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/rtl/Encoding.h"
#include "platform/rtl/HttpClient.h"
#include "platform/rtl/WinInet.h"
#include "tests/platform/rtl/RtlTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using rtltest::Clock;
using testsupport::LoopbackHttpServer;

LoopbackHttpServer::Route MakeRoute(int status, const QByteArray& body,
                                    const QByteArray& contentType = "text/plain") {
  LoopbackHttpServer::Route route;
  route.Status = status;
  if (!contentType.isEmpty())
    route.Headers.append(qMakePair(QByteArray("Content-Type"), contentType));
  route.Body = body;
  return route;
}

qint64 MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() : client(THTTPClient::Create()) {
    client->SetConnectionTimeout(2000);
    client->SetResponseTimeout(2000);
  }
  // The message of the ENetHTTPClientException that Get raises, or "no exception".
  QString GetError(const QString& url) {
    try {
      client->Get(url);
    } catch (const ENetHTTPClientException& e) {
      return e.Message();
    }
    return QStringLiteral("no exception");
  }

  LoopbackHttpServer server;
  std::unique_ptr<THTTPClient> client;
};

}  // namespace

// ---------------------------------------------------------------------------
// THTTPClient

TEST_F(HttpClientTest, StatusCodesComeWithTheirBodies) {
  struct Case {
    int status;
    const char* reason;
    QByteArray body;
  };
  const Case cases[] = {{200, "OK", "fine"},
                        {404, "Not Found", "missing page"},
                        {500, "Internal Server Error", "broken"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const QByteArray path = "/status" + QByteArray::number(c.status);
    auto route = MakeRoute(c.status, c.body);
    route.Headers.append(qMakePair(QByteArray("X-Served-By"), QByteArray("loopback")));
    server.AddRoute(path, route);
    auto response = client->Get(server.Url(QString::fromLatin1(path)));
    EXPECT_EQ(response->StatusCode(), c.status);
    EXPECT_EQ(response->StatusText(), c.reason);
    EXPECT_EQ(response->ContentAsString(), QString::fromLatin1(c.body));
    EXPECT_EQ(response->ContentAsBytes(), c.body);
    EXPECT_EQ(response->HeaderValue("x-served-by"), "loopback");
    EXPECT_EQ(response->MimeType(), "text/plain");
    EXPECT_TRUE(response->Headers().contains(TNameValuePair{"X-Served-By", "loopback"}));
  }
}

TEST_F(HttpClientTest, ContentIsDecodedByTheResponseCharset) {
  const QString cafe = QString::fromUtf8("café");
  struct Case {
    const char* name;
    QByteArray contentType;
    QByteArray body;
    QString expectedEnd;  // the decoded text ends with this
  };
  const Case cases[] = {
      {"header utf-8", "text/plain; charset=utf-8", "caf\xC3\xA9", cafe},
      {"header windows-1252", "text/plain; charset=windows-1252", "caf\xE9", cafe},
      {"header iso-8859-1 quoted", "text/html; charset=\"ISO-8859-1\"", "caf\xE9", cafe},
      {"meta charset", "text/html", "<html><head><meta charset=\"windows-1252\"></head>caf\xE9",
       cafe},
      {"meta http-equiv", "text/html",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">caf\xE9", cafe},
      {"no charset: utf-8", "text/plain", "caf\xC3\xA9", cafe},
      {"meta outside html is ignored", "text/plain", "<meta charset=windows-1252>caf\xC3\xA9",
       cafe},
      {"header outranks meta", "text/html; charset=utf-8", "<meta charset=windows-1252>caf\xC3\xA9",
       cafe},
      {"byte-order mark outranks header", "text/plain; charset=windows-1252",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9",
       cafe},
      {"meta past 1024 bytes is not read", "text/html",
       QByteArray(1100, ' ') + "<meta charset=windows-1252>caf\xE9",
       QStringLiteral("caf") + QChar(0xFFFD)},
      {"unknown charset: utf-8", "text/plain; charset=x-unknown", "caf\xC3\xA9", cafe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.AddRoute("/text", MakeRoute(200, c.body, c.contentType));
    auto response = client->Get(server.Url("/text"));
    const QString text = response->ContentAsString();
    EXPECT_TRUE(text.endsWith(c.expectedEnd)) << text.right(20).toStdString();
    EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
    EXPECT_EQ(response->ContentAsBytes(), c.body);
  }
  // An encoding given by the caller wins.
  server.AddRoute("/text", MakeRoute(200, "caf\xC3\xA9", "text/plain; charset=utf-8"));
  EXPECT_EQ(client->Get(server.Url("/text"))->ContentAsString(TEncoding::ANSI()),
            QString::fromUtf8("cafÃ©"));
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimit) {
  server.AddRedirect("/r1", "/r2");
  server.AddRedirect("/r2", server.Url("/r3").toLatin1(), 301);
  server.AddRedirect("/r3", "/final", 307);
  server.AddPage("/final", "arrived", "text/plain");

  EXPECT_TRUE(client->HandleRedirects());
  EXPECT_EQ(client->MaxRedirects(), 5);
  auto response = client->Get(server.Url("/r1"));
  EXPECT_EQ(response->StatusCode(), 200);
  EXPECT_EQ(response->ContentAsString(), "arrived");
  EXPECT_TRUE(response->HeaderValue("Location").isEmpty());  // the final response's head only
  EXPECT_EQ(server.RequestCount("/final"), 1);

  client->SetMaxRedirects(3);
  EXPECT_EQ(client->Get(server.Url("/r1"))->StatusCode(), 200);  // exactly the limit
  client->SetMaxRedirects(2);
  EXPECT_EQ(GetError(server.Url("/r1")), "Maximum number of redirections (2) exceeded");

  client->SetHandleRedirects(false);
  response = client->Get(server.Url("/r1"));
  EXPECT_EQ(response->StatusCode(), 302);
  EXPECT_EQ(response->HeaderValue("Location"), "/r2");
  EXPECT_EQ(response->ContentAsString(), "moved");
}

TEST_F(HttpClientTest, RedirectsToOtherSchemesAreRefused) {
  const struct {
    const char* target;
    const char* scheme;
  } cases[] = {{"file:///etc/passwd", "\"file\""},
               {"ftp://127.0.0.1/file", "\"ftp\""},
               {"gopher://127.0.0.1/", "\"gopher\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    server.AddRedirect("/away", c.target);
    const QString error = GetError(server.Url("/away"));
    EXPECT_TRUE(error.contains(QLatin1StringView(c.scheme)))
        << error.toStdString();  // refused, not tried
  }
}

TEST_F(HttpClientTest, SilentServerTimesOut) {
  auto slow = MakeRoute(200, "late");
  slow.DelayMs = 3000;
  server.AddRoute("/slow", slow);
  client->SetResponseTimeout(300);
  const auto start = Clock::now();
  const QString error = GetError(server.Url("/slow"));
  EXPECT_TRUE(error.contains("timed out")) << error.toStdString();
  EXPECT_GE(MillisecondsSince(start), 280);
  EXPECT_LT(MillisecondsSince(start), 2000);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreAccepted) {
  const QString port = QString::number(server.Port());
  const struct {
    QString url;
    const char* mentions;
  } cases[] = {
      {"ftp://127.0.0.1:" + port + "/file", "'ftp'"},
      {"file:///etc/passwd", "'file'"},
      {"javascript:alert(1)", "'javascript'"},
      {"gopher://127.0.0.1:" + port + "/", "'gopher'"},
      {"  FTP://127.0.0.1:" + port + "/", "'ftp'"},
      {"127.0.0.1:" + port + "/page", "no scheme"},
      {"//127.0.0.1:" + port + "/page", "no scheme"},
      {"http://", "Invalid URL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    const QString error = GetError(c.url);
    EXPECT_TRUE(error.contains(QLatin1StringView(c.mentions))) << error.toStdString();
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, RefusedConnectionRaisesCurlsMessage) {
  const uint16_t port = LoopbackHttpServer::UnusedPort();
  const QString error = GetError(QStringLiteral("http://127.0.0.1:%1/").arg(port));
  EXPECT_TRUE(error.contains(QString::number(port))) << error.toStdString();
  EXPECT_NE(error, "no exception");
}

TEST_F(HttpClientTest, SendsUserAgentAndHeadersAndEncodesTheUrl) {
  server.AddPage("/check", "ok", "text/plain");
  client->SetUserAgent("Tester/2.0");
  client->SetCustomHeaders("X-Session", "abc");
  client->SetCustomHeaders("X-Dropped", "1");
  client->SetCustomHeaders("X-Dropped", "");
  client->Get(server.Url("/check?name=a b&v=é ") + "  ",
              {{"X-Request", "7"}, {"X-Session", "override"}});
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, "/check?name=a%20b&v=%C3%A9");
  EXPECT_EQ(requests[0].Header("User-Agent"), "Tester/2.0");
  EXPECT_EQ(requests[0].Header("X-Session"), "override");
  EXPECT_EQ(requests[0].Header("X-Request"), "7");
  EXPECT_TRUE(requests[0].Header("X-Dropped").isEmpty());
  EXPECT_EQ(client->CustomHeaders("x-session"), "abc");

  EXPECT_THROW(client->SetCustomHeaders("X-Evil", "a\r\nHost: elsewhere"), ENetHTTPClientException);
  EXPECT_THROW(client->Get(server.Url("/check"), {{"Bad Name", "x"}}), ENetHTTPClientException);
}

TEST_F(HttpClientTest, ProxyIsUsedOnlyWhenSet) {
  // The environment's proxy does not count: this one would refuse the connection.
  {
    testsupport::EnvOverride proxy("http_proxy",
                                   QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::UnusedPort()));
    server.AddPage("/direct", "direct", "text/plain");
    EXPECT_EQ(client->Get(server.Url("/direct"))->ContentAsString(), "direct");
  }

  // The loopback server stands in for a proxy: it receives the absolute URL.
  server.AddPage("http://site.invalid/page", "via proxy", "text/plain");
  client->SetProxySettings(TProxySettings("127.0.0.1", server.Port(), "user", "secret"));
  EXPECT_EQ(client->Get("http://site.invalid/page")->ContentAsString(), "via proxy");
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].Header("Proxy-Authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

TEST(LoopbackHttpServerTest, StopsListeningAfterItsLifetime) {
  LoopbackHttpServer shortLived(200ms);
  shortLived.AddPage("/", "up", "text/plain");
  auto client = THTTPClient::Create();
  client->SetConnectionTimeout(1000);
  client->SetResponseTimeout(1000);
  EXPECT_EQ(client->Get(shortLived.Url())->ContentAsString(), "up");
  std::this_thread::sleep_for(400ms);
  EXPECT_THROW(client->Get(shortLived.Url()), ENetHTTPClientException);
  EXPECT_EQ(shortLived.RequestCount("/"), 1);
}

// ---------------------------------------------------------------------------
// WinINet calls

namespace {

std::u16string W(const QString& s) { return s.toStdU16String(); }

class WinInetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = InternetOpen(u"WebData", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);
    SetTimeout(INTERNET_OPTION_CONNECT_TIMEOUT, 2000);
    SetTimeout(INTERNET_OPTION_SEND_TIMEOUT, 2000);
    SetTimeout(INTERNET_OPTION_RECEIVE_TIMEOUT, 2000);
  }
  void TearDown() override {
    if (session) InternetCloseHandle(session);
  }
  void SetTimeout(DWORD option, DWORD ms, HINTERNET handle = nullptr) {
    EXPECT_TRUE(InternetSetOption(handle ? handle : session, option, &ms, sizeof ms));
  }
  HINTERNET Open(const QString& url,
                 DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE) {
    const std::u16string wide = W(url);
    return InternetOpenUrl(session, wide.c_str(), nullptr, 0, flags, 0);
  }
  // The error code of a failed InternetOpenUrl, or 0 when it succeeded.
  DWORD OpenError(const QString& url) {
    SetLastError(ERROR_SUCCESS);
    HINTERNET request = Open(url);
    if (request) {
      InternetCloseHandle(request);
      return 0;
    }
    return GetLastError();
  }
  DWORD StatusNumber(HINTERNET request) {
    DWORD status = 0;
    DWORD length = sizeof status;
    EXPECT_TRUE(HttpQueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                              &length, nullptr));
    return status;
  }
  QByteArray ReadAll(HINTERNET request, DWORD block, int* reads = nullptr) {
    QByteArray body;
    std::vector<char> buffer(block);
    for (int i = 0; i < 10000; ++i) {
      DWORD read = 0;
      if (!InternetReadFile(request, buffer.data(), block, &read)) {
        ADD_FAILURE() << "InternetReadFile failed with " << GetLastError();
        break;
      }
      if (read == 0) break;
      EXPECT_LE(read, block);
      body.append(buffer.data(), read);
      if (reads) ++*reads;
    }
    return body;
  }

  LoopbackHttpServer server;
  HINTERNET session = nullptr;
};

}  // namespace

TEST_F(WinInetTest, OpensAUrlAndReadsTheBodyInBlocks) {
  QByteArray page;
  for (int i = 0; i < 40; ++i) page += "line " + QByteArray::number(i) + "\n";
  server.AddPage("/version.php", page);
  HINTERNET request = Open(server.Url("/version.php?version=setup.exe "));
  ASSERT_NE(request, nullptr) << GetLastError();
  EXPECT_EQ(StatusNumber(request), 200u);
  int reads = 0;
  EXPECT_EQ(ReadAll(request, 16, &reads), page);
  EXPECT_EQ(reads, (page.size() + 15) / 16);
  DWORD read = 1;
  char byte = 0;
  EXPECT_TRUE(InternetReadFile(request, &byte, 1, &read));  // stays at the end
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(InternetCloseHandle(request));

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, "/version.php?version=setup.exe");
  EXPECT_EQ(requests[0].Header("User-Agent"), "WebData");
}

TEST_F(WinInetTest, QueryInfoAnswersAsTextOrNumber) {
  server.AddRoute("/gone", MakeRoute(404, "nothing here", "text/html; charset=utf-8"));
  HINTERNET request = Open(server.Url("/gone"));
  ASSERT_NE(request, nullptr);

  char16_t text[32] = {};
  DWORD length = sizeof text;
  ASSERT_TRUE(HttpQueryInfo(request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
  EXPECT_EQ(length, 6u);  // three UTF-16 digits, without the NUL
  EXPECT_EQ(std::u16string(text), u"404");

  DWORD status = 0;
  length = sizeof status;
  ASSERT_TRUE(HttpQueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                            &length, nullptr));
  EXPECT_EQ(status, 404u);
  EXPECT_EQ(length, 4u);

  length = sizeof text;
  ASSERT_TRUE(HttpQueryInfo(request, HTTP_QUERY_CONTENT_TYPE, text, &length, nullptr));
  EXPECT_EQ(std::u16string(text), u"text/html; charset=utf-8");
  length = sizeof text;
  ASSERT_TRUE(HttpQueryInfo(request, HTTP_QUERY_STATUS_TEXT, text, &length, nullptr));
  EXPECT_EQ(std::u16string(text), u"Not Found");
  EXPECT_EQ(ReadAll(request, 4096), "nothing here");
  InternetCloseHandle(request);
}

TEST_F(WinInetTest, QueryInfoReportsSmallBuffersAndMissingHeaders) {
  server.AddRoute("/bare", MakeRoute(200, "x", ""));
  HINTERNET request = Open(server.Url("/bare"));
  ASSERT_NE(request, nullptr);
  struct Case {
    const char* name;
    DWORD level;
    DWORD bufferBytes;
    bool useIndex;
    DWORD index;
    DWORD error;
    DWORD lengthAfter;
  };
  const Case cases[] = {
      {"text, buffer too small", HTTP_QUERY_STATUS_CODE, 4, false, 0, ERROR_INSUFFICIENT_BUFFER, 8},
      {"text, no room for the NUL", HTTP_QUERY_STATUS_CODE, 6, false, 0, ERROR_INSUFFICIENT_BUFFER,
       8},
      {"number, buffer too small", HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, 2, false, 0,
       ERROR_INSUFFICIENT_BUFFER, 4},
      {"header absent", HTTP_QUERY_CONTENT_TYPE, 64, false, 0, ERROR_HTTP_HEADER_NOT_FOUND, 64},
      {"second occurrence absent", HTTP_QUERY_CONTENT_LENGTH, 64, true, 1,
       ERROR_HTTP_HEADER_NOT_FOUND, 64},
      {"level not offered", 9, 64, false, 0, ERROR_HTTP_INVALID_QUERY_REQUEST, 64},
      {"number of a text", HTTP_QUERY_STATUS_TEXT | HTTP_QUERY_FLAG_NUMBER, 64, false, 0,
       ERROR_HTTP_INVALID_HEADER, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[64] = {};
    DWORD length = c.bufferBytes;
    DWORD index = c.index;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(HttpQueryInfo(request, c.level, buffer, &length, c.useIndex ? &index : nullptr));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(length, c.lengthAfter);
    EXPECT_EQ(index, c.index);
  }
  // The index walks the occurrences.
  DWORD index = 0;
  char16_t text[16] = {};
  DWORD length = sizeof text;
  EXPECT_TRUE(HttpQueryInfo(request, HTTP_QUERY_CONTENT_LENGTH, text, &length, &index));
  EXPECT_EQ(std::u16string(text), u"1");
  EXPECT_EQ(index, 1u);
  InternetCloseHandle(request);
}

TEST_F(WinInetTest, FailuresLeaveTheWinInetErrorCode) {
  auto slow = MakeRoute(200, "late");
  slow.DelayMs = 3000;
  server.AddRoute("/slow", slow);
  const QString port = QString::number(server.Port());
  const QString refused =
      QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackHttpServer::UnusedPort());
  SetTimeout(INTERNET_OPTION_RECEIVE_TIMEOUT, 300);
  const struct {
    QString url;
    DWORD error;
  } cases[] = {
      {"ftp://127.0.0.1:" + port + "/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"file:///etc/passwd", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"javascript:alert(1)", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"gopher://127.0.0.1:" + port + "/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"www.example.org/page", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"http://", ERROR_INTERNET_INVALID_URL},
      {refused, ERROR_INTERNET_CANNOT_CONNECT},
      {server.Url("/slow"), ERROR_INTERNET_TIMEOUT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    const auto start = Clock::now();
    EXPECT_EQ(OpenError(c.url), c.error);
    EXPECT_LT(MillisecondsSince(start), 2000);
  }
  EXPECT_EQ(server.RequestCount("/"), 0);
}

TEST_F(WinInetTest, UnresolvableHostReportsNameNotResolved) {
  SetTimeout(INTERNET_OPTION_CONNECT_TIMEOUT, 1000);
  const DWORD error = OpenError("http://no-such-host.invalid/");
  if (error == ERROR_INTERNET_TIMEOUT) GTEST_SKIP() << "the resolver did not answer in time";
  EXPECT_EQ(error, ERROR_INTERNET_NAME_NOT_RESOLVED);
}

TEST_F(WinInetTest, ReceiveTimeoutOfARequestLimitsItsReads) {
  auto stalled = MakeRoute(200, "body after a pause");
  stalled.BodyDelayMs = 3000;
  server.AddRoute("/stalled", stalled);
  HINTERNET request = Open(server.Url("/stalled"));
  ASSERT_NE(request, nullptr);  // the head came at once
  EXPECT_EQ(StatusNumber(request), 200u);
  SetTimeout(INTERNET_OPTION_RECEIVE_TIMEOUT, 300, request);
  char buffer[64];
  DWORD read = 99;
  const auto start = Clock::now();
  EXPECT_FALSE(InternetReadFile(request, buffer, sizeof buffer, &read));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
  EXPECT_EQ(read, 0u);
  EXPECT_LT(MillisecondsSince(start), 2000);
  InternetCloseHandle(request);
}

TEST_F(WinInetTest, FlagsRedirectsAndUrlCredentials) {
  server.AddRedirect("/moved", "/target");
  server.AddPage("/target", "target", "text/plain");
  server.AddPage("/secret", "secret", "text/plain");

  HINTERNET request =
      Open(server.Url("/moved"),
           INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(StatusNumber(request), 200u);
  EXPECT_EQ(ReadAll(request, 4096), "target");
  InternetCloseHandle(request);
  EXPECT_EQ(server.Requests().back().Header("Pragma"), "no-cache");

  request = Open(server.Url("/moved"), INTERNET_FLAG_NO_AUTO_REDIRECT);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(StatusNumber(request), 302u);
  InternetCloseHandle(request);
  EXPECT_TRUE(server.Requests().back().Header("Pragma").isEmpty());

  request = Open(QStringLiteral("http://user:pass@127.0.0.1:%1/secret").arg(server.Port()));
  ASSERT_NE(request, nullptr);
  InternetCloseHandle(request);
  EXPECT_EQ(server.Requests().back().Header("Authorization"), "Basic dXNlcjpwYXNz");
}

TEST_F(WinInetTest, ClosedAndUnknownHandlesFailCleanly) {
  server.AddPage("/page", "content", "text/plain");
  HINTERNET request = Open(server.Url("/page"));
  ASSERT_NE(request, nullptr);

  // A request is not a session and a session is not a request.
  DWORD length = 0;
  EXPECT_FALSE(HttpQueryInfo(session, HTTP_QUERY_STATUS_CODE, nullptr, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  const std::u16string url = W(server.Url("/page"));
  EXPECT_EQ(InternetOpenUrl(request, url.c_str(), nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);

  // Closing the session closes its request too.
  EXPECT_TRUE(InternetCloseHandle(session));
  char buffer[16];
  DWORD read = 5;
  EXPECT_FALSE(InternetReadFile(request, buffer, sizeof buffer, &read));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(read, 0u);

  DWORD status = 0;
  length = sizeof status;
  DWORD timeout = 100;
  for (HINTERNET handle :
       {request, session, static_cast<HINTERNET>(nullptr), reinterpret_cast<HINTERNET>(0x1234)}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(InternetCloseHandle(handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(HttpQueryInfo(handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                               &length, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(
        InternetSetOption(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  session = nullptr;
}

TEST_F(WinInetTest, OptionsAndOpenArgumentsAreChecked) {
  DWORD value = 1000;
  EXPECT_FALSE(InternetSetOption(session, INTERNET_OPTION_CONNECT_TIMEOUT, &value, 2));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_BAD_OPTION_LENGTH);
  EXPECT_FALSE(InternetSetOption(session, 9999, &value, sizeof value));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_OPTION);

  EXPECT_EQ(InternetOpen(u"x", INTERNET_OPEN_TYPE_PROXY, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(InternetOpen(u"x", 2, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(InternetOpen(u"x", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_ASYNC),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(WinInetTest, LastErrorBelongsToEachThread) {
  SetLastError(ERROR_INVALID_HANDLE);
  DWORD seen = 1;
  std::thread other([&] {
    seen = GetLastError();
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
  });
  other.join();
  EXPECT_EQ(seen, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// ---------------------------------------------------------------------------
// HttpGetBounded

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A server of one connection that sends a response head and then its body
// one byte every 50 ms: never silent long enough for an idle limit.
class TrickleServer {
 public:
  TrickleServer() {
    FListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FListener, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t n = sizeof(a);
    getsockname(FListener, reinterpret_cast<sockaddr*>(&a), &n);
    FPort = ntohs(a.sin_port);
    listen(FListener, 1);
    FThread = std::thread([this] {
      const int c = accept(FListener, nullptr, nullptr);
      if (c < 0) return;
      char buffer[4096];
      (void)!recv(c, buffer, sizeof(buffer), 0);
      const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n";
      (void)!send(c, head, sizeof(head) - 1, MSG_NOSIGNAL);
      for (int i = 0; i < 200 && !FStop; ++i) {
        if (send(c, "x", 1, MSG_NOSIGNAL) != 1) break;
        std::this_thread::sleep_for(50ms);
      }
      close(c);
    });
  }
  ~TrickleServer() {
    FStop = true;
    shutdown(FListener, SHUT_RDWR);
    close(FListener);
    FThread.join();
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/slow.png").arg(FPort); }

 private:
  int FListener = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

}  // namespace

TEST(HttpGetBoundedTest, AnswersWithinItsTimeAndSizeLimits) {
  LoopbackHttpServer server;
  server.AddRoute("/ok", MakeRoute(200, "picture bytes", "image/png; charset=x"));
  server.AddRoute("/missing", MakeRoute(404, "no"));
  server.AddRoute("/large", MakeRoute(200, QByteArray(5000, 'x'), "image/png"));
  QByteArray body;
  QString type;
  EXPECT_TRUE(HttpGetBounded(server.Url("/ok"), 1000, 2000, body, &type));
  EXPECT_EQ(body, "picture bytes");
  EXPECT_EQ(type, "image/png");
  EXPECT_FALSE(HttpGetBounded(server.Url("/missing"), 1000, 2000, body));
  EXPECT_TRUE(body.isEmpty());
  EXPECT_FALSE(HttpGetBounded(server.Url("/large"), 4999, 2000, body));
  EXPECT_TRUE(HttpGetBounded(server.Url("/large"), 5000, 2000, body));
  for (const QString& url : {QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("file:///etc/hostname"),
                             QStringLiteral("FILE://etc/hostname"), QStringLiteral("no url")}) {
    SCOPED_TRACE(url.toStdString());
    EXPECT_FALSE(HttpGetBounded(url, 1000, 2000, body));
  }
  // A body that trickles in keeps no idle limit from striking: the limit of
  // the whole transfer ends it.
  TrickleServer trickle;
  const auto start = Clock::now();
  EXPECT_FALSE(HttpGetBounded(trickle.Url(), 1 << 20, 700, body));
  EXPECT_GE(MillisecondsSince(start), 650);
  EXPECT_LT(MillisecondsSince(start), 2500);
}
