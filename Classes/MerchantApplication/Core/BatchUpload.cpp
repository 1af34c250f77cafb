#include "BatchUpload.h"

#include "AnswerEnvelope.h"
#include "ApplicationUploadKinds.h"
#include "Log.h"
#include "Paths.h"
#include "PhotoFileName.h"
#include "PhotoUploadProtocol.h"
#include "QueryString.h"
#include "Session.h"
#include "SiteFix.h"
#include "UserRecord.h"

#include <QFileInfo>
#include <QHash>
#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

// Applications whose registration the back end confirmed while the store could not say so,
// for as long as the app runs: the next batch removes them instead of registering them again.
QSet<QString> &registeredNotKept()
{
    static QSet<QString> ids;
    return ids;
}

constexpr double TextOutcomeDelay = 0.3;
constexpr double IncompleteDelay = 1.0;

const QString LocationKey = QStringLiteral("locationInfo");

// The record ids an answer's "merChantList" names, as texts (the back end may give a number).
QSet<QString> namedIds(const AnswerEnvelope &answer)
{
    QSet<QString> ids;
    for (const QJsonValue &entry : answer.list(QStringLiteral("merChantList"))) {
        const QString id = AnswerEnvelope::textOf(entry.toObject().value(QStringLiteral("id")).toVariant());
        if (!id.isEmpty())
            ids.insert(id);
    }
    return ids;
}

QStringList among(const QStringList &ids, const QSet<QString> &named)
{
    QStringList out;
    for (const QString &id : ids)
        if (named.contains(id))
            out << id;
    return out;
}

} // namespace

QVariantMap BatchUpload::locationInfo(const std::optional<QGeoCoordinate> &position)
{
    if (!position || !position->isValid())
        return {};
    const SiteFix fix = SiteFix::of(*position);
    return {{QStringLiteral("latitude"), fix.latitude}, {QStringLiteral("longitude"), fix.longitude}};
}

QString BatchUpload::textPath(const QVariantMap &userInfo)
{
    const UserRecord user(userInfo);
    return QueryString::format(QStringLiteral("/businessManage/saveOrUpdateMerchantInfo?userId=%@&orgCode=%@"),
                               {user.userId(), user.orgId()});
}

UploadKind BatchUpload::photoCaller()
{
    UploadKind kind = ApplicationUploadKinds::merchantApplication();
    kind.answerExpiredEndsSignIn = true;
    return kind;
}

BatchUpload::BatchUpload(const Order &order, QObject *context, Callbacks callbacks)
    : m_order(order), m_context(context), m_callbacks(std::move(callbacks))
{
    if (m_order.userInfo.isEmpty())
        m_order.userInfo = UserRecord::stored().fields();
    m_user = CollectingUser::of(m_order.userInfo);
    if (!context)
        m_context = this;
}

BatchUpload *BatchUpload::start(const Order &order, QObject *context, Callbacks callbacks)
{
    auto *job = new BatchUpload(order, context, std::move(callbacks));
    job->run();
    return job;
}

void BatchUpload::show(const QString &text, double hideAfterSeconds)
{
    if (m_context && m_callbacks.showText)
        m_callbacks.showText(text, hideAfterSeconds);
}

void BatchUpload::finish(Outcome outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    m_result.outcome = outcome;
    m_claim.reset();
    if (m_context && m_callbacks.finished)
        m_callbacks.finished(m_result);
    m_callbacks = {};
    deleteLater();
}

bool BatchUpload::stored(const StoreResult &result, const char *what)
{
    if (result.ok())
        return true;
    qCWarning(lcStore).noquote() << "bulk upload stopped:" << what << storeErrorName(result.error) << result.detail;
    m_result.storeError = result.error;
    return false;
}

void BatchUpload::keep(const QList<ApplicationStore::JournalEntry> &entries, const char *what,
                       std::function<void(bool kept)> then)
{
    ApplicationStore::later(
        this,
        [user = m_user, entries] {
            ApplicationStore store(user);
            return store.writeJournals(entries);
        },
        [this, what, then = std::move(then)](const StoreResult &result) { then(stored(result, what)); });
}

