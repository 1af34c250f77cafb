#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

// What the demo back end has changed of its demo data (hand-overs, submissions, new work orders,
// sessions, what it kept of the app's reports), in one JSON file that outlives the sandbox, so
// that a demo can be stopped and picked up again the next day.
//
// Each part of the demo that changes its data adds a section: how to save it as JSON and how to
// take it back. A file that cannot be read or used is renamed aside and the demo data stays; no
// section is restored half.
class DemoState
{
public:
    using Saver = std::function<QJsonValue()>;
    // False, changing nothing, for a value it cannot use.
    using Restorer = std::function<bool(const QJsonValue &)>;

    enum class Loaded {
        Fresh, // no file yet: the demo data as it is
        Restored, // the file's sections replaced the demo data
        KeptAside, // the file was unusable, renamed aside; the demo data as it is
    };

    void addSection(const QString &name, Saver save, Restorer restore);

    // Keeps the state in path from now on and loads what it holds. *report says what happened,
    // in a line for the log.
    Loaded use(const QString &path, QString *report = nullptr);
    QString path() const { return m_path; }

    // Writes the file when the state differs from what it last held. False, with the reason in
    // errorString(), when the write failed; the file then keeps its previous content.
    bool saveIfChanged();
    QString errorString() const { return m_error; }

    // {"version": 1, <section>: <value>, ...}
    QJsonObject snapshot() const;

private:
    bool restore(const QJsonObject &state, QString *failed);

    struct Section
    {
        QString name;
        Saver save;
        Restorer restore;
    };
    QList<Section> m_sections;
    QString m_path;
    QByteArray m_written;
    QString m_error;
};
