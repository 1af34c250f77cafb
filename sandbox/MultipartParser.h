#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Splits a multipart/form-data body into its parts, as the upload server receives them.
namespace MultipartParser {

struct Part
{
    QList<QPair<QByteArray, QByteArray>> headers; // as sent, in order
    QString name; // Content-Disposition name
    QString fileName; // Content-Disposition filename; empty for a plain field
    bool hasFileName = false;
    QByteArray contentType;
    QByteArray data;
};

// The boundary parameter of a Content-Type header ("multipart/form-data; boundary=x"), unquoted;
// empty when it is not a multipart type or has none.
QByteArray boundary(const QByteArray &contentType);

// The parts of body, or false (with error set) when it is not a well-formed multipart body.
// An empty body or one with only the closing delimiter is a valid body without parts.
bool parse(const QByteArray &body, const QByteArray &boundary, QList<Part> *parts, QString *error);

} // namespace MultipartParser
