// The photographs of a submission as values: entries per document type in the order of each
// type's first photograph, names in the order taken, removal, and what is sent.
#include "PhotoSet.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds the document-type map that PhotoSet entries copy; branchDocumentTypeId is "B" plus the
// name, so type(101, "门头") carries "B门头", as entryFields expects.
QVariantMap type(const QVariant &id, const QString &name)
{
    return {{QStringLiteral("documentTypeId"), id},
            {QStringLiteral("documentTypeName"), name},
            {QStringLiteral("branchDocumentTypeId"), QString(QStringLiteral("B") + name)}};
}

// Each entry as "<type name>:<file>,<file>".
QStringList shape(const QVariantList &entries)
{
    // Reads each entry's taskpicinfos records by their filePath, so an entry whose photographs are
    // all removed still shows as "门头:" with nothing after the colon.
    QStringList out;
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        QStringList files;
        for (const QVariant &record : entry.value(QStringLiteral("taskpicinfos")).toList())
            files << record.toMap().value(QStringLiteral("filePath")).toString();
        out << entry.value(QStringLiteral("documentTypeName")).toString() + QLatin1Char(':') + files.join(QLatin1Char(','));
    }
    return out;
}

} // namespace

// Tests PhotoSet as a plain value, with no back end and no screen.
class TestPhotoSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps: "+<type id>:<file>" takes a photograph of that type (1 门头, 2 机具, "1" as text
    // reads as 1), "-<file>" removes one.
    void steps_data()
    {
        // The step script for one row; each step is applied in order to a fresh PhotoSet.
        QTest::addColumn<QStringList>("steps");
        // What entries() must hold after the steps, emptied entries included.
        QTest::addColumn<QStringList>("entries");
        // What sent() must hold; it differs from entries only where an entry has no photograph
        // left.
        QTest::addColumn<QStringList>("sent");
        // The names the set still holds, in the order they were taken.
        QTest::addColumn<QStringList>("fileNames");

        QTest::newRow("two of one type") << QStringList {"+1:a", "+1:b"} << QStringList {"门头:a,b"}
                                         << QStringList {"门头:a,b"} << QStringList {"a", "b"};
        QTest::newRow("types in the order of their first photograph")
            << QStringList {"+2:a", "+1:b", "+2:c"} << QStringList {"机具:a,c", "门头:b"}
            << QStringList {"机具:a,c", "门头:b"} << QStringList {"a", "b", "c"};
        // "t1" sends the id as the text "1", so this row passes only if PhotoSet puts a text id
        // and the number with the same value under one entry.
        QTest::newRow("a number and its text are one type")
            << QStringList {"+1:a", "+t1:b"} << QStringList {"门头:a,b"} << QStringList {"门头:a,b"}
            << QStringList {"a", "b"};
        QTest::newRow("removed: the entry stays with the others")
            << QStringList {"+1:a", "+1:b", "-a"} << QStringList {"门头:b"} << QStringList {"门头:b"}
            << QStringList {"b"};
        // entries() keeps the emptied 门头 entry in its place, but sent() leaves it out.
        QTest::newRow("all of a type removed: the entry is not sent")
            << QStringList {"+1:a", "+2:b", "-a"} << QStringList {"门头:", "机具:b"} << QStringList {"机具:b"}
            << QStringList {"b"};
        // c joins the kept 门头 entry, so 门头 still comes before 机具 even though c was taken after b;
        // fileNames lists b before c because b was taken first.
        QTest::newRow("taken again after removal: the old entry")
            << QStringList {"+1:a", "+2:b", "-a", "+1:c"} << QStringList {"门头:c", "机具:b"}
            << QStringList {"门头:c", "机具:b"} << QStringList {"b", "c"};
        // Removing a name the set never held must return false and change nothing.
        QTest::newRow("removing what is not there") << QStringList {"+1:a", "-x"} << QStringList {"门头:a"}
                                                    << QStringList {"门头:a"} << QStringList {"a"};
    }

    void steps()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, fileNames);

        PhotoSet set;
        for (const QString &step : steps) {
            // remove() must return true exactly when the name was there beforehand, and the name
            // must be gone afterwards either way.
            if (step.startsWith(QLatin1Char('-'))) {
                const QString name = step.mid(1);
                const bool held = set.contains(name);
                QCOMPARE(set.remove(name), held);
                QVERIFY(!set.contains(name));
                continue;
            }
            // For "+t1:b", mid(1) is "t1:b" and the part before ':' is "t1"; the name is the part
            // of the whole step after ':', here "b".
            const QString id = step.mid(1).section(QLatin1Char(':'), 0, 0);
            const QString name = step.section(QLatin1Char(':'), 1);
            const bool text = id.startsWith(QLatin1Char('t'));
            // The number picks the type's name: 1 gives 门头 and anything else gives 机具, whether the
            // id was written as text or as a number.
            const int number = (text ? id.mid(1) : id).toInt();
            set.add(name, type(text ? QVariant(QString::number(number)) : QVariant(number),
                               number == 1 ? QStringLiteral("门头") : QStringLiteral("机具")));
            QVERIFY(set.contains(name));
        }
        QCOMPARE(shape(set.entries()), entries);
        QCOMPARE(shape(set.sent()), sent);
        QCOMPARE(set.fileNames(), fileNames);
        // isEmpty() must agree with fileNames, so a set whose entries are all emptied counts as
        // empty.
        QCOMPARE(set.isEmpty(), fileNames.isEmpty());
    }

    // An entry carries the document type's keys and the caller's fields; a field answered later
    // goes into the entries that lack it and changes none that has it.
    void entryFields()
    {
        PhotoSet set;
        // The third argument holds the caller's fields, which are merged into the entry next to
        // the document type's keys.
        set.add(QStringLiteral("a.jpg"), type(101, QStringLiteral("门头")),
                {{QStringLiteral("serviceIP"), QStringLiteral("http://up")}});
        set.add(QStringLiteral("b.jpg"), type(102, QStringLiteral("机具")),
                {{QStringLiteral("serviceIP"), QStringLiteral("http://up")}, {QStringLiteral("infoType"), QStringLiteral("6")}});
        // infoType is added only to entries that lack it: a.jpg's entry gains "7", while b.jpg's
        // entry keeps its own "6", as checked below.
        set.fillMissing({{QStringLiteral("infoType"), QStringLiteral("7")}});
        const QJsonArray entries = QJsonArray::fromVariantList(set.sent());
        // Compared as a QJsonObject, so key order does not matter; the fileSize, fileType and
        // fileTypeName fields of each photograph record are pinned here.
        QCOMPARE(entries.at(0).toObject(),
                 QJsonObject({{"documentTypeId", 101},
                              {"documentTypeName", "门头"},
                              {"branchDocumentTypeId", "B门头"},
                              {"serviceIP", "http://up"},
                              {"infoType", "7"},
                              {"taskpicinfos",
                               QJsonArray {QJsonObject {{"filePath", "a.jpg"},
                                                        {"fileSize", "1.5M"},
                                                        {"fileType", "1"},
                                                        {"fileTypeName", "图片"}}}}}));
        QCOMPARE(entries.at(1).toObject().value("infoType").toString(), QStringLiteral("6"));
        // clear() must empty both the names and the entries.
        set.clear();
        QVERIFY(set.isEmpty());
        QVERIFY(set.entries().isEmpty());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestPhotoSet)
#include "tst_photoset.moc"