void BatchUpload::run()
{
    // Read on the store's worker: with thousands stored, even the look at every application's
    // photographs takes longer than the screen may stand still.
    ApplicationStore::later(
        this,
        [user = m_user, ids = m_order.recordIds] {
            Found found;
            ApplicationStore store(user);
            found.batch = store.load(ids);
            QStringList names;
            for (const StoredApplication &application : std::as_const(found.batch.applications))
                names << application.info.photoNames();
            if (found.batch.result.ok())
                found.sharedPhotos = ApplicationStore::sharedPhotos(names);
            return found;
        },
        [this](const Found &found) { prepare(found); });
}

void BatchUpload::prepare(const Found &found)
{
    if (!stored(found.batch.result, "the store cannot be read")) {
        finish(Outcome::StoreProblem);
        return;
    }
    // In list order, each once (the store serves an id once).
    const QList<StoredApplication> &batch = found.batch.applications;
    for (const StoredApplication &application : batch)
        m_result.batch << application.info.id();
    if (m_result.batch.isEmpty()) {
        finish(Outcome::NothingTicked);
        return;
    }
    for (const StoredApplication &application : batch)
        if (application.info.statusCode() == int(TreatyStatus::Incomplete)) {
            show(IncompleteText, IncompleteDelay);
            finish(Outcome::Incomplete);
            return;
        }
    ApplicationStore::Claim claim = ApplicationStore::claimForUpload(m_result.batch);
    if (!claim.result.ok()) {
        m_result.storeError = claim.result.error;
        finish(Outcome::Busy);
        return;
    }
    m_claim = claim.claim;

    // A photograph belongs to one application: one that two name is no one's to send and delete.
    const QSet<QString> shared(found.sharedPhotos.cbegin(), found.sharedPhotos.cend());
    for (const StoredApplication &application : batch) {
        if (application.journal.textAccepted()
            && (application.journal.stage == SubmissionRecord::Stage::Registered
                || registeredNotKept().contains(application.info.id()))) {
            // The back end has it all: what is left is to remove it.
            m_registeredBefore << application.info.id();
            continue;
        }
        Member member;
        member.id = application.info.id();
        member.submitDict = application.info.submitted();
        member.photos = application.info.photoNames();
        member.textAccepted = application.journal.textAccepted();
        // What the upload server confirmed before is not sent again; the registration names it.
        const bool uploaded = application.journal.stage == SubmissionRecord::Stage::Uploaded;
        if (uploaded) {
            member.uploadedNames = application.journal.fileNames;
            member.uploadedBefore = application.journal.uploadReturnInfo;
        }
        bool missing = false;
        for (const QString &name : std::as_const(member.photos)) {
            if (uploaded && application.journal.fileNames.contains(name))
                continue;
            const QString file = Paths::documentFile(name);
            if (file.isEmpty() || !QFileInfo(file).isFile())
                missing = true;
            if (!member.toUpload.contains(name))
                member.toUpload << name;
        }
        const QString name = AnswerEnvelope::textOf(application.info.merName);
        const bool foreign = !PhotoFileName::notPhotographs(member.photos).isEmpty()
            || std::any_of(member.photos.cbegin(), member.photos.cend(),
                           [&](const QString &photo) { return shared.contains(photo); });
        if (foreign) {
            qCWarning(lcStore).noquote() << "application" << member.id << "names files that are not its photographs:"
                                         << member.photos.join(QStringLiteral(", "));
            m_result.foreignFiles << member.id;
            m_result.names.insert(member.id, name);
            continue;
        }
        member.name = name;
        if (missing) {
            // Sent without its photographs it would be registered and removed without them.
            m_result.missingPhotos << member.id;
            m_result.names.insert(member.id, name);
            continue;
        }
        if (application.journal.stage == SubmissionRecord::Stage::Posting && !m_order.resendInDoubt) {
            m_result.inDoubt << member.id;
            m_result.names.insert(member.id, name);
            continue;
        }
        if (member.textAccepted)
            m_result.accepted << member.id;
        else
            m_toPost << member.id;
        if (application.journal.stage == SubmissionRecord::Stage::Posting)
            m_wereInDoubt << member.id;
        m_members << member;
    }
    if (m_registeredBefore.isEmpty()) {
        send();
        return;
    }
    removeRegistered(m_registeredBefore, [this](bool removed) {
        if (!removed) {
            finish(Outcome::StoreProblem);
            return;
        }
        if (m_members.isEmpty()) {
            finish(Outcome::Registered);
            return;
        }
        send();
    });
}

