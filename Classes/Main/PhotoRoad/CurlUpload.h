#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// What came back from a multipart POST sent by CurlUpload.
struct CurlAnswer
{
    int httpStatus = 0; // 0: no answer arrived
    QByteArray body;
    QByteArray contentType;
    // Empty when the exchange completed (whatever the status); otherwise why it did not.
    QString transportError;
    bool timedOut = false; // gave up for want of progress
};

// One multipart POST of files by libcurl, on the upload worker thread. The engine prepares it on
// the GUI thread (everything checked that can fail before anything is sent), this sends it.
//
// Why not QtNetwork: its HTTP thread pulls a request body 16 KB at a time through a queued
// hand-off from the thread that owns the body, a few thousand thread switches per batch of
// photographs, and on a busy machine every switch waits for a core; libcurl reads the files and
// writes the socket in one thread.
struct CurlUpload
{
    struct Field
    {
        QByteArray name; // ready to stand inside the quotes of the part's name parameter
        QByteArray value;
    };
    struct File
    {
        QByteArray partName; // ready to stand inside quotes
        QByteArray fileName; // ready to stand inside quotes
        QByteArray path; // in the file system's encoding; empty: the part carries data instead
        QByteArray data; // the part's content when it is made in memory rather than read from disk
        QByteArray contentType; // empty: "application/octet-stream"
    };
    struct Tls
    {
        QByteArray certificateChain; // PEM: our certificate, then its chain
        QByteArray privateKey; // PEM, unencrypted (it only ever lives in memory)
        // PEM: the only CAs the server's certificate may come from; empty: the system's.
        QByteArray authorities;
    };

    QByteArray url; // as it goes on the wire
    QByteArray contentType; // without the boundary, which libcurl adds
    QList<Field> fields; // text parts first,
    QList<File> files; // then the files, streamed from disk while they are sent
    std::optional<Tls> tls;
    int timeoutMs = 60000; // without any bytes going either way

    using Done = std::function<void(const CurlAnswer &answer)>;

    // Sends the upload on the worker thread. done runs on the GUI thread, on a later turn of the
    // event loop, and only if context still lives by then. Call on the GUI thread. The worker stops
    // with the application object; uploads still under way then are dropped unanswered.
    static void start(CurlUpload upload, QObject *context, Done done);
};
