// The re-send of a corrected returned application in a child process for its kill trial, without
// widgets, through the form's ApplicationDraft: the first start corrects the merchant's name,
// takes two photographs, says "ready" and sends the application back; the trial kills it at a
// random moment. Started again with "restart", it opens the application again as the user would
// and tries to change it: a new name, one photograph removed and one taken. A draft the back end
// has the text of must refuse all of it and keep every file its journal names, and the send then
// finishes what is owed; otherwise the changes go with the send. It says what it saw.
//
//   fieldpad_resendchild <first | restart> <upload address> <trial number>
// with FIELDPAD_HOME set to the child's own home (config.json in it).
#include "ApplicationDraft.h"
#include "Config.h"
#include "Paths.h"
#include "TreatyResend.h"
#include "TrialChild.h"
#include "UserRecord.h"

#include <QCoreApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTimer>

namespace {

using TrialChild::say;

const QVariantMap Licence {{QStringLiteral("documentTypeId"), QStringLiteral("12")},
                           {QStringLiteral("documentTypeName"), QStringLiteral("营业执照")}};

UserRecord user(const QString &uploadUrl)
{
    return UserRecord(QVariantMap {{QStringLiteral("userId"), QStringLiteral("10231")},
                                   {QStringLiteral("orgId"), QStringLiteral("1100")},
                                   {QStringLiteral("serverUrl"), uploadUrl},
                                   {QStringLiteral("interServerUrl"), uploadUrl}});
}

TreatyInfo returned(const QString &protocolId)
{
    TreatyInfo info;
    info.recordId = protocolId;
    info.submitDict = QVariantMap {
        {QStringLiteral("merInfo"), QVariantMap {{QStringLiteral("recordId"), protocolId},
                                                 {QStringLiteral("merName"), QString(protocolId + QStringLiteral(" 原名"))}}},
        {QStringLiteral("merPhotoList"), QVariantList()}};
    return info;
}

bool takePhoto(ApplicationDraft &draft, const QString &name)
{
    ApplicationPhotos *photos = draft.editablePhotos();
    if (!photos)
        return false;
    // A real picture: the upload encodes it again.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(40 + int(qHash(name) % 200), 120, 200));
    if (!picture.save(Paths::documentFile(name), "JPG", 90))
        return false;
    photos->didTake(name, Licence, {QStringLiteral("1100"), QStringLiteral("10231"), QString()});
    return true;
}

CollectRecord::Collected named(ApplicationDraft &draft, const QString &name)
{
    QVariantMap base = draft.shown(CollectSection::Base);
    base.insert(QStringLiteral("merName"), name);
    return draft.collect({base, std::nullopt, std::nullopt, true}, {QStringLiteral("10231")},
                         QDateTime::currentDateTime());
}

void start(const SubmissionJob::Order &order, const QString &ending)
{
    SubmissionJob::Callbacks callbacks;
    callbacks.textAccepted = [](const SubmissionJob::Result &) { say(QStringLiteral("accepted")); };
    callbacks.finished = [order, ending](const SubmissionJob::Result &result) {
        if (result.outcome == SubmissionJob::Outcome::InDoubt && !order.resendInDoubt) {
            // A text out when the app died is held; the user, asked, says to send it again.
            say(QStringLiteral("indoubt"));
            SubmissionJob::Order again = order;
            again.resendInDoubt = true;
            QTimer::singleShot(0, qApp, [again, ending] { start(again, ending); });
            return;
        }
        say(QStringLiteral("%1 %2").arg(ending).arg(int(result.outcome)));
        QTimer::singleShot(0, qApp, [] { qApp->quit(); });
    };
    SubmissionJob::start(order, nullptr, callbacks);
}

void send(ApplicationDraft &draft, const CollectRecord::Collected &collected, const UserRecord &user,
          const QString &ending)
{
    start(draft.resendOrder(collected, 0, user), ending);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<TrialChild::Round> round = TrialChild::round(app.arguments());
    if (!round)
        return 2;
    Config::reload();
    const bool restart = round->restart;
    const UserRecord signedIn = user(round->uploadUrl);
    const QString protocolId = QStringLiteral("R%1").arg(round->index);
    const QString first = protocolId + QStringLiteral("-0.jpg");
    const QString second = protocolId + QStringLiteral("-1.jpg");

    ApplicationDraft draft = ApplicationDraft::correction(returned(protocolId));
    if (!restart) {
        if (!takePhoto(draft, first) || !takePhoto(draft, second))
            return 3;
        const CollectRecord::Collected collected = named(draft, protocolId + QStringLiteral(" 第1版"));
        say(QStringLiteral("ready"));
        send(draft, collected, signedIn, QStringLiteral("done"));
        return app.exec();
    }

    say(QStringLiteral("locked %1").arg(draft.isLocked() ? 1 : 0));
    if (draft.isLocked()) {
        // The user's changes after the back end took the text: each one refused.
        const bool photosRefused = !draft.editablePhotos();
        const CollectRecord::Collected collected = named(draft, protocolId + QStringLiteral(" 第2版"));
        const QString name = collected.merCollectDict.value(QStringLiteral("merInfo")).toMap()
                                 .value(QStringLiteral("merName")).toString();
        say(QStringLiteral("refused %1 %2").arg(photosRefused ? 1 : 0).arg(name.endsWith(QStringLiteral("第1版")) ? 1 : 0));
        // Left by the back button, then opened again and sent: the journal's files are all there.
        draft.abandon();
        int there = 0;
        for (const QString &file : {first, second})
            there += QFile::exists(Paths::documentFile(file)) ? 1 : 0;
        say(QStringLiteral("files %1").arg(there));
        ApplicationDraft again = ApplicationDraft::correction(returned(protocolId));
        send(again, named(again, protocolId + QStringLiteral(" 第2版")), signedIn, QStringLiteral("resumed"));
        return app.exec();
    }
    // Not taken (or in doubt): the correction goes again, as changed now.
    if (!takePhoto(draft, protocolId + QStringLiteral("-2.jpg")) || !takePhoto(draft, protocolId + QStringLiteral("-3.jpg")))
        return 4;
    ApplicationPhotos *photos = draft.editablePhotos();
    if (photos->didRemove(protocolId + QStringLiteral("-3.jpg")))
        QFile::remove(Paths::documentFile(protocolId + QStringLiteral("-3.jpg")));
    say(QStringLiteral("edited"));
    send(draft, named(draft, protocolId + QStringLiteral(" 第2版")), signedIn, QStringLiteral("resumed"));
    return app.exec();
}
