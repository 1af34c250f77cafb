#include "MerchantScenes.h"

#include "AppDetailViewController.h"
#include "BranchDetailsViewController.h"
#include "ChangeMaterialViewController.h"
#include "MerchantDetailViewController.h"
#include "MerchantViewController.h"
#include "MerchantUploadKinds.h"
#include "MoreAppViewController.h"
#include "Storyboard.h"
#include "TMSScenes.h"

void registerMerchantScenes()
{
    // A material change keeps a file journal: a text out at a kill stays in doubt for the user.
    UploadKinds::add(MerchantUploadKinds::materialChange());
    const QString board = QStringLiteral("MerchantSearch");
    // The merchant search (a home tile) is pushed onto the home navigation, so the scene is the
    // screen itself, not a navigation of its own.
    Storyboard::registerScene(board, QStringLiteral("MerchantSearchNavi"), [] { return new MerchantViewController; });
    Storyboard::registerScene(board, QStringLiteral("MerchantDetail"), [] { return new MerchantDetailViewController; });
    Storyboard::registerSegue(QStringLiteral("MerchantViewController"), QStringLiteral("MerchantDetail"), board,
                              QStringLiteral("MerchantDetail"), Storyboard::SegueKind::Push);
    // The detail's temporary work order ("CreateTemporaryTask") is the work orders' to register.
    Storyboard::registerScene(board, QStringLiteral("BranchDetails"), [] { return new BranchDetailsViewController; });
    Storyboard::registerSegue(QStringLiteral("MerchantDetailViewController"), QStringLiteral("branchSegue"), board,
                              QStringLiteral("BranchDetails"), Storyboard::SegueKind::Push);
    Storyboard::registerScene(board, QStringLiteral("MoreApp"), [] { return new MoreAppViewController; });
    Storyboard::registerSegue(QStringLiteral("MerchantDetailViewController"), QStringLiteral("MoreApp"), board,
                              QStringLiteral("MoreApp"), Storyboard::SegueKind::Push);
    Storyboard::registerScene(board, QStringLiteral("MoreAppDetail"), [] { return new AppDetailViewController; });
    Storyboard::registerSegue(QStringLiteral("MoreAppViewController"), QStringLiteral("MoreAppDetail"), board,
                              QStringLiteral("MoreAppDetail"), Storyboard::SegueKind::Push);
    Storyboard::registerScene(board, QStringLiteral("ChangeMaterial"), [] { return new ChangeMaterialViewController; });
    Storyboard::registerSegue(QStringLiteral("BranchDetailsViewController"), QStringLiteral("ChangMaterialSegue"), board,
                              QStringLiteral("ChangeMaterial"), Storyboard::SegueKind::Push);
    registerTMSScenes();
}
