#include "WorkOrderScenes.h"

#include "CreateTemporaryTaskViewController.h"
#include "MyTaskDetailViewController.h"
#include "MyTaskViewController.h"
#include "PhotoViewController.h"
#include "Storyboard.h"
#include "TaskDetailViewController.h"
#include "TaskMapViewController.h"
#include "TaskPerformController.h"
#include "TaskReturnViewController.h"
#include "TaskSearchViewController.h"
#include "TaskUploadKinds.h"
#include "merchantSignViewController.h"

void registerWorkOrderScenes()
{
    // The two submitting screens' journals: a restart finishes what the back end accepted.
    UploadKinds::add(TaskUploadKinds::task());
    UploadKinds::add(TaskUploadKinds::temporaryTask());
    // My work orders. Its openers (the home tile, a new-work-order notification) push it onto the
    // home navigation, so the scene is the screen itself, not a navigation of its own.
    Storyboard::registerScene(QStringLiteral("MyTask"), QStringLiteral("MyTaskNavi"),
                              [] { return new MyTaskViewController; });
    // The detail, reached from the list and (pushed by identifier) from the returned work orders.
    Storyboard::registerScene(QStringLiteral("MyTask"), QStringLiteral("taskDetail"),
                              [] { return new MyTaskDetailViewController; });
    Storyboard::registerSegue(QStringLiteral("MyTaskViewController"), QStringLiteral("MyTaskDetail"),
                              QStringLiteral("MyTask"), QStringLiteral("taskDetail"), Storyboard::SegueKind::Push);
    // The map of the to-do work orders. Its "taskDetailSegue" puts the detail in the map's place
    // (not on top of it), so that the detail's back button returns to the list.
    Storyboard::registerScene(QStringLiteral("MyTask"), QStringLiteral("taskMap"),
                              [] { return new TaskMapViewController; });
    Storyboard::registerSegue(QStringLiteral("MyTaskViewController"), QStringLiteral("mapSegue"),
                              QStringLiteral("MyTask"), QStringLiteral("taskMap"), Storyboard::SegueKind::Push);
    Storyboard::registerSegue(QStringLiteral("TaskMapViewController"), QStringLiteral("taskDetailSegue"),
                              QStringLiteral("MyTask"), QStringLiteral("taskDetail"), Storyboard::SegueKind::Push);
    // The merchant's signature pad. The perform screen, which lies in this storyboard, follows the
    // segue "MerchantSign" (a push) to it and is its delegate.
    Storyboard::registerScene(QStringLiteral("MyTask"), QStringLiteral("MerchantSign"),
                              [] { return new merchantSignViewController; });
    // The temporary work order lies in the merchant search's storyboard: the merchant detail
    // (MerchantDetailViewController) opens it by the segue "CreateTemporaryTask" and hands over
    // "merchantNo" and "merchantId". Its photographs open the viewer of that storyboard.
    Storyboard::registerScene(QStringLiteral("MerchantSearch"), QStringLiteral("CreateTemporaryTask"),
                              [] { return new CreateTemporaryTaskViewController; });
    Storyboard::registerSegue(QStringLiteral("MerchantDetailViewController"), QStringLiteral("CreateTemporaryTask"),
                              QStringLiteral("MerchantSearch"), QStringLiteral("CreateTemporaryTask"),
                              Storyboard::SegueKind::Push);
    PhotoViewController::registerPhotoSegue(QStringLiteral("CreateTemporaryTaskViewController"),
                                            QStringLiteral("MerchantSearch"));
    // The work-order search (a home tile), pushed onto the home navigation like my work orders,
    // and the detail of a work order it found.
    Storyboard::registerScene(QStringLiteral("TaskSearch"), QStringLiteral("TaskSearchNavi"),
                              [] { return new TaskSearchViewController; });
    Storyboard::registerScene(QStringLiteral("TaskSearch"), QStringLiteral("TaskDetail"),
                              [] { return new TaskDetailViewController; });
    Storyboard::registerSegue(QStringLiteral("TaskSearchViewController"), QStringLiteral("TaskDetail"),
                              QStringLiteral("TaskSearch"), QStringLiteral("TaskDetail"), Storyboard::SegueKind::Push);
    // The returned work orders (a home tile, and a returned-work-order notification).
    Storyboard::registerScene(QStringLiteral("TaskReturn"), QStringLiteral("TaskReturn"),
                              [] { return new TaskReturnViewController; });
    // The perform screen: from the detail by "ContinueSegue"; the returned work orders push the
    // scene by identifier. It takes photographs (the viewer by "photoSegue").
    Storyboard::registerScene(QStringLiteral("MyTask"), QStringLiteral("doTask"),
                              [] { return new TaskPerformController; });
    Storyboard::registerSegue(QStringLiteral("MyTaskDetailViewController"), QStringLiteral("ContinueSegue"),
                              QStringLiteral("MyTask"), QStringLiteral("doTask"), Storyboard::SegueKind::Push);
    PhotoViewController::registerPhotoSegue(QStringLiteral("TaskPerformController"), QStringLiteral("MyTask"));
    // The advice page's signature is taken on the pad.
    Storyboard::registerSegue(QStringLiteral("TaskPerformController"), QStringLiteral("MerchantSign"),
                              QStringLiteral("MyTask"), QStringLiteral("MerchantSign"), Storyboard::SegueKind::Push);
}