void BatchUpload::removeRegistered(const QStringList &ids, std::function<void(bool removed)> then)
{
    ApplicationStore::later(
        this,
        [user = m_user, ids] {
            ApplicationStore store(user);
            return store.removeRegistered(ids);
        },
        [this, ids, then = std::move(then)](const StoreResult &result) {
            const bool removed = stored(result, "the registered applications cannot be removed");
            if (removed) {
                for (const QString &id : ids)
                    registeredNotKept().remove(id);
                m_result.removed << ids;
            }
            then(removed);
        });
}

void BatchUpload::send()
{
    if (m_members.isEmpty()) {
        finish(Outcome::NothingToSend);
        return;
    }
    if (m_toPost.isEmpty()) {
        // Every text is the back end's already: on with the photographs.
        sendPhotos();
        return;
    }
    postTexts();
}

void BatchUpload::postTexts()
{
    QVariantList body;
    for (const Member &member : std::as_const(m_members)) {
        if (!m_toPost.contains(member.id))
            continue;
        QVariantMap submitDict = member.submitDict;
        submitDict.insert(LocationKey, m_order.locationInfo);
        body << submitDict;
    }
    // Kept before it leaves: a kill while it is out leaves these texts in doubt, never unsent. The
    // stored applications keep the position they went with.
    SubmissionRecord posting;
    posting.stage = SubmissionRecord::Stage::Posting;
    QList<ApplicationStore::JournalEntry> entries;
    for (const QString &id : std::as_const(m_toPost))
        entries.append({id, posting, std::nullopt, m_order.locationInfo});
    keep(entries, "the texts' journal cannot be written", [this, body](bool kept) {
        if (kept)
            sendTexts(body);
        else
            finish(Outcome::StoreProblem);
    });
}

void BatchUpload::sendTexts(const QVariantList &body)
{
    show(TextUploadingText, PhotoUploadJob::KeepShowing);
    m_result.posted = m_toPost;
    // The road logs what goes out, masked, as it does every request's body: not twice.
    RemoteCall::Request request;
    request.path = textPath(m_order.userInfo);
    request.method = BaseRequestMethodPost;
    request.body = body;
    request.expiredInFailure = true;
    RemoteCall::send(this, request, [this](const RemoteCall::Result &answer) { textAnswered(answer); });
}

