#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// Work that would stop the screen (a large parse) done on a worker, its result handed to the GUI
// thread. The hand-back goes through the application object, which lives on the GUI thread as
// long as there is one: owner is looked at only there, where it may have gone meanwhile, and
// then nothing is handed back. work must touch nothing the GUI thread shares.
namespace OffThread {

// Frees a large value (tens of thousands of records replaced) on a worker: freeing them takes
// the GUI thread longer than a frame, the more so as a worker made them. value must be the last
// reference to what it holds for anything to be freed there.
template <typename Value>
void dispose(Value value)
{
    QThreadPool::globalInstance()->start([value = std::move(value)]() mutable {
        // Moved out so that it is freed here, when this scope ends, not with the task.
        [[maybe_unused]] const Value gone = std::move(value);
    });
}

// Runs work on pool (one of a single thread keeps its work in the order asked) and hands its
// result to then on the GUI thread, while owner lives.
template <typename Work, typename Then>
void run(QThreadPool *pool, QObject *owner, Work work, Then then)
{
    using Result = std::invoke_result_t<Work &>;
    pool->start(
        [owner = QPointer<QObject>(owner), work = std::move(work), then = std::move(then)]() mutable {
            auto result = std::make_shared<Result>(work());
            QObject *app = QCoreApplication::instance();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app,
                [owner, result, then = std::move(then)]() mutable {
                    if (owner)
                        then(std::move(*result));
                    // What the hand-back still holds (the answer a list was read from) is
                    // freed on a worker as well.
                    dispose(std::move(then));
                    dispose(std::move(result));
                },
                Qt::QueuedConnection);
        });
}

// The same on the application's pool of workers.
template <typename Work, typename Then>
void run(QObject *owner, Work work, Then then)
{
    run(QThreadPool::globalInstance(), owner, std::move(work), std::move(then));
}

} // namespace OffThread
