#include "CurlUpload.h"

#include "LateLibrary.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

// Plain declarations: the type-checking macros would stand in for the calls through pointers.
#define CURL_DISABLE_TYPECHECK
#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// libcurl is opened on the first upload rather than linked: linked, it and what it needs (OpenSSL,
// Kerberos, LDAP, SSH and more, some fifteen libraries) would load at every start of the app, for
// this one road, adding milliseconds and megabytes to every start.
// clang-format off
#define FIELDPAD_CURL_FUNCTIONS(X) \
    X(global_init) X(easy_init) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(easy_cleanup) \
    X(mime_init) X(mime_addpart) X(mime_name) X(mime_data) X(mime_filedata) X(mime_filename) X(mime_type) \
    X(mime_headers) X(mime_free) X(slist_append) X(slist_free_all) \
    X(multi_init) X(multi_add_handle) X(multi_perform) X(multi_info_read) X(multi_poll) X(multi_wakeup) \
    X(multi_remove_handle) X(multi_strerror) X(multi_cleanup)
// clang-format on

struct CurlLibrary
{
#define FIELDPAD_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    FIELDPAD_CURL_FUNCTIONS(FIELDPAD_CURL_MEMBER)
#undef FIELDPAD_CURL_MEMBER
};

// Set once, on the GUI thread, before the worker thread starts; read-only afterwards.
const CurlLibrary *s_curl = nullptr;

// Why libcurl cannot be used; empty once it is loaded and set up.
QString loadCurl()
{
    static const QString problem = [] {
        static CurlLibrary library;
        LateLibrary file(QStringLiteral("curl"), 4);
#define FIELDPAD_CURL_RESOLVE(name) file.resolve(library.name, "curl_" #name);
        FIELDPAD_CURL_FUNCTIONS(FIELDPAD_CURL_RESOLVE)
#undef FIELDPAD_CURL_RESOLVE
        if (!file.problem().isEmpty())
            return file.problem();
        if (const CURLcode code = library.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
            return QStringLiteral("libcurl does not start: %1").arg(QString::fromUtf8(library.easy_strerror(code)));
        s_curl = &library;
        return QString();
    }();
    return problem;
}

using Clock = std::chrono::steady_clock;

// Larger than libcurl's 64 KB: a photograph goes out in fewer TLS records and write calls.
constexpr long kUploadBufferBytes = 512 * 1024;
// The longest the worker sleeps without looking at its deadlines.
constexpr int kLongestWaitMs = 1000;

// One upload from its preparation until its answer has been handed to the GUI thread. After
// start() it belongs to the worker thread alone.
struct Transfer
{
    QPointer<QObject> context;
    CurlUpload::Done done;
    CURL *easy = nullptr;
    curl_mime *mime = nullptr;
    curl_slist *headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    CurlAnswer answer;
    int timeoutMs = 0;
    Clock::time_point lastProgress;
    curl_off_t sent = -1;
    curl_off_t received = -1;

    Transfer() = default;
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;
    ~Transfer()
    {
        // None of them is made when libcurl is missing. The form is the handle's until the
        // handle is gone.
        if (easy)
            s_curl->easy_cleanup(easy);
        if (mime)
            s_curl->mime_free(mime);
        if (headers)
            s_curl->slist_free_all(headers);
    }
};

// The answer goes to the GUI thread; whether the context still lives is asked there, where it
// would be destroyed.
void deliver(std::unique_ptr<Transfer> transfer)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [context = std::move(transfer->context), done = std::move(transfer->done),
         answer = std::move(transfer->answer)] {
            if (context && done)
                done(answer);
        },
        Qt::QueuedConnection);
}

size_t receiveBody(char *data, size_t size, size_t count, void *user)
{
    static_cast<Transfer *>(user)->answer.body.append(data, qsizetype(size * count));
    return size * count;
}

// Any byte moving either way counts as progress.
int noteProgress(void *user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    auto *transfer = static_cast<Transfer *>(user);
    if (sent != transfer->sent || received != transfer->received) {
        transfer->sent = sent;
        transfer->received = received;
        transfer->lastProgress = Clock::now();
    }
    return 0;
}

