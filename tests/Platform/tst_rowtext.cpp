// What a list row lays out of a text, without a widget: where its lines may end (between words,
// found in time linear in the text, also for megabytes), and what is cut before layout.
#include "LineBreaks.h"
#include "ShownText.h"
#include "CoreTestMain.h"

namespace {

// The pieces of text between the line ends found.
QStringList piecesBetween(const QString &text, const QList<qsizetype> &ends)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype end : ends) {
        pieces << text.mid(start, end - start);
        start = end;
    }
    return pieces;
}

} // namespace

class TestRowText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Lines end between words: Chinese words by the dictionary, numbers, dates and Latin words
    // whole, punctuation with the word before it.
    void lineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("a company's name") << QStringLiteral("北京鲜丰水果有限公司")
                                          << QStringList {"北京", "鲜", "丰", "水果", "有限公司"};
        QTest::newRow("a date with its time") << QStringLiteral("2025-03-04 12:13:00")
                                              << QStringList {"2025-03-04 ", "12:13:00"};
        QTest::newRow("Latin words") << QStringLiteral("Beijing Fresh Fruit")
                                     << QStringList {"Beijing ", "Fresh ", "Fruit"};
        QTest::newRow("a comma stays with its word")
            << QStringLiteral("照片不清晰，请重拍") << QStringList {"照片", "不", "清晰，", "请", "重拍"};
        QTest::newRow("one word") << QStringLiteral("GD2025030021") << QStringList {"GD2025030021"};
        QTest::newRow("empty") << QString() << QStringList {""};
    }

    void lineEnds()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(piecesBetween(text, LineBreaks::lineEnds(text)), pieces);
    }

    // A text of megabytes (an absurd record from the back end) is broken in one pass, in well
    // under a second: matching each line break against the word ends one by one took over two
    // minutes at half this size, past the test's time limit. The ends found are those of the
    // text's parts, repeated.
    void lineEndsOfMegabytes()
    {
        const QString part = QStringLiteral("北京鲜丰水果有限公司 GD2025030021，");
        const int parts = 160000; // four million characters
        const QString text = part.repeated(parts);
        const QList<qsizetype> partEnds = LineBreaks::lineEnds(part);
        const QList<qsizetype> ends = LineBreaks::lineEnds(text);
        QCOMPARE(ends.size(), partEnds.size() * parts);
        QCOMPARE(ends.first(), partEnds.first());
        QCOMPARE(ends.last(), text.size());
        QCOMPARE(ends.at(ends.size() - 2), text.size() - part.size() + partEnds.at(partEnds.size() - 2));
    }

    // What a row of so many lines of so many points can show stays; from the first character that
    // could never show, the text is cut, and "…" tells that it goes on. A character outside the
    // basic plane is never halved.
    void cutForARow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("shown");
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("fits whole") << QStringLiteral("华联超市") << 4 << 1 << QStringLiteral("华联超市");
        QTest::newRow("exactly as long as can show") << QStringLiteral("abcdef") << 3 << 2 << QStringLiteral("abcdef");
        QTest::newRow("one character more") << QStringLiteral("abcdefg") << 3 << 2 << QString("abcdef" + ellipsis);
        QTest::newRow("megabytes in one line of a hundred points")
            << QString(5 * 1024 * 1024, QLatin1Char('x')) << 100 << 1 << QString(QString(100, 'x') + ellipsis);
        QTest::newRow("not between the halves of a character")
            << QStringLiteral("ab\U0001F600cd") << 3 << 1 << QString("ab" + ellipsis);
        QTest::newRow("no width still shows a start") << QStringLiteral("华联超市") << 0 << 0
                                                      << QString("华" + ellipsis);
    }

    void cutForARow()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, maxLines);
        QFETCH(QString, shown);
        QCOMPARE(ShownText::forRow(text, width, maxLines), shown);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestRowText)
#include "tst_rowtext.moc"
