// The app as the submission trial runs it in a child process, against the test's back end: a
// submission made on one of the two screens that submit (the perform screen: two photographs and
// a signature; the temporary work order: three photographs, it takes no signature), then
// submitted ("是", "内网") and left to finish. It says on stdout what it took, and when it has
// finished; the trial kills it at a random moment in between. Started again with "restart", it
// opens the same screen as the user would after the kill and finishes what is left.
//
//   fieldpad_submitchild <task | taskTemp> [restart] <userInfo JSON> <work order JSON> <trial number>
// with FIELDPAD_HOME set to the child's own home (config.json in it).
#include "Config.h"
#include "CreateTemporaryTaskViewController.h"
#include "ImagePicker.h"
#include "Log.h"
#include "MerPhotoView.h"
#include "PhotoSlot.h"
#include "PhotoView.h"
#include "PhotographView.h"
#include "StoredKeys.h"
#include "SubmissionJob.h"
#include "TaskPerformTests.h"
#include "TemporaryTaskDemo.h"
#include "TemporaryTaskForm.h"
#include "TemporaryTaskPhotos.h"
#include "TrialChild.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPlainTextEdit>

using namespace TaskPerformTests;

namespace {

using TrialChild::say;

// The photographs' names take their time from here: each trial its own day.
QDateTime takenOn(int trial)
{
    return QDateTime(QDate(2025, 3, 1), QTime(9, 30, 5)).addDays(trial);
}

// Nothing of kind is left to do without the user: every journal gone, or in doubt and idle.
bool settled(const QString &kind)
{
    for (const QString &path : FileSubmissionJournal::pending(kind)) {
        FileSubmissionJournal journal(path);
        if (SubmissionJob::isRunning(journal) || journal.read().stage != SubmissionRecord::Stage::Posting)
            return false;
    }
    return true;
}

int performScreen(std::shared_ptr<PhotoTest::ScriptedCamera> camera, const QVariantMap &task, int trial,
                  bool restart)
{
    QPointer<NavigationController> navi;
    QPointer<TaskPerformController> screen = open(task, &navi);
    if (!screen || !waitBuilt(screen))
        return 2;
    const QDateTime taken = takenOn(trial);
    screen->setClock([taken] { return taken; });
    if (restart) {
        // Registered files go as the screen opens; an accepted text's photographs are sent on
        // "提交" without the text. A text in doubt is the user's to send again: left as it is.
        if (screen->session().isLocked() && !screen->session().isInDoubt()) {
            // Straight to the network: the on-site answer went with the record.
            select(screen, screen->segmentedControl()->numberOfSegments() - 1);
            UiTest::tap(screen->submitBtn());
            if (!QTest::qWaitFor([] { return PhotoTest::openSheet() != nullptr; }, 2000)
                || !PhotoTest::tapSheetButton(QStringLiteral("内网")))
                return 10;
            if (!QTest::qWaitFor([&] { return navi && navi->topViewController() != screen.data(); }, 10000))
                return 11;
        }
        if (!QTest::qWaitFor([] { return settled(TaskPerformSession::JournalKind); }, 10000))
            return 12;
        say(QStringLiteral("resumed"));
        return 0;
    }

    auto *page = qobject_cast<PhotographView *>(screen->pageForCode(2));
    if (!page)
        return 3;
    select(screen, int(screen->allView().indexOf(page)));
    if (!QTest::qWaitFor([page] { return page->photoViews().size() >= 2; }, 5000))
        return 4;
    for (int strip = 0; strip < 2; ++strip) {
        PhotoSlot *slot = page->photoViews().at(strip)->slotButtons().at(0);
        UiTest::tap(slot);
        if (!PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle))
            return 5;
        ImagePicker *picker = camera->nextPicker();
        if (!picker)
            return 6;
        picker->finishPicking(PhotoTest::picture(QSize(640, 480), strip ? Qt::darkGreen : Qt::darkRed));
        if (!QTest::qWaitFor([slot] { return slot->isFilled(); }, 5000))
            return 7;
    }
    screen->getImage(PhotoTest::picture(QSize(600, 300), Qt::gray));
    say(QStringLiteral("took ") + screen->session().picArr().join(QLatin1Char(',')));

