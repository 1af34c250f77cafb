#include "MerchantApplicationScenes.h"

#include "ApplicationUploadKinds.h"
#include "CollectViewController.h"
#include "PhotoViewController.h"
#include "ScheduleInfoViewController.h"
#include "ScheduleViewController.h"
#include "Storyboard.h"
#include "TreatyReturnViewController.h"
#include "TreatyViewController.h"

namespace {

// The collection tile's root: the saved applications, pushed onto the home navigation.
void registerTreatyCollectRoot()
{
    Storyboard::registerScene(QStringLiteral("TreatyCollect"), QStringLiteral("TreatyCollectNavi"),
                              [] { return new TreatyViewController; });
}

// The collection form: a new application from the saved-applications list ("TreatyNewSegue"), a
// stored one to edit ("TreatyUpdateSegue") and a returned one ("collectTreatySegue", from the
// returned list).
void registerCollectForm()
{
    Storyboard::registerScene(QStringLiteral("TreatyCollect"), QStringLiteral("CollectViewController"),
                              [] { return new CollectViewController; });
    for (const QString &segue : {TreatyViewController::UpdateSegue, TreatyViewController::NewSegue})
        Storyboard::registerSegue(QStringLiteral("TreatyViewController"), segue, QStringLiteral("TreatyCollect"),
                                  QStringLiteral("CollectViewController"), Storyboard::SegueKind::Push);
    PhotoViewController::registerPhotoSegue(QStringLiteral("CollectViewController"), QStringLiteral("TreatyCollect"));
    Storyboard::registerSegue(QStringLiteral("TreatyReturnViewController"), QStringLiteral("collectTreatySegue"),
                              QStringLiteral("TreatyCollect"), QStringLiteral("CollectViewController"),
                              Storyboard::SegueKind::Push);
}

} // namespace

void registerMerchantApplicationScenes()
{
    // A returned application's re-sending keeps a file journal: a restart finishes what the back
    // end accepted. The bulk upload's journal is the application store's, resumed by the user.
    UploadKinds::add(ApplicationUploadKinds::returnedApplication());
    registerTreatyCollectRoot();
    registerCollectForm();

    // The progress search (a home tile), pushed onto the home navigation as the work-order search
    // is, and the progress of an application it found.
    Storyboard::registerScene(QStringLiteral("ScheduleSearch"), QStringLiteral("ScheduleSearchNavi"),
                              [] { return new ScheduleViewController; });
    Storyboard::registerScene(QStringLiteral("ScheduleSearch"), QStringLiteral("ScheduleInfo"),
                              [] { return new ScheduleInfoViewController; });
    Storyboard::registerSegue(QStringLiteral("ScheduleViewController"), QStringLiteral("ScheduleInfoSegue"),
                              QStringLiteral("ScheduleSearch"), QStringLiteral("ScheduleInfo"),
                              Storyboard::SegueKind::Push);

    // The returned applications (a home tile and the returned-application notification); a row
    // reopens the collection form ("collectTreatySegue", registered with the form).
    Storyboard::registerScene(QStringLiteral("TreatyReturn"), QStringLiteral("TreatyReturn"),
                              [] { return new TreatyReturnViewController; });
}
