#pragma once

#include "RecordFields.h"
#include "TreatyStatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// One application as the local store keeps it (and as the returned-applications screen builds one
// without storing it). Fields under these exact names; see RecordFields.h for the dictionary form.
//
//   treatyIndex  integer: the application's number in the list; the store gives a new one
//                one more than the largest it holds and never changes it afterwards
//   merName, people  copied from the application's MerInfo (absent when it has none)
//   compareTime  the time of the last save by the form, "yyyy/MM/dd HH:mm:ss"
//   recordId     the application's id: a new upper-case UUID, or the back office's "protocolId"
//                for a returned one; it finds the application in the store
//   status       integer, a TreatyStatus code
//   submitDict   what is uploaded: "merInfo", "merApply" (with an application section),
//                "merPhotoList" (with a photo section), "locationInfo" (added by the bulk upload)
struct TreatyInfo
{
    QVariant treatyIndex;
    QVariant merName;
    QVariant compareTime;
    QVariant people;
    QVariant recordId;
    QVariant status;
    QVariant submitDict;

    static const QList<RecordField<TreatyInfo>> &fields();

    QVariantMap toDictionary() const { return RecordFields::toDictionary(*this); }
    static TreatyInfo fromDictionary(const QVariant &dictionary)
    {
        return RecordFields::fromDictionary<TreatyInfo>(dictionary);
    }

    // treatyIndex and status as integers; none when absent or not a whole number.
    std::optional<qint64> index() const;
    std::optional<int> statusCode() const;
    // recordId as a text; empty when absent or not a text.
    QString id() const;
    // The entries of submitDict; empty when it is absent or no dictionary.
    QVariantMap submitted() const;
    // The "filePath" of every photograph record in submitDict's "merPhotoList", in order; entries
    // without a text name are left out.
    QStringList photoNames() const;
    // Those of them with no file in Documents.
    QStringList missingPhotos() const;

    // What the form saves: its collected dictionary under recordId with the given status, stamped
    // with the time of saving; merName and people come from the dictionary's "merInfo". The store
    // gives the index.
    static TreatyInfo collected(const QString &recordId, const QVariantMap &submitDict, TreatyStatus status,
                                const QDateTime &savedAt);
};

// A value as a whole number: integers as they are, a real only when it has no fraction (JSON
// gives every number as a real). Never a text or a truth value.
std::optional<qint64> wholeNumber(const QVariant &value);
