#include "AppDelegate.h"
#include "Log.h"
#include "MainScenes.h"
#include "MerchantScenes.h"
#include "QtTranslations.h"
#include "QuitSignals.h"
#include "Storyboard.h"
#include "ViewController.h"
#include "Window.h"
#include "WorkOrderScenes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>

namespace {

// Reports the first paint of any screen and ends the program once that frame is done.
class FirstFrameProbe : public QObject
{
public:
    explicit FirstFrameProbe(const QElapsedTimer *clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && qobject_cast<ViewController *>(watched)) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [this] {
                std::printf("first frame after %lld ms\n", static_cast<long long>(m_clock->elapsed()));
                std::fflush(stdout);
                // "hold": the benchmark reads our resident memory at this frame, then closes our input.
                if (qgetenv("FIELDPAD_EXIT_AFTER_FIRST_FRAME") == "hold")
                    while (std::getchar() != EOF) {
                    }
                QApplication::exit(0);
            });
        }
        return false;
    }

private:
    const QElapsedTimer *m_clock;
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fieldpad"));
    Log::install();
    // A library's own debug lines (Qt's FFmpeg back end lists its codecs) stay out of the terminal
    // as the app's do; QT_LOGGING_RULES still turns them on.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QtTranslations::install();
    // Ctrl+C in the terminal quits as closing the window does: on a bare X server there may be no
    // window manager to close it with.
    QuitSignals::install();

    registerMainScenes();
    registerWorkOrderScenes();
    registerMerchantScenes();

    // As on the tablet: the main storyboard's first scene becomes the window's root, the delegate
    // runs its launch steps, then the window shows and the launch scene takes its decision.
    Window *window = Window::instance();
    window->setRootViewController(Storyboard::instantiate(QStringLiteral("Main"), QStringLiteral("WaitNavi")));
    AppDelegate::instance()->didFinishLaunchingWithOptions({});

    // The start-up benchmark measures up to the first painted frame of the launch scene.
    FirstFrameProbe probe(&sinceStart);
    if (qEnvironmentVariableIsSet("FIELDPAD_EXIT_AFTER_FIRST_FRAME"))
        app.installEventFilter(&probe);
    window->makeKeyAndVisible();
    return app.exec();
}
