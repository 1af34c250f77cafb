// The app as the submission trial runs it in a child process: the perform screen of one work
// order against the test's back end, two photographs and a signature taken, then submitted
// ("是", "内网") and left to finish. It says on stdout what it took, and when it has finished;
// the trial kills it at a random moment in between.
//
//   fieldpad_submitchild <userInfo JSON> <work order JSON> <day offset of the clock>
// with FIELDPAD_HOME set to the child's own home (config.json in it).
#include "Config.h"
#include "ImagePicker.h"
#include "Log.h"
#include "PhotoSlot.h"
#include "PhotoView.h"
#include "PhotographView.h"
#include "StoredKeys.h"
#include "TaskPerformTests.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>

using namespace TaskPerformTests;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 64;
    Config::reload();
    Log::install();
    QLoggingCategory::setFilterRules(QStringLiteral("fieldpad.*=false\nqt.*=false"));
    UserDefaults::standard().setObject(QJsonDocument::fromJson(argv[1]).object().toVariantMap(), StoredKey::userInfo);
    UserDefaults::standard().synchronize();
    const QVariantMap task = QJsonDocument::fromJson(argv[2]).object().toVariantMap();
    const QDateTime taken = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 5)).addDays(QByteArray(argv[3]).toInt());

    WorkOrderTests::registerScenes();
    auto camera = std::make_shared<PhotoTest::ScriptedCamera>();
    ImagePicker::setSource(camera);
    QPointer<NavigationController> navi;
    QPointer<TaskPerformController> screen = open(task, &navi);
    if (!screen || !waitBuilt(screen))
        return 2;
    screen->setClock([taken] { return taken; });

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
    say(QStringLiteral("took ") + screen->picArr().join(QLatin1Char(',')));

    if (!submitAs(screen, true))
        return 8;
    if (!QTest::qWaitFor([&] { return navi && navi->topViewController() != screen.data(); }, 10000))
        return 9;
    say(QStringLiteral("done"));
    return 0;
}