void BatchUpload::textAnswered(const RemoteCall::Result &answer)
{
    m_result.statusInfo = answer.statusInfo();
    const QStringList named = among(m_toPost, namedIds(answer.answer));
    // The answer has come: none of these texts is in doubt any more. Those it accepts or refuses
    // by name get their status, all in one write.
    auto settle = [this, &named](std::optional<SubmissionRecord::Stage> namedStage, std::optional<TreatyStatus> status,
                                 std::function<void(bool kept)> then) {
        QList<ApplicationStore::JournalEntry> entries;
        for (const QString &id : std::as_const(m_toPost)) {
            SubmissionRecord record;
            if (namedStage && named.contains(id))
                record.stage = *namedStage;
            entries.append({id, record, named.contains(id) ? status : std::nullopt, std::nullopt});
        }
        keep(entries, "a status cannot be written", std::move(then));
    };
    switch (answer.outcome) {
    case RemoteCall::Succeeded:
        m_result.accepted << named;
        settle(SubmissionRecord::Stage::Accepted, std::nullopt, [this](bool kept) {
            if (!kept) {
                show(m_result.statusInfo, TextOutcomeDelay);
                finish(Outcome::StoreProblem);
                return;
            }
            // Those not named stay as they were, out of the photo stages.
            m_members.removeIf([&](const Member &member) { return !m_result.accepted.contains(member.id); });
            if (m_members.isEmpty()) {
                show(m_result.statusInfo, TextOutcomeDelay);
                finish(Outcome::NoneAccepted);
                return;
            }
            show(m_result.statusInfo, PhotoUploadJob::KeepShowing);
            sendPhotos();
        });
        return;
    case RemoteCall::Refused:
        settle(std::nullopt, TreatyStatus::Failed, [this](bool kept) {
            show(m_result.statusInfo, TextOutcomeDelay);
            finish(kept ? Outcome::TextRefused : Outcome::StoreProblem);
        });
        return;
    case RemoteCall::Expired:
        settle(std::nullopt, std::nullopt, [this](bool) { finish(Outcome::SignInExpired); });
        return;
    case RemoteCall::Failed:
        if (answer.neverSent) {
            // Nothing left the tablet: a plain failure. Texts that were in doubt before stay so;
            // the others are as they were before the batch, and the next one sends them once.
            QList<ApplicationStore::JournalEntry> entries;
            for (const QString &id : std::as_const(m_toPost))
                if (!m_wereInDoubt.contains(id))
                    entries.append({id, SubmissionRecord(), std::nullopt, std::nullopt});
            m_result.posted.clear();
            m_result.statusInfo = AnswerEnvelope::notSentText();
            const auto ended = [this](bool kept) {
                show(m_result.statusInfo, TextOutcomeDelay);
                finish(kept ? Outcome::TextNotSent : Outcome::StoreProblem);
            };
            if (entries.isEmpty())
                ended(true);
            else
                keep(entries, "the texts' journal cannot be written", ended);
            return;
        }
        // No answer that can be read (a time-out, a cut answer, a server error, a garbled one):
        // the back end may have taken them, exactly as when the app died while they were out.
        // They stay in doubt, and the user is asked whether to send them again.
        m_result.inDoubt << m_toPost;
        for (const Member &member : std::as_const(m_members))
            if (m_toPost.contains(member.id))
                m_result.names.insert(member.id, member.name);
        show(m_result.statusInfo, TextOutcomeDelay);
        finish(Outcome::TextFailed);
        return;
    }
}

void BatchUpload::sendPhotos()
{
    PhotoUploadJob::Order order;
    order.kind = photoCaller();
    order.uploadType = m_order.uploadType;
    // A new record id for every upload.
    order.recordId = PhotoUploadProtocol::newRecordId();
    order.userInfo = m_order.userInfo;
    for (const Member &member : std::as_const(m_members)) {
        order.fileNames << member.toUpload;
        order.uploadedBefore << member.uploadedBefore;
    }
    const QPointer<QObject> context = m_context;
    PhotoUploadJob::Callbacks callbacks;
    callbacks.showText = [this](const QString &text, double hideAfterSeconds) { show(text, hideAfterSeconds); };
    callbacks.uploadedLater = [this](const QVariantList &entries, const PhotoUploadJob::Callbacks::Kept &kept) {
        photosUploaded(entries, kept);
    };
    callbacks.registeredLater = [this](const PhotoUploadJob::Callbacks::Kept &kept) {
        // The registration is recorded before anything else can fail: a removal that fails (a
        // photograph that cannot be deleted, a full disk) leaves the next batch only to remove
        // them. A store that cannot even record it is remembered while the app runs.
        const QStringList ids = m_result.accepted;
        SubmissionRecord registered;
        registered.stage = SubmissionRecord::Stage::Registered;
        QList<ApplicationStore::JournalEntry> entries;
        for (const QString &id : ids)
            entries.append({id, registered, std::nullopt, std::nullopt});
        keep(entries, "the registration cannot be recorded", [this, ids, kept](bool recorded) {
            if (!recorded)
                for (const QString &id : ids)
                    registeredNotKept().insert(id);
            // Written before the upload job deletes its files: a kill in between leaves the names
            // in the store's deletion journal, which deletes them at its next start. A store that
            // cannot be written keeps the applications whole, photographs and all.
            removeRegistered(ids, kept);
        });
    };
    callbacks.finished = [this](const PhotoUploadJob::Result &photos) { photosEnded(photos); };
    if (order.fileNames.isEmpty() && !order.uploadedBefore.isEmpty()) {
        // Everything is on the upload server from before: only the registration is due. The store
        // deletes the photographs with the applications.
        const QVariantList entries = order.uploadedBefore;
        order.uploadedBefore.clear();
        PhotoUploadJob::startRegistration(order, entries, this, std::move(callbacks));
        return;
    }
    PhotoUploadJob::start(order, this, std::move(callbacks));
}