    if (!submitAs(screen, true))
        return 8;
    if (!QTest::qWaitFor([&] { return navi && navi->topViewController() != screen.data(); }, 10000))
        return 9;
    say(QStringLiteral("done"));
    return 0;
}

int temporaryOrder(std::shared_ptr<PhotoTest::ScriptedCamera> camera, int trial, bool restart)
{
    QPointer<NavigationController> navi = new NavigationController(new ViewController);
    Window::instance()->setRootViewController(navi);
    Window::instance()->makeKeyAndVisible();
    QPointer<CreateTemporaryTaskViewController> screen = TemporaryTaskDemo::open(navi);
    if (!screen)
        return 2;
    if (restart) {
        // The screen finishes earlier submissions as it opens.
        if (!QTest::qWaitFor([] { return settled(TemporaryTaskSession::JournalKind); }, 10000))
            return 12;
        say(QStringLiteral("resumed"));
        return 0;
    }
    if (!QTest::qWaitFor([&] { return screen->isLoaded(); }, 5000))
        return 3;
    // Days of their own: the perform screen's trial registers its names with the same back end.
    const QDateTime taken = takenOn(trial).addYears(5);
    screen->photos()->owner()->setClock([taken] { return taken; });
    // The trial finds its work order at the back end by its remark.
    screen->form()->taskRemarkTextView()->setPlainText(QStringLiteral("trial %1").arg(trial));
    UiTest::tap(screen->submitBtn()); // 下一步
    if (!QTest::qWaitFor([&] { return !screen->photoView()->photoViews().isEmpty(); }, 5000))
        return 4;
    const int last = int(screen->photoView()->photoViews().size()) - 1;
    for (int strip : {0, 0, last}) {
        if (!TemporaryTaskDemo::takePhoto(screen, strip, *camera, PhotoTest::picture(QSize(640, 480), Qt::darkRed)))
            return 5;
    }
    if (!QTest::qWaitFor([&] { return screen->photos()->picArr().size() == 3 && screen->photos()->hasInfoType(); },
                         5000))
        return 6;
    say(QStringLiteral("took ") + screen->photos()->picArr().join(QLatin1Char(',')));

    UiTest::tap(screen->submitBtn());
    if (!UiTest::tapAlertButton(QStringLiteral("是否在现场"), QStringLiteral("是")))
        return 7;
    if (!QTest::qWaitFor([] { return PhotoTest::openSheet() != nullptr; }, 2000)
        || !PhotoTest::tapSheetButton(QStringLiteral("内网")))
        return 8;
    if (!QTest::qWaitFor([&] { return navi && navi->topViewController() != screen.data(); }, 10000))
        return 9;
    say(QStringLiteral("done"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 4)
        return 64;
    const QString kind = args.takeFirst();
    const bool restart = args.first() == QLatin1String("restart");
    if (restart)
        args.removeFirst();
    if (args.size() < 3)
        return 64;
    Config::reload();
    Log::install();
    QLoggingCategory::setFilterRules(QStringLiteral("fieldpad.*=false\nqt.*=false"));
    UserDefaults::standard().setObject(QJsonDocument::fromJson(args.at(0).toUtf8()).object().toVariantMap(),
                                       StoredKey::userInfo);
    UserDefaults::standard().synchronize();
    const QVariantMap task = QJsonDocument::fromJson(args.at(1).toUtf8()).object().toVariantMap();
    const int trial = args.at(2).toInt();

    WorkOrderTests::registerScenes();
    auto camera = std::make_shared<PhotoTest::ScriptedCamera>();
    ImagePicker::setSource(camera);
    if (kind == QLatin1String("taskTemp"))
        return temporaryOrder(camera, trial, restart);
    return performScreen(camera, task, trial, restart);
}
