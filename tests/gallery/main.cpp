// fieldpad-gallery: pictures of every screen against the sandbox's demo data (scripts/gallery).
#include "Config.h"
#include "Gallery.h"
#include "Log.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fieldpad"));
    // Pictures the same size on every machine: one point, one pixel.
    app.setAttribute(Qt::AA_Use96Dpi, true);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a 768x1024 PNG of every screen (or of those named), offscreen against the demo data."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder of the pictures."), QStringLiteral("dir"),
                      QStringLiteral("docs/screens")});
    parser.addOption({QStringLiteral("list"), QStringLiteral("Lists the screens and stops.")});
    parser.addPositionalArgument(QStringLiteral("screen"), QStringLiteral("Screens to picture (default: all)."),
                                 QStringLiteral("[screen...]"));
    parser.process(app);

    if (parser.isSet(QStringLiteral("list"))) {
        QTextStream out(stdout);
        for (const Gallery::Screen &screen : Gallery::screens())
            out << screen.name << "\t" << screen.caption << Qt::endl;
        return 0;
    }

    // A throwaway home of its own: the gallery signs in, stores a pattern and forgets it again,
    // which must touch no real user's data.
    QTemporaryDir home;
    qputenv("FIELDPAD_HOME", home.path().toUtf8());
    Config::reload();
    Log::install();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    return Gallery::run(parser.positionalArguments(), parser.value(QStringLiteral("out"))) == 0 ? 0 : 1;
}
