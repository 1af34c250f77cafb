#pragma once

#include "BatchUpload.h"
#include "ProgressHud.h"
#include "RemoteCall.h"

#include <QGeoPositionInfo>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class LocationManager;
class ViewController;

// The saved-applications list's side of the bulk upload: the network sheet ("选择上传网络环境"),
// the position the batch goes with (the list's own fix; only when the list has none, a fresh one
// asked for while the sheet is up and given up when the batch starts),
// the progress overlay over the list with the batch's texts, what the user is told when
// applications were held back, and the expired sign-in. The list hands it the ids of its ticked
// rows; the batch itself is a BatchUpload and goes on with exactly those ids, whatever is ticked
// meanwhile.
//
//     m_upload = new BatchUploadRunner(this, [this] { return listFix(); });
//     connect(m_upload, &BatchUploadRunner::finished, this, [this](const BatchUpload::Result &r) {
//         if (r.outcome == BatchUpload::Outcome::Registered) reloadList();
//     });
//     ... treatySubmit: m_upload->treatySubmit(tickedRecordIds());
class BatchUploadRunner : public QObject
{
    Q_OBJECT

public:
    // listFix: the list's own position as BatchUpload::locationInfo gives it; empty without one.
    using ListFix = std::function<QVariantMap()>;
    BatchUploadRunner(ViewController *screen, ListFix listFix);

    // Asks for the network, then uploads these applications; an incomplete one among them is
    // named at once instead. Nothing while a batch of this list
    // is out (the overlay covers the list then anyway).
    void treatySubmit(const QStringList &recordIds);
    bool isRunning() const { return m_running.isBusy(); }
    // The overlay, once a batch has made it.
    ProgressHud *hud() const { return m_hud; }

    // What the user reads when the batch is through: how many applications went.
    static QString uploadedText(int count);
    // What the user reads about held-back applications, named by their merchant names.
    static QString missingPhotosMessage(const QStringList &names);
    // The question of texts in doubt carries SubmissionEnding's title and button, as every
    // submission's does.
    static QString inDoubtMessage(const QStringList &names, bool answerLost);
    static QString foreignFilesMessage(const QStringList &names);
    // Applications saved incomplete, each with what it lacks.
    static QString incompleteMessage(const QStringList &applications);
    static inline const QString IncompleteTitle = QStringLiteral("信息不完整");
    static inline const QString MissingPhotosTitle = QStringLiteral("图片缺失");
    static inline const QString ForeignFilesTitle = QStringLiteral("图片文件无效");

Q_SIGNALS:
    // After every batch that was started (not after a cancelled sheet).
    void finished(const BatchUpload::Result &result);

private:
    void submitTreatyInfo(const QStringList &recordIds, int uploadType, bool resendInDoubt);
    void ended(const BatchUpload::Result &result, int uploadType);
    // The position for a batch that starts now; ends the fresh request.
    QVariantMap position();
    ProgressHud *overlay();

    QPointer<ViewController> m_screen;
    QPointer<ProgressHud> m_hud;
    ListFix m_listFix;
    QPointer<LocationManager> m_location; // the fresh request, only while a sheet is up
    OneAtATime m_running;
};
