#include "MerchantApplicationScenes.h"

#include "CollectViewController.h"
#include "ScheduleInfoViewController.h"
#include "ScheduleViewController.h"
#include "Storyboard.h"
#include "TreatyReturnViewController.h"
#include "TreatyViewController.h"

void registerMerchantApplicationScenes()
{
    // The progress search (a home tile), pushed onto the home navigation as the work-order search
    // is, and the progress of an application it found.
    Storyboard::registerScene(QStringLiteral("ScheduleSearch"), QStringLiteral("ScheduleSearchNavi"),
                              [] { return new ScheduleViewController; });
    Storyboard::registerScene(QStringLiteral("ScheduleSearch"), QStringLiteral("ScheduleInfo"),
                              [] { return new ScheduleInfoViewController; });
    Storyboard::registerSegue(QStringLiteral("ScheduleViewController"), QStringLiteral("ScheduleInfoSegue"),
                              QStringLiteral("ScheduleSearch"), QStringLiteral("ScheduleInfo"),
                              Storyboard::SegueKind::Push);

    // The saved applications (a home tile), pushed onto the home navigation; from them the
    // collection form opens for a stored application or a new one.
    Storyboard::registerScene(QStringLiteral("TreatyCollect"), QStringLiteral("TreatyCollectNavi"),
                              [] { return new TreatyViewController; });
    Storyboard::registerScene(QStringLiteral("TreatyCollect"), QStringLiteral("CollectViewController"),
                              [] { return new CollectViewController; });
    for (const QString &segue : {TreatyViewController::UpdateSegue, TreatyViewController::NewSegue})
        Storyboard::registerSegue(QStringLiteral("TreatyViewController"), segue, QStringLiteral("TreatyCollect"),
                                  QStringLiteral("CollectViewController"), Storyboard::SegueKind::Push);

    // The returned applications (a home tile and the returned-application notification), and
    // the collection form that reopens one of them.
    Storyboard::registerScene(QStringLiteral("TreatyReturn"), QStringLiteral("TreatyReturn"),
                              [] { return new TreatyReturnViewController; });
    Storyboard::registerSegue(QStringLiteral("TreatyReturnViewController"), QStringLiteral("collectTreatySegue"),
                              QStringLiteral("TreatyCollect"), QStringLiteral("CollectViewController"),
                              Storyboard::SegueKind::Push);
}
