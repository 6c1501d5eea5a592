// A run journal as it may be found after a crash, a full disk or a hand
// edit: opened (set aside when it can't be read), its interrupted run
// rebuilt and put back into the lists under their rules.
#include "fuzz/fuzz_support.h"

#include "checking/check_engine.h"
#include "checking/clock.h"
#include "checking/domain_name.h"
#include "checking/run_journal.h"
#include "common/name_list.h"

#include <QFile>

namespace {

class StillClock final : public Clock
{
public:
    void start() override {}
    void stop() override {}
    bool isActive() const override { return false; }
    int interval() const override { return 900; }
    void setInterval(int) override {}
    qint64 now() const override { return 0; }
    void callAt(qint64, QObject *, std::function<void()>) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::put(QStringLiteral("podbor.db"), data, size);
    for (const QString &leftover : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + leftover);
    {
        RunJournal journal(path);
        if (const std::optional<RunJournal::State> state = journal.interrupted()) {
            StillClock clock;
            CheckEngine engine(clock);
            engine.restore(*state);
            using List = CheckEngine::List;
            for (List list : {List::Candidates, List::Taken, List::Free, List::Failed})
                FuzzSupport::expect(engine.names(list).size() <= NameList::kMaxEntries);
            for (const QString &name : engine.names(List::Free))
                FuzzSupport::expect(DomainName::check(name).valid);
        }
        if (!journal.setAside().isEmpty())
            QFile::remove(journal.setAside());
    }
    return 0;
}
