#include "rowstore.h"

// ---------------------------------------------------------------- freeing in idle time

namespace {
// A large result takes a noticeable time to free (its texts' buffers, its blocks of rows):
// such a result is freed in idle time, a slice of its pieces at a time, so that the query
// that replaces it does not wait. (Freeing it on another thread would only make both
// threads wait for the allocator.) Without an event loop, or with too much waiting
// already, it is freed at once.
constexpr size_t FreeLaterFrom = 64;
constexpr size_t FreeSlice = 16;
constexpr size_t MostWaiting = 200000;

struct Graveyard {
    // Each job frees a slice and says how many pieces are left to it.
    std::deque<std::function<size_t()>> jobs;
    size_t waiting = 0;
    QTimer *timer = nullptr;   // a zero timer: it runs when no event waits, as idle reading does

    // Frees one slice of the oldest dead result; false when nothing waits.
    bool freeSlice()
    {
        if (jobs.empty())
            return false;
        if (jobs.front()() == 0)
            jobs.pop_front();
        return true;
    }

    void schedule()
    {
        if (!timer) {
            timer = new QTimer(QCoreApplication::instance());
            timer->setInterval(0);
            QObject::connect(timer, &QTimer::timeout, timer, [this] {
                freeSlice();
                if (jobs.empty())
                    timer->stop();
            });
            QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [this] { timer = nullptr; });
        }
        if (!jobs.empty())
            timer->start();
    }
};
Graveyard &graveyard()
{
    static Graveyard g;
    return g;
}
} // namespace

void TDataSet::releaseStore()
{
    if (m_store && m_store->pieces() >= FreeLaterFrom && QCoreApplication::instance()
        && graveyard().waiting + m_store->pieces() <= MostWaiting) {
        Graveyard &g = graveyard();
        g.waiting += m_store->pieces();
        std::shared_ptr<Store> dead(std::move(m_store));
        g.jobs.push_back([dead, &g]() -> size_t {
            const size_t before = dead->pieces();
            const size_t left = dead->freePieces(FreeSlice);
            g.waiting -= qMin(g.waiting, before - left);
            return left;
        });
        g.schedule();
    }
    m_store.reset();
    m_order.clear();
}

void TDataSet::idleFetch()
{
    if (!m_cursor)
        return;
    // A result closed before goes first: the new rows do not pile up on the old ones.
    if (graveyard().freeSlice()) {
        m_idle->start();
        return;
    }
    try {
        if (fetchRows(IdleRows))
            m_idle->start();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        if (const IdleFailureHandler &handler = idleFailureHandler())
            handler(message);
        else
            qWarning("%s", qUtf8Printable(message));
    }
}
