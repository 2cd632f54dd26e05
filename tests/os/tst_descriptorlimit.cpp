#include "os/descriptorlimit.h"

#include <QTest>

#include <vector>

#include <sys/resource.h>
#include <unistd.h>

class TestDescriptorLimit : public QObject {
    Q_OBJECT

private slots:
    void softLimitRisesToHardLimit();
};

// With the soft limit at 64 a process cannot hold 200 descriptors; once
// raised to the hard limit it can, as a board under a flood of connections
// must.
void TestDescriptorLimit::softLimitRisesToHardLimit()
{
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max < 256)
        QSKIP("the hard limit of descriptors is below 256 here");
    limit.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);

    QVERIFY(raiseDescriptorLimit());

    rlimit raised{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &raised), 0);
    QCOMPARE(raised.rlim_cur, limit.rlim_max);
    std::vector<int> descriptors;
    for (int n = 0; n < 200; ++n) {
        const int descriptor = ::dup(STDERR_FILENO);
        if (descriptor < 0)
            break;
        descriptors.push_back(descriptor);
    }
    for (const int descriptor : descriptors)
        ::close(descriptor);
    QCOMPARE(descriptors.size(), size_t(200));
    QVERIFY(raiseDescriptorLimit());
}

QTEST_GUILESS_MAIN(TestDescriptorLimit)

#include "tst_descriptorlimit.moc"
