/*
 * Keeps the demo's changeable data in one JSON file: each section gives a saver and a restorer,
 * snapshot() gathers their values under the section names beside a version, and restore() hands
 * them back. use() binds a path and restores from it, or moves an unusable file aside and starts
 * from the demo data. saveIfChanged() then writes atomically only when the serialised snapshot
 * differs from the bytes last written or read. Sections must be added before use(), since restore
 * only reaches the sections already present.
 */
#include "DemoState.h"

#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// A file whose "version" differs from this is refused as a whole and kept aside, never partly
// restored.
const int kVersion = 1;

QByteArray serialised(const QJsonObject &state)
{
    // Equal states serialise to equal bytes, which is what lets saveIfChanged detect a change by
    // comparing bytes.
    return QJsonDocument(state).toJson(QJsonDocument::Indented);
}

} // namespace

void DemoState::addSection(const QString &name, Saver save, Restorer restore)
{
    // Sections are restored and undone in the order they are added.
    m_sections.append({name, std::move(save), std::move(restore)});
}

QJsonObject DemoState::snapshot() const
{
    QJsonObject state {{QStringLiteral("version"), kVersion}};
    for (const Section &section : m_sections)
        state.insert(section.name, section.save());
    return state;
}

// failed is written through without a check when a section refuses, so a caller must pass a valid
// pointer.
bool DemoState::restore(const QJsonObject &state, QString *failed)
{
    // Taken before anything changes, so that a section refused halfway can undo the ones before it.
    const QJsonObject before = snapshot();
    for (const Section &section : std::as_const(m_sections)) {
        if (!state.contains(section.name))
            continue; // a section newer than the file: its demo data stays
        if (!section.restore(state.value(section.name))) {
            *failed = section.name;
            // Every section is reset from the earlier snapshot, including the refused one and
            // those absent from the file, and the results of these restores are not checked.
            for (const Section &undo : std::as_const(m_sections))
                undo.restore(before.value(undo.name));
            return false;
        }
    }
    return true;
}

DemoState::Loaded DemoState::use(const QString &path, QString *report)
{
    m_path = path;
    // Cleared so that a fresh start writes on its first save even if the state is unchanged.
    m_written.clear();
    m_error.clear();
    auto say = [report](const QString &line) {
        if (report)
            *report = line;
    };
    if (!QFileInfo::exists(path)) {
        say(QStringLiteral("state: none yet in %1, starting from the demo data").arg(path));
        // m_path stays set, so the first saveIfChanged creates the file.
        return Loaded::Fresh;
    }

    QString problem;
    QFile file(path);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        bytes = file.readAll();
        file.close();
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        QString failed;
        if (error.error != QJsonParseError::NoError)
            problem = QStringLiteral("not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset);
        else if (!document.isObject() || document.object().value(QStringLiteral("version")).toInt() != kVersion)
            problem = QStringLiteral("not a state of version %1").arg(kVersion);
        else if (!restore(document.object(), &failed))
            problem = QStringLiteral("its \"%1\" cannot be used").arg(failed);
    }
    if (problem.isEmpty()) {
        // Set from the restored snapshot rather than the file's bytes, so a file differing only in
        // layout is not rewritten until the state changes.
        m_written = serialised(snapshot());
        say(QStringLiteral("state: restored from %1").arg(path));
        return Loaded::Restored;
    }

    QString renameError;
    const QString aside = AtomicFile::keepAside(path, &renameError);
    // An empty name means the rename failed.
    if (aside.isEmpty()) {
        // It stays where it is, so the next write must not replace it either.
        m_error = renameError;
        m_path.clear();
        say(QStringLiteral("state: %1 is %2 and %3; the state is not kept").arg(path, problem, renameError));
    } else {
        say(QStringLiteral("state: %1 is %2; kept aside as %3, starting from the demo data").arg(path, problem, aside));
    }
    // When the rename succeeded, m_path still names the original path, so the next save writes a
    // new file there.
    return Loaded::KeptAside;
}

bool DemoState::saveIfChanged()
{
    // With no path the state is not kept, and that counts as success.
    if (m_path.isEmpty())
        return true;
    const QByteArray bytes = serialised(snapshot());
    if (bytes == m_written)
        return true;
    // On failure m_written stays as it was, so the next call tries again, and m_error holds the
    // reason.
    if (!AtomicFile::write(m_path, bytes, &m_error))
        return false;
    m_written = bytes;
    m_error.clear();
    return true;
}
