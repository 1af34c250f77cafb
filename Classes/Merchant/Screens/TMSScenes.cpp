#include "TMSScenes.h"

#include "AddTMSViewController.h"
#include "Storyboard.h"
#include "TMSUpdateViewController.h"

void registerTMSScenes()
{
    const QString board = QStringLiteral("TMSUpdate");
    // Pushed onto the home navigation by its tile, so the scene is the screen itself.
    Storyboard::registerScene(board, QStringLiteral("TMSUpdateNavi"), [] { return new TMSUpdateViewController; });
    Storyboard::registerScene(board, QStringLiteral("AddTMS"), [] { return new AddTMSViewController; });
    Storyboard::registerSegue(QStringLiteral("TMSUpdateViewController"), QStringLiteral("addTMS"), board,
                              QStringLiteral("AddTMS"), Storyboard::SegueKind::Push);
}