void BatchUpload::photosUploaded(const QVariantList &entries, const PhotoUploadJob::Callbacks::Kept &kept)
{
    // Each application keeps the server's entries for its own photographs, all in one write.
    QList<ApplicationStore::JournalEntry> journal;
    QHash<QString, QVariantList> owned;
    for (const Member &member : std::as_const(m_members)) {
        if (member.toUpload.isEmpty())
            continue;
        QVariantList own;
        for (const QVariant &entry : entries)
            if (member.toUpload.contains(entry.toMap().value(QStringLiteral("UploadFileName")).toString()))
                own << entry;
        SubmissionRecord record;
        record.stage = SubmissionRecord::Stage::Uploaded;
        record.fileNames = member.uploadedNames;
        for (const QString &name : member.toUpload)
            if (!record.fileNames.contains(name))
                record.fileNames << name;
        record.uploadReturnInfo = member.uploadedBefore + own;
        journal.append({member.id, record, std::nullopt, std::nullopt});
        owned.insert(member.id, own);
    }
    const auto recorded = [this, owned, kept](bool done) {
        // Not recorded, the registration would go out for photographs the store does not know
        // are on the server: the batch stops here.
        if (done)
            for (Member &member : m_members) {
                member.uploadedBefore << owned.value(member.id);
                member.toUpload.clear();
            }
        kept(done);
    };
    if (journal.isEmpty())
        recorded(true);
    else
        keep(journal, "the upload cannot be journaled", recorded);
}

void BatchUpload::photosEnded(const PhotoUploadJob::Result &photos)
{
    m_result.photos = photos;
    using PO = PhotoUploadJob::Outcome;
    switch (photos.outcome) {
    case PO::Registered:
        m_result.statusInfo = photos.statusInfo;
        finish(!m_result.accepted.isEmpty() && !m_result.removed.contains(m_result.accepted.first()) ? Outcome::StoreProblem
                                                                                                     : Outcome::Registered);
        return;
    case PO::FilesRefused:
    case PO::UploadRefused:
    case PO::UploadFailed:
        keepStatus(TreatyStatus::PhotosNotUploaded,
                   photos.outcome == PO::UploadFailed ? Outcome::UploadFailed : Outcome::UploadRefused);
        return;
    case PO::RegistrationRefused:
    case PO::RegistrationFailed:
        m_result.statusInfo = photos.statusInfo;
        keepStatus(TreatyStatus::PhotosNotSynced, photos.outcome == PO::RegistrationRefused
                                                      ? Outcome::RegistrationRefused
                                                      : Outcome::RegistrationFailed);
        return;
    case PO::SignInExpired:
        // The registration's answer comes past the road's requests: the session hears of it here,
        // as it heard of a text's from the road. The caller acts on neither again.
        Session::instance()->signInExpired(m_context);
        finish(Outcome::SignInExpired);
        return;
    case PO::NotKept:
        m_result.statusInfo = photos.statusInfo;
        finish(Outcome::StoreProblem);
        return;
    }
}

void BatchUpload::keepStatus(TreatyStatus status, Outcome outcome)
{
    QList<ApplicationStore::JournalEntry> entries;
    for (const QString &id : std::as_const(m_result.accepted))
        entries.append({id, std::nullopt, status, std::nullopt});
    if (entries.isEmpty()) {
        finish(outcome);
        return;
    }
    keep(entries, "a status cannot be written", [this, outcome](bool) { finish(outcome); });
}
