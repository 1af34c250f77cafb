#pragma once

// What the benchmarks of a remote list share: the GUI thread measured until the list's rows are
// painted, and a check that they are all there.
#include "BenchStill.h"
#include "RemoteListModel.h"

#include <QAbstractItemView>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace BenchList {

// From start() until the rows are painted: when the model has taken an answer, or when start's own
// way to the rows calls shown(). Stops the program unless the model then holds rows rows.
inline BenchStill::Measure untilPainted(RemoteListModel &model, QAbstractItemView &view, int rows,
                                        const std::function<void(const std::function<void()> &shown)> &start)
{
    bool painted = false;
    const std::function<void()> shown = [&] {
        view.viewport()->repaint();
        painted = true;
    };
    const QMetaObject::Connection paint = QObject::connect(&model, &RemoteListModel::finished, shown);
    const BenchStill::Measure measure = BenchStill::measure([&] { start(shown); }, [&] { return painted; });
    QObject::disconnect(paint);
    if (model.rowCount() != rows) {
        std::fprintf(stderr, "%d rows shown\n", model.rowCount());
        std::exit(1);
    }
    return measure;
}

} // namespace BenchList
