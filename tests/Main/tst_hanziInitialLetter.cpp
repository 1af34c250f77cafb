// The generated pinyin-initial table: the rows the choice list's grouping depends on, the range it
// covers, and that it holds nothing but syllable initials.
#include "TestMain.h"
#include "hanziInitialLetter.h"

#include <QSet>

class TestHanziInitialLetter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<char>("letter");
        // Rows the grouping relies on; 厦, 长 and 重 deliberately keep sha/zhang/zhong.
        QTest::newRow("U+4E00 一") << QStringLiteral("一") << 'y';
        QTest::newRow("U+4E01 丁") << QStringLiteral("丁") << 'd';
        QTest::newRow("U+4E03 七") << QStringLiteral("七") << 'q';
        QTest::newRow("U+4E07 万") << QStringLiteral("万") << 'w';
        QTest::newRow("U+4E0A 上") << QStringLiteral("上") << 's';
        QTest::newRow("U+4EAC 京") << QStringLiteral("京") << 'j';
        QTest::newRow("U+5317 北") << QStringLiteral("北") << 'b';
        QTest::newRow("U+53A6 厦") << QStringLiteral("厦") << 's';
        QTest::newRow("U+957F 长") << QStringLiteral("长") << 'z';
        QTest::newRow("U+91CD 重") << QStringLiteral("重") << 'z';
        QTest::newRow("U+9FA5 龥 (last)") << QStringLiteral("龥") << 'y';
        // Readings that begin with a vowel or with the rarer initials, where a romanisation that
        // was read wrongly (tone marks, ü, a neutral-tone syllable) would show.
        QTest::newRow("安 an") << QStringLiteral("安") << 'a';
        QTest::newRow("鄂 è") << QStringLiteral("鄂") << 'e';
        QTest::newRow("欧 ōu") << QStringLiteral("欧") << 'o';
        QTest::newRow("日 rì") << QStringLiteral("日") << 'r';
        QTest::newRow("绿 lǜ") << QStringLiteral("绿") << 'l';
        QTest::newRow("女 nǚ") << QStringLiteral("女") << 'n';
        QTest::newRow("广 guǎng") << QStringLiteral("广") << 'g';
        QTest::newRow("杭 háng") << QStringLiteral("杭") << 'h';
        QTest::newRow("乌 wū") << QStringLiteral("乌") << 'w';
        QTest::newRow("呼 hū") << QStringLiteral("呼") << 'h';
        QTest::newRow("郑 zhèng") << QStringLiteral("郑") << 'z';
    }

    void rows()
    {
        QFETCH(QString, character);
        QFETCH(char, letter);
        QCOMPARE(character.size(), 1);
        QCOMPARE(hanziInitialLetter(character.front().unicode()), letter);
    }

    void outsideTheRange_data()
    {
        QTest::addColumn<int>("codeUnit");
        QTest::newRow("U+4DFF, just before") << 0x4DFF;
        QTest::newRow("U+9FA6, just after") << 0x9FA6;
        QTest::newRow("extension A 㐀") << 0x3400;
        QTest::newRow("Latin A") << int('A');
        QTest::newRow("digit 1") << int('1');
        QTest::newRow("full-width Ａ") << 0xFF21;
        QTest::newRow("high surrogate") << 0xD840;
    }

    void outsideTheRange()
    {
        QFETCH(int, codeUnit);
        QCOMPARE(hanziInitialLetter(char16_t(codeUnit)), '#');
    }

    // Only syllable initials (never i, u, v), all 23 of them in use, and '#' only for the handful
    // of characters without any Mandarin reading.
    void alphabet()
    {
        const QByteArray allowed("abcdefghjklmnopqrstwxyz");
        QSet<char> seen;
        qsizetype withoutReading = 0;
        for (char16_t c = kHanziInitialFirst; c <= kHanziInitialLast; ++c) {
            const char letter = hanziInitialLetter(c);
            if (letter == '#') {
                ++withoutReading;
                continue;
            }
            if (!allowed.contains(letter))
                QFAIL(qPrintable(QStringLiteral("U+%1 has '%2'").arg(int(c), 4, 16).arg(QChar(letter))));
            seen.insert(letter);
        }
        QCOMPARE(seen.size(), allowed.size());
        QVERIFY2(withoutReading < 50, qPrintable(QString::number(withoutReading)));
    }
};

FIELDPAD_TEST_MAIN(TestHanziInitialLetter)
#include "tst_hanziInitialLetter.moc"
