#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

// How far one submission (a text request, then its photographs uploaded and registered, then the
// files deleted) has come, as SubmissionJob keeps it between its steps, so that a restart after
// the app was killed knows what the back end already has.
struct SubmissionRecord
{
    enum class Stage {
        None, // nothing kept: no submission under way
        Posting, // the text is on its way: whether the back end took it is not known
        Accepted, // the back end took the text; the photographs are still to be uploaded
        Uploaded, // the upload server stored them (uploadReturnInfo); the registration is due
        Registered, // the back end registered them; the files are still to be deleted
    };

    Stage stage = Stage::None;
    // The request that carried the text: the action path with its query, and its JSON body.
    QString textPath;
    QVariant textBody;
    // The upload's record id ("uuid") and network (0 intranet, 1 extranet).
    QString recordId;
    int uploadType = 0;
    // The files the text names, in Documents, in upload order.
    QStringList fileNames;
    // The upload server's entries once it stored the files.
    QVariantList uploadReturnInfo;

    bool textAccepted() const { return stage >= Stage::Accepted; }

    QJsonObject toJson() const;
    // Null when the object is not a record (an unknown stage, a missing one).
    static std::unique_ptr<SubmissionRecord> fromJson(const QJsonObject &object);

    static QString stageName(Stage stage);
};

// Where a submission keeps its record: a file of its own (FileSubmissionJournal below), or a store
// that keeps it beside the record it submits, in the same write as that record's state (its
// UploadKind then says where a restart finds them).
class SubmissionJournal
{
public:
    virtual ~SubmissionJournal() = default;
    // Names the submission: two jobs never run on one name at a time.
    virtual QString identity() const = 0;
    // The record as kept; Stage::None when there is none.
    virtual SubmissionRecord read() = 0;
    // Keeps the record whole or not at all; false (with the reason) when it could not be kept.
    virtual bool write(const SubmissionRecord &record, QString *errorText = nullptr) = 0;
    // Nothing kept any more: the submission has ended.
    virtual void clear() = 0;
};

// A submission kept as a small JSON file of its own, written atomically. A file that does not read
// as a record is kept aside (renamed, never overwritten) and reads as no record.
//
//     auto journal = std::make_shared<FileSubmissionJournal>(FileSubmissionJournal::pathFor(kind.name, recordKey));
class FileSubmissionJournal : public SubmissionJournal
{
public:
    explicit FileSubmissionJournal(const QString &path) : m_path(path) { }

    // Library/Submissions/<kind>-<key>.json; the key reduced to what a file name may hold.
    static QString pathFor(const QString &kind, const QString &key);
    // The journals of a kind that are on disk, oldest first.
    static QStringList pending(const QString &kind);
    static QString folder();

    QString path() const { return m_path; }
    // The path the last unreadable file was moved to; empty when none was.
    QString keptAsidePath() const { return m_keptAside; }

    QString identity() const override { return m_path; }
    SubmissionRecord read() override;
    bool write(const SubmissionRecord &record, QString *errorText = nullptr) override;
    void clear() override;

private:
    QString m_path;
    QString m_keptAside;
};