// One thread runs every upload through one multi handle: it reads the files and writes the
// sockets itself, and sleeps in poll() otherwise.
class Worker
{
public:
    Worker() : m_multi(s_curl->multi_init())
    {
        m_thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        s_curl->multi_wakeup(m_multi);
        m_thread.join();
        for (const auto &transfer : m_active)
            s_curl->multi_remove_handle(m_multi, transfer->easy);
        m_active.clear();
        m_incoming.clear();
        s_curl->multi_cleanup(m_multi);
    }

    void add(std::unique_ptr<Transfer> transfer)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_incoming.push_back(std::move(transfer));
        }
        s_curl->multi_wakeup(m_multi);
    }

private:
    void run()
    {
        while (true) {
            {
                const std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
                for (auto &transfer : m_incoming) {
                    transfer->lastProgress = Clock::now();
                    if (const CURLMcode code = s_curl->multi_add_handle(m_multi, transfer->easy); code != CURLM_OK) {
                        transfer->answer.transportError = QString::fromUtf8(s_curl->multi_strerror(code));
                        deliver(std::move(transfer));
                        continue;
                    }
                    m_active.push_back(std::move(transfer));
                }
                m_incoming.clear();
            }
            int running = 0;
            s_curl->multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg *message = s_curl->multi_info_read(m_multi, &queued)) {
                if (message->msg == CURLMSG_DONE)
                    finish(message->easy_handle, message->data.result, false);
            }
            s_curl->multi_poll(m_multi, nullptr, 0, giveUpStalled(), nullptr);
        }
    }

    // Ends the transfers that have gone without progress for their time-out; returns how long
    // the worker may sleep before the next one is due.
    int giveUpStalled()
    {
        const Clock::time_point now = Clock::now();
        int wait = kLongestWaitMs;
        std::vector<CURL *> stalled;
        for (const auto &transfer : m_active) {
            const Clock::time_point due = transfer->lastProgress + std::chrono::milliseconds(transfer->timeoutMs);
            if (due <= now)
                stalled.push_back(transfer->easy);
            else
                wait = std::min<int>(wait, int(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
        }
        for (CURL *easy : stalled)
            finish(easy, CURLE_OPERATION_TIMEDOUT, true);
        return wait;
    }

    void finish(CURL *easy, CURLcode result, bool timedOut)
    {
        const auto found = std::find_if(m_active.begin(), m_active.end(),
                                        [easy](const auto &transfer) { return transfer->easy == easy; });
        if (found == m_active.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(*found);
        m_active.erase(found);
        s_curl->multi_remove_handle(m_multi, easy);

        CurlAnswer &answer = transfer->answer;
        long status = 0;
        s_curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        answer.httpStatus = int(status);
        const char *contentType = nullptr;
        if (s_curl->easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
            answer.contentType = contentType;
        // libcurl's own limit is the connection's, which is ours as well.
        answer.timedOut = timedOut || result == CURLE_OPERATION_TIMEDOUT;
        if (result != CURLE_OK)
            answer.transportError
                = QString::fromUtf8(transfer->error[0] ? transfer->error : s_curl->easy_strerror(result));
        deliver(std::move(transfer));
    }

    CURLM *m_multi;
    std::mutex m_mutex;
    bool m_stopping = false; // guarded by m_mutex
    std::vector<std::unique_ptr<Transfer>> m_incoming; // guarded by m_mutex
    std::vector<std::unique_ptr<Transfer>> m_active; // the worker thread's own
    std::thread m_thread;
};

// Touched on the GUI thread only. Not a static object: it stops with the application object,
// while OpenSSL and the event loop it posts to are still there, not at exit after them.
Worker *s_worker = nullptr;

Worker &worker()
{
    if (!s_worker) {
        s_worker = new Worker;
        qAddPostRoutine([] {
            delete s_worker;
            s_worker = nullptr;
        });
    }
    return *s_worker;
}

// The easy handle for the upload, or why it cannot be made.
QString prepare(const CurlUpload &upload, Transfer *transfer)
{
    CURL *easy = transfer->easy = s_curl->easy_init();
    if (!easy)
        return QStringLiteral("libcurl could not make a request");
    curl_mime *mime = transfer->mime = s_curl->mime_init(easy);
    for (const CurlUpload::Field &field : upload.fields) {
        curl_mimepart *part = s_curl->mime_addpart(mime);
        if (s_curl->mime_name(part, field.name.constData()) != CURLE_OK
            || s_curl->mime_data(part, field.value.constData(), size_t(field.value.size())) != CURLE_OK)
            return QStringLiteral("libcurl could not add the field %1").arg(QString::fromUtf8(field.name));
    }
    for (const CurlUpload::File &file : upload.files) {
        curl_mimepart *part = s_curl->mime_addpart(mime);
        // A header of our own rather than libcurl's "binary" encoder, which passes the data on
        // 256 bytes at a time.
        curl_slist *headers = s_curl->slist_append(nullptr, "Content-Transfer-Encoding: binary");
        if (!headers || s_curl->mime_headers(part, headers, 1) != CURLE_OK) {
            s_curl->slist_free_all(headers);
            return QStringLiteral("libcurl could not add the file %1").arg(QString::fromLocal8Bit(file.path));
        }
        // The data first: it takes the file name from the path, which ours then replaces.
        const CURLcode data = file.path.isEmpty()
            ? s_curl->mime_data(part, file.data.constData(), size_t(file.data.size()))
            : s_curl->mime_filedata(part, file.path.constData());
        const QByteArray type = file.contentType.isEmpty() ? QByteArray("application/octet-stream") : file.contentType;
        if (data != CURLE_OK || s_curl->mime_name(part, file.partName.constData()) != CURLE_OK
            || s_curl->mime_filename(part, file.fileName.constData()) != CURLE_OK
            || s_curl->mime_type(part, type.constData()) != CURLE_OK)
            return QStringLiteral("libcurl could not add the file %1").arg(QString::fromLocal8Bit(file.path));
    }
    const QByteArray contentType = "Content-Type: " + upload.contentType;
    transfer->headers = s_curl->slist_append(transfer->headers, contentType.constData());
    // Without this libcurl waits up to a second for a "100 Continue" that not every server sends.
    transfer->headers = s_curl->slist_append(transfer->headers, "Expect:");

    bool ok = s_curl->easy_setopt(easy, CURLOPT_URL, upload.url.constData()) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_MIMEPOST, mime) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers) == CURLE_OK;
    // A connection of its own for each upload, closed after it, as each upload has always had: a
    // kept one could be found dead when reused, and the batch then sent a second time.
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK;
    // A redirect is an answer like any other: the photographs are never posted somewhere else.
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, noteProgress) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_XFERINFODATA, transfer) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(upload.timeoutMs)) == CURLE_OK;
    // Only a hint: libcurl may keep a smaller buffer.
    s_curl->easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
    if (!ok)
        return QStringLiteral("libcurl does not take the request for %1").arg(QString::fromUtf8(upload.url));
    if (!upload.tls)
        return {};

    const CurlUpload::Tls &tls = *upload.tls;
    auto blob = [](const QByteArray &bytes) {
        return curl_blob {const_cast<char *>(bytes.constData()), size_t(bytes.size()), CURL_BLOB_COPY};
    };
    curl_blob certificate = blob(tls.certificateChain);
    curl_blob key = blob(tls.privateKey);
    ok = s_curl->easy_setopt(easy, CURLOPT_SSLCERT_BLOB, &certificate) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_SSLCERTTYPE, "PEM") == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_SSLKEY_BLOB, &key) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_SSLKEYTYPE, "PEM") == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && s_curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!tls.authorities.isEmpty()) {
        curl_blob authorities = blob(tls.authorities);
        ok = ok && s_curl->easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authorities) == CURLE_OK;
        // Only these CAs: a folder of the system's built into libcurl would let any publicly
        // certified server pass as well.
        ok = ok && s_curl->easy_setopt(easy, CURLOPT_CAPATH, static_cast<const char *>(nullptr)) == CURLE_OK;
    }
    if (!ok)
        return QStringLiteral("libcurl cannot present the client certificate or check the server's");
    return {};
}

} // namespace

void CurlUpload::start(CurlUpload upload, QObject *context, Done done)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->context = context;
    transfer->done = std::move(done);
    transfer->timeoutMs = upload.timeoutMs;
    QString problem = loadCurl();
    if (problem.isEmpty())
        problem = prepare(upload, transfer.get());
    if (!problem.isEmpty()) {
        transfer->answer.transportError = problem;
        deliver(std::move(transfer));
        return;
    }
    worker().add(std::move(transfer));
}
