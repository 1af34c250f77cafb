#include "AppDelegate.h"
#include "Log.h"
#include "MainScenes.h"
#include "Storyboard.h"
#include "ViewController.h"
#include "Window.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fieldpad"));
    Log::install();

    registerMainScenes();

    // As on the tablet: the main storyboard's first scene becomes the window's root, the delegate
    // runs its launch steps, then the window shows and the launch scene takes its decision.
    Window *window = Window::instance();
    window->setRootViewController(Storyboard::instantiate(QStringLiteral("Main"), QStringLiteral("WaitNavi")));
    AppDelegate::instance()->didFinishLaunchingWithOptions({});

    // The start-up benchmark measures up to the first painted frame.
    if (qEnvironmentVariableIsSet("FIELDPAD_EXIT_AFTER_FIRST_FRAME")) {
        QObject::connect(window, &Window::framePainted, &app, [&] {
            std::printf("first frame after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stdout);
            QApplication::exit(0);
        }, Qt::QueuedConnection);
    }
    window->makeKeyAndVisible();
    return app.exec();
}
