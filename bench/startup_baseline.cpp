// The yardstick for start-up: the least a Qt Widgets program does to put a window on screen.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

class Probe : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!m_reported) {
            m_reported = true;
            std::printf("first frame\n");
            std::fflush(stdout);
            // The benchmark reads the resident memory at this frame, then closes our input.
            if (qgetenv("FIELDPAD_EXIT_AFTER_FIRST_FRAME") == "hold")
                while (std::getchar() != EOF) {
                }
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
    }

private:
    bool m_reported = false;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Probe window(QStringLiteral("Fieldpad 外勤服务"));
    window.resize(768, 1024);
    window.show();
    return app.exec();
}
