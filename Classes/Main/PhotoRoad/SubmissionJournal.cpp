/*
 * Keeps one submission's record on disk as a JSON file per kind and key, so that a later start
 * knows how far the submission got. SubmissionRecord turns the stage, text, record id, network,
 * file names and upload reply into a JSON object and back, writing the stage as its lower-cased
 * enum key. FileSubmissionJournal reads that file and sets aside one that is not a record. It
 * writes the file atomically with owner-only rights, lists a kind's journals and removes the file
 * on clear.
 */
#include "SubmissionJournal.h"

#include "AtomicFile.h"
#include "Log.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QRegularExpression>

namespace {

const QString kStage = QStringLiteral("stage");
const QString kTextPath = QStringLiteral("textPath");
const QString kTextBody = QStringLiteral("textBody");
const QString kRecordId = QStringLiteral("recordId");
const QString kUploadType = QStringLiteral("uploadType");
const QString kFileNames = QStringLiteral("fileNames");
const QString kUploadReturnInfo = QStringLiteral("uploadReturnInfo");

using Stage = SubmissionRecord::Stage;

constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

} // namespace

QString SubmissionRecord::stageName(Stage stage)
{
    // Stage::Posting, for example, is stored as "posting"; fromJson finds the stage by this same
    // name, so a renamed enum key stops an older journal from being recognised.
    return QString::fromLatin1(QMetaEnum::fromType<Stage>().valueToKey(int(stage))).toLower();
}

QJsonObject SubmissionRecord::toJson() const
{
    return {{kStage, stageName(stage)},
            {kTextPath, textPath},
            {kTextBody, QJsonValue::fromVariant(textBody)},
            {kRecordId, recordId},
            {kUploadType, uploadType},
            {kFileNames, QJsonArray::fromStringList(fileNames)},
            {kUploadReturnInfo, QJsonArray::fromVariantList(uploadReturnInfo)}};
}

std::unique_ptr<SubmissionRecord> SubmissionRecord::fromJson(const QJsonObject &object)
{
    const QString name = object.value(kStage).toString();
    auto record = std::make_unique<SubmissionRecord>();
    bool known = false;
    const QMetaEnum stages = QMetaEnum::fromType<Stage>();
    // Tries every key of the enum in turn and stops at the first whose name matches the stored
    // text.
    for (int i = 0; i < stages.keyCount() && !known; ++i)
        if (stageName(Stage(stages.value(i))) == name) {
            record->stage = Stage(stages.value(i));
            known = true;
        }
    // A record needs a known stage and a "fileNames" array. Other absent fields fall back to empty
    // or zero, so a missing "uploadType" reads as 0, the intranet.
    if (!known || !object.value(kFileNames).isArray())
        return nullptr;
    record->textPath = object.value(kTextPath).toString();
    record->textBody = object.value(kTextBody).toVariant();
    record->recordId = object.value(kRecordId).toString();
    record->uploadType = object.value(kUploadType).toInt();
    for (const QJsonValue &value : object.value(kFileNames).toArray())
        record->fileNames << value.toString();
    record->uploadReturnInfo = object.value(kUploadReturnInfo).toArray().toVariantList();
    return record;
}

QString FileSubmissionJournal::folder()
{
    return QDir(Paths::library()).filePath(QStringLiteral("Submissions"));
}

QString FileSubmissionJournal::pathFor(const QString &kind, const QString &key)
{
    // A key from the server (a record's id) never leaves the folder.
    QString safe = key;
    // Each character other than a letter, digit, "_", "." or "-" becomes "_". For example, the key
    // "a/b c" of kind "form" gives "form-a_b_c.json".
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QDir(folder()).filePath(kind + QLatin1Char('-') + safe + QStringLiteral(".json"));
}

QStringList FileSubmissionJournal::pending(const QString &kind)
{
    QStringList paths;
    // QDir::Time sorts newest first and QDir::Reversed turns that around, so the oldest journal
    // comes first.
    const QFileInfoList files = QDir(folder()).entryInfoList({kind + QStringLiteral("-*.json")}, QDir::Files, QDir::Time
                                                                 | QDir::Reversed);
    for (const QFileInfo &file : files)
        paths << file.absoluteFilePath();
    return paths;
}

SubmissionRecord FileSubmissionJournal::read()
{
    QFile file(m_path);
    // A journal with no file reads as a default record.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStore).noquote() << "submission journal unreadable:" << m_path << file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    std::unique_ptr<SubmissionRecord> record
        = document.isObject() ? SubmissionRecord::fromJson(document.object()) : nullptr;
    if (record)
        return *record;
    QString why;
    // A file that does not decode as a record is moved aside rather than deleted, and its new path
    // is kept in m_keptAside. The default record is returned in its place.
    m_keptAside = AtomicFile::keepAside(m_path, &why);
    qCWarning(lcStore).noquote() << "submission journal is not a record, kept aside:" << m_path << "->"
                                 << (m_keptAside.isEmpty() ? why : m_keptAside);
    return {};
}

bool FileSubmissionJournal::write(const SubmissionRecord &record, QString *errorText)
{
    // A journal holds the whole text with identity-card and account numbers: the owner's alone,
    // in a folder nobody else can list, also where an older version left them readable.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, OwnerOnlyFolder)) {
        if (errorText)
            *errorText = QStringLiteral("cannot make ") + folder + QStringLiteral(" the owner's");
        return false;
    }
    if (!AtomicFile::write(m_path, QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact), errorText,
                           OwnerOnlyFile))
        return false;
    // A failure here reports the whole write as failed, even though the record is already on disk.
    // SubmissionJob::keep then puts its stage back to what it was before.
    if (!QFile::setPermissions(m_path, OwnerOnlyFile)) {
        if (errorText)
            *errorText = QStringLiteral("cannot make ") + m_path + QStringLiteral(" the owner's");
        return false;
    }
    return true;
}

void FileSubmissionJournal::clear()
{
    QFile file(m_path);
    // A missing file counts as cleared. A failed removal is only logged, so the caller cannot
    // tell, and the next read finds the old record again.
    if (file.exists() && !file.remove())
        qCWarning(lcStore).noquote() << "submission journal not removed:" << m_path << file.errorString();
}
