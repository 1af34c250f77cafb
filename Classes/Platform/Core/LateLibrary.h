#pragma once

#include <QLibrary>
#include <QString>

#include <memory>
#include <mutex>

// A system library opened on its first use rather than linked. A linked library, and every
// library it needs in turn, is loaded and bound at each start of the app, before its first frame,
// whether that run uses it or not; one used by a single road is opened when that road is taken.
// Its functions are looked up by name into pointers of the declared functions' types:
//
//     LateLibrary file(QStringLiteral("zbar"), 0);   // libzbar.so.0
//     file.resolve(table.scan_image, "zbar_scan_image");
//     if (!file.problem().isEmpty()) ...              // the library, or a function, is missing
//
// An opened library stays loaded: the pointers outlive this object.
class LateLibrary
{
public:
    LateLibrary(const QString &name, int majorVersion);

    template <typename Function>
    void resolve(Function &slot, const char *symbol)
    {
        slot = reinterpret_cast<Function>(address(symbol));
    }

    // Why the library cannot be used ("libzbar is not available: ...", "libzbar ... lacks
    // zbar_scan_image"), the first such reason; empty while it opened and every lookup succeeded.
    QString problem() const { return m_problem; }

private:
    QFunctionPointer address(const char *symbol);

    QString m_name;
    QLibrary m_file;
    QString m_problem;
};

// The table of a late library's functions for the whole program, filled on the first ask, by
// whichever thread asks first: `resolve` looks each function up into its member.
//
//     static LateTable<ZbarFunctions> zbar(QStringLiteral("zbar"), 0, [](LateLibrary &file, ZbarFunctions &f) {
//         file.resolve(f.scan_image, "zbar_scan_image");
//     });
//     QString problem;
//     if (const ZbarFunctions *f = zbar.get(&problem)) ... else ... problem ...
template <typename Table>
class LateTable
{
public:
    using Resolve = void (*)(LateLibrary &file, Table &table);

    LateTable(const QString &name, int majorVersion, Resolve resolve)
        : m_usualName(name), m_name(name), m_majorVersion(majorVersion), m_resolve(resolve)
    {
    }

    // The table, or nullptr and (in problem) why not.
    const Table *get(QString *problem = nullptr)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_tried) {
            m_tried = true;
            auto table = std::make_unique<Table>();
            LateLibrary file(m_name, m_majorVersion);
            m_resolve(file, *table);
            m_problem = file.problem();
            // Never freed: whoever holds the table may go on calling through it.
            m_table = m_problem.isEmpty() ? table.release() : nullptr;
        }
        if (problem)
            *problem = m_problem;
        return m_table;
    }

    // From the next ask on, the library of that name is opened instead (the usual one when
    // empty). Tables handed out before stay valid.
    void setNameForTesting(const QString &name)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_name = name.isEmpty() ? m_usualName : name;
        m_tried = false;
        m_table = nullptr;
        m_problem.clear();
    }

private:
    const QString m_usualName;
    QString m_name;
    const int m_majorVersion;
    const Resolve m_resolve;
    std::mutex m_mutex;
    bool m_tried = false;
    const Table *m_table = nullptr;
    QString m_problem;
};
